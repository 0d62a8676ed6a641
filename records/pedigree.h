// The pedigree files: stallion and mare cards ("SIRE.DTA", "MARE.DTA") and
// the chain of ancestor names ("NAME.DTA").
#pragma once
#include <string>
#include <string_view>

#include "records/record_layout.h"

constexpr const char* kSireFile = "SIRE.DTA";
constexpr const char* kMareFile = "MARE.DTA";
constexpr const char* kAncestorFile = "NAME.DTA";
constexpr int kStudRecordSize = 200;
constexpr int kStudShownBytes = 180;  // lines 0 to 7
constexpr int kAncestorRecordSize = 37;
constexpr int kAncestorShownBytes = 14;
constexpr int kNoParent = 999;  // dam number of a stallion's own index line
constexpr int kPedigreeNameBytes = 18;

// A card of ten lines of 18 bytes and CR LF. Lines shared by stallions and
// mares are described once; line 5 differs.
namespace stud_record {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field end0{"end0", 18, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field line1{"line1", 20, 18, FieldKind::Text};
inline constexpr Field end1{"end1", 38, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field coat{"coat", 40, 6, FieldKind::Text};
inline constexpr Field line2Rest{"line2Rest", 46, 12, FieldKind::Text};
inline constexpr Field end2{"end2", 58, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field birthYear{"birthYear", 60, 4, FieldKind::Digits, "%4d"};
inline constexpr Field line3Rest{"line3Rest", 64, 14, FieldKind::Text};  // "生"
inline constexpr Field end3{"end3", 78, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field wins{"wins", 80, 3, FieldKind::Digits, "%3d"};
inline constexpr Field line4Rest{"line4Rest", 83, 15, FieldKind::Text};  // "勝"
inline constexpr Field end4{"end4", 98, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field end5{"end5", 118, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field price{"price", 120, 5, FieldKind::Digits, "%5ld"};  // 10,000 yen
inline constexpr Field line6Rest{"line6Rest", 125, 13, FieldKind::Text};   // "万"
inline constexpr Field end6{"end6", 138, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field line7{"line7", 140, 18, FieldKind::Text};
inline constexpr Field end7{"end7", 158, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field parentsLabel{"parentsLabel", 160, 7, FieldKind::Text};  // "父母   "
inline constexpr Field sireAncestor{"sireAncestor", 167, 5, FieldKind::Digits, "%05d"};
inline constexpr Field line8Gap{"line8Gap", 172, 1, FieldKind::Text};
inline constexpr Field damAncestor{"damAncestor", 173, 5, FieldKind::Digits, "%05d"};
inline constexpr Field end8{"end8", 178, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field line9{"line9", 180, 18, FieldKind::Text};  // eighteen "-"
inline constexpr Field end9{"end9", 198, 2, FieldKind::Fixed, "\r\n"};
// Line 5 of a stallion: "適距離" and the aptitude in the nine bytes from 108.
inline constexpr Field aptitudeLabel{"aptitudeLabel", 100, 8, FieldKind::Text};
inline constexpr Field aptitude{"aptitude", 108, 9, FieldKind::Text};
inline constexpr Field sireLine5Rest{"line5Rest", 117, 1, FieldKind::Text};
// Line 5 of a mare: "産駒" and the notable offspring in the ten bytes from 105.
inline constexpr Field offspringLabel{"offspringLabel", 100, 5, FieldKind::Text};
inline constexpr Field offspring{"offspring", 105, 10, FieldKind::Text};
inline constexpr Field mareLine5Rest{"line5Rest", 115, 3, FieldKind::Text};

inline constexpr Field sireFields[] = {
    name,  end0,      line1,        end1,          coat,     line2Rest,     end2, birthYear, line3Rest, end3,
    wins,  line4Rest, end4,         aptitudeLabel, aptitude, sireLine5Rest, end5, price,     line6Rest, end6,
    line7, end7,      parentsLabel, sireAncestor,  line8Gap, damAncestor,   end8, line9,     end9};
inline constexpr Field mareFields[] = {
    name,  end0,      line1,        end1,           coat,      line2Rest,     end2, birthYear, line3Rest, end3,
    wins,  line4Rest, end4,         offspringLabel, offspring, mareLine5Rest, end5, price,     line6Rest, end6,
    line7, end7,      parentsLabel, sireAncestor,   line8Gap,  damAncestor,   end8, line9,     end9};
inline constexpr RecordLayout sireLayout{"SireRecord", kStudRecordSize, sireFields};
inline constexpr RecordLayout mareLayout{"MareRecord", kStudRecordSize, mareFields};
}  // namespace stud_record

namespace ancestor_record {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field gap1{"gap1", 18, 3, FieldKind::Fixed, " : "};
inline constexpr Field sire{"sire", 21, 5, FieldKind::Digits, "%05d"};
inline constexpr Field gap2{"gap2", 26, 3, FieldKind::Fixed, " : "};
inline constexpr Field dam{"dam", 29, 5, FieldKind::Digits, "%05d"};
inline constexpr Field end{"end", 34, 3, FieldKind::Fixed, " \r\n"};
inline constexpr Field fields[] = {name, gap1, sire, gap2, dam, end};
inline constexpr RecordLayout layout{"AncestorRecord", kAncestorRecordSize, fields};
}  // namespace ancestor_record

// A pedigree index line (every ".IDX" file of the player's and the offer
// files, 32 bytes): a horse's name and its sire's and dam's card numbers.
constexpr int kIndexLineSize = 32;
namespace index_line {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field gap1{"gap1", 18, 1, FieldKind::Text};
inline constexpr Field sire{"sire", 19, 5, FieldKind::Digits, "%05d"};
inline constexpr Field gap2{"gap2", 24, 1, FieldKind::Text};
inline constexpr Field dam{"dam", 25, 5, FieldKind::Digits, "%05d"};
inline constexpr Field end{"end", 30, 2, FieldKind::Fixed, "\r\n"};
inline constexpr Field fields[] = {name, gap1, sire, gap2, dam, end};
inline constexpr RecordLayout layout{"PedigreeIndexLine", kIndexLineSize, fields};
}  // namespace index_line

// The yearly earnings tables of sires ("TANEKIN.DTA") and dams
// ("HADAKIN.DTA"): a name as in the register's pedigree field and the
// summed earnings of the offspring in yen.
constexpr const char* kSireEarningsFile = "TANEKIN.DTA";
constexpr const char* kDamEarningsFile = "HADAKIN.DTA";
constexpr int kEarningsRecordSize = 26;
constexpr int kSireEarningsCapacity = 433;
constexpr int kDamEarningsCapacity = 1813;
namespace earnings_record {
inline constexpr Field name{"name", 0, 18, FieldKind::Text};
inline constexpr Field earnings{"earnings", 18, 8, FieldKind::Float64};
inline constexpr Field fields[] = {name, earnings};
inline constexpr RecordLayout layout{"EarningsRecord", kEarningsRecordSize, fields};
}  // namespace earnings_record

// Turns every small katakana ァ ィ ゥ ェ ォ ッ ャ ュ ョ of a Shift-JIS text into
// the large one.
std::string normaliseKana(std::string_view sjis);
// Ancestor names compared after that normalisation.
bool ancestorNamesEqual(std::string_view a, std::string_view b);

// Six names remembered from the latest pedigree: 0 the sire, 1 the dam,
// 2 the dam's sire, 3 the dam's dam, 4 and 5 the dam's dam's sire and dam.
extern char PedigreeNames[6][kPedigreeNameBytes];

// A pedigree of five generations as the pedigree window draws it.
struct PedigreeChart {
    char horseName[kPedigreeNameBytes];
    char sire[kStudRecordSize];  // the parents' cards (zero when absent)
    char dam[kStudRecordSize];
    char grandparents[4][kPedigreeNameBytes];  // sire's sire, sire's dam, dam's sire, dam's dam
    char greatGrandparents[8][kPedigreeNameBytes];
    char greatGreatGrandparents[16][kPedigreeNameBytes];
    bool ancestorsRead;  // false when "NAME.DTA" did not open
};

// The sire and dam numbers of a 32-byte pedigree index line.
int indexSireNumber(const char* indexLine);
int indexDamNumber(const char* indexLine);

// Reads the pedigree of a pedigree index line (32 bytes) through the cards
// and the chain, and fills PedigreeNames. An ancestor the chain does not
// reach (a number past the end of "NAME.DTA") is blank.
void readPedigree(const char* indexLine, PedigreeChart& chart);

// The part of an ancestor name the pedigree window shows: its first 14
// bytes (7 full-width characters), one less when byte 13 would split a
// double-byte character.
std::string_view shownAncestorName(const char* name);
