/*
 * Turns register codes and ASCII text into Shift-JIS labels and writes such texts into the rows of
 * the shared list state. Unknown codes mostly give blanks as wide as the known labels, so the
 * columns after them keep their place. The place text of a race history builds on the full-width
 * digits.
 */
#include "windows/record_text.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/sj_literal.h"
#include "records/form.h"
#include "records/list_file.h"
#include "records/race_codes.h"

std::string fullWidth(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c >= '0' && c <= '9') {
            out += static_cast<char>(0x82);
            // Full-width digits start at 82 4F, so '7' gives 82 56.
            out += static_cast<char>(0x4F + (c - '0'));
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(0x82);
            out += static_cast<char>(0x60 + (c - 'A'));
        } else if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(0x82);
            // The small letters run without a gap from 82 81 to 82 9A, so adding the offset is
            // enough.
            out += static_cast<char>(0x81 + (c - 'a'));
        } else if (c == ' ') {
            out += "　"_sj;
        } else if (c == '-') {
            out += "－"_sj;
        } else if (c == ',') {
            out += "，"_sj;
        } else if (c == '.') {
            out += "．"_sj;
        } else if (c == ':') {
            out += "："_sj;
        } else {
            out += static_cast<char>(u);
        }
    }
    return out;
}

std::string fullWidthDigit(int digit) {
    if (digit < 0 || digit > 9) return "　"_sj;
    return fullWidth(std::string(1, static_cast<char>('0' + digit)));
}

// The format must take exactly one long; a result over 63 characters is cut.
std::string formatted(const char* format, long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string sexText(char code) {
    switch (code) {
        case '1': return "牡馬"_sj;
        case '2': return "牝馬"_sj;
        case '3': return glyph(kGlyphGelding) + "馬"_sj;
        default: return "    ";
    }
}

std::string breedText(char code) {
    switch (code) {
        case '1': return "サラ  "_sj;
        case '2': return "サラ系"_sj;
        case '3': return "準サラ"_sj;
        default: return "      ";
    }
}

std::string coatText(int code) {
    static const char* const names[] = {"栗毛  ", "栃栗毛", "鹿毛  ", "黒鹿毛", "青鹿毛", "青毛  ",
                                        "芦毛  ", "栗粕毛", "鹿粕毛", "青粕毛", "白毛  "};
    if (code < 1 || code > 11) return "      ";
    // These names are plain UTF-8 literals without the _sj suffix, so they are converted on
    // return.
    return plat::utf8ToSjis(names[code - 1]);
}

std::string stableText(char code) {
    switch (code) {
        case '1': return "美浦"_sj;
        case '2': return "栗東"_sj;
        case '3': return "招待"_sj;
        default: return "    ";
    }
}

std::string sexLabel(int code) {
    switch (code) {
        case 1: return "牡"_sj;
        case 2: return "牝"_sj;
        case 3: return glyph(kGlyphGelding);
        default: return "  ";
    }
}

std::string licenceText(char code) {
    switch (code) {
        case '0': return "資格無し"_sj;
        case '1': return "平障    "_sj;
        case '2': return "平地    "_sj;
        case '3': return "障害    "_sj;
        default: return "        ";
    }
}

std::string historyPlaceText(std::string_view place, bool fallLong) {
    if (place.size() < 2) return "  ";
    std::string p(place.substr(0, 2));
    // Taking 3 from the tens digit subtracts 30: "34" becomes "04" and then "４", while "45"
    // becomes "15" and is returned as it stands. The digit test keeps out texts such as "3A",
    // which also sort between the limits.
    if (p >= "31" && p <= "58" && p[1] >= '0' && p[1] <= '9') p[0] = static_cast<char>(p[0] - 3);
    if (p[0] == '0' && p[1] >= '0' && p[1] <= '9') return fullWidthDigit(p[1] - '0');
    if (p == "KO") return fallLong ? "落馬"_sj : "落"_sj;
    // One full-width letter fills both bytes of p, so the whole text is compared.
    if (p == "Ｂ"_sj || p == "Ｐ"_sj) return "除外"_sj;
    if (p == "Ｃ"_sj) return "中止"_sj;
    if (p == "Ｓ"_sj) return "失格"_sj;
    if (p == "Ｘ"_sj) return "取消"_sj;
    return p;
}

void placeString(int row, int column, const std::string& text) {
    // The length is in bytes, so a full-width character counts as two.
    placeText(row, column, text.data(), static_cast<int>(text.size()));
}

void blankRow(int row, int width) {
    if (row < 0 || row >= kListRows) return;
    // Keeps the last byte of the row free for the terminator.
    if (width > kListRowBytes - 1) width = kListRowBytes - 1;
    std::memset(listState.rows[row], ' ', static_cast<size_t>(width));
    listState.rows[row][width] = '\0';
}
