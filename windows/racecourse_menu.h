// The racecourses that hold races today, and the menu that picks one of
// them: the city map's racecourse, the off-track hall, its tipsters and the
// newspaper ask through it.
#pragma once

// Rebuilds the game's active racecourses from the day's card files (a
// racecourse whose card file holds at least one card races today); returns
// how many there are.
int rebuildActiveCourses();

// The racecourse menu at x (y 120 at x 141, else above row 340): the day's
// racecourses and "戻る". The racecourse's number 0..9, or -1 for "戻る",
// cancel, or a day without races (told in a notice). The choice is kept as
// the game's chosen racecourse.
int chooseRacecourse(int x);
