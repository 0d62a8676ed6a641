/*
 * Fills a GameState with the opening values of a new game and writes it as a save file. The three
 * blocks are encoded back to back into one buffer, so their order and sizes must match the file's
 * layout.
 */
#include "tools/turfgen/new_game.h"

#include <cstdio>

GameState newGameState(int32_t nextHorseSerial) {
    GameState g;
    g.musicFlag = '1';
    g.paletteMode = 'A';
    g.waitCount = 10;
    g.year = 95;
    g.month = 1;
    g.day = 1;
    g.weekday = 5;
    g.hour = 10;
    g.minute = 0;
    g.money = 100000000.0;
    g.nextHorseSerial = nextHorseSerial;
    g.ledger[kLedgerOpeningCash][kIncome] = g.money;
    return g;
}

bool writeNewGameSave(const char* path, int32_t nextHorseSerial) {
    GameState g = newGameState(nextHorseSerial);
    uint8_t bytes[kSaveFileSize];
    encodeBlockA(g, bytes);
    encodeBlockB(g, bytes + kBlockASize);
    encodeBlockC(g, bytes + kBlockASize + kBlockBSize);
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    // The close comes first in the test so that the file is closed even after a short write, and a
    // failed close counts as a failure.
    return std::fclose(f) == 0 && ok;
}
