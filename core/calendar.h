// The game's calendar and clock rules: month lengths, weekdays, race days,
// the day change and the post-time table.
#pragma once

constexpr int kEndYear = 18, kEndMonth = 10, kEndDay = 25;

int monthLength(int month);
// Weekday name 0 (Sunday) .. 6 (Saturday), Shift-JIS, one full-width character.
const char* weekdayName(int weekday);
bool isRaceDay();
bool isEndOfPeriod();

// One day change. raiseAllEvents false is the form sleeping and the month
// skip use: no race-programme or monthly bit inside their loops.
void dayChange(bool raiseAllEvents);
// Told of every day that ends, first thing in dayChange (the date and the
// ledger still the old day's); registered from above.
using DayCloseHook = void (*)();
void setDayCloseHook(DayCloseHook hook);
// The save point after a change of day: at once, or when the work the day
// asked for has been done.
void commitUnlessWorkPending();
// With the end of the period pending, the date becomes its last day.
void applyEndOfPeriodDate();

// The post-time table: for an HHMM text, the next race slot (0 after 17:30)
// and its post time.
struct PostTime {
    int slot;
    int hour, minute;
};
PostTime postTimeFor(const char* hhmm);
// The post time at the game's clock: sets the next race slot, and at 18:30
// forgets the day's weather and going.
PostTime advancePostTime();
// The clock as HHMM text compared with a four-character text.
int compareClock(const char* hhmm);
// Weekday digit followed by HHMM, as the sleep compares it ("61030").
void weekdayClockText(char out[24]);
