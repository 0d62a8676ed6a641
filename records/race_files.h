// The race files of each racecourse: the programme list "%s.dta", the day's
// race cards "%s.dnm", the conditions and results "%s.ssk", the entrant
// digests "%s.gnr", the quinella results "%s.brn", and the graded-race list
// "G1.LST".
#pragma once
#include <span>
#include <string>
#include <vector>

#include "records/record_layout.h"

constexpr int kRacecourses = 10;
constexpr int kRacesPerDay = 12;

// File stem of racecourse 0..9 ("TOKYO"); empty for another number.
const char* courseStem(int course);
// Two-kanji display name of racecourse 0..9 (4 bytes of Shift-JIS); blanks
// for another number.
const char* courseName(int course);
// The stem of racecourse 0..9, "." and the extension: "TOKYO.dnm".
std::string courseFileName(int course, const char* extension);

// The season index of a race: (meetingNo-1)*96 + (meetingDay-1)*12 + (raceNo-1).
int raceIndex(int meetingNo, int meetingDay, int raceNo);

// The 16-byte key naming a booked race in the player's files:
// "  月  日  Ｒ" with month, day and race number ("%2d"), then the
// racecourse's name (racecourse 0..9).
std::string bookingKey(int course, int month, int day, int raceNo);

// ---- the programme list ----
constexpr int kRaceListHeaderLength = 63;
namespace race_list_line {
inline constexpr Field meetingNo{"meetingNo", 0, 1, FieldKind::Digits, "%1d"};
inline constexpr Field sep1{"sep1", 1, 1, FieldKind::Raw};
inline constexpr Field meetingDay{"meetingDay", 2, 1, FieldKind::Digits, "%1d"};
inline constexpr Field sep3{"sep3", 3, 1, FieldKind::Raw};
inline constexpr Field raceNo{"raceNo", 4, 2, FieldKind::Digits, "%2d"};
inline constexpr Field sep6{"sep6", 6, 1, FieldKind::Raw};
inline constexpr Field month{"month", 7, 2, FieldKind::Digits, "%2d"};
inline constexpr Field sep9{"sep9", 9, 1, FieldKind::Raw};
inline constexpr Field day{"day", 10, 2, FieldKind::Digits, "%2d"};
inline constexpr Field sep12{"sep12", 12, 1, FieldKind::Raw};
inline constexpr Field raceName{"raceName", 13, 40, FieldKind::Text};
inline constexpr Field sep53{"sep53", 53, 1, FieldKind::Raw};
inline constexpr Field distance{"distance", 54, 4, FieldKind::Digits, "%04d"};
inline constexpr Field filler58{"filler58", 58, 6, FieldKind::Raw};
inline constexpr Field lineEnd{"lineEnd", 64, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field fields[] = {meetingNo, sep1,  meetingDay, sep3,  raceNo,   sep6,     month,  sep9,
                                   day,       sep12, raceName,   sep53, distance, filler58, lineEnd};
inline constexpr RecordLayout layout{"RaceListLine", 66, fields};
}  // namespace race_list_line

// ---- the race card ----
constexpr int kRaceCardSize = 2287;
constexpr int kRunners = 16;
namespace runner_entry {
inline constexpr Field bracket{"bracket", 0, 1, FieldKind::Digits, "%1d"};  // blank: empty entry
inline constexpr Field serial{"serial", 1, 7, FieldKind::Digits, "%07ld"};
inline constexpr Field horseName{"horseName", 8, 18, FieldKind::Text};
inline constexpr Field bodyWeight{"bodyWeight", 26, 3, FieldKind::Digits, "%03d"};
inline constexpr Field carriedWeight{"carriedWeight", 29, 3, FieldKind::Digits, "%03d"};
inline constexpr Field unused32{"unused32", 32, 2, FieldKind::Raw};
inline constexpr Field allowance{"allowance", 34, 1, FieldKind::Code};
inline constexpr Field jockeyNo{"jockeyNo", 35, 4, FieldKind::Digits, "%04d"};
inline constexpr Field jockeyName{"jockeyName", 39, 16, FieldKind::Text};
inline constexpr Field trainerNo{"trainerNo", 55, 4, FieldKind::Digits, "%04d"};
inline constexpr Field trainerName{"trainerName", 59, 16, FieldKind::Text};
inline constexpr Field fields[] = {bracket,   serial,   horseName,  bodyWeight, carriedWeight, unused32,
                                   allowance, jockeyNo, jockeyName, trainerNo,  trainerName};
inline constexpr RecordLayout layout{"RunnerEntry", 75, fields};
}  // namespace runner_entry

namespace race_card {
inline constexpr Field course{"course", 0, 2, FieldKind::Digits, "%02d"};
inline constexpr Field year{"year", 2, 2, FieldKind::Digits, "%02d"};
inline constexpr Field meetingNo{"meetingNo", 4, 1, FieldKind::Digits, "%1d"};
inline constexpr Field meetingDay{"meetingDay", 5, 1, FieldKind::Digits, "%1d"};
inline constexpr Field raceNo{"raceNo", 6, 2, FieldKind::Digits, "%02d"};
inline constexpr Field month{"month", 8, 2, FieldKind::Digits, "%02d"};
inline constexpr Field day{"day", 10, 2, FieldKind::Digits, "%02d"};
inline constexpr Field weekday{"weekday", 12, 1, FieldKind::Digits, "%1d"};
inline constexpr Field raceName{"raceName", 13, 40, FieldKind::Text};
inline constexpr Field unused53{"unused53", 53, 40, FieldKind::Raw};
inline constexpr Field raceType{"raceType", 93, 2, FieldKind::Digits, "%02d"};
inline constexpr Field symbol{"symbol", 95, 2, FieldKind::Code};
inline constexpr Field weightRule{"weightRule", 97, 1, FieldKind::Digits, "%01d"};
inline constexpr Field unused98{"unused98", 98, 3, FieldKind::Raw};
inline constexpr Field classCode{"classCode", 101, 3, FieldKind::Digits, "%03d"};
inline constexpr Field unused104{"unused104", 104, 16, FieldKind::Raw};
inline constexpr Field distance{"distance", 120, 4, FieldKind::Digits, "%04d"};
inline constexpr Field track{"track", 124, 2, FieldKind::Digits, "%02d"};
inline constexpr Field grade{"grade", 126, 1, FieldKind::Code};
inline constexpr Field runners{"runners", 127, 2, FieldKind::Digits, "%02d"};
inline constexpr Field prize{"prize", 129, 7, FieldKind::Digits, "%07ld", 5};
inline constexpr Field extraPrize{"extraPrize", 164, 7, FieldKind::Digits, "%07ld", 3};
inline constexpr Field unused185{"unused185", 185, 1, FieldKind::Raw};
inline constexpr Field runner{"runner", 186, 75, FieldKind::Group, nullptr, kRunners, &runner_entry::layout};
inline constexpr Field unused1386{"unused1386", 1386, 901, FieldKind::Raw};
inline constexpr Field fields[] = {course,     year,      meetingNo, meetingDay, raceNo, month,      day,
                                   weekday,    raceName,  unused53,  raceType,   symbol, weightRule, unused98,
                                   classCode,  unused104, distance,  track,      grade,  runners,    prize,
                                   extraPrize, unused185, runner,    unused1386};
inline constexpr RecordLayout layout{"RaceCard", kRaceCardSize, fields};
}  // namespace race_card

// ---- the results record ----
constexpr int kResultRecordSize = 829;
namespace finisher_block {
inline constexpr Field horseNo{"horseNo", 0, 1, FieldKind::Byte};
inline constexpr Field bracket{"bracket", 1, 1, FieldKind::Byte};
inline constexpr Field place{"place", 2, 2, FieldKind::Code};    // "%02d" or "KO"
inline constexpr Field margin{"margin", 4, 3, FieldKind::Code};  // margin code
inline constexpr Field raceTime{"raceTime", 7, 2, FieldKind::Int16};
inline constexpr Field carriedWeight{"carriedWeight", 9, 2, FieldKind::Int16};
inline constexpr Field bodyWeight{"bodyWeight", 11, 2, FieldKind::Int16};
inline constexpr Field passing{"passing", 13, 1, FieldKind::Byte, nullptr, 4};  // 1..16 or 'c'
inline constexpr Field unused17{"unused17", 17, 6, FieldKind::Raw};
inline constexpr Field lastStretch{"lastStretch", 23, 2, FieldKind::Int16};
inline constexpr Field serial{"serial", 25, 4, FieldKind::Int32};
inline constexpr Field sex{"sex", 29, 1, FieldKind::Byte};
inline constexpr Field age{"age", 30, 1, FieldKind::Byte};
inline constexpr Field jockeyNo{"jockeyNo", 31, 2, FieldKind::Int16};
inline constexpr Field trainerNo{"trainerNo", 33, 2, FieldKind::Int16};
inline constexpr Field bettingWeight{"bettingWeight", 35, 4, FieldKind::Int32};
inline constexpr Field popularity{"popularity", 39, 1, FieldKind::Byte};
inline constexpr Field fields[] = {horseNo,    bracket,  place,     margin,        raceTime,  carriedWeight,
                                   bodyWeight, passing,  unused17,  lastStretch,   serial,    sex,
                                   age,        jockeyNo, trainerNo, bettingWeight, popularity};
inline constexpr RecordLayout layout{"FinisherBlock", 40, fields};
}  // namespace finisher_block

namespace place_payout {
inline constexpr Field horseNo{"horseNo", 0, 1, FieldKind::Byte};
inline constexpr Field payout{"payout", 1, 4, FieldKind::Int32};
inline constexpr Field fields[] = {horseNo, payout};
inline constexpr RecordLayout layout{"PlacePayout", 5, fields};
}  // namespace place_payout

namespace race_result {
inline constexpr Field course{"course", 0, 1, FieldKind::Byte};
inline constexpr Field year{"year", 1, 1, FieldKind::Byte};
inline constexpr Field meetingNo{"meetingNo", 2, 1, FieldKind::Byte};
inline constexpr Field meetingDay{"meetingDay", 3, 1, FieldKind::Byte};
inline constexpr Field raceNo{"raceNo", 4, 1, FieldKind::Byte};
inline constexpr Field monthDay{"monthDay", 5, 2, FieldKind::Int16};
inline constexpr Field weekday{"weekday", 7, 1, FieldKind::Byte};
inline constexpr Field raceType{"raceType", 8, 1, FieldKind::Byte};
inline constexpr Field symbol{"symbol", 9, 2, FieldKind::Code};
inline constexpr Field classCode{"classCode", 11, 2, FieldKind::Int16};
inline constexpr Field weightRule{"weightRule", 13, 1, FieldKind::Byte};
inline constexpr Field distance{"distance", 14, 2, FieldKind::Int16};
inline constexpr Field track{"track", 16, 1, FieldKind::Byte};
inline constexpr Field carried17{"carried17", 17, 3, FieldKind::Raw};
inline constexpr Field grade{"grade", 20, 1, FieldKind::Code};
inline constexpr Field weather{"weather", 21, 1, FieldKind::Byte};  // weather + 1
inline constexpr Field going{"going", 22, 1, FieldKind::Byte};      // going + 1
inline constexpr Field runners{"runners", 23, 1, FieldKind::Byte};
inline constexpr Field prize{"prize", 24, 4, FieldKind::Int32, nullptr, 5};
inline constexpr Field carried44{"carried44", 44, 8, FieldKind::Raw};
inline constexpr Field extraPrize{"extraPrize", 52, 4, FieldKind::Int32, nullptr, 5};
inline constexpr Field winner{"winner", 72, 1, FieldKind::Byte};
inline constexpr Field winPayout{"winPayout", 73, 4, FieldKind::Int32};
inline constexpr Field zero77{"zero77", 77, 10, FieldKind::Raw};
inline constexpr Field placePayout{"placePayout", 87, 5, FieldKind::Group, nullptr, 3, &place_payout::layout};
inline constexpr Field zero102{"zero102", 102, 10, FieldKind::Raw};
inline constexpr Field bracketQuinella{"bracketQuinella", 112, 1, FieldKind::Byte};
inline constexpr Field bracketQuinellaPayout{"bracketQuinellaPayout", 113, 4, FieldKind::Int32};
inline constexpr Field zero117{"zero117", 117, 10, FieldKind::Raw};
inline constexpr Field carried127{"carried127", 127, 12, FieldKind::Raw};
inline constexpr Field splitTime{"splitTime", 139, 2, FieldKind::Int16, nullptr, 25};
inline constexpr Field finisher{"finisher", 189, 40, FieldKind::Group, nullptr, kRunners, &finisher_block::layout};
inline constexpr Field fields[] = {
    course,   year,       meetingNo, meetingDay,  raceNo,   monthDay,        weekday,
    raceType, symbol,     classCode, weightRule,  distance, track,           carried17,
    grade,    weather,    going,     runners,     prize,    carried44,       extraPrize,
    winner,   winPayout,  zero77,    placePayout, zero102,  bracketQuinella, bracketQuinellaPayout,
    zero117,  carried127, splitTime, finisher};
inline constexpr RecordLayout layout{"RaceResultRecord", kResultRecordSize, fields};
}  // namespace race_result

// ---- the entrant digests ----
constexpr int kDigestBlockSize = 352;
constexpr int kDigestDaySize = 4224;
namespace entrant_digest {
inline constexpr Field horseName{"horseName", 0, 18, FieldKind::Text};
inline constexpr Field sire{"sire", 18, 1, FieldKind::Byte};
inline constexpr Field dam{"dam", 19, 1, FieldKind::Byte};
inline constexpr Field sex{"sex", 20, 1, FieldKind::Byte};
inline constexpr Field age{"age", 21, 1, FieldKind::Byte};
inline constexpr Field fields[] = {horseName, sire, dam, sex, age};
inline constexpr RecordLayout layout{"EntrantDigest", 22, fields};
}  // namespace entrant_digest
namespace digest_block {
inline constexpr Field entrant{"entrant", 0, 22, FieldKind::Group, nullptr, kRunners, &entrant_digest::layout};
inline constexpr Field fields[] = {entrant};
inline constexpr RecordLayout layout{"DigestBlock", kDigestBlockSize, fields};
}  // namespace digest_block

// ---- the quinella results ----
constexpr int kQuinellaLineSize = 62;
namespace quinella_line {
inline constexpr Field zero13{"zero13", 13, 1, FieldKind::Fixed, "0"};
inline constexpr Field winner{"winner", 14, 2, FieldKind::Digits, "%02d"};
inline constexpr Field second{"second", 16, 2, FieldKind::Digits, "%02d"};
inline constexpr Field payout{"payout", 18, 8, FieldKind::Digits, "%08ld"};
inline constexpr Field zero26{"zero26", 26, 36, FieldKind::Fixed, "000000000000000000000000000000000000"};
inline constexpr Field fields[] = {race_card::course,
                                   race_card::year,
                                   race_card::meetingNo,
                                   race_card::meetingDay,
                                   race_card::raceNo,
                                   race_card::month,
                                   race_card::day,
                                   race_card::weekday,
                                   zero13,
                                   winner,
                                   second,
                                   payout,
                                   zero26};
inline constexpr RecordLayout layout{"QuinellaResultLine", kQuinellaLineSize, fields};
}  // namespace quinella_line

// ---- the graded-race list ----
constexpr const char* kGradedRaceFile = "G1.LST";
constexpr int kGradedRaceHeaderLength = 53;
constexpr int kGradedRaces = 16;
namespace graded_race {
inline constexpr Field raceName{"raceName", 0, 24, FieldKind::Text};
inline constexpr Field middle{"middle", 24, 22, FieldKind::Raw};
inline constexpr Field winner{"winner", 46, 18, FieldKind::Text};  // blank while not won
inline constexpr Field tail{"tail", 64, 2, FieldKind::Raw};
inline constexpr Field fields[] = {raceName, middle, winner, tail};
inline constexpr RecordLayout layout{"GradedRaceEntry", 66, fields};
}  // namespace graded_race

// ---- reading and writing ----

// Number of today's races at racecourse 0..9: the card file's size / 2287.
int racesToday(int course);
// Reads card cardIndex; false (record zeroed) when the file does not hold it.
bool readRaceCard(int course, int cardIndex, char* card);
// Reads the results record at raceIndex; false (zeroed) when not read whole.
bool readResultRecord(int course, int index, char* record);
// True when bytes 2, 3 and 4 name this race.
bool resultIdentityMatches(const char* record, int meetingNo, int meetingDay, int raceNo);
// Writes the record in place: the file is created when absent and never
// truncated; written only when the seek reaches the offset.
bool writeResultRecord(int course, int index, const char* record);
bool readDigest(int course, int index, char* block);
// The day's twelve digest blocks (4,224 bytes) as the programme writes them
// in one piece, in place like the results.
long digestDayOffset(int meetingNo, int meetingDay);
bool writeDigestDay(int course, int meetingNo, int meetingDay, const char* blocks);
bool readQuinellaResult(int course, int index, char* line);
// True when bytes 4..7 hold the meeting digit, day digit and "%02d" race.
bool quinellaIdentityMatches(const char* line, int meetingNo, int meetingDay, int raceNo);
bool writeQuinellaResult(int course, int index, const char* line);
// The programme lines of today (month, day) in file order, 66 bytes each
// (a last line without its line end gets CR LF). Reading stops at the first
// line dated after today.
std::vector<std::string> todaysRaceLines(int course, int month, int day);
// Month and day of a programme line as "%02d%02d" reads them.
int raceLineDate(const char* line);

// Enters the player's winner of a top-grade race into "G1.LST": the first
// entry whose 24-byte race name equals raceName's first 24 bytes gets
// horseName, and the list is rewritten whole. Returns 1 when then every
// entry has a winner, 0 when not, -1 when the list or the race is missing.
int recordGradedWin(const char* raceName, const char* horseName);
// True when the list holds all sixteen entries and each has a winner.
bool allGradedRacesWon(const std::string& listBytes);

// The race files by name ("*.dnm" ...) with their layouts.
std::span<const FileLayout> raceFileLayouts();
