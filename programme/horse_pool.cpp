/*
 * Builds the pool of horses that races draw from, out of the horse register. buildHorsePool
 * empties the one shared pool, walks the register and appends a fixed-size entry for each listed,
 * undamaged horse, with a class code that poolClassCode works out from its age, starts, wins and
 * prize money. The last character of that code also serves as the mark of a used entry, so a
 * rebuild drops the marks together with the old entries.
 */
#include "programme/horse_pool.h"

#include <cstring>

#include "core/game_state.h"
#include "records/horse_register.h"

namespace {
constexpr int kDistanceRows = 9;  // rows 9..11 count every start once

// A record damaged in a field the cards and digests carry (serial, name,
// owner, sex, year of birth) runs in no race: the damage stays in the
// register.
bool recordWhole(const char* record) {
    // buildHorsePool runs this check before it works out the age, so the year of birth is known to
    // be well formed by then.
    for (const Field* f : {&horse_record::serial, &horse_record::owner, &horse_record::birthYear})
        if (!elementWellFormed(record, FieldValue{std::string(), f, f->offset})) return false;
    const char sex = *fieldAt(record, horse_record::sex);
    return sex >= '1' && sex <= '3' && textDecodes(fieldBytes(record, horse_record::name));
}
}  // namespace

// Compares the full field width without stopping at a zero byte, so name must be that long and
// padded as in the register. The first match wins; nullptr when there is none.
char* HorsePool::findByName(const char* name) {
    for (int i = 0; i < count(); ++i)
        if (std::memcmp(entry(i) + pool_entry::name.offset, name, pool_entry::name.width) == 0) return entry(i);
    return nullptr;
}

HorsePool& horsePool() {
    static HorsePool pool;
    return pool;
}

// Limits are inclusive and compared after scaling the stored prize by 1000: a four-year-old winner
// with 5000 stored gets "005", one with 5001 gets "009".
std::string poolClassCode(const char* record, int year) {
    int age = horseAge(static_cast<int>(fieldNumber(record, horse_record::birthYear)), year);
    int starts = 0, wins = 0;
    for (int row = kDistanceRows; row < 12; ++row) {
        const char* r = fieldAt(record, horse_record::results, row);
        // Counter 0 holds the wins and is also one of the four that add up to the starts.
        for (int c = 0; c < 4; ++c) starts += static_cast<int>(fieldNumber(r, results_row::counter, c));
        wins += static_cast<int>(fieldNumber(r, results_row::counter, 0));
    }
    // Tested before the wins, since a horse without starts has no wins either and would otherwise
    // count as a maiden.
    if (starts == 0) return age == 3 ? kClassNewcomer : kClassUnraced;
    if (wins == 0) return kClassMaiden;
    const long long earnings = fieldNumber(record, horse_record::countedPrize) * 1000LL;
    if (age == 3) return earnings <= 4000000 ? "004" : kClassOpen;
    if (age == 4) {
        if (earnings <= 5000000) return "005";
        if (earnings <= 9000000) return "009";
        if (earnings <= 15000000) return "015";
        return kClassOpen;
    }
    // Every age other than 3 and 4 ends up here, with limits twice those of a four-year-old.
    if (earnings <= 10000000) return "005";
    if (earnings <= 18000000) return "009";
    if (earnings <= 30000000) return "015";
    return kClassOpen;
}

int buildHorsePool() {
    HorsePool& pool = horsePool();
    pool.entries.clear();
    const int year = game().year;
    forEachHorse([&](const char* record, int) {
        // A skipped horse returns true like an added one, so the walk goes on to the next record.
        if (!horseListed(record) || !recordWhole(record)) return true;
        char entry[kPoolEntrySize];
        std::memcpy(fieldAt(entry, pool_entry::serial), fieldAt(record, horse_record::serial),
                    pool_entry::serial.width);
        std::memcpy(fieldAt(entry, pool_entry::name), fieldAt(record, horse_record::name), pool_entry::name.width);
        setNumber(entry, pool_entry::age,
                  horseAge(static_cast<int>(fieldNumber(record, horse_record::birthYear)), year));
        *fieldAt(entry, pool_entry::sex) = *fieldAt(record, horse_record::sex);
        // The temporary string lives until the end of this statement, long enough for the copy.
        std::memcpy(fieldAt(entry, pool_entry::classCode), poolClassCode(record, year).data(),
                    pool_entry::classCode.width);
        // The register's owner number: "0000" marks the player's horses,
        // which no race draws.
        std::memcpy(fieldAt(entry, pool_entry::trainer), fieldAt(record, horse_record::owner),
                    pool_entry::trainer.width);
        pool.entries.append(entry, kPoolEntrySize);
        return true;
    });
    return pool.count();
}

// The mark overwrites the last digit of the class: "005" and "009" both become "000", "015"
// becomes "010". Read the class before marking, as it cannot be told from the entry afterwards.
bool poolEntryUsed(const char* entry) { return fieldAt(entry, pool_entry::classCode)[2] == '0'; }
void markPoolEntryUsed(char* entry) { fieldAt(entry, pool_entry::classCode)[2] = '0'; }
