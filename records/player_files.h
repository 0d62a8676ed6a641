// The player's horse files: horses in training, stallion shares, own
// stallions, broodmares, foals, their pedigree index files, the training
// dates and the covering state of mares.
//
// A ".DTA" file is a header line and fixed-length records whose column
// boundaries hold commas in the first record and blanks in the others; it
// and its ".IDX" (and for horses in training ".URA") file are parallel. A
// file without records does not exist.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "records/pedigree.h"
#include "records/record_layout.h"

constexpr int kPlayerFileLimit = 20;  // horses in training, shares, mares bought

namespace racehorse_line {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field b18{"b18", 18, 1, FieldKind::Boundary};
inline constexpr Field sex{"sex", 19, 2, FieldKind::Text};
inline constexpr Field b21{"b21", 21, 1, FieldKind::Boundary};
inline constexpr Field age{"age", 22, 4, FieldKind::Text};
inline constexpr Field b26{"b26", 26, 1, FieldKind::Boundary};
inline constexpr Field bodyWeight{"bodyWeight", 27, 3, FieldKind::Digits, "%03d"};
inline constexpr Field kg{"kg", 30, 2, FieldKind::Fixed, "kg"};
inline constexpr Field b32{"b32", 32, 1, FieldKind::Boundary};
inline constexpr Field training{"training", 33, 6, FieldKind::Text};
inline constexpr Field b39{"b39", 39, 1, FieldKind::Boundary};
inline constexpr Field plannedRace{"plannedRace", 40, 16, FieldKind::Text};  // booking key
inline constexpr Field b56{"b56", 56, 1, FieldKind::Boundary};
inline constexpr Field jockey{"jockey", 57, 10, FieldKind::Text};
inline constexpr Field lineEnd{"lineEnd", 67, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field fields[] = {name, b18,      sex, b21,         age, b26,    bodyWeight, kg,
                                   b32,  training, b39, plannedRace, b56, jockey, lineEnd};
inline constexpr RecordLayout layout{"RacehorseLine", 69, fields};
}  // namespace racehorse_line

namespace foal_line {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field b18{"b18", 18, 1, FieldKind::Boundary};
inline constexpr Field sex{"sex", 19, 2, FieldKind::Text};
inline constexpr Field b21{"b21", 21, 1, FieldKind::Boundary};
inline constexpr Field age{"age", 22, 4, FieldKind::Text};
inline constexpr Field b26{"b26", 26, 1, FieldKind::Boundary};
inline constexpr Field sire{"sire", 27, 18, FieldKind::Text};
inline constexpr Field b45{"b45", 45, 1, FieldKind::Boundary};
inline constexpr Field dam{"dam", 46, 18, FieldKind::Text};
inline constexpr Field b64{"b64", 64, 1, FieldKind::Boundary};
inline constexpr Field price{"price", 65, 5, FieldKind::Digits, "%5d"};
inline constexpr Field escape{"escape", 70, 1, FieldKind::Fixed, "\x1b"};
inline constexpr Field lineEnd{"lineEnd", 71, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field fields[] = {name, b18, sex, b21, age, b26, sire, b45, dam, b64, price, escape, lineEnd};
inline constexpr RecordLayout layout{"FoalLine", 73, fields};
}  // namespace foal_line

namespace stud_line {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field b18{"b18", 18, 1, FieldKind::Boundary};
inline constexpr Field coat{"coat", 19, 6, FieldKind::Text};
inline constexpr Field b25{"b25", 25, 1, FieldKind::Boundary};
inline constexpr Field age{"age", 26, 2, FieldKind::Digits, "%2d"};
inline constexpr Field ageUnit{"ageUnit", 28, 2, FieldKind::Text};  // "歳"
inline constexpr Field b30{"b30", 30, 1, FieldKind::Boundary};
inline constexpr Field wins{"wins", 31, 3, FieldKind::Digits, "%3d"};
inline constexpr Field blank34{"blank34", 34, 1, FieldKind::Fixed, " "};
inline constexpr Field b35{"b35", 35, 1, FieldKind::Boundary};
inline constexpr Field column{"column", 36, 10, FieldKind::Text};  // aptitude or offspring
inline constexpr Field b46{"b46", 46, 1, FieldKind::Boundary};
inline constexpr Field price{"price", 47, 5, FieldKind::Digits, "%5ld"};
inline constexpr Field escape{"escape", 52, 1, FieldKind::Fixed, "\x1b"};
inline constexpr Field lineEnd{"lineEnd", 53, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field fields[] = {name,    b18, coat,   b25, age,   ageUnit, b30,    wins,
                                   blank34, b35, column, b46, price, escape,  lineEnd};
inline constexpr RecordLayout layout{"StudLine", 55, fields};
}  // namespace stud_line

namespace training_dates {
inline constexpr Field restEnds{"restEnds", 0, 6, FieldKind::Code};
inline constexpr Field s6{"s6", 6, 1, FieldKind::Fixed, " "};
inline constexpr Field racesSinceRest{"racesSinceRest", 7, 6, FieldKind::Digits, "%6d"};
inline constexpr Field s13{"s13", 13, 1, FieldKind::Fixed, " "};
inline constexpr Field dirt{"dirt", 14, 6, FieldKind::Code};
inline constexpr Field s20{"s20", 20, 1, FieldKind::Fixed, " "};
inline constexpr Field mainTrack{"mainTrack", 21, 6, FieldKind::Code};
inline constexpr Field s27{"s27", 27, 1, FieldKind::Fixed, " "};
inline constexpr Field slope{"slope", 28, 6, FieldKind::Code};
inline constexpr Field s34{"s34", 34, 1, FieldKind::Fixed, " "};
inline constexpr Field pool{"pool", 35, 6, FieldKind::Code};
inline constexpr Field s41{"s41", 41, 1, FieldKind::Fixed, " "};
inline constexpr Field wood{"wood", 42, 6, FieldKind::Code};
inline constexpr Field s48{"s48", 48, 1, FieldKind::Fixed, " "};
inline constexpr Field leftToTrainer{"leftToTrainer", 49, 6, FieldKind::Code};
inline constexpr Field lineEnd{"lineEnd", 55, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field fields[] = {restEnds, s6,  racesSinceRest, s13, dirt, s20, mainTrack,     s27,
                                   slope,    s34, pool,           s41, wood, s48, leftToTrainer, lineEnd};
inline constexpr RecordLayout layout{"TrainingDatesLine", 57, fields};
}  // namespace training_dates

namespace covering_record {
inline constexpr Field mareName{"mareName", 0, 18, FieldKind::Text};
inline constexpr Field c18{"c18", 18, 1, FieldKind::Fixed, ","};
inline constexpr Field mareNo{"mareNo", 19, 5, FieldKind::Digits, "%05d"};
inline constexpr Field c24{"c24", 24, 1, FieldKind::Fixed, ","};
inline constexpr Field stallionName{"stallionName", 25, 18, FieldKind::Text};
inline constexpr Field c43{"c43", 43, 1, FieldKind::Fixed, ","};
inline constexpr Field stallionNo{"stallionNo", 44, 5, FieldKind::Digits, "%05d"};
inline constexpr Field c49{"c49", 49, 1, FieldKind::Fixed, ","};
inline constexpr Field date{"date", 50, 6, FieldKind::Code};
inline constexpr Field c56{"c56", 56, 1, FieldKind::Fixed, ","};
inline constexpr Field status{"status", 57, 4, FieldKind::Text};  // "済み", "受胎" or blanks
inline constexpr Field lineEnd{"lineEnd", 61, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field fields[] = {mareName,   c18, mareNo, c24, stallionName, c43,
                                   stallionNo, c49, date,   c56, status,       lineEnd};
inline constexpr RecordLayout layout{"CoveringRecord", 63, fields};
}  // namespace covering_record

// One file of the family: its name, header line (UTF-8 source; nullptr for
// none), header length in bytes and record layout.
struct PlayerFile {
    const char* name;
    const char* headerUtf8;
    int headerLength;
    const RecordLayout* layout;
    bool keptWhenEmpty = false;  // stays as an empty file after its last record
};

extern const PlayerFile kTrainingHorses;  // USERHORS.DTA
extern const PlayerFile kTrainingIndex;   // USERHORS.IDX
extern const PlayerFile kTrainingDates;   // USERHORS.URA
extern const PlayerFile kShares;          // USERSIRE.DTA
extern const PlayerFile kSharesIndex;
extern const PlayerFile kStallions;  // USERTANE.DTA
extern const PlayerFile kStallionsIndex;
extern const PlayerFile kMares;  // USERMARE.DTA
extern const PlayerFile kMaresIndex;
extern const PlayerFile kFoals;  // USERCHLD.DTA
extern const PlayerFile kFoalsIndex;
extern const PlayerFile kCoverings;  // USERMARE.CND

// Every player's file, for the tools.
std::span<const PlayerFile* const> playerFiles();
// The same as file layouts by name.
std::span<const FileLayout> playerFileLayouts();

// The header line in Shift-JIS with its CR LF (empty for none).
std::string headerBytes(const PlayerFile& file);

// The file's bytes; false when it does not exist.
bool readPlayerFile(const PlayerFile& file, std::string& bytes);

// The file after appending a record: a file without records starts from its
// header line (bytes past the last whole record are dropped), and the
// record's boundaries get commas when it is the first record, blanks
// otherwise.
std::string bytesAfterAppend(const PlayerFile& file, const std::string& current, const char* record);

// The file after taking away record k: the later records move up and the
// new first record gets the old first record's boundary bytes. removeFile
// is set when no record is left and the file goes (an empty file stays for
// a file kept when empty). The removed record is copied to removed (when
// given). False when there is no record k.
bool bytesAfterRemoval(const PlayerFile& file, std::string& bytes, int k, bool& removeFile, char* removed = nullptr);

// (file size - header length) / record length; 0 for a missing file.
int recordCount(const PlayerFile& file);
// Reads record k into out (the layout's length); false when absent.
bool readPlayerRecord(const PlayerFile& file, int k, char* out);
// Appends a record: a missing file is created with its header; the record's
// boundaries get commas when the file had no records, blanks otherwise.
bool appendRecord(const PlayerFile& file, const char* record);
// Appends a record to a ".DTA" file and its pedigree index line to the
// matching ".IDX" file.
bool appendWithIndex(const PlayerFile& file, const PlayerFile& index, const char* record, const char* indexLine);
// A new horse in training: its line, its index line and a blank line of
// training dates (55 blanks and CR LF).
bool appendTrainingHorse(const char* line, const char* indexLine);
void blankTrainingDates(char* record);

// Removes record k: the later records move up, the new first record gets
// the old first record's boundary bytes, and a file left without records is
// deleted (emptied when keptWhenEmpty). The removed record is copied to removed (when given).
bool removeRecord(const PlayerFile& file, int k, char* removed = nullptr);
// Removes horse k from USERHORS.DTA, .IDX and .URA together.
bool removeTrainingHorse(int k, char* removedLine = nullptr, char* removedIndex = nullptr);
// Index of the first record whose 18-byte name (offset 0) equals name
// (padded with blanks), or -1.
int findByName(const PlayerFile& file, std::string_view name);
// The turn of the year: every age of a FoalLine or RacehorseLine file goes
// up one ("当歳" to "２歳", "９歳" to "10歳", "99" stays). The file is
// rewritten whole. Returns the records aged.
int ageRecords(const PlayerFile& file);
// The same turn into bytes (the whole file, the records aged), nothing
// written: for a turn that writes several files as one. Returns the records
// aged; 0 leaves bytes as they were.
int agedRecords(const PlayerFile& file, std::string& bytes);
// The next age of a four-byte age field (in place).
void ageOneYear(char* age);
// True when a covering record of mareName has status "済み" or "受胎".
bool mareBusy(std::string_view mareName);
