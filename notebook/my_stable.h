// What the owner's notebook knows of the player's animals: gathered from the
// player's files, the register and the racecourses' programmes, nothing
// written.
#pragma once
#include <string>
#include <vector>

// A race of a course's programme as the notebook shows it.
struct ProgrammeRace {
    int course = -1;
    int month = 0, day = 0, raceNo = 0;
    std::string name;  // Shift-JIS, trailing blanks cut
    int distance = 0;  // metres
    char surface = 0;  // 'T' turf, 'D' dirt, 'J' jumps; 0 unknown
    long prize = 0;    // the winner's prize as the programme shows it, 10,000 yen
};

// One race of a horse's record.
struct PastRace {
    int month = 0, day = 0;
    int course = -1, raceNo = 0;
    std::string name;   // empty when the programme no longer names it
    std::string place;  // two bytes: "03", "KO" or a letter
    int runners = 0;
    long earned = 0;  // yen paid to the owner
};

struct TrainingHorse {
    int k = 0;                            // record of USERHORS.DTA
    std::string line;                     // its RacehorseLine
    std::string name;                     // trimmed
    int condition = 0;                    // the training bonus, -2 .. 2
    std::string rest;                     // the rest word, empty when in training
    std::string restEnds;                 // yymmdd or empty
    std::string training;                 // the last course ordered, empty when none
    bool booked = false;                  // a race is planned
    ProgrammeRace next;                   // the planned race (course -1 when not found)
    std::string jockey;                   // the booked jockey's short name
    std::vector<PastRace> last;           // newest first, at most five
    long yearEarned = 0;                  // yen, races of this year
    std::vector<ProgrammeRace> mayEnter;  // the coming eight days
};

struct OtherAnimal {
    std::string kind;  // "仔馬", "肌馬", "種馬", "種付権" (Shift-JIS)
    std::string text;  // the row as shown
};

struct MyStable {
    std::vector<TrainingHorse> horses;
    std::vector<OtherAnimal> others;
};

// The whole stable as the files have it today.
MyStable gatherMyStable();
// The programme of a course, every race of its list.
std::vector<ProgrammeRace> courseProgramme(int course);
// Days from today to (month, day), the programme wrapping into the next
// year; 0 today.
int daysUntil(int month, int day);
// The condition word of a training bonus.
const char* conditionWord(int bonus);
