// The ends of the game: bankruptcy, the two game clears and the end of the
// game period. Each shows its closing screen, waits for a key, saves the game
// and ends the program with status 0. Start-up registers them as the work of
// their pending events.
#pragma once

constexpr int kClearByMoney = 0;
constexpr int kClearByGradedRaces = 1;

void gameOver();
void gameClear(int kind);
void clearByMoney();
void clearByGradedRaces();
void periodEnd();
[[noreturn]] void finishGame();
