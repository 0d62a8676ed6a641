/*
 * Turns a new horse into three staged writes: its register record, an index entry and a table
 * entry. The calls build on one another through the caller's RegisterEntry: findRegisterRoom sets
 * the slot and the two append positions, buildRegisterRecord uses the slot for the index entry's
 * offset, and stageRegisterEntry needs slot, positions and bytes together. Building must therefore
 * follow a Ready result, and staging must follow both. The three files are not written here; their
 * bytes are handed to the ordered action.
 */
#include "records/register_entry.h"

#include <cstdio>
#include <cstring>

#include "core/game_state.h"
#include "core/random.h"
#include "platform/console.h"
#include "records/pedigree.h"
#include "records/record_file.h"

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kCoatColours = 11;

// Relies on openFile leaving the size in lastFileSize, a shared value that has to be read before
// another open. A file that cannot be opened counts as 0, so its first entry goes at offset 0.
long fileSize(const char* name) {
    FILE* f = openFile(name, "rb");
    if (!f) return 0;
    std::fclose(f);
    return lastFileSize;
}

}  // namespace

RegisterRoom findRegisterRoom(RegisterEntry& entry) {
    entry.slot = -1;
    entry.appended = false;
    entry.registerBytesRead = 0;
    FILE* f = openFile(kHorseRegisterFile, "r+b");
    if (!f) return RegisterRoom::CannotWrite;
    const long size = lastFileSize;
    // The division drops a torn record at the end, so an append takes its place.
    const int records = static_cast<int>(size / kHorseRecordSize);
    constexpr int kFull = kFirstPlayerSlot + kPlayerSlots;
    if (records < kFull) {
        entry.slot = records;
        entry.appended = true;
    } else {
        static char slots[kPlayerSlots * kHorseRecordSize];
        const long at = static_cast<long>(kFirstPlayerSlot) * kHorseRecordSize;
        size_t got = 0;
        if (std::fseek(f, at, SEEK_SET) == 0) got = std::fread(slots, 1, sizeof slots, f);
        entry.registerBytesRead = static_cast<long>(got);
        // A short read ends the search at the last slot whose first byte arrived.
        for (int k = 0; k < kPlayerSlots && static_cast<size_t>(k) * kHorseRecordSize < got; ++k)
            if (slots[static_cast<size_t>(k) * kHorseRecordSize] == ' ') {
                entry.slot = kFirstPlayerSlot + k;
                break;
            }
    }
    std::fclose(f);
    if (entry.slot < 0) return RegisterRoom::NoSlot;
    // After the last whole entry: a torn entry at the end is written over.
    entry.nameIndexSize = fileSize(kHorseIndexFile) / horse_index::layout.length * horse_index::layout.length;
    entry.nameTableSize = fileSize(kHorseTableFile) / horse_table::layout.length * horse_table::layout.length;
    return RegisterRoom::Ready;
}

int ageInYears(const char* age4) {
    static const std::string first = plat::utf8ToSjis("当");
    static const std::string digits = plat::utf8ToSjis("２３４５６７８９");
    if (std::memcmp(age4, first.data(), 2) == 0) return 1;
    // Full-width digits take two bytes each in Shift-JIS, so a match at d = 6 is the fourth digit
    // of the list, 5, and gives 2 + 3.
    for (size_t d = 0; d + 2 <= digits.size(); d += 2)
        if (std::memcmp(age4, digits.data() + d, 2) == 0) return 2 + static_cast<int>(d / 2);
    if (age4[0] >= '1' && age4[0] <= '9' && age4[1] >= '0' && age4[1] <= '9')
        return (age4[0] - '0') * 10 + (age4[1] - '0');
    return 0;
}

char sexCode(const char* sex2) {
    static const std::string filly = plat::utf8ToSjis("牝");
    if (std::memcmp(sex2, filly.data(), 2) == 0) return '2';
    if (static_cast<uint8_t>(sex2[0]) == 0xF0 && static_cast<uint8_t>(sex2[1]) == 0x7D) return '3';
    return '1';
}

int birthYearFor(int age, int year) {
    int born = year - (age - 1);
    while (born < 0) born += 100;
    return born;
}

void buildRegisterRecord(RegisterEntry& entry, const char* name18, const char* sex2, const char* age4) {
    namespace hr = horse_record;
    const GameState& g = game();
    char* r = entry.record;
    // The character '0', not a zero byte, so number fields that are not set below read as 0.
    std::memset(r, '0', kHorseRecordSize);
    const int32_t serial = takeHorseSerial();
    setNumber(r, hr::serial, serial);
    setText(r, hr::name, std::string_view(name18, kHorseNameBytes));
    setText(r, hr::formText29, "");
    setText(r, hr::formText48, "");
    setText(r, hr::ownerName, plat::utf8ToSjis("プレーヤー"));
    r[hr::breed.offset] = static_cast<char>('0' + randomRange(1, 2));
    r[hr::sex.offset] = sexCode(sex2);
    setNumber(r, hr::coat, randomRange(1, kCoatColours));
    int age = ageInYears(age4);
    if (age < 1) age = 1;
    setNumber(r, hr::birthYear, birthYearFor(age, g.year));
    const int month = randomRange(1, 12);
    int day = randomRange(1, 31);
    // Days past the month's end fall on its last day: in February the draws 28 to 31 give the
    // 28th.
    if (day > kDaysInMonth[month - 1]) day = kDaysInMonth[month - 1];
    setNumber(r, hr::birthMonth, month);
    setNumber(r, hr::birthDay, day);
    setText(r, hr::formText100, "");
    for (int slot = 0; slot < 6; ++slot)
        setPedigreeSlotName(r, slot, std::string_view(PedigreeNames[slot], kPedigreeNameBytes));
    setNumber(r, hr::changeYear, g.year);
    setNumber(r, hr::changeMonth, g.month);
    setNumber(r, hr::changeDay, g.day);

    std::memset(entry.indexEntry, ' ', sizeof entry.indexEntry);
    setNumber(entry.indexEntry, horse_index::serial, serial);
    setText(entry.indexEntry, horse_index::name, std::string_view(name18, kHorseNameBytes));
    // A byte position in the register, not a record number, and the same one the record is staged
    // at.
    setNumber(entry.indexEntry, horse_index::offset, static_cast<long>(entry.slot) * kHorseRecordSize);
}

void stageRegisterEntry(OrderedAction& action, const RegisterEntry& entry) {
    stageInPlace(action, kHorseRegisterFile, static_cast<int64_t>(entry.slot) * kHorseRecordSize,
                 std::string(entry.record, kHorseRecordSize));
    stageInPlace(action, kHorseIndexFile, entry.nameIndexSize, std::string(entry.indexEntry, 28));
    stageInPlace(action, kHorseTableFile, entry.nameTableSize, std::string(entry.indexEntry, 22));
}
