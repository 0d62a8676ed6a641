// A racecourse on a race day: its weather and going, the menu of the race
// card, the odds and tickets, watching the next race and leaving; and the
// watching itself, where the race is run, shown and recorded.
#pragma once

// From the city map with the racecourse 0..9; returns when the player leaves.
void visitRacecourse(int course);
// The next race of the racecourse, from its odds to its result.
void watchRace(int course);

// Screens of other places that the racecourse opens, registered at start-up:
// the odds and ticket window, the payout of the player's tickets after a
// race, and the settling of the same race at the other racecourses. One not
// registered is a named gap (a notice, or for the payout and the settling
// nothing).
using CourseScreen = void (*)(int course);
void setOddsWindow(CourseScreen screen);
void setTicketPayout(CourseScreen payOut);
void setOtherRacesSettler(CourseScreen settleExcept);
// After a watched race has been recorded: the window of the player's own
// runners in it.
void setOwnersResultWindow(CourseScreen screen);

// The race card (0..11) that a watch at this moment runs: the race that has
// started since the player last watched, or else the next one.
int raceToWatch();
// Whether the odds window and watching are open now: before 17:30, or at
// 17:30 exactly with the last race not yet watched.
bool bettingOpen();
