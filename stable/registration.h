// Entering a player's horse for a race: the class of the horse, the race's
// conditions, the jockey, and the booking written into the horse's line.
#pragma once
#include <string>
#include <string_view>

#include "data/race_entry.h"

// The 27-byte booking for a race line of a course with a jockey's short
// name: month, day and race number (a leading '0' shown as a blank), the
// course's name, a blank and the jockey.
std::string bookingFor(int course, std::string_view raceLine, std::string_view jockeyShortName);

// The player's other horse already booked with this jockey for a race of
// the same number on the same day (the booking's first 12 bytes), or -1.
// horses is USERHORS.DTA's bytes; horse k itself is not counted.
int jockeyBusyWith(const std::string& horses, int k, std::string_view booking);

// The screen: registration of horse k of USERHORS.DTA. 1 when a booking
// was made.
int registerHorse(int k);
