// The season history's day close: what a day brought the player, from the
// game's ledger and the register, added to "SEASON.HST"
// (data/season_history_file.h).
#pragma once
#include "records/season_history_file.h"

// The races of the player's horses on a day, from the histories of the
// register's player slots: races run, wins, seconds and thirds.
void countPlayersRaces(int year, int month, int day, int& races, int& wins, int& places);

// Today so far: the ledger and the register as they stand.
DayFigures todaysFigures();

// The day change's part: the day that ends (the game's date, still the
// old one) added to the file from the game's ledger and the register.
void closeDayInSeasonHistory();
