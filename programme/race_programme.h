// The race programme of a race day: the horse pool drawn from the racehorse
// register, the sixteen runners of every race of every racecourse racing
// today, their gates, jockeys, trainers and weights, the player's booked
// horses, the day's race cards "%s.dnm" and the day's entrant digests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/record_layout.h"

// ---- the horse pool ----

// One active horse of the register (35 bytes). The third character of the
// class code is the used mark: a horse drawn today (or a maiden turned to
// "000" by a money race) has '0' there and is not considered again.
constexpr int kPoolEntrySize = 35;
namespace pool_entry {
inline constexpr Field serial{"serial", 0, 7, FieldKind::Digits, "%07ld"};
inline constexpr Field name{"name", 7, 18, FieldKind::Text};
inline constexpr Field age{"age", 25, 2, FieldKind::Digits, "%02d"};
inline constexpr Field sex{"sex", 27, 1, FieldKind::Code};  // '1' colt, '2' filly, '3' gelding
inline constexpr Field classCode{"classCode", 28, 3, FieldKind::Code};
inline constexpr Field trainer{"trainer", 31, 4, FieldKind::Code};  // "0000": the player's horse
inline constexpr Field fields[] = {serial, name, age, sex, classCode, trainer};
inline constexpr RecordLayout layout{"PoolEntry", kPoolEntrySize, fields};
}  // namespace pool_entry

// Class codes of the pool and of the races.
inline constexpr const char* kClassNewcomer = "701";
inline constexpr const char* kClassUnraced = "702";
inline constexpr const char* kClassMaiden = "703";
inline constexpr const char* kClassOpen = "999";
inline constexpr const char* kClassSpent = "000";  // a maiden met in a money race

struct HorsePool {
    std::string entries;  // count() entries of kPoolEntrySize bytes
    int count() const { return static_cast<int>(entries.size() / kPoolEntrySize); }
    char* entry(int i) { return entries.data() + static_cast<size_t>(i) * kPoolEntrySize; }
    const char* entry(int i) const { return entries.data() + static_cast<size_t>(i) * kPoolEntrySize; }
    // The first entry whose 18-byte name equals name's, or nullptr.
    char* findByName(const char* name);
};

// The pool of the latest buildHorsePool (shared with the result processing).
HorsePool& horsePool();
// The class code of a register record in the year given: "701" newcomer,
// "702" unraced, "703" maiden, "004" "005" "009" "015" money classes, "999".
std::string poolClassCode(const char* record, int year);
// Reads the register and makes one entry for every non-empty record.
// Returns the count.
int buildHorsePool();
bool poolEntryUsed(const char* entry);
void markPoolEntryUsed(char* entry);

// ---- the rules of a race ----

enum class AgeRule { None, Exactly3, Exactly4, AtLeast4, AtLeast5 };
AgeRule ageRule(int raceType);
bool ageAllowed(AgeRule rule, int age);

// Carried weights in tenths of a kg. weightFromLastRace reads the finisher
// blocks of the race's conditions record (the previous running); sex 1..3.
int weightFromLastRace(const char* conditions, int sex, int age);
// The weight-for-age table, for the current month of the calendar.
int weightForAge(int raceType, int sex, int age);
constexpr int kLightestWeight = 520, kHeaviestWeight = 590;
// The weight of one runner by the race's weight rule, clamped to 52.0..59.0 kg.
int carriedWeight(const char* conditions, int sex, int age, bool playersHorse);

// ---- one day's programme ----

// What the creation reads once and shares between the racecourses: the
// jockey and trainer name files, the pool, the player's horses, the names of
// the stallions and mares that invented horses descend from.
struct ProgrammeDay {
    std::vector<std::string> jockeys;               // 24-byte name records, shuffled from race to race
    int jockeyCount = 0;                            // records of the name file (J)
    std::vector<std::string> trainers;              // 24-byte name records
    std::vector<std::string> playerLines;           // RacehorseLine records of the player's horses
    std::vector<std::string> sireNames, mareNames;  // 18 bytes each, the first 256 records
};

// The race being made: its conditions record and the codes read from it.
struct FieldRace {
    const char* conditions;  // RaceResultRecord, 829 bytes
    int raceType;
    char symbol[2];
    char classCode[3];
    // The 18-byte names of the player's horses booked for the race: they
    // take their places after the field is drawn, so no invented horse may
    // carry one of their names.
    std::vector<std::string> bookedNames = {};
};

// The field of one race: at least sixteen candidates (pool entries, taken
// from the register with probability 1/3 among the eligible, then invented
// horses); digestBlock (352 bytes) gets the entries of the first sixteen.
std::vector<std::string> pickField(ProgrammeDay& day, HorsePool& pool, const FieldRace& race, char* digestBlock);
// The name of an invented horse: two to five characters of the stallion's
// name and of the mare's, nine characters at most.
std::string inventedName(const char* sireName, const char* mareName);

// Reads the name files, the pool, the player's horses and the pedigree names.
ProgrammeDay prepareProgrammeDay();
// The cards of one racecourse (0..9) for today: writes "%s.dnm" anew and,
// with races, the day's run of "%s.gnr". Returns the number of races.
int makeCourseProgramme(ProgrammeDay& day, int course);

// The work of pending-event bit 0: the whole day's programme, behind the wait
// window and the waiting music.
void createRaceProgramme();
// createRaceProgramme and then the tickets emptied, as the day begins.
void raceProgrammeWork();
