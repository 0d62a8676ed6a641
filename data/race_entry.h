// Who may enter a race: the class of a player's horse from its register
// record, and the race's conditions of age, sex and class against it. The
// stable's registration and the owner's notebook judge entries by these.
#pragma once
#include <string_view>

// The class values of horses that have not won.
constexpr int kClassNewcomer = 701;  // never started, at three (or four before April)
constexpr int kClassUnraced = 702;   // never started, at four from April
constexpr int kClassMaiden = 703;    // never started at five or more, or never won
constexpr int kClassOpen = 999;      // prize money above the age's limit

// The class value of a horse of this age with these starts and wins and
// counted prize money e (x 10,000 yen), in this month.
int classValue(int age, int starts, int wins, long e, int month);

struct HorseClass {
    int age = 0;
    char sex = 0;  // '1' colt, '2' filly, '3' gelding
    int value = 0;
};
// The class of a register record in the game's year and month.
HorseClass horseClassOf(const char* horseRecord);

// The race's conditions (its record of the course's ".ssk" file) against a
// horse; age is the horse's age on the race day.
bool meetsConditions(const HorseClass& horse, int age, const char* conditions);

// The register record of the player's horse of this name: the first of the
// player's slots whose name matches. Its record number, -1 when none does.
int findPlayerHorse(std::string_view name, char* record);

// What a picked line of a course's race list allows.
enum class RaceChoice { Eligible, Blank, Today, Ineligible };
// raceLine: the row as the list shows it (its line's offsets). The race's
// conditions are read from the course's ".ssk" file.
RaceChoice checkRace(std::string_view horseName, int course, std::string_view raceLine);
