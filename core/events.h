// The deferred work behind the eight pending-event bits. Each bit's work is
// a named function of the place that owns it; start-up registers every one,
// so the core depends on none of them.
#pragma once

using EventWork = void (*)();

void setEventWork(int bit, EventWork work);
// Does the work of every set bit in order 0 to 7, clearing each bit after
// its work returns (a bit without registered work is only cleared), then
// writes the save file: the save point of the deferred work.
void runPendingEvents();
