// The last watched race, kept in "LASTRACE.DAT" in the game directory so the
// player can see it again: the card, the going and the viewing key the view
// was prepared with, the field's bonuses and odds, the random generator's
// state at the start, and what came of it (the frames and the finishing
// order). The same inputs run the same race, frame by frame, with the same
// falls and the same finish.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "records/race_files.h"
#include "rules/race_model.h"

constexpr const char* kRaceRecordFile = "LASTRACE.DAT";

struct RaceRecord {
    int course = 0;      // racecourse 0..9
    int going = 0;       // 0..3, of the race's surface
    int viewingKey = 0;  // the key held while choosing to watch
    int darkHorse = 0;
    uint64_t randomState = 0;  // the generator just before the start
    float winOdds[kHorses] = {};
    int16_t conditionBonus[kHorses] = {};
    int16_t jockeyBonus[kHorses] = {};
    int frames = 0;                     // frames the run presented
    int16_t finishOrder[kHorses] = {};  // horse by place
    char card[kRaceCardSize] = {};
};

// The file's text, and its reading: false (record untouched) for anything
// that is not a whole record of this kind, numbers out of their ranges
// included.
std::string encodeRaceRecord(const RaceRecord& record);
bool decodeRaceRecord(std::string_view text, RaceRecord& record);

// The file, rewritten whole; read back (false when missing or broken).
bool writeRaceRecord(const RaceRecord& record);
bool readRaceRecord(RaceRecord& record);
