// The deferred work behind the eight pending-event bits. Each bit's work is
// a named function of the Part that owns it; the game's places register
// theirs at start-up, so the core does not depend on them.
#pragma once

using EventWork = void (*)();

void setEventWork(int bit, EventWork work);
// Does the work of every set bit in order 0 to 7, clearing each bit after
// its work returns.
void runPendingEvents();

// The work each bit stands for until its place registers the real one.
void createRaceProgrammeWork();    // bit 0: today's race programme
void newYearWork();                // bit 1: ageing, statistics, retirement
void unwatchedResultsWork();       // bit 2: results of races not watched
void gameOverWork();               // bit 3
void clearByMoneyWork();           // bit 4
void monthlyFeesWork();            // bit 5
void endOfPeriodWork();            // bit 6
void clearByGradedRacesWork();     // bit 7
