/*
 * Sums the prize money of the registered horses by sire and by dam and turns the sums into file
 * bytes. rebuiltEarningsTables reads the register in chunks and passes each whole record to
 * addHorse, which adds to both tables; rebuildEarningsTables writes the results.
 */
#include "records/earnings_tables.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "records/horse_register.h"
#include "records/record_file.h"

void EarningsTables::add(std::vector<Entry>& table, std::string_view name, double yen, int capacity) {
    // The name is looked for before the capacity is tested, so a full table still adds to the
    // names it holds.
    for (Entry& e : table)
        if (e.name == name) {
            e.yen += yen;
            return;
        }
    if (static_cast<int>(table.size()) < capacity) table.push_back({std::string(name), yen});
}

std::string EarningsTables::bytes(const std::vector<Entry>& table) {
    std::string out(table.size() * kEarningsRecordSize, ' ');
    for (size_t k = 0; k < table.size(); ++k) {
        char* r = out.data() + k * kEarningsRecordSize;
        setText(r, earnings_record::name, table[k].name);
        setReal(r, earnings_record::earnings, table[k].yen);
    }
    return out;
}

void EarningsTables::addHorse(const char* record) {
    if (!horseListed(record)) return;
    // The field counts thousands of yen: 12,500 adds 12,500,000. Pedigree slot 0 is the sire, slot
    // 1 the dam.
    const double yen = static_cast<double>(fieldNumber(record, horse_record::countedPrize)) * 1000.0;
    add(sires_, pedigreeSlotName(record, 0), yen, kSireEarningsCapacity);
    add(dams_, pedigreeSlotName(record, 1), yen, kDamEarningsCapacity);
}

bool rebuiltEarningsTables(std::string& sires, std::string& dams) {
    FILE* file = openFile(kHorseRegisterFile, "rb");
    if (!file) return false;
    EarningsTables tables;
    static char chunk[kHorsesPerChunk * kHorseRecordSize];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        for (size_t at = 0; at + kHorseRecordSize <= got; at += kHorseRecordSize) tables.addHorse(chunk + at);
        // A short read means either the end or an error, which ferror tells apart below. sires and
        // dams are assigned only after that test.
        if (got < sizeof chunk) break;
    }
    const bool readWhole = !std::ferror(file);
    std::fclose(file);
    // A register that broke off while being read is not the year's sums.
    if (!readWhole) return false;
    sires = tables.sireBytes();
    dams = tables.damBytes();
    return true;
}

bool rebuildEarningsTables() {
    std::string sires, dams;
    if (!rebuiltEarningsTables(sires, dams)) return false;
    // Both writes are tried, even when the first fails.
    const bool sireWritten = plat::replaceGameFile(kSireEarningsFile, sires.data(), sires.size());
    const bool damWritten = plat::replaceGameFile(kDamEarningsFile, dams.data(), dams.size());
    return sireWritten && damWritten;
}
