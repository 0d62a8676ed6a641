// A new game after an ending. A saved game that has ended (bankrupt, won,
// or at the end of the game period) would only show its ending again at
// every start: the start-up offers instead to keep it aside, its directory
// renamed beside it with the date of its save, and to begin a new game
// from the data set in its place.
#pragma once
#include <ctime>
#include <string>

enum class Ending { None, GameOver, ClearByMoney, ClearByGradedRaces, PeriodEnd };

// The ending the loaded game stands at: cash below zero with no ticket
// held, cash above ten billion yen, every graded race won (the list's
// bytes), the last day of the game period.
Ending endingOfSavedGame(const std::string& gradedRaceList);

// The name beside dir that a kept game takes: dir.YYYY-MM-DD of the save's
// date (local time), then dir.YYYY-MM-DD.2, .3 ... for the first that is
// free.
std::string keptGameName(const std::string& dir, std::time_t saved);

// The data set a new game is made from: the installed one, else the build
// tree's (beside the program's folder). Empty when there is none.
std::string newGameDataSet();

// Renames the game directory dir aside (keptAs gets the new name) and makes
// a new one from dataSet under its name. A kill in between leaves the kept
// game whole and no game under dir, which the next start makes anew. False
// with the reason in error; dir is then as it was.
bool keepAsideAndMakeNew(const std::string& dir, const std::string& dataSet, std::string& keptAs, std::string& error);

// The offer at start-up: true for a new game, false to see the ending
// again (Esc too).
bool offerNewGame(Ending ending, const std::string& keptAs);
// When the new game could not be made: why, until a key.
void tellNoNewGame(const std::string& error);
