/*
 * Tells the player about failed writes, in a notice window or, once toConsole is set, on stderr.
 * The handler installed here remembers the first failed name, which later decides whether the exit
 * report prints and sets status 1.
 */
#include "core/write_failures.h"

#include <cstdio>
#include <string>

#include "core/menu.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/session.h"
#include "platform/sj_literal.h"

namespace {

bool toConsole = false;
std::string firstFailed;

// A line of the notice padded with blanks to width bytes, centred when asked.
std::string padded(const std::string& text, size_t width, bool centred) {
    if (text.size() >= width) return text;
    size_t left = centred ? (width - text.size()) / 2 : 0;
    return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

}  // namespace

void installWriteFailureNotices() {
    toConsole = false;
    plat::setWriteFailureHandler(reportFailedWrite);
}

void writeFailuresToConsole() { toConsole = true; }

void reportFailedWrite(const std::string& name, const std::string& reasonUtf8) {
    // An empty firstFailed means no failure, so a nameless file is recorded as "?".
    if (firstFailed.empty()) firstFailed = name.empty() ? "?" : name;
    plat::traceEvent("error", name + " " + reasonUtf8);
    const std::string sjisName = plat::utf8ToSjis(name);
    const std::string reason = plat::utf8ToSjis(reasonUtf8);
    if (toConsole) {
        plat::consoleWrite(stderr, "turfhold: " + sjisName + " " + "を書き込めませんでした: "_sj + reason + "\n");
        return;
    }
    std::string lines[3] = {"Message", sjisName + " " + "を書き込めませんでした。"_sj, reason};
    // The close mark sits over the title's first blanks: leave room for it.
    size_t width = 28;
    // Every line is padded to one width, at least 28 and 4 bytes beyond the longest: a 30-byte
    // line gives 34.
    for (const auto& l : lines) width = l.size() + 4 > width ? l.size() + 4 : width;
    for (int i = 0; i < 3; ++i) lines[i] = padded(lines[i], width, i == 0);
    const char* text[3] = {lines[0].c_str(), lines[1].c_str(), lines[2].c_str()};
    showNotice(3, text);
}

const std::string& firstFailedWrite() { return firstFailed; }

// Prints nothing and leaves the status alone when no write has failed.
void reportFailedWritesAtExit() {
    if (firstFailed.empty()) return;
    plat::consoleWrite(stderr, std::string("turfhold: ") + "書き込めなかったファイルがあります（最初は "_sj +
                                   plat::utf8ToSjis(firstFailed) + "）。"_sj + "\n");
    plat::setFailureStatus(1);
}

// In console mode this prints and returns to the caller; otherwise the notice is shown first and
// plat::quit then ends the run with status 1.
void stopAfterUnfinishedAction() {
    if (toConsole) {
        plat::consoleWrite(stderr, std::string("turfhold: ") + "処理を完了できないため終了します。次回の起動時に完了します。\n"_sj);
        return;
    }
    const char* lines[4] = {"           Message            ", "書き込みが終わらない処理が残り"_sj,
                            "ました。ゲームを終了します。  "_sj, "処理は次回の起動時に完了します"_sj};
    showNotice(4, lines);
    plat::quit(1);
}
