// Training and rest: orders recorded as dates in the horse's line of
// training dates and as a word in its training column.
#pragma once
#include <string>

// The training columns' words of a rest, in Shift-JIS.
bool isRestWord(std::string_view column);

// The date a rest of n months from today ends, "%02d%02d%02d": the month
// moves on n, into the next year after December (99 is followed by 0); the
// day stays.
std::string restEnd(int year, int month, int day, int months);
// True when the rest field's date has come: today does not sort before it
// (and a rest that ends after the year wraps to 0 is not over in the 90s).
bool restOver(std::string_view restField, const std::string& today);

// The screens: an order for horse k of USERHORS.DTA; 1 when one was placed.
int trainHorse(int k);
int restHorse(int k);
// On entering the stable: every rest that has ended is announced and
// cleared. Returns how many ended.
int endFinishedRests();
