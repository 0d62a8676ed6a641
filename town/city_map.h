// The city map: going out from home, the town's seven places, their opening
// hours on race days, and the racecourse chosen among the day's meetings.
#pragma once

// The places of the map, by their button's index.
constexpr int kMapButtons = 7;

// A facility of the map, and the racecourse, which is entered for one of the
// day's racecourses. The game registers them at start-up; a facility not
// registered is a gap the map says is not open yet.
using FacilityScreen = void (*)();
using RacecourseScreen = void (*)(int course);
void setFacilityScreen(int button, FacilityScreen screen);
void setRacecourseScreen(RacecourseScreen screen);

// From the home menu; returns when the player chooses home or cancels.
void runCityMap();

// The map's button loop alone: the buttons drawn over the map, the highlight
// from the button chosen last, the idle hook on every pass. Returns the
// button chosen, 3 (home) on cancel.
int runMapButtons();
