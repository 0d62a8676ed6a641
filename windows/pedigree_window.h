// The pedigree window ("血統"): five generations of a horse as a chart, shown
// for viewing or with the buy, sell or enter-training question.
#pragma once
#include <cstdint>

#include "records/pedigree.h"

constexpr int kPedigreeView = 0;
constexpr int kPedigreeBuy = 1;
constexpr int kPedigreeSell = 2;
constexpr int kPedigreeEnter = 3;

// The pedigree index line the window shows when it is given no index file:
// a screen that plans a horse (a foal not yet born) builds one here.
// Gap: this stands for the game's shared record buffer, which no screen
// built so far provides; the breeding screens fill it when they come.
extern char pedigreeIndexBuffer[kIndexLineSize];

// Draws the pedigree window for index line indexNumber of indexFile (or for
// pedigreeIndexBuffer when indexFile is null) and fills PedigreeNames. Mode
// 0 waits for a key or a click and returns 1 once both buttons are up;
// modes 1, 2, 3 return the answer of their two-item menu (0 yes, 1 no).
// The caller saves and restores the screen.
int16_t showPedigree(const char* indexFile, int indexNumber, int mode);

// The chart of a pedigree drawn in the window (the first drawing steps,
// without the close box and without waiting).
void drawPedigreeChart(const PedigreeChart& chart);
