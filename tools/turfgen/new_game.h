// The save file of a new game, as the data set delivers it.
#pragma once
#include "core/game_state.h"

// 1 January of year 95 (a Friday) at 10:00, 100,000,000 yen, clock
// slowness 10, stored palettes, music on, no tickets, the ledger opened with
// the money.
GameState newGameState(int32_t nextHorseSerial);
bool writeNewGameSave(const char* path, int32_t nextHorseSerial);
