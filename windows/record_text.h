// Small texts shared by the record screens, the race card and the results
// detail: full-width digits, the labels of the register codes, the place
// texts of a race history and the cells of a filled form.
#pragma once
#include <string>
#include <string_view>

// Each character of an ASCII text in its two-byte full-width form (digits,
// letters, blank, '-', ',', '.', ':'); other bytes are kept as they are.
std::string fullWidth(std::string_view ascii);
// The full-width digit of 0..9 ("０".."９"); a full-width blank otherwise.
std::string fullWidthDigit(int digit);

// printf into a std::string.
std::string formatted(const char* format, long value);

// Register codes: the sex text "牡馬", "牝馬" or the gelding sign and "馬"
// (blanks for another code), the breed (6 bytes), the coat colour name
// (6 bytes, codes 1..11) and the stable (4 bytes, '1'..'3'); blanks of the
// width for an unknown code.
std::string sexText(char code);
std::string breedText(char code);
std::string coatText(int code);
std::string stableText(char code);
// The one-character sex labels of the race card and the results: 1 "牡",
// 2 "牝", 3 the gelding sign; blanks otherwise.
std::string sexLabel(int code);
// The jockey's licence (8 bytes), '0'..'3'.
std::string licenceText(char code);

// The place text of a race history: places "31".."58" are lowered by 30,
// "0n" becomes the full-width digit, Ｂ and Ｐ "除外", Ｃ "中止", Ｓ "失格",
// Ｘ "取消" (four bytes), "KO" "落" (or "落馬" when fallLong); other places
// stay as they are. Two or four bytes.
std::string historyPlaceText(std::string_view place, bool fallLong);

// Writes a text into a row of the filled form at its own length.
void placeString(int row, int column, const std::string& text);
// Clears a row to width blanks and ends it there.
void blankRow(int row, int width);
