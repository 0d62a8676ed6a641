// The day's race list of a racecourse and the race card (出馬表) of each of
// its races, whose horses, jockeys and trainers open their records; the
// card's second layout for the racing newspaper; the pedigree card of a
// runner that is not in the register.
#pragma once

#include "records/list_file.h"

constexpr int kCardModeCard = 0;              // the race card
constexpr int kCardModeNewspaper = 1;         // one field per runner
constexpr int kCardModeRepeat = 2;            // the choice again on the card already drawn
constexpr int kCardCloseField = 48;           // the closing button in modes 0 and 2
constexpr int kNewspaperCloseField = 16;      // in mode 1
constexpr int kSerialFirstRegistered = 1000;  // serials below are made-up horses
constexpr int kRaceListVisible = 12;
constexpr int kRaceListRowBytes = 64;

// Four-byte name of a card's two-character place code ("05" 東京, "21"
// 日高, ...); blanks for another code.
const char* placeCodeName(const char* code);

// The race list's rows for a day: today's programme lines of the
// racecourse, at least twelve rows (empty ones at the end), the column
// widths from the commas of the file's first race line and the title from
// its heading. Fills window (title, total, visible, place) and listState.rows;
// returns the number of today's races.
int fillRaceList(int course, int month, int day, ListWindow& window);

// Builds the field texts (listState.rows) and rectangles of a race card
// (2287 bytes) for mode 0 or 1; returns the number of text fields.
int buildCardFields(const char* card, int mode);

// The race card cardIndex of today's races at racecourse 0..9 in a mode;
// the chosen field's text goes to chosenText (kListRowBytes bytes). Returns
// the field chosen (kCardCloseField or kNewspaperCloseField: closed, or the
// card could not be read or shown).
int showRaceCard(int course, int cardIndex, char* chosenText, int mode);

// The race list, the cards of its races and the records they lead to,
// until the list is closed.
void showRaceList(int course);

// The pedigree card of runner horse (0..15) of the card last read, from the
// race's entrant digest and the pedigree files.
void showMadeUpHorse(int course, int horse);
