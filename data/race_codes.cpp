/*
 * Turns the codes of the race data into fixed-width Shift-JIS labels and answers questions about
 * tracks, race types, grades and sex rules. Codes held in a table go through lookup, which pads
 * the converted text to that table's byte width, so a caller can place a label without measuring
 * it. Money classes, grades, symbols and margins also join in characters of the game's font
 * through glyph. sexRule reduces a two-character symbol to one rule, which sexAllowed then tests
 * against a horse. The tables are constant and no call depends on an earlier one.
 */
#include "data/race_codes.h"

#include <cstring>

#include "platform/console.h"

namespace {

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

// The width counts Shift-JIS bytes, so a kanji takes two. Text already at or over the width comes
// back whole; nothing is cut here.
std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

struct Coded {
    int code;
    const char* utf8;
};

// The scan is linear and the first match wins, so a table needs no order and may have gaps. An
// unknown code gives blanks of the full width, which keeps the columns after it in place.
std::string lookup(const Coded* table, size_t n, int code, size_t width) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].code == code) return padded(sj(table[i].utf8), width);
    return std::string(width, ' ');
}

// Each label is ten bytes in Shift-JIS, the width trackLabel asks for. dirtTrack and jumpTrack
// test ranges of codes and not this table, so a code added here must also fit those ranges.
constexpr Coded kTracks[] = {{11, "芝・左    "}, {12, "芝・左  外"}, {13, "芝左内→外"},  {14, "芝左外→内"},
                             {15, "芝左内２周"}, {16, "芝左外２周"}, {17, "芝・右    "}, {18, "芝・右  外"},
                             {19, "芝右内→外"},  {20, "芝右外→内"},  {21, "芝右内２周"}, {22, "芝右外２周"},
                             {23, "ダート・左"}, {24, "ダート・右"}, {25, "ダート左内"}, {26, "ダート右外"},
                             {27, "サンド・左"}, {28, "サンド・右"}, {51, "芝  襷    "}, {52, "芝→ダート"},
                             {53, "芝・左    "}, {54, "芝        "}, {55, "芝・外    "}, {56, "芝・外→内"},
                             {57, "芝・内→外"},  {58, "芝・内２周"}, {59, "芝・外２周"}};

constexpr Coded kRaceTypes[] = {{11, "サラブレッド系３歳"}, {12, "サラブレッド系４歳"}, {13, "サラ系    ４歳以上"},
                                {14, "サラ系    ５歳以上"}, {18, "サラ系障害４歳以上"}, {19, "サラ系障害５歳以上"},
                                {21, "アラブ系  ３歳    "}, {22, "アラブ系  ４歳    "}, {23, "アラブ系  ４歳以上"},
                                {24, "アラブ系  ５歳以上"}};

// The half-width kana take one byte each, so five of them and a blank fill the same six bytes as
// three full-width characters.
constexpr Coded kClasses[] = {{100, "１億下"}, {701, "新  馬"}, {702, "未出走"}, {703, "未勝利"}, {999, "ｵｰﾌﾟﾝ "}};
constexpr Coded kWeightRules[] = {{1, "ハンデ"}, {2, "別　定"}, {3, "馬  齢"}, {4, "定  量"}};
constexpr Coded kWeekdays[] = {{1, "土"}, {2, "日"}, {3, "祝"}, {4, "月"}, {5, "火"}, {6, "水"}, {7, "木"}, {8, "金"}};
constexpr Coded kWeather[] = {{0, " 晴 "}, {1, " 曇 "}, {2, " 雨 "}, {3, "小雨"}, {4, " 雪 "}, {5, "小雪"}};
constexpr Coded kGoing[] = {{0, " 良 "}, {1, "稍重"}, {2, " 重 "}, {3, "不良"}};

// Sixteen bytes hold the longest labels: two glyphs, two blanks and five kanji make 4 + 2 + 10.
constexpr size_t kSymbolWidth = 16;

// The first character's label of a race symbol (blank when unknown).
std::string firstSymbolLabel(char c) {
    // The glyph strings are already two-byte font codes, so they are joined to converted text and
    // not passed through sj, which expects UTF-8. The result has its natural length; symbolLabels
    // pads it.
    const std::string g7e = glyph(kGlyphSymbol7E), g80 = glyph(kGlyphSymbol80), g81 = glyph(kGlyphSymbol81),
                      g82 = glyph(kGlyphSymbol82), g83 = glyph(kGlyphSymbol83), g84 = glyph(kGlyphSymbol84),
                      g85 = glyph(kGlyphSymbol85), gelding = glyph(kGlyphGelding);
    switch (c) {
        case 'A': return sj("牝");
        case 'B': return g7e;
        case 'C': return g80;
        case 'D': return g82;
        case 'E': return g83;
        case 'F': return g81;
        case 'G': return g84;
        case 'H': return sj("九州産馬");
        case 'I': return g82 + sj("  関西配付馬");
        case 'J': return g82 + sj("  関東配付馬");
        case 'K': return g81 + sj("  関西配付馬");
        case 'L': return g81 + sj("  関東配付馬");
        case 'M': return g82 + g83 + sj("  関西配付馬");
        case 'N': return g82 + g83 + sj("  関東配付馬");
        case 'O': return g7e + g84;
        case 'P': return g82 + g83;
        case 'Q': return g7e + sj(" 牝");
        case 'R': return sj("牡");
        case 'S': return g7e + sj(" 牡");
        case 'T': return sj("牡・") + gelding;
        case 'U': return g7e + sj(" 牡・") + gelding;
        case 'V': return g85;
        default: return {};  // ' ' and unknown: blank
    }
}

}  // namespace

// High byte first: 0xF07E gives the bytes F0 7E. The braces matter, since std::string(a, b) with
// parentheses would mean a count and a fill character.
std::string glyph(uint16_t code) { return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}; }

std::string trackLabel(int code) { return lookup(kTracks, std::size(kTracks), code, 10); }
// The sand tracks, 27 and 28, count as dirt too.
bool dirtTrack(int code) { return code >= 23 && code <= 28; }
// There is no upper bound: a code above 59 has a blank label but still counts as a jump track.
bool jumpTrack(int code) { return code >= 51; }
std::string raceTypeLabel(int code) { return lookup(kRaceTypes, std::size(kRaceTypes), code, 18); }
bool jumpRaceType(int code) { return code == 18 || code == 19; }

// Code 4 gives " 400" and the glyph, code 99 gives "9900" and the glyph. Four digits and two glyph
// bytes make the six bytes of the table's labels; code 100 would need a fifth digit and is found
// in the table instead.
std::string classLabel(int code) {
    if (code >= 1 && code <= 99) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%4d", code * 100);
        return digits + glyph(kGlyphMoneyClass);
    }
    return lookup(kClasses, std::size(kClasses), code, 6);
}

std::string weightRuleLabel(int code) { return lookup(kWeightRules, std::size(kWeightRules), code, 6); }

// Both forms fill four bytes: a full-width letter with a numeral glyph, or two kanji. The blank
// default has the same width.
std::string gradeLabel(char grade) {
    switch (grade) {
        case 'A': return sj("Ｇ") + glyph(kGlyphGrade1);
        case 'B': return sj("Ｇ") + glyph(kGlyphGrade2);
        case 'C': return sj("Ｇ") + glyph(kGlyphGrade3);
        case 'D': return sj("重賞");
        case 'E': return sj("特別");
        default: return std::string(4, ' ');
    }
}

bool gradedRace(char grade) { return grade >= 'A' && grade <= 'D'; }

std::string weekdayLabel(int code) { return lookup(kWeekdays, std::size(kWeekdays), code, 2); }

// Takes 0..6. Monday, 1, gives 4 and Friday, 5, gives 8; code 3, the holiday of kWeekdays, is not
// a calendar day and is never returned.
int weekdayCode(int calendarWeekday) {
    if (calendarWeekday == 6) return 1;  // Saturday
    if (calendarWeekday == 0) return 2;  // Sunday
    return calendarWeekday + 3;          // Monday 4 .. Friday 8
}

std::string weatherLabel(int index) { return lookup(kWeather, std::size(kWeather), index, 4); }
std::string goingLabel(int index) { return lookup(kGoing, std::size(kGoing), index, 4); }

// A second character 'G' is handled first, because it changes the label of the first one: "TG" is
// the label of 'T' with one more glyph. With 'G' after anything but 'T', 'U' or 'V' the first
// label is all blanks. The second label stays empty on this path.
SymbolLabels symbolLabels(char first, char second) {
    SymbolLabels labels;
    if (second == 'G') {
        if (first == 'T') labels.first = sj("牡・") + glyph(kGlyphGelding) + " " + glyph(kGlyphSymbol84);
        else if (first == 'U')
            labels.first = glyph(kGlyphSymbol7E) + sj(" 牡・") + glyph(kGlyphGelding) + " " + glyph(kGlyphSymbol84);
        else if (first == 'V') labels.first = glyph(kGlyphSymbol85) + glyph(kGlyphSymbol84);
        labels.first = padded(labels.first, kSymbolWidth);
        return labels;
    }
    labels.first = padded(firstSymbolLabel(first), kSymbolWidth);
    // 'T' and the letters after it get no second label, whatever the second character is.
    if (first >= ' ' && first <= 'S') {
        switch (second) {
            case 'W': labels.second = sj("牡・") + glyph(kGlyphGelding); break;
            case 'X': labels.second = sj("見習騎手"); break;
            case 'Y': labels.second = sj("牡・牝"); break;
            case 'Z': labels.second = sj("見習騎手  牡・牝"); break;
            default: break;
        }
        // An empty second label means that none applies, so only a label that was set is padded.
        if (!labels.second.empty()) labels.second = padded(labels.second, kSymbolWidth);
    }
    return labels;
}

namespace {
struct Margin {
    const char* code;
    uint16_t glyphCode;  // a font character before (or after) the text, 0 for none
    bool glyphFirst;
    const char* utf8;
};
// The position in this table is the margin index that marginIndex returns and marginCode takes
// back, so entries must keep their order. Codes are three bytes with their blanks: " 12" is a
// half, "112" one and a half.
constexpr Margin kMarginTable[kMargins] = {
    {"D  ", 0, false, "同着  "},       {"H  ", 0, false, "ハナ　"},
    {"A  ", 0, false, "アタマ"},       {"K  ", 0, false, "クビ  "},
    {" 12", kGlyphHalf, true, "馬身"}, {" 34", kGlyphThreeQuarters, true, "馬身"},
    {"1  ", 0, false, "１馬身"},       {"114", kGlyphQuarter, false, "１"},
    {"112", kGlyphHalf, false, "１"},  {"134", kGlyphThreeQuarters, false, "１"},
    {"2  ", 0, false, "２馬身"},       {"212", kGlyphHalf, false, "２"},
    {"3  ", 0, false, "３馬身"},       {"312", kGlyphHalf, false, "３"},
    {"4  ", 0, false, "４馬身"},       {"5  ", 0, false, "５馬身"},
    {"6  ", 0, false, "６馬身"},       {"7  ", 0, false, "７馬身"},
    {"8  ", 0, false, "８馬身"},       {"9  ", 0, false, "９馬身"},
    {"Z  ", 0, false, "10馬身"},       {"T  ", 0, false, "大差　"}};
}  // namespace

// Only the first three bytes are compared and anything after them is ignored. A shorter code is
// refused before memcmp could read past its end.
int marginIndex(std::string_view code) {
    if (code.size() < 3) return -1;
    for (int i = 0; i < kMargins; ++i)
        if (std::memcmp(kMarginTable[i].code, code.data(), 3) == 0) return i;
    return -1;
}

// An index outside the table, such as -1, gives three blanks. No entry has that code, so
// marginIndex turns it back into -1.
const char* marginCode(int index) { return index >= 0 && index < kMargins ? kMarginTable[index].code : "   "; }

std::string marginLabel(std::string_view code) {
    int i = marginIndex(code);
    if (i < 0) return std::string(6, ' ');
    const Margin& m = kMarginTable[i];
    std::string text = sj(m.utf8);
    // " 34" puts the glyph before the text, "134" after it. The latter is only four bytes long,
    // and the padding below brings it to six.
    if (m.glyphCode) text = m.glyphFirst ? glyph(m.glyphCode) + text : text + glyph(m.glyphCode);
    return padded(text, 6);
}

// The whole-code list is tried first, since a listed code is judged by its first character alone.
// "A " gives FilliesOnly, while "AY" is not listed and gives NoGeldings from its 'Y', without a
// look at the 'A'.
SexRule sexRule(char first, char second) {
    static constexpr const char* kWholeCodes[] = {"  ", "A ", "B ", "C ", "D ", "E ", "F ", "G ", "H ",
                                                  "I ", "K ", "L ", "M ", "N ", "O ", "P ", "Q ", "R ",
                                                  "S ", "T ", "U ", "V ", "TG", "UG", "VG"};
    const char code[3] = {first, second, '\0'};
    bool whole = false;
    for (const char* c : kWholeCodes) whole = whole || std::strcmp(c, code) == 0;
    if (whole) {
        if (first == 'A' || first == 'Q') return SexRule::FilliesOnly;
        if (first == 'R' || first == 'S') return SexRule::ColtsOnly;
        if (first == 'T' || first == 'U') return SexRule::NoFillies;
        return SexRule::None;
    }
    if (second == 'W') return SexRule::NoFillies;
    if (second == 'Y' || second == 'Z') return SexRule::NoGeldings;
    return SexRule::None;
}

// The two "only" rules demand one sex and the two "no" rules bar one, so a character outside
// '1'..'3' fails the first pair and passes the second.
bool sexAllowed(SexRule rule, char sex) {
    switch (rule) {
        case SexRule::FilliesOnly: return sex == '2';
        case SexRule::ColtsOnly: return sex == '1';
        case SexRule::NoFillies: return sex != '2';
        case SexRule::NoGeldings: return sex != '3';
        case SexRule::None: break;
    }
    return true;
}
