#include "core/idle.h"

#include <cstdio>
#include <cstring>

#include "core/calendar.h"
#include "core/events.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "music/music.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/sj_literal.h"

namespace {

// Blocks re-entry: notices, the system menu and the pending work can wait in loops that call the
// hook again.
bool hookRunning = false;
bool systemButtonRaised = false;

// From is included, to is not. Digit strings of equal length compare in number order, so this is a
// time range.
bool between(const char* text, const char* from, const char* to) {
    return std::strcmp(text, from) >= 0 && std::strcmp(text, to) < 0;
}

// The last five typed bytes, oldest first; the sixth stays NUL for strcmp.
char lastTyped[6] = "     ";

// A sleep through a race day whose clock does not move even when ticked:
// the game would wait for 17:30 for ever, so it ends here and says why.
[[noreturn]] void clockStuck() {
    const GameState& g = game();
    char message[160];
    std::snprintf(message, sizeof message, "%s%02d:%02d%s", "眠る: 時計が "_sj, g.hour, g.minute,
                  g.clockFrozen ? " で止められたまま進みません。"_sj : " から進みません。"_sj);
    plat::fatalError(message);
}

}  // namespace

void calibrateClock() {
    // The game's polling loops are paced by the platform: headless, time is
    // virtual and the calibration is 0; in a window, polls run at a steady
    // rate, and the count of clock reads a second that the calibration
    // measures is that rate. So the figure is taken from the rate rather than
    // waited for (which would hold up every start by up to two seconds).
    GameState& g = game();
    int count = plat::pacedPollsPerSecond();
    // Kept within 0 to 9: 60 polls give 0 - 1, raised to 0; 488 give 4 - 1 = 3; 1220 or more give
    // 9.
    int calibration = count / 122 - 1;
    g.clockCalibration = static_cast<int16_t>(calibration < 0 ? 0 : calibration > 9 ? 9 : calibration);
}

void clockTick() {
    GameState& g = game();
    if (g.clockFrozen) return;
    g.clockCalls += 1;
    if (g.clockCalls <= (g.clockCalibration + 1) * g.waitCount) return;
    g.clockCalls = 0;
    g.clockSteps += 1;
    if (g.clockSteps <= g.stepsPerMinute) return;
    if (g.stepsPerMinute != 0) music::musicPause(g.clockCalibration);
    g.clockSteps = 0;
    g.minute += 1;
    if (g.minute >= 60) {
        g.minute = 0;
        g.hour += 1;
        if (g.hour >= 24) {
            g.hour = 0;
            dayChange(true);
        }
    }
    if (isRaceDay() && (g.minute == 0 || g.minute == 30)) updatePostTime();
    if (g.minute == 0 || g.minute == 30) releaseHeldEvents();
    drawDateText();
    if (g.debugMode == 'K') drawWindowSaveStatus();
}

// Returns the key for the waiting loop to act on: the one passed in, 0 when it was used up here,
// or 27 to make the loop leave.
int idleHook(int key, int mouseX, int mouseY) {
    if (hookRunning) return 0;
    hookRunning = true;
    GameState& g = game();

    // The system button of the date bar.
    bool over = mouseX >= 4 && mouseX <= kSystemButtonRight + 1 && mouseY >= 4 && mouseY <= 27;
    if (over != systemButtonRaised) {
        systemButtonRaised = over;
        drawSystemButton(over);
    }
    if (over && key == 13) key = 17;
    if (key == 17) {
        openSystemMenu();
        // The menu leaves the button's state unknown to this code, so the next pass draws it
        // raised again if the pointer is still there.
        systemButtonRaised = false;
        key = 0;
    }

    // Game time stands still while any window is open.
    if (!anyWindowSaved()) clockTick();

    if (g.minute == 0 || g.minute == 30) {
        if (g.currentPlace == kPlaceRacecourse || g.currentPlace == kPlaceWatchingRace) {
            if (g.hour == 18 && !g.racesOverNoticeShown) {
                // Set before the notice, so that it appears once although the condition holds for
                // the whole minute.
                g.racesOverNoticeShown = 1;
                const char* lines[] = {"             Message              ", " 本日のレースは全て終了しました。 "_sj,
                                       "またのご来場をお待ちしております。"_sj};
                showNotice(3, lines);
                hookRunning = false;
                return 27;
            }
            if (g.nextRaceSlot != g.lastSeenSlot) {
                hookRunning = false;
                return 27;
            }
        } else if (g.nextRaceSlot != g.lastSeenSlot && g.nextRaceSlot != 1 && g.resultsUpdate == 'Y') {
            // Reached away from the races when the slot has moved on. It repeats on later passes
            // until lastSeenSlot catches up or the minute ends, which is harmless because the
            // request only sets a bit.
            requestEvent(kEventUnwatchedResults);
        }
    }

    if (g.pendingEvents != 0) {
        // The work is not run beneath an open window: 27 asks its loop to leave, and the bits stay
        // set for a later pass.
        if (anyWindowSaved()) {
            hookRunning = false;
            return 27;
        }
        hideMouse();
        runPendingEvents();
    }

    hookRunning = false;
    showMouse();
    return key;
}

void startFastForward() {
    GameState& g = game();
    if (g.playerWaitCount < 0) g.playerWaitCount = g.waitCount;
    g.waitCount = 0;
    g.stepsPerMinute = 0;
}

void endFastForward() {
    GameState& g = game();
    if (g.playerWaitCount >= 0) g.waitCount = g.playerWaitCount;
    g.playerWaitCount = -1;
    g.stepsPerMinute = 59;
}

void sleepToRaceMorning() {
    char text[24];
    weekdayClockText(text);
    // From Saturday 10:00 until just before Sunday 10:00 the next race morning is Sunday;
    // otherwise it is Saturday.
    bool toSunday = std::strcmp(text, "61000") >= 0 || std::strcmp(text, "01000") < 0;
    char second[64];
    std::snprintf(second, sizeof second, "%s", "土曜の朝まで眠ります。"_sj);
    // Overwrites the first character, two bytes in Shift-JIS, with that of the target day; hence
    // the writable copy.
    std::memcpy(second, weekdayName(toSunday ? 0 : 6), 2);
    const char* lines[] = {"       Message        ", second, "   よろしいですか？   "_sj};
    if (askYesNo(3, lines) != 0) return;
    sleepToRaceMorningConfirmed();
}

void sleepToRaceMorningConfirmed() {
    GameState& g = game();
    const int startMonth = g.month;
    char text[24];
    weekdayClockText(text);
    const bool toSunday = std::strcmp(text, "61000") >= 0 || std::strcmp(text, "01000") < 0;
    const int target = toSunday ? 0 : 6;

    if (between(text, "61000", "61730") || between(text, "01000", "01730")) {
        // Fast-forward: every idle call is one game minute, and the races
        // still to come today get their results at their post times.
        startFastForward();
        // The day's files stay open until the last race is settled.
        plat::HeldGameFiles held;
        while (compareClock("1730") < 0) {
            const int before = g.hour * 60 + g.minute;
            const MouseState& m = getMouseState();
            idleHook(0, m.x, m.y);
            // The hook leaves the clock alone while a window is saved; the
            // sleep moves it on by itself then.
            if (g.hour * 60 + g.minute == before) clockTick();
            if (g.hour * 60 + g.minute == before) clockStuck();
        }
        endFastForward();
        g.lastSeenSlot = g.nextRaceSlot;
    }

    if (g.hour >= 10 || !isRaceDay()) requestEvent(kEventRaceProgramme);
    while (g.weekday != target) dayChange(false);
    g.hour = 10;
    g.minute = 0;
    emptyTickets();
    applyEndOfPeriodDate();
    drawDateText();
    updatePostTime();
    if (g.month != startMonth) requestEvent(kEventMonthlyFees);
    commitUnlessWorkPending();
}

// Changes days until the month differs, without the fast-forward of the sleep. The month has then
// always changed, so the fees are requested unconditionally.
void skipToNextMonth() {
    GameState& g = game();
    const int startMonth = g.month;
    while (g.month == startMonth) dayChange(false);
    if (isRaceDay()) requestEvent(kEventRaceProgramme);
    g.hour = 10;
    g.minute = 0;
    emptyTickets();
    applyEndOfPeriodDate();
    drawDateText();
    if (isRaceDay()) updatePostTime();
    else clearPostTimeBox();
    requestEvent(kEventMonthlyFees);
    commitUnlessWorkPending();
}

void typedByteFilter(int byte) {
    hiddenWordFeed(byte);
    debugKeyFeed(byte);
}

void installTimeHooks() { setMenuHooks(idleHook, typedByteFilter); }

void hiddenWordFeed(int byte) {
    std::memmove(lastTyped, lastTyped + 1, 4);
    // Capitals are folded to small letters, so the words match in either case.
    lastTyped[4] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    GameState& g = game();
    // Bytes are still taken into the window at these two places, but no word acts there.
    if (g.currentPlace == kPlaceOffTrackHall || g.currentPlace == kPlaceRacecourse) return;
    if (std::strcmp(lastTyped, "money") == 0) {
        std::memcpy(lastTyped, "     ", 5);
        const char* lines[2] = {"          Message           ", "現金残高を１億に戻しますか？"_sj};
        if (askYesNo(2, lines) == 0) {
            g.money = 100000000.0;
            // Saved before the new cash is shown.
            commitGameState();
            showCash();
        }
    } else if (std::strcmp(lastTyped, "month") == 0) {
        std::memcpy(lastTyped, "     ", 5);
        const char* lines[2] = {"        Message         ", "日付を翌月に進めますか？"_sj};
        if (askYesNo(2, lines) == 0) skipToNextMonth();
    } else if (std::strcmp(lastTyped, "norec") == 0) {
        std::memcpy(lastTyped, "     ", 5);
        const char* lines[2] = {"              Message               ", "見ないレースの結果更新をやめますか？"_sj};
        // Not among the saved fields, so it holds for this run only.
        if (askYesNo(2, lines) == 0) g.resultsUpdate = 'N';
    }
}
