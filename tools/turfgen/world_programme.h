// The season programme of the world: which racecourses race on which
// weekend, and the twelve races of every race day with their conditions
// and prizes. The same dates repeat every year (every 1 January is a
// Friday and no year is a leap year).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tools/turfgen/world_rng.h"
#include "tools/turfgen/world_words.h"

struct WorldRace {
    int course = 0;      // 0..9
    int meetingNo = 0;   // 1..9
    int meetingDay = 0;  // 1..8
    int raceNo = 0;      // 1..12
    int month = 0, day = 0;
    int dayOfYear = 0;  // 1..365
    int weekday = 0;    // 6 Saturday, 0 Sunday
    std::string name;   // Shift-JIS, at most 40 bytes
    int distance = 0;   // metres
    int track = 0;      // track code
    int raceType = 0;   // race type code
    char symbol[2] = {' ', ' '};
    int weightRule = 0;
    int classCode = 0;
    char grade = ' ';
    std::array<long, 5> prize{};  // thousands of yen
    std::array<long, 5> extra{};  // hundreds of yen
    int topIndex = -1;            // 0..15 for the races of "G1.LST"
};

struct WorldProgramme {
    std::vector<WorldRace> races;               // by course, then date and race number
    std::array<std::vector<int>, 10> byCourse;  // indexes into races
    std::array<int, 10> meetings{};             // meetings of each course
    std::array<int, 16> topRaces{};             // index of each top race
};

// The first days of year: 1 January is a Friday.
void dateOfDay(int dayOfYear, int& month, int& day);
int weekdayOfDay(int dayOfYear);  // 0 Sunday .. 6 Saturday

WorldProgramme buildProgramme(const WorldWords& words, WorldRng& rng);

// Helpers the rest of the world shares.
bool raceIsJump(const WorldRace& r);
bool raceIsDirt(const WorldRace& r);
// The age rule of a race type: exact or minimum age (0: none).
void raceAges(int raceType, int& exactAge, int& minAge);
// The race's sex rule (the game's own, data/race_codes.h) as a letter: 'F' fillies only, 'C' colts only,
// 'N' no fillies, 'G' no geldings, ' ' none.
char raceSexRule(const char symbol[2]);
