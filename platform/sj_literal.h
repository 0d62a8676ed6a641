// A Japanese literal written readably in UTF-8, converted once to Shift-JIS:
// drawText(x, y, "自  宅"_sj, 0, -1). The result lives for the whole run.
#pragma once
#include <cstddef>

const char* operator""_sj(const char* utf8, size_t length);
