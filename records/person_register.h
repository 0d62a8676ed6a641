// The jockey register "KISHU.*" and the trainer register "CHOKYOSI.*", and
// the exclusive jockey's diary "KISHU.URA".
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/record_layout.h"

constexpr const char* kJockeyRegisterFile = "KISHU.DTA";
constexpr const char* kJockeyIndexFile = "KISHU.NAM";
constexpr const char* kJockeyTableFile = "KISHU.TBL";
constexpr const char* kJockeyDiaryFile = "KISHU.URA";
constexpr const char* kTrainerRegisterFile = "CHOKYOSI.DTA";
constexpr const char* kTrainerIndexFile = "CHOKYOSI.NAM";
constexpr const char* kTrainerTableFile = "CHOKYOSI.TBL";

// End of the last field in jockey_record, 1298 + 1. forEachJockey steps by this size, so a field
// added or widened must move it along with every later offset.
constexpr int kJockeyRecordSize = 1299;
constexpr int kTrainerRecordSize = 1111;
// The largest whole number of records that fits in 65,536 bytes: 51 would take 66,249. For
// trainers 59 would take 65,549.
constexpr int kJockeysPerChunk = 50;   // 64,950 bytes
constexpr int kTrainersPerChunk = 58;  // 64,438 bytes
// Courses 1 and 2 have one row each and courses 3 to 10 have two, so 2 + 8 * 2 = 18, the rows
// courseTableRow returns for them.
constexpr int kCourseRows = 18;

// Six counters: places 1 to 5 and all others.
namespace place_row {
// Three digits a counter, so it holds up to 999. placeCounter gives the index: third place is
// counter 2, at byte 6 of the row.
inline constexpr Field counter{"counter", 0, 3, FieldKind::Digits, "%03d", 6};
inline constexpr Field fields[] = {counter};
inline constexpr RecordLayout layout{"PlaceRow", 18, fields};
}  // namespace place_row

namespace course_table {
// courseTableRow gives the row, and each row is 18 bytes: course 4 over jumps is row 5, which
// starts at byte 90 of the table. 18 rows of 18 bytes make the 324 of the layout.
inline constexpr Field row{"row", 0, 18, FieldKind::Group, nullptr, kCourseRows, &place_row::layout};
inline constexpr Field fields[] = {row};
inline constexpr RecordLayout layout{"CourseTable", 324, fields};
}  // namespace course_table

// Where a race is: the first eight bytes of its race card.
namespace race_place {
// These fields have no layout of their own; both graded win layouts list them as their first eight
// bytes. Their offsets count from the start of the entry, so they fit only where the race place
// comes first.
inline constexpr Field course{"course", 0, 2, FieldKind::Digits, "%02d"};
inline constexpr Field year{"year", 2, 2, FieldKind::Digits, "%02d"};
inline constexpr Field meetingNo{"meetingNo", 4, 1, FieldKind::Digits, "%1d"};
inline constexpr Field meetingDay{"meetingDay", 5, 1, FieldKind::Digits, "%1d"};
inline constexpr Field raceNo{"raceNo", 6, 2, FieldKind::Digits, "%02d"};
}  // namespace race_place

namespace first_win {
// The date comes first here and the course follows at byte 6, so the race_place fields can't be
// used on this entry although they name the same items.
inline constexpr Field year{"year", 0, 2, FieldKind::Digits, "%02d"};
inline constexpr Field monthDay{"monthDay", 2, 4, FieldKind::Digits, "%04d"};
inline constexpr Field course{"course", 6, 2, FieldKind::Digits, "%02d"};
inline constexpr Field meetingNo{"meetingNo", 8, 1, FieldKind::Digits, "%1d"};
inline constexpr Field meetingDay{"meetingDay", 9, 1, FieldKind::Digits, "%1d"};
inline constexpr Field raceNo{"raceNo", 10, 2, FieldKind::Digits, "%02d"};
inline constexpr Field horseName{"horseName", 12, 18, FieldKind::Text};
inline constexpr Field runners{"runners", 30, 2, FieldKind::Digits, "%02d"};
inline constexpr Field jump{"jump", 32, 1, FieldKind::Code};
inline constexpr Field fields[] = {year, monthDay, course, meetingNo, meetingDay, raceNo, horseName, runners, jump};
inline constexpr RecordLayout layout{"FirstWin", 33, fields};
}  // namespace first_win

namespace first_ride {
// The first 32 bytes are laid out as in first_win, so those fields are shared. The two-digit place
// pushes the jump code from byte 32 to 34 and the length from 33 to 35, so first_win::jump would
// read a digit of the place here.
inline constexpr Field place{"place", 32, 2, FieldKind::Digits, "%02d"};
inline constexpr Field jump{"jump", 34, 1, FieldKind::Code};
inline constexpr Field fields[] = {first_win::year,
                                   first_win::monthDay,
                                   first_win::course,
                                   first_win::meetingNo,
                                   first_win::meetingDay,
                                   first_win::raceNo,
                                   first_win::horseName,
                                   first_win::runners,
                                   place,
                                   jump};
inline constexpr RecordLayout layout{"FirstRide", 35, fields};
}  // namespace first_ride

namespace jockey_graded_win {
// 8 bytes of race place, 22 + 18 of names and one of grade give 49. A trainer's entry has 40 bytes
// for the race name, so its horse name and grade lie 18 bytes further on and the two sets of
// fields can't be swapped.
inline constexpr Field raceName{"raceName", 8, 22, FieldKind::Text};
inline constexpr Field horseName{"horseName", 30, 18, FieldKind::Text};
inline constexpr Field grade{"grade", 48, 1, FieldKind::Code};
inline constexpr Field fields[] = {race_place::course,
                                   race_place::year,
                                   race_place::meetingNo,
                                   race_place::meetingDay,
                                   race_place::raceNo,
                                   raceName,
                                   horseName,
                                   grade};
inline constexpr RecordLayout layout{"JockeyGradedWin", 49, fields};
}  // namespace jockey_graded_win

namespace trainer_graded_win {
inline constexpr Field raceName{"raceName", 8, 40, FieldKind::Text};  // last byte NUL
inline constexpr Field horseName{"horseName", 48, 18, FieldKind::Text};
inline constexpr Field grade{"grade", 66, 1, FieldKind::Code};
inline constexpr Field fields[] = {race_place::course,
                                   race_place::year,
                                   race_place::meetingNo,
                                   race_place::meetingDay,
                                   race_place::raceNo,
                                   raceName,
                                   horseName,
                                   grade};
inline constexpr RecordLayout layout{"TrainerGradedWin", 67, fields};
}  // namespace trainer_graded_win

namespace jockey_record {
// The fields run without a gap: each offset is the previous offset plus that field's length times
// its count. The number is four decimal digits as text here, while the index and name files hold
// it as a two-byte integer.
inline constexpr Field number{"number", 0, 4, FieldKind::Digits, "%04d"};
inline constexpr Field name{"name", 4, 16, FieldKind::Text};
inline constexpr Field unused20{"unused20", 20, 24, FieldKind::Raw};
inline constexpr Field formCode44{"formCode44", 44, 2, FieldKind::Text};
// A nested layout of one entry. The offsets in first_win count from byte 46, so its horse name
// starts at 46 + 12 = 58 of the record.
inline constexpr Field firstWin{"firstWin", 46, 33, FieldKind::Group, nullptr, 1, &first_win::layout};
inline constexpr Field firstRide{"firstRide", 79, 35, FieldKind::Group, nullptr, 1, &first_ride::layout};
inline constexpr Field stable{"stable", 114, 1, FieldKind::Code};
inline constexpr Field unused115{"unused115", 115, 24, FieldKind::Raw};
inline constexpr Field formText139{"formText139", 139, 20, FieldKind::Text};
inline constexpr Field licence{"licence", 159, 1, FieldKind::Code};
inline constexpr Field unused160{"unused160", 160, 1, FieldKind::Raw};
// One course table for each of the two years, 18 rows of six counters. The first places on the
// flat at course 5 this year are row 6, counter 0, at 161 + 6 * 18 = 269.
inline constexpr Field thisYearCourses{"thisYearCourses",    161, 324, FieldKind::Group, nullptr, 1,
                                       &course_table::layout};
inline constexpr Field lastYearCourses{"lastYearCourses",    485, 324, FieldKind::Group, nullptr, 1,
                                       &course_table::layout};
// Six rows picked by distanceTableRow, three distance bands times dirt or not. 1800 metres on dirt
// is row 3, so its counters start at 809 + 3 * 18 = 863.
inline constexpr Field thisYearDistances{"thisYearDistances", 809, 18, FieldKind::Group, nullptr, 6,
                                         &place_row::layout};
inline constexpr Field lastYearDistances{"lastYearDistances", 917, 18, FieldKind::Group, nullptr, 6,
                                         &place_row::layout};
// Padded with blanks by %3d, where the counters of a place row are padded with zeros: a count of 7
// is two blanks and a 7.
inline constexpr Field lastYearFlatTotals{"lastYearFlatTotals", 1025, 3, FieldKind::Digits, "%3d", 6};
inline constexpr Field lastYearJumpTotals{"lastYearJumpTotals", 1043, 3, FieldKind::Digits, "%3d", 6};
// Four digits each, up to 9999, so these six counters can't be read through place_row, whose
// counters are three bytes wide.
inline constexpr Field careerFlatPlaces{"careerFlatPlaces", 1061, 4, FieldKind::Digits, "%04d", 6};
inline constexpr Field careerJumpPlaces{"careerJumpPlaces", 1085, 4, FieldKind::Digits, "%04d", 6};
inline constexpr Field careerFlatPrize{"careerFlatPrize", 1109, 9, FieldKind::Digits, "%09ld"};
inline constexpr Field careerFlatExtra{"careerFlatExtra", 1118, 9, FieldKind::Digits, "%09ld"};
inline constexpr Field careerJumpPrize{"careerJumpPrize", 1127, 9, FieldKind::Digits, "%09ld"};
inline constexpr Field careerJumpExtra{"careerJumpExtra", 1136, 9, FieldKind::Digits, "%09ld"};
// Three entries of 49 bytes, 147 in all, which brings the next field to 1145 + 147 = 1292. The
// third entry starts at 1243.
inline constexpr Field gradedWins{"gradedWins", 1145, 49, FieldKind::Group, nullptr, 3, &jockey_graded_win::layout};
inline constexpr Field changeYear{"changeYear", 1292, 2, FieldKind::Digits, "%02d"};
inline constexpr Field changeMonth{"changeMonth", 1294, 2, FieldKind::Digits, "%02d"};
inline constexpr Field changeDay{"changeDay", 1296, 2, FieldKind::Digits, "%02d"};
inline constexpr Field unused1298{"unused1298", 1298, 1, FieldKind::Raw};
inline constexpr Field fields[] = {number,
                                   name,
                                   unused20,
                                   formCode44,
                                   firstWin,
                                   firstRide,
                                   stable,
                                   unused115,
                                   formText139,
                                   licence,
                                   unused160,
                                   thisYearCourses,
                                   lastYearCourses,
                                   thisYearDistances,
                                   lastYearDistances,
                                   lastYearFlatTotals,
                                   lastYearJumpTotals,
                                   careerFlatPlaces,
                                   careerJumpPlaces,
                                   careerFlatPrize,
                                   careerFlatExtra,
                                   careerJumpPrize,
                                   careerJumpExtra,
                                   gradedWins,
                                   changeYear,
                                   changeMonth,
                                   changeDay,
                                   unused1298};
inline constexpr RecordLayout layout{"JockeyRecord", kJockeyRecordSize, fields};
}  // namespace jockey_record

namespace trainer_record {
// The first 46 bytes match the jockey record. From there the two differ, so a field such as
// stable, at 46 here and 114 there, must come from the right namespace.
inline constexpr Field number{"number", 0, 4, FieldKind::Digits, "%04d"};
inline constexpr Field name{"name", 4, 16, FieldKind::Text};
inline constexpr Field unused20{"unused20", 20, 24, FieldKind::Raw};
inline constexpr Field formCode44{"formCode44", 44, 2, FieldKind::Text};
inline constexpr Field stable{"stable", 46, 1, FieldKind::Code};
inline constexpr Field formText47{"formText47", 47, 20, FieldKind::Text};
inline constexpr Field formCode67{"formCode67", 67, 2, FieldKind::Text};
inline constexpr Field unused69{"unused69", 69, 4, FieldKind::Raw};
inline constexpr Field formCode73{"formCode73", 73, 2, FieldKind::Text};
inline constexpr Field thisYearCourses{"thisYearCourses", 75, 324, FieldKind::Group, nullptr, 1, &course_table::layout};
inline constexpr Field lastYearCourses{"lastYearCourses",    399, 324, FieldKind::Group, nullptr, 1,
                                       &course_table::layout};
// Trainers have no table by distance. Each year has one flat and one jump row instead, and
// placeCounter picks the counter within it: fourth places this year on the flat are at 723 + 3 * 3
// = 732.
inline constexpr Field thisYearFlat{"thisYearFlat", 723, 18, FieldKind::Group, nullptr, 1, &place_row::layout};
inline constexpr Field thisYearJump{"thisYearJump", 741, 18, FieldKind::Group, nullptr, 1, &place_row::layout};
inline constexpr Field lastYearFlat{"lastYearFlat", 759, 18, FieldKind::Group, nullptr, 1, &place_row::layout};
inline constexpr Field lastYearJump{"lastYearJump", 777, 18, FieldKind::Group, nullptr, 1, &place_row::layout};
// Six digits a counter, against four in the jockey record, so the six take 36 bytes and the jump
// places start at 795 + 36 = 831.
inline constexpr Field careerFlatPlaces{"careerFlatPlaces", 795, 6, FieldKind::Digits, "%06ld", 6};
inline constexpr Field careerJumpPlaces{"careerJumpPlaces", 831, 6, FieldKind::Digits, "%06ld", 6};
inline constexpr Field careerFlatPrize{"careerFlatPrize", 867, 9, FieldKind::Digits, "%09ld"};
inline constexpr Field careerFlatExtra{"careerFlatExtra", 876, 9, FieldKind::Digits, "%09ld"};
inline constexpr Field careerJumpPrize{"careerJumpPrize", 885, 9, FieldKind::Digits, "%09ld"};
inline constexpr Field careerJumpExtra{"careerJumpExtra", 894, 9, FieldKind::Digits, "%09ld"};
inline constexpr Field gradedWins{"gradedWins", 903, 67, FieldKind::Group, nullptr, 3, &trainer_graded_win::layout};
inline constexpr Field changeYear{"changeYear", 1104, 2, FieldKind::Digits, "%02d"};
inline constexpr Field changeMonth{"changeMonth", 1106, 2, FieldKind::Digits, "%02d"};
inline constexpr Field changeDay{"changeDay", 1108, 2, FieldKind::Digits, "%02d"};
inline constexpr Field unused1110{"unused1110", 1110, 1, FieldKind::Raw};
inline constexpr Field fields[] = {number,           name,
                                   unused20,         formCode44,
                                   stable,           formText47,
                                   formCode67,       unused69,
                                   formCode73,       thisYearCourses,
                                   lastYearCourses,  thisYearFlat,
                                   thisYearJump,     lastYearFlat,
                                   lastYearJump,     careerFlatPlaces,
                                   careerJumpPlaces, careerFlatPrize,
                                   careerFlatExtra,  careerJumpPrize,
                                   careerJumpExtra,  gradedWins,
                                   changeYear,       changeMonth,
                                   changeDay,        unused1110};
inline constexpr RecordLayout layout{"TrainerRecord", kTrainerRecordSize, fields};
}  // namespace trainer_record

// "KISHU.NAM", "CHOKYOSI.NAM".
namespace person_index {
// A binary integer of two bytes, not digits, though the register writes its number as four digits.
// It need not be unique: findPersonOffsets collects every entry that has it.
inline constexpr Field number{"number", 0, 2, FieldKind::Int16};
inline constexpr Field name{"name", 2, 16, FieldKind::Text};
inline constexpr Field unused18{"unused18", 18, 2, FieldKind::Raw};
// Where the person's record starts in the register, counted in bytes and not in records: the third
// jockey record is at 2 * 1299 = 2598.
inline constexpr Field offset{"offset", 20, 4, FieldKind::Int32};
inline constexpr Field fields[] = {number, name, unused18, offset};
inline constexpr RecordLayout layout{"PersonIndexEntry", 24, fields};
}  // namespace person_index

// "KISHU.TBL", "CHOKYOSI.TBL".
namespace person_table {
// The entry is laid out like the first 18 bytes of an index entry, so the person_index fields
// serve both files. Only the step differs, 18 bytes here and 24 there, and the wrong one would
// read the entries after the first askew.
inline constexpr Field fields[] = {person_index::number, person_index::name};
inline constexpr RecordLayout layout{"PersonTableEntry", 18, fields};
}  // namespace person_table

// "KISHU.URA": after a 43-byte header line, one line of six dates, each
// followed by a blank (the last by CR), then LF.
constexpr int kJockeyDiaryHeaderLength = 43;
constexpr int kJockeyDiaryFields = 6;
namespace diary_field {
inline constexpr Field date{"date", 0, 6, FieldKind::Code};  // yymmdd or blanks
inline constexpr Field end{"end", 6, 1, FieldKind::Raw};     // blank, CR for the last
inline constexpr Field fields[] = {date, end};
inline constexpr RecordLayout layout{"DiaryField", 7, fields};
}  // namespace diary_field
namespace jockey_diary {
// Date f begins at 7 * f, so the sixth ends with its CR at byte 41 and the LF follows at 42. The
// line is as long as the header, 43 bytes, and so takes up bytes 43 to 85 of the file.
inline constexpr Field activity{"activity", 0, 7, FieldKind::Group, nullptr, kJockeyDiaryFields, &diary_field::layout};
inline constexpr Field lineEnd{"lineEnd", 42, 1, FieldKind::Fixed, "\n"};
inline constexpr Field fields[] = {activity, lineEnd};
inline constexpr RecordLayout layout{"JockeyDiaryLine", 43, fields};
}  // namespace jockey_diary

// ---- the tables of results ----

// Row of the course table for racecourse 1..10: courses 1 and 2 one row
// each, the others a flat and a jump row.
int courseTableRow(int courseNumber, bool jump);
// Row of the jockey's distance table.
int distanceTableRow(int distanceMetres, bool dirt);
// Counter of a place: 1..5 give 0..4; every other place, and a fall, 5.
int placeCounter(int place);

// ---- reading ----

// Every record of a register in its chunk size; visit returns false to stop.
int forEachJockey(const std::function<bool(const char* record, int number)>& visit);
// The number passed to visit is the record's zero-based position in the file, not the person's
// number. The result counts the records visited, including the one that stopped the walk, and is 0
// when the file can't be opened.
int forEachTrainer(const std::function<bool(const char* record, int number)>& visit);
// Byte offsets of the records of a person number, from an index file.
std::vector<int32_t> findPersonOffsets(const char* indexFile, int number);
// The 16-byte name of a person number from a name table; empty when absent.
std::string personName(const char* tableFile, int number);
