// The game's calendar and clock and the idle hook through which game time
// passes.
#pragma once

constexpr int kEndYear = 18, kEndMonth = 10, kEndDay = 25;

int monthLength(int month);
// Weekday name 0 (Sunday) .. 6 (Saturday), Shift-JIS, one full-width character.
const char* weekdayName(int weekday);
bool isRaceDay();
bool isEndOfPeriod();

void calibrateClock();
void clockTick();
// One day change. raiseAllEvents false is the form sleeping and the month
// skip use: no race-programme or monthly bit inside their loops.
void dayChange(bool raiseAllEvents);

// The post-time table: for an HHMM text, the next race slot (0 after 17:30)
// and its post time.
struct PostTime {
    int slot;
    int hour, minute;
};
PostTime postTimeFor(const char* hhmm);
void updatePostTime();
// The clock as HHMM text compared with a four-character text.
int compareClock(const char* hhmm);

int idleHook(int key, int mouseX, int mouseY);

void sleepToRaceMorning();
// The sleep after the player said yes; tests call it directly.
void sleepToRaceMorningConfirmed();
void skipToNextMonth();
