#include "core/calendar.h"

#include <cstdio>
#include <cstring>

#include "core/game_state.h"
#include "platform/sj_literal.h"

namespace {

const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Lower bounds of the post-time table, as HHMM text, with the slot and the
// post time each row shows.
struct PostRow {
    const char* from;
    int slot, hour, minute;
};
const PostRow kPostTable[] = {
    {"0000", 1, 10, 30}, {"1030", 2, 11, 0},   {"1100", 3, 11, 30}, {"1130", 4, 13, 30}, {"1330", 5, 14, 0},
    {"1400", 6, 14, 30}, {"1430", 7, 15, 0},   {"1500", 8, 15, 30}, {"1530", 9, 16, 0},  {"1600", 10, 16, 30},
    {"1630", 11, 17, 0}, {"1700", 12, 17, 30}, {"1730", 0, 0, 0},
};

// Texts are built in buffers of 16 so that a hostile save file's values
// (negative or large) never truncate a format.
void clockText(char out[16]) {
    const GameState& g = game();
    std::snprintf(out, 16, "%02d%02d", g.hour, g.minute);
}

}  // namespace

void weekdayClockText(char out[24]) {
    const GameState& g = game();
    std::snprintf(out, 24, "%d%02d%02d", g.weekday, g.hour, g.minute);
}

void applyEndOfPeriodDate() {
    GameState& g = game();
    if (!eventPending(kEventEndOfPeriod)) return;
    g.year = kEndYear;
    g.month = kEndMonth;
    g.day = kEndDay;
}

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

namespace {
DayCloseHook dayCloseHook = nullptr;
}  // namespace

void setDayCloseHook(DayCloseHook hook) { dayCloseHook = hook; }

void dayChange(bool raiseAllEvents) {
    if (dayCloseHook) dayCloseHook();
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
    g.heldEvents = 0;  // the work a past day still owed is the past day's
    if (isEndOfPeriod()) requestEvent(kEventEndOfPeriod);
    resetDailyLedger();
    // The save point of the day. When the day brings work (the programme,
    // the bills) the save waits for that work, so the saved day never runs
    // ahead of the files the work writes.
    if (raiseAllEvents) commitUnlessWorkPending();
}

void commitUnlessWorkPending() {
    if (game().pendingEvents == 0) commitGameState();
}

PostTime postTimeFor(const char* hhmm) {
    const PostRow* row = &kPostTable[0];
    for (const PostRow& r : kPostTable)
        if (std::strcmp(r.from, hhmm) <= 0) row = &r;
    return PostTime{row->slot, row->hour, row->minute};
}

PostTime advancePostTime() {
    GameState& g = game();
    char hhmm[16];
    clockText(hhmm);
    PostTime post = postTimeFor(hhmm);
    g.nextRaceSlot = static_cast<int16_t>(post.slot);
    if (std::strcmp(hhmm, "1830") == 0)
        for (int i = 0; i < kCourseCount; ++i) g.weather[i] = g.turfGoing[i] = g.dirtGoing[i] = -1;
    return post;
}

int compareClock(const char* hhmm) {
    char now[16];
    clockText(now);
    return std::strncmp(now, hhmm, 4);
}
