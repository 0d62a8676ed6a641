/*
 * Writes drawn text and other events to the trace file, one line each, and passes drawn text to a
 * waiting script. Each line is flushed at once, so it reaches the file even if the program then
 * ends abruptly.
 */
#include "platform/trace.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/console.h"

namespace plat {
namespace {

FILE* traceFile = nullptr;

std::string escapeControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", b);
            out += esc;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool openTrace(const std::string& path) {
    traceFile = std::fopen(path.c_str(), "a");
    return traceFile != nullptr;
}

void closeTrace() {
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
}

std::string oneLineUtf8(std::string_view sjis) { return escapeControls(sjisToUtf8(sjis)); }

void traceText(int x, int y, int fg, int bg, std::string_view sjis) {
    // Text is converted only when the file or a script needs it.
    const bool watched = detail::scriptWaitsForText();
    if (!traceFile && !watched) return;
    std::string text = oneLineUtf8(sjis);
    if (watched) detail::scriptSawText(text);
    if (traceFile) {
        std::fprintf(traceFile, "text %d %d %d %d %s\n", x, y, fg, bg, text.c_str());
        std::fflush(traceFile);
    }
}

void traceEvent(std::string_view kind, std::string_view utf8Rest) {
    if (!traceFile) return;
    std::string rest = escapeControls(utf8Rest);
    std::fprintf(traceFile, "%.*s %s\n", static_cast<int>(kind.size()), kind.data(), rest.c_str());
    std::fflush(traceFile);
}

}  // namespace plat
