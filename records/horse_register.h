// The racehorse register "KYOSOBA.DTA" with its index "KYOSOBA.NAM" and
// name table "KYOSOBA.TBL".
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "records/record_layout.h"

constexpr const char* kHorseRegisterFile = "KYOSOBA.DTA";
constexpr const char* kHorseIndexFile = "KYOSOBA.NAM";
constexpr const char* kHorseTableFile = "KYOSOBA.TBL";

constexpr int kHorseRecordSize = 1334;
constexpr int kHorsesPerChunk = 49;  // 65,366 bytes
constexpr int kFirstPlayerSlot = 457;
constexpr int kPlayerSlots = 20;
constexpr int kHorseNameBytes = 18;

// One race of a horse's history (55 bytes), newest first in the record.
namespace race_history {
inline constexpr Field course{"course", 0, 2, FieldKind::Digits, "%02d"};
inline constexpr Field year{"year", 2, 2, FieldKind::Digits, "%02d"};
inline constexpr Field meetingNo{"meetingNo", 4, 1, FieldKind::Digits, "%1d"};
inline constexpr Field meetingDay{"meetingDay", 5, 1, FieldKind::Digits, "%1d"};
inline constexpr Field raceNo{"raceNo", 6, 2, FieldKind::Digits, "%02d"};
inline constexpr Field horseNo{"horseNo", 8, 2, FieldKind::Digits, "%02d"};
inline constexpr Field bracket{"bracket", 10, 1, FieldKind::Digits, "%1d"};
inline constexpr Field place{"place", 11, 2, FieldKind::Code};  // "%02d", "KO" or a full-width letter
inline constexpr Field raceTime{"raceTime", 13, 4, FieldKind::Digits, "%04d"};
inline constexpr Field jockeyName{"jockeyName", 17, 16, FieldKind::Text};
inline constexpr Field runners{"runners", 33, 2, FieldKind::Digits, "%02d"};
inline constexpr Field popularity{"popularity", 35, 2, FieldKind::Digits, "%02d"};
inline constexpr Field monthDay{"monthDay", 37, 4, FieldKind::Digits, "%04d"};  // "0000": empty slot
inline constexpr Field distance{"distance", 41, 3, FieldKind::Digits, "%03d"};  // tens of metres
inline constexpr Field weather{"weather", 44, 1, FieldKind::Digits, "%1d"};
inline constexpr Field going{"going", 45, 1, FieldKind::Digits, "%1d"};
inline constexpr Field grade{"grade", 46, 1, FieldKind::Code};
inline constexpr Field track{"track", 47, 2, FieldKind::Digits, "%02d"};
inline constexpr Field bodyWeight{"bodyWeight", 49, 3, FieldKind::Digits, "%03d"};
inline constexpr Field carriedWeight{"carriedWeight", 52, 3, FieldKind::Digits, "%03d"};
inline constexpr Field fields[] = {course,  year,     meetingNo,  meetingDay, raceNo,     horseNo,      bracket,
                                   place,   raceTime, jockeyName, runners,    popularity, monthDay,     distance,
                                   weather, going,    grade,      track,      bodyWeight, carriedWeight};
inline constexpr RecordLayout layout{"RaceHistoryEntry", 55, fields};
}  // namespace race_history

// One row of the results table: firsts, seconds, thirds, all others.
namespace results_row {
inline constexpr Field counter{"counter", 0, 3, FieldKind::Digits, "%03d", 4};
inline constexpr Field fields[] = {counter};
inline constexpr RecordLayout layout{"ResultsRow", 12, fields};
}  // namespace results_row

// An ancestor slot of the register record: the name and nine further bytes.
namespace ancestor_slot {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field extra{"extra", 18, 9, FieldKind::Raw};
inline constexpr Field fields[] = {name, extra};
inline constexpr RecordLayout layout{"AncestorSlot", 27, fields};
}  // namespace ancestor_slot

namespace horse_record {
inline constexpr Field serial{"serial", 0, 7, FieldKind::Digits, "%07ld"};
inline constexpr Field name{"name", 7, 18, FieldKind::Text};
inline constexpr Field owner{"owner", 25, 4, FieldKind::Digits, "%04d"};
inline constexpr Field formText29{"formText29", 29, 18, FieldKind::Text};
inline constexpr Field stable{"stable", 47, 1, FieldKind::Code};
inline constexpr Field formText48{"formText48", 48, 20, FieldKind::Text};
inline constexpr Field unused68{"unused68", 68, 1, FieldKind::Raw};
inline constexpr Field ownerName{"ownerName", 69, 20, FieldKind::Text};
inline constexpr Field unused89{"unused89", 89, 1, FieldKind::Raw};
inline constexpr Field breed{"breed", 90, 1, FieldKind::Code};
inline constexpr Field sex{"sex", 91, 1, FieldKind::Code};
inline constexpr Field coat{"coat", 92, 2, FieldKind::Digits, "%02d"};
inline constexpr Field birthYear{"birthYear", 94, 2, FieldKind::Digits, "%02d"};
inline constexpr Field birthMonth{"birthMonth", 96, 2, FieldKind::Digits, "%02d"};
inline constexpr Field birthDay{"birthDay", 98, 2, FieldKind::Digits, "%02d"};
inline constexpr Field formText100{"formText100", 100, 16, FieldKind::Text};
inline constexpr Field unused116{"unused116", 116, 13, FieldKind::Raw};
// Ancestor slots 0..4 whole; slot 5's nine further bytes hold the date of
// the last race and reach into the results table, so slot 5 is its parts.
inline constexpr Field pedigree{"pedigree", 129, 27, FieldKind::Group, nullptr, 5, &ancestor_slot::layout};
inline constexpr Field pedigree5Name{"pedigree5Name", 264, 18, FieldKind::Text};
inline constexpr Field pedigree5Extra{"pedigree5Extra", 282, 1, FieldKind::Raw};
inline constexpr Field lastRaceYear{"lastRaceYear", 283, 2, FieldKind::Digits, "%02d"};
inline constexpr Field lastRaceMonth{"lastRaceMonth", 285, 2, FieldKind::Digits, "%02d"};
inline constexpr Field lastRaceDay{"lastRaceDay", 287, 2, FieldKind::Digits, "%02d"};
inline constexpr Field results{"results", 289, 12, FieldKind::Group, nullptr, 12, &results_row::layout};
inline constexpr Field countedPrize{"countedPrize", 433, 7, FieldKind::Digits, "%07ld"};
inline constexpr Field earnings{"earnings", 440, 7, FieldKind::Digits, "%07ld"};
inline constexpr Field history{"history", 447, 55, FieldKind::Group, nullptr, 16, &race_history::layout};
inline constexpr Field changeYear{"changeYear", 1327, 2, FieldKind::Digits, "%02d"};
inline constexpr Field changeMonth{"changeMonth", 1329, 2, FieldKind::Digits, "%02d"};
inline constexpr Field changeDay{"changeDay", 1331, 2, FieldKind::Digits, "%02d"};
inline constexpr Field unused1333{"unused1333", 1333, 1, FieldKind::Raw};
inline constexpr Field fields[] = {
    serial,       name,     owner,         formText29,     stable,       formText48,    unused68,    ownerName,
    unused89,     breed,    sex,           coat,           birthYear,    birthMonth,    birthDay,    formText100,
    unused116,    pedigree, pedigree5Name, pedigree5Extra, lastRaceYear, lastRaceMonth, lastRaceDay, results,
    countedPrize, earnings, history,       changeYear,     changeMonth,  changeDay,     unused1333};
inline constexpr RecordLayout layout{"RacehorseRecord", kHorseRecordSize, fields};
}  // namespace horse_record

// "KYOSOBA.NAM": serial, name and the record's byte offset.
namespace horse_index {
inline constexpr Field serial{"serial", 0, 4, FieldKind::Int32};
inline constexpr Field name{"name", 4, 18, FieldKind::Text};
inline constexpr Field unused22{"unused22", 22, 2, FieldKind::Raw};
inline constexpr Field offset{"offset", 24, 4, FieldKind::Int32};
inline constexpr Field fields[] = {serial, name, unused22, offset};
inline constexpr RecordLayout layout{"HorseIndexEntry", 28, fields};
}  // namespace horse_index

// "KYOSOBA.TBL": the first 22 bytes of the index entry.
namespace horse_table {
inline constexpr Field fields[] = {horse_index::serial, horse_index::name};
inline constexpr RecordLayout layout{"HorseTableEntry", 22, fields};
}  // namespace horse_table

// ---- pedigree slots ----

// The 18-byte ancestor name of pedigree slot 0..5.
std::string_view pedigreeSlotName(const char* record, int slot);
void setPedigreeSlotName(char* record, int slot, std::string_view name);

// ---- ages and the results table ----

// Age in year (two digits) of a horse born in birthYear: 1 in its year of
// birth; the years wrap after 99.
int horseAge(int birthYear, int year);

// The three rows a race adds to: surface (0..4), going (5..8), distance (9..11).
struct ResultsRows {
    int surface, going, distance;
};
ResultsRows resultsRows(int trackCode, int goingIndex, int distanceMetres);
// The counter of a place: 0 firsts, 1 seconds, 2 thirds, 3 everything else
// ("KO", letters, places from 4).
int resultsColumn(std::string_view place);
// Adds one race to the three rows; counters stop at 999.
void countResult(char* record, int trackCode, int goingIndex, int distanceMetres, std::string_view place);
// Starts, firsts, seconds, thirds: the sums of the distance rows.
struct CareerRecord {
    int starts, firsts, seconds, thirds;
};
CareerRecord careerRecord(const char* record);
// True when every counter of the distance rows is 0.
bool neverRaced(const char* record);

// ---- reading the register ----

// False for a record the listing readers skip (its name starts with a blank).
bool horseListed(const char* record);
// Reads every record in pieces of 49; visit returns false to stop.
// Returns the number of records visited.
int forEachHorse(const std::function<bool(const char* record, int number)>& visit);
// The highest serial of the register's records (0 when it holds none); a
// record whose serial is not seven digits does not count.
int32_t highestHorseSerial();
// Reads record number into buffer (kHorseRecordSize bytes); zeros when absent.
void readHorse(char* buffer, int number);
// Byte offsets of every index entry whose serial equals serial.
std::vector<int32_t> findHorseBySerial(int32_t serial);

// The index "KYOSOBA.NAM" held for the run: the record offsets of each
// serial and of each name, in the index's order. It is read once, and again
// only after the file has changed (the game's own appends when a horse gets
// a record, or an index put back), so finding a race's runners costs the
// same in any year.
class HorseIndexMap {
public:
    // Every entry's offset for the serial, in the index's order (an offset
    // twice when two entries give it); empty when none.
    const std::vector<int32_t>& offsetsOfSerial(long serial) const;
    // The offset of the first entry with these 18 name bytes, or -1.
    long offsetOfName(std::string_view name18) const;
    size_t entries() const { return entries_; }

    void load(const std::string& bytes);

private:
    std::unordered_map<long, std::vector<int32_t>> bySerial_;
    std::unordered_map<std::string, int32_t> byName_;
    size_t entries_ = 0;
};
const HorseIndexMap& horseIndexMap();
// How many times the index was read whole so far.
uint64_t horseIndexReads();
// Record number of the first record whose 18 name bytes equal name's first
// 18 bytes (name padded with blanks when shorter), or -1.
int findHorseByName(std::string_view name);
// Names (18 bytes each) of the wanted serials from the name table; a serial
// not found gets an empty string.
std::vector<std::string> horseNamesBySerial(const std::vector<int32_t>& serials);
// The record number for a new player's horse: the end of the file while it
// holds fewer than 477 records, else the first of records 457..476 whose
// byte 0 is a blank; -1 when none is free.
int freePlayerSlot();
