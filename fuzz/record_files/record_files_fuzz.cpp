// Race cards, results records, entrant digests, quinella results, programme
// lists, pedigree chains and every one of the player's files of any content:
// every reader and its labels stay inside their buffers, and a record taken
// away from a player's file, or appended to it, leaves the file whole
// records.
//
// The input is every file at once; the seeds are the data set's files and
// those of a game played for a while (a day's race cards, the player's
// files), so that each layout is reached with bytes that look like it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_dir.h"
#include "platform/files.h"
#include "records/pedigree.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/race_codes.h"
#include "records/race_files.h"
#include "records/record_layout.h"

namespace {

void showAll(const RecordLayout& layout, const char* record) {
    for (const FieldValue& v : layoutElements(layout)) {
        (void)showElement(record, v);
        (void)elementWellFormed(record, v);
    }
}

// A player's file holds its header and whole records, or is gone.
void wholeRecords(const PlayerFile& file) {
    const long size = plat::gameFileSize(file.name);
    if (size < 0) return;
    if (size < file.headerLength || (size - file.headerLength) % file.layout->length != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    for (const char* name : {"TOKYO.dnm", "TOKYO.ssk", "TOKYO.gnr", "TOKYO.brn", "TOKYO.dta", "NAME.DTA"})
        writeInput(name, data, size);
    for (const PlayerFile* file : playerFiles()) writeInput(file->name, data, size);

    static char card[kRaceCardSize];
    for (int k = 0; k < racesToday(4) && k < 16; ++k) {
        if (!readRaceCard(4, k, card)) break;
        showAll(race_card::layout, card);
        (void)trackLabel(static_cast<int>(fieldNumber(card, race_card::track)));
        (void)classLabel(static_cast<int>(fieldNumber(card, race_card::classCode)));
        (void)symbolLabels(card[race_card::symbol.offset], card[race_card::symbol.offset + 1]);
    }
    static char result[kResultRecordSize];
    if (readResultRecord(4, 0, result)) {
        showAll(race_result::layout, result);
        for (int f = 0; f < kRunners; ++f)
            (void)marginLabel(fieldBytes(fieldAt(result, race_result::finisher, f), finisher_block::margin));
    }
    static char digest[kDigestBlockSize];
    if (readDigest(4, size % 12, digest)) showAll(digest_block::layout, digest);
    static char quinella[kQuinellaLineSize];
    if (readQuinellaResult(4, 0, quinella)) {
        showAll(quinella_line::layout, quinella);
        (void)quinellaIdentityMatches(quinella, 1, 1, 1);
    }
    (void)todaysRaceLines(4, size ? data[0] % 13 : 1, size > 1 ? data[1] % 32 : 1);

    char index[kIndexLineSize];
    std::memset(index, '0', sizeof index);
    if (size >= kIndexLineSize) std::memcpy(index, data, kIndexLineSize);
    PedigreeChart chart;
    readPedigree(index, chart);

    // Every player's file read record by record, shown field by field, and
    // looked up by a name.
    const std::string name(reinterpret_cast<const char*>(data), size < 18 ? size : 18);
    std::vector<char> record;
    for (const PlayerFile* file : playerFiles()) {
        record.assign(file->layout->length, 0);
        const int count = recordCount(*file);
        for (int k = 0; k < count && k < 8; ++k) {
            if (!readPlayerRecord(*file, k, record.data())) __builtin_trap();
            showAll(*file->layout, record.data());
        }
        (void)findByName(*file, name);
    }
    (void)mareBusy(name);

    // The edits: a foal taken away and appended again, a horse in training
    // taken out of its three files, a share taken away, the turn of the year
    // over the foals and the horses in training.
    char line[128];
    const int k = static_cast<int>(size % 3);
    if (removeRecord(kFoals, k, line)) {
        wholeRecords(kFoals);
        if (!appendRecord(kFoals, line)) __builtin_trap();
        wholeRecords(kFoals);
    }
    if (removeTrainingHorse(k, line)) wholeRecords(kTrainingHorses);
    if (removeRecord(kShares, k)) wholeRecords(kShares);
    ageRecords(kFoals);
    ageRecords(kTrainingHorses);
    return 0;
}
