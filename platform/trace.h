// The trace of a run: one event per line, appended to the file that
// TURFHOLD_TRACE names, all text in UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Opens the trace file for appending; false when it cannot be opened.
bool openTrace(const std::string& path);
void closeTrace();

// Trace events (no-ops without a trace file). Text is Shift-JIS; a running
// script's "until" sees every text drawn, trace or not.
void traceText(int x, int y, int fg, int bg, std::string_view sjis);
void traceEvent(std::string_view kind, std::string_view utf8Rest);

// Shift-JIS text as the trace writes it: UTF-8 on one line, control bytes
// (the digit faces, a line end drawn as a glyph) as \u00XX.
std::string oneLineUtf8(std::string_view sjis);

}  // namespace plat
