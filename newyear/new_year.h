// The turn of the year: the player's foals and horses a year older, the
// jockeys' and trainers' year closed, the earnings tables of sires and dams
// rebuilt, and every racehorse of ten or more retired (another owner's
// replaced in its slot by a new three-year-old, so the register keeps its
// population).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "records/stud_record.h"

// The work of the yearly pending event: the waiting music and window for
// the whole run, the secretary's message after each retirement.
void newYear();

// What the secretary announces after a retirement: the horse's 18-byte name
// and what it became.
struct RetirementNews {
    std::string name;
    Retirement outcome;
    bool players;
};
using RetirementNotice = std::function<void(const RetirementNews&)>;

// Every step of the year's turn in order, without music or windows; notice
// (when given) hears of each retirement after its files are written. The
// whole turn, retirements included, is one group of actions ended by the
// save file (the pending events' loop has cleared the year's event before
// it): a game ended in the middle has the group undone at the next start.
void turnTheYear(const RetirementNotice& notice);

// The steps one by one, for the turn and its tests.
// Last year's tables of a jockey's or trainer's record made from this
// year's, this year's cleared, today written as the date of the change.
void closeJockeyYear(char* jockeyRecord);
void closeTrainerYear(char* trainerRecord);
// Both registers through those, each rewritten whole; a register that does
// not open is skipped.
void closeJockeyRegister();
void closeTrainerRegister();
// The register's ten-year-olds retired. Returns the retirements.
int retireHorses(const RetirementNotice& notice);

// The name of a retired horse's successor: its characters (two bytes each,
// up to the first blank) from f on, then those before f; a first "ン" or
// "ー" made a drawn katakana (drawKana gives its Shift-JIS code), then a
// first small kana made large. A name of one character stays as it is.
std::string successorName(std::string_view name18, int f, const std::function<int()>& drawKana);
// The characters of a name (two-byte units before its first blank byte).
int nameCharacters(std::string_view name18);
// A katakana drawn uniformly from the codes 0x8341 to 0x838D, without 0x837F.
int drawKatakana();
