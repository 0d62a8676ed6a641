/*
 * Sleeps from race morning to race morning until there is a reason to stop, then shows date,
 * reason and the day's runners in one window. runnersToday finds the runners by comparing the
 * booking text with today's date. Dialogs met on the way are noticed by the count of key reads,
 * and escTyped looks for a stop between days.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/events.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "core/overlay.h"
#include "data/player_files.h"
#include "data/race_files.h"
#include "display/mouse.h"
#include "notebook/notebook.h"
#include "platform/sj_literal.h"

namespace {

// A month of sleeps at most: the month's bill stops it before.
constexpr int kMostSleeps = 40;

// Optional: while it is null, the foal check is skipped.
WaitingCheck foalWaiting = nullptr;

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

// "名前 が 東京10R に出走します" for each of the player's horses booked today.
std::vector<std::string> runnersToday() {
    std::vector<std::string> out;
    const GameState& g = game();
    char today[32];
    std::snprintf(today, sizeof today, "%2d月%2d日"_sj, g.month, g.day);
    const int count = recordCount(kTrainingHorses);
    for (int k = 0; k < count; ++k) {
        char line[69];
        if (!readPlayerRecord(kTrainingHorses, k, line)) continue;
        const std::string_view planned = fieldBytes(line, racehorse_line::plannedRace);
        // The first eight bytes of a booking are its month and day, written like today: " 6月12日".
        // The race number follows at 8 and the course name at 12.
        if (planned.substr(0, 8) != std::string_view(today, 8)) continue;
        out.push_back(" " + trimmed(fieldBytes(line, racehorse_line::name)) + " が "_sj +
                      std::string(planned.substr(12, 4)) + trimmed(planned.substr(8, 2)) + "R に出走します"_sj);
    }
    return out;
}

// Esc typed between two days stops the sleeps.
bool escTyped() {
    for (int i = 0; i < 3; ++i) {
        const int key = readKey();
        if (key == kKeyCancel) return true;
        const MouseState& m = getMouseState();
        if (m.right) return true;
    }
    return false;
}

}  // namespace

void setFoalWaitingCheck(WaitingCheck check) { foalWaiting = check; }

void sleepToMyNextRace() {
    GameState& g = game();
    std::vector<std::string> rows;
    std::string why;
    std::vector<std::string> runners = runnersToday();
    // A runner today keeps the player up only while the clock compares below 17:30; later the
    // sleeps begin regardless.
    if (!runners.empty() && compareClock("1730") < 0) {
        why = "今日、持ち馬が出走します。"_sj;
    } else {
        for (int sleeps = 0;; ++sleeps) {
            if (sleeps >= kMostSleeps) {
                why = "これ以上は眠りません。"_sj;
                break;
            }
            // Taken afresh before each sleep. A count that differs afterwards means that a key was
            // read meanwhile, by a dialog of the night or of the pending events.
            const unsigned long asked = keyReadCount();
            const int month = g.month;
            sleepToRaceMorningConfirmed();
            // The work of the new day, as the home's idle hook would do it.
            hideMouse();
            if (g.pendingEvents != 0) runPendingEvents();
            showMouse();
            // Looked up before the other reasons, so a runner is named as the reason even when a
            // notice came that morning too.
            runners = runnersToday();
            if (!runners.empty()) {
                why = "持ち馬が出走する朝です。"_sj;
                break;
            }
            if (keyReadCount() != asked) {
                why = g.month == month ? "知らせがありました。"_sj
                      : g.month == 1   ? "年が明けました。"_sj
                                       : "月が替わり、今月の請求がありました。"_sj;
                break;
            }
            if (foalWaiting && foalWaiting()) {
                why = "牧場で仔馬が生まれ、名付けを待っています。"_sj;
                break;
            }
            // Comes last in the pass: the next pass takes a new count, so keys read here are not
            // mistaken for a dialog.
            if (escTyped()) {
                why = "Esc で止めました。"_sj;
                break;
            }
        }
    }
    char date[64];
    std::snprintf(date, sizeof date, "%2d%s%2d%s(%s) %02d:%02d", g.month, "月"_sj, g.day, "日"_sj,
                  weekdayName(g.weekday), g.hour, g.minute);
    rows.push_back(std::string(date) + "  " + why);
    for (const std::string& r : runners) rows.push_back(r);
    std::vector<const char*> lines;
    for (const std::string& r : rows) lines.push_back(r.c_str());
    showOverlayText(" 次の出走へ "_sj, static_cast<int>(lines.size()), lines.data());
}
