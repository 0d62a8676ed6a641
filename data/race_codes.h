// The code tables through which the race files are read, with their labels
// in Shift-JIS. An unknown code gives a blank label of the table's width.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Characters of the game's font used in the labels.
constexpr uint16_t kGlyphMoneyClass = 0xEBD7;  // after a money class
constexpr uint16_t kGlyphHalf = 0xF075;        // one half (margins)
constexpr uint16_t kGlyphQuarter = 0xF076;
constexpr uint16_t kGlyphThreeQuarters = 0xF077;
constexpr uint16_t kGlyphGelding = 0xF07D;   // the gelding sign
constexpr uint16_t kGlyphSymbol7E = 0xF07E;  // race-condition symbols
constexpr uint16_t kGlyphSymbol80 = 0xF080;
constexpr uint16_t kGlyphSymbol81 = 0xF081;
constexpr uint16_t kGlyphSymbol82 = 0xF082;
constexpr uint16_t kGlyphSymbol83 = 0xF083;
constexpr uint16_t kGlyphSymbol84 = 0xF084;
constexpr uint16_t kGlyphSymbol85 = 0xF085;
constexpr uint16_t kGlyphGrade1 = 0xF0B1;  // grade numerals
constexpr uint16_t kGlyphGrade2 = 0xF0B2;
constexpr uint16_t kGlyphGrade3 = 0xF0B3;

// The two bytes of a font character.
std::string glyph(uint16_t code);

// Track codes: ten-byte labels; 23..28 dirt, 51 and above jump.
std::string trackLabel(int code);
bool dirtTrack(int code);
bool jumpTrack(int code);
// Race type codes; types 18 and 19 are jump races whatever the track.
std::string raceTypeLabel(int code);
bool jumpRaceType(int code);
// Class codes: 1..99 money classes ("%4d" of code x 100 and the money-class
// glyph), 100, 701, 702, 703, 999.
std::string classLabel(int code);
std::string weightRuleLabel(int code);
// Grade characters 'A'..'E'; blank for an ordinary race.
std::string gradeLabel(char grade);
// True for 'A'..'D', the graded races.
bool gradedRace(char grade);
// Weekday codes 1..8 (土 日 祝 月 火 水 木 金), and the code the programme
// writes for a calendar weekday (0 Sunday .. 6 Saturday).
std::string weekdayLabel(int code);
int weekdayCode(int calendarWeekday);
// Weather index 0..5 and going index 0..3.
std::string weatherLabel(int index);
std::string goingLabel(int index);

// A race symbol code's labels, each 16 bytes: the first character's label
// and, when it applies, a second one.
struct SymbolLabels {
    std::string first, second;
};
SymbolLabels symbolLabels(char first, char second);

// Margin codes: the index 0..21 of a three-character code, -1 when unknown;
// its six-byte display text (blanks when unknown).
constexpr int kMargins = 22;
int marginIndex(std::string_view code);
const char* marginCode(int index);
std::string marginLabel(std::string_view code);

// The sex rule of a race, by the two characters of its symbol code (offsets 9
// and 10 of its conditions record): a code of the table of whole codes ("  ",
// "A " ... "V ", "TG", "UG", "VG") decides as a whole ("A ", "Q " fillies only;
// "R ", "S " colts only; "T ", "U ", "TG", "UG" no fillies; the others none);
// any other code by its second character ('W' no fillies; 'Y', 'Z' no
// geldings). The programme's fields and the stable's registration both judge
// by it.
enum class SexRule { None, FilliesOnly, ColtsOnly, NoFillies, NoGeldings };
SexRule sexRule(char first, char second);
// sex '1' colt, '2' filly, '3' gelding.
bool sexAllowed(SexRule rule, char sex);
