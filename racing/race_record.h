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

#include "data/race_files.h"
#include "data/race_model.h"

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
    int frames = 0;                      // frames the run presented
    int16_t finishOrder[kHorses] = {};   // horse by place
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

// Called by the racecourse around the run of a watched race: before the
// start (the prepared view, the odds, the generator) and after the last
// place (the frames and the finish), when the record is written.
void beginRaceRecord(const float winOdds[kHorses], int darkHorse);
void endRaceRecord();

// The last watched race again on the whole screen: the race view prepared
// from the record, the generator set as it stood at the start, the run
// shown frame by frame; then a key or click, and the screen, palette and
// generator as they were. Nothing is settled and no file is written.
// Returns 0 when shown, -1 when there is no record, 1 when the run no longer
// ends as the record says (it is shown all the same).
int replayLastRace();

// The function key's screen: the replay, or a word that there is none yet.
void showReplay();
