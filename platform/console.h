// Console output and Shift-JIS conversion. Game texts are Shift-JIS; the
// terminal gets them in its own character set.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// Writes Shift-JIS bytes to a console stream, converted to the locale's
// character set when that is UTF-8, unchanged otherwise.
void consoleWrite(FILE* stream, std::string_view sjis);

// Shift-JIS (CP932) to UTF-8. User-defined characters (lead bytes 0xF0..0xF9)
// and bytes that do not convert become \uXXXX of their Shift-JIS code.
std::string sjisToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS (CP932); characters without a Shift-JIS form become '?'.
std::string utf8ToSjis(std::string_view utf8);

}  // namespace plat
