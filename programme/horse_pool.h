// The pool of today's racehorses: one entry per active horse of the
// register, with the class it may run in. The race programme draws its
// fields from it and the result processing finds the runners in it.
#pragma once
#include <string>

#include "records/record_layout.h"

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
