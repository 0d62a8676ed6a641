#include "core/calendar.h"

#include <cstdio>
#include <cstring>

#include "core/menu.h"
#include "core/events.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/platform/clock.h"
#include "display/platform/console.h"
#include "music/music.h"

namespace {

const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Lower bounds of the post-time table, as HHMM text, with the slot and the
// post time each row shows.
struct PostRow {
    const char* from;
    int slot, hour, minute;
};
const PostRow kPostTable[] = {
    {"0000", 1, 10, 30}, {"1030", 2, 11, 0},  {"1100", 3, 11, 30}, {"1130", 4, 13, 30},
    {"1330", 5, 14, 0},  {"1400", 6, 14, 30}, {"1430", 7, 15, 0},  {"1500", 8, 15, 30},
    {"1530", 9, 16, 0},  {"1600", 10, 16, 30}, {"1630", 11, 17, 0}, {"1700", 12, 17, 30},
    {"1730", 0, 0, 0},
};

bool hookRunning = false;
bool systemButtonRaised = false;

// Texts are built in buffers of 16 so that a hostile save file's values
// (negative or large) never truncate a format.
void clockText(char out[16]) {
    const GameState& g = game();
    std::snprintf(out, 16, "%02d%02d", g.hour, g.minute);
}

// Weekday digit followed by HHMM, as the sleep compares it ("61030").
void weekdayClockText(char out[24]) {
    const GameState& g = game();
    std::snprintf(out, 24, "%d%02d%02d", g.weekday, g.hour, g.minute);
}

bool between(const char* text, const char* from, const char* to) {
    return std::strcmp(text, from) >= 0 && std::strcmp(text, to) < 0;
}

void applyEndOfPeriodDate() {
    GameState& g = game();
    if (!eventPending(kEventEndOfPeriod)) return;
    g.year = kEndYear;
    g.month = kEndMonth;
    g.day = kEndDay;
}

}  // namespace

int monthLength(int month) { return month >= 1 && month <= 12 ? kMonthLengths[month - 1] : 31; }

const char* weekdayName(int weekday) {
    static const char* const names[7] = {"日"_sj, "月"_sj, "火"_sj, "水"_sj, "木"_sj, "金"_sj, "土"_sj};
    return weekday >= 0 && weekday < 7 ? names[weekday] : "  ";
}

bool isRaceDay() { return game().weekday == 0 || game().weekday == 6; }

bool isEndOfPeriod() {
    const GameState& g = game();
    return g.year == kEndYear && g.month == kEndMonth && g.day == kEndDay;
}

void calibrateClock() {
    // The game's polling loops are paced by the platform: headless, time is
    // virtual and the calibration is 0; in a window, polls run at a steady
    // rate, and the count of clock reads a second that the calibration
    // measures is that rate. So the figure is taken from the rate rather than
    // waited for (which would hold up every start by up to two seconds).
    GameState& g = game();
    int count = plat::pacedPollsPerSecond();
    int calibration = count / 122 - 1;
    g.clockCalibration = static_cast<int16_t>(calibration < 0 ? 0 : calibration > 9 ? 9 : calibration);
}

void dayChange(bool raiseAllEvents) {
    GameState& g = game();
    g.weekday = static_cast<int16_t>(g.weekday >= 6 ? 0 : g.weekday + 1);
    g.day += 1;
    if (g.day > monthLength(g.month)) {
        g.day = 1;
        g.month += 1;
        if (g.month > 12) {
            g.month = 1;
            g.year += 1;
            g.weekday = 5;  // every 1 January is a Friday
            if (g.year >= 100) g.year = 0;
            requestEvent(kEventNewYear);
        }
        if (raiseAllEvents) requestEvent(kEventMonthlyFees);
    }
    if (raiseAllEvents && (g.weekday == 0 || g.weekday == 6)) requestEvent(kEventRaceProgramme);
    g.dayChanged = 1;
    g.dayChangedForLounge = 1;
    if (isEndOfPeriod()) requestEvent(kEventEndOfPeriod);
    resetDailyLedger();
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
    drawDateText();
    if (g.debugMode == 'K') drawWindowSaveStatus();
}

PostTime postTimeFor(const char* hhmm) {
    const PostRow* row = &kPostTable[0];
    for (const PostRow& r : kPostTable)
        if (std::strcmp(r.from, hhmm) <= 0) row = &r;
    return PostTime{row->slot, row->hour, row->minute};
}

void updatePostTime() {
    GameState& g = game();
    char hhmm[16];
    clockText(hhmm);
    PostTime post = postTimeFor(hhmm);
    if (post.slot != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%2d%s%2d:%02d", "第"_sj, post.slot, "ﾚｰｽ 発走"_sj,
                      post.hour, post.minute);
        drawPostTimeBox(text);
    } else {
        clearPostTimeBox();
    }
    g.nextRaceSlot = static_cast<int16_t>(post.slot);
    if (std::strcmp(hhmm, "1830") == 0)
        for (int i = 0; i < kCourseCount; ++i) g.weather[i] = g.turfGoing[i] = g.dirtGoing[i] = -1;
}

int compareClock(const char* hhmm) {
    char now[16];
    clockText(now);
    return std::strncmp(now, hhmm, 4);
}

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
        systemButtonRaised = false;
        key = 0;
    }

    if (!anyWindowSaved()) clockTick();

    if (g.minute == 0 || g.minute == 30) {
        if (g.currentPlace == kPlaceRacecourse || g.currentPlace == kPlaceWatchingRace) {
            if (g.hour == 18 && !g.racesOverNoticeShown) {
                g.racesOverNoticeShown = 1;
                const char* lines[] = {"             Message              ",
                                       " 本日のレースは全て終了しました。 "_sj,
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
            requestEvent(kEventUnwatchedResults);
        }
    }

    if (g.pendingEvents != 0) {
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

void sleepToRaceMorning() {
    char text[24];
    weekdayClockText(text);
    bool toSunday = std::strcmp(text, "61000") >= 0 || std::strcmp(text, "01000") < 0;
    char second[64];
    std::snprintf(second, sizeof second, "%s", "土曜の朝まで眠ります。"_sj);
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
        const int16_t keptWait = g.waitCount;
        g.waitCount = 0;
        g.stepsPerMinute = 0;
        while (compareClock("1730") < 0) {
            const MouseState& m = getMouseState();
            idleHook(0, m.x, m.y);
        }
        g.waitCount = keptWait;
        g.stepsPerMinute = 59;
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
}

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
}
