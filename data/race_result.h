// The result of a race, written everywhere it is recorded: the race's
// results record and quinella line, the player's horse files (the booking
// used up, the race counted), the prize money, and the careers of every
// runner, jockey and trainer in the registers; a top-grade win of the
// player's own in the graded-race list.
//
// The watched race (the racecourse) and the races nobody watched (settled
// at their post times) both describe what happened in a RaceOutcome and
// hand it over here.
#pragma once
#include <cstdint>
#include <string>

constexpr int kOutcomeHorses = 16;
constexpr int kOutcomeCalls = 4;
constexpr int kOutcomePayouts = 6;
// The column of a horse that fell before a call.
constexpr int16_t kFellBeforeCall = 32000;

struct RaceOutcome {
    int course = -1;     // racecourse 0..9
    int cardIndex = -1;  // the race's card in the day's card file, 0..11
    std::string card;    // the race card's bytes (a whole card)
    // Horse (0..15) by place; the first fallSlot places finished, the rest fell.
    int16_t finishOrder[kOutcomeHorses] = {};
    int16_t fallSlot = kOutcomeHorses;
    // Per place: the margin index to the place before (-1 for the winner and
    // for fallers) and the stored time (minutes x 1000 + tenths; 0 for fallers).
    int16_t margin[kOutcomeHorses] = {};
    int32_t time[kOutcomeHorses] = {};
    int32_t winnerStretch = 0;  // the winner's last stretch, tenths of a second
    // Per call and horse: the horse's column (smaller is nearer the lead),
    // kFellBeforeCall once fallen.
    int16_t callCols[kOutcomeCalls][kOutcomeHorses] = {};
    // Yen per 100 yen: win, place of the first three, bracket quinella, quinella.
    int32_t payouts[kOutcomePayouts] = {};
    float winOdds[kOutcomeHorses] = {};  // of horse 0..15
};

// The race's own records, the player's files and the prize money; false
// when the card does not read or the outcome is not a whole race (nothing is
// written then). When a horse of the player's ran booked or won prize money,
// the player's files, the results record, the quinella line and the save
// file are written as one action through the journal, synced; otherwise the
// two records of the race are one action through the journal without the
// syncs (whole after a killed program). The cash display is the
// caller's: it shows the cash (showCash) after this, which also tests the
// end conditions.
bool processResult(const RaceOutcome& outcome);
// The registers, in this order, right after processResult.
void updateRunnerRecords(const RaceOutcome& outcome);
void updateJockeyRecords(const RaceOutcome& outcome);
void updateTrainerRecords(const RaceOutcome& outcome);
// All of it as one action: the race's records and the three registers'
// records of its runners, so that a game ended in the middle has the race in
// every one of them at the next start, never in some only.
void recordRaceResult(const RaceOutcome& outcome);
// Told of every race recorded (watched or not), after its records are
// written; the game registers who listens.
using RaceRecordedHook = void (*)(const RaceOutcome& outcome);
void setRaceRecordedHook(RaceRecordedHook hook);

// What a run and its times say about the race, for the records: the
// finishing order, margins, times, calls, the payouts per 100 yen and the
// win odds held.
struct RaceRun;
struct RaceTimes;
RaceOutcome raceOutcome(int course, int cardIndex, const std::string& card, const RaceRun& run, const RaceTimes& times,
                        const int32_t payouts[kOutcomePayouts]);

// The prize a placing counts in the registers (thousands of yen): the
// winner's prize up to 4000, 4000 up to 10000, half from there; a second
// place in a graded race ('A'..'D') its prize up to 1600, 1600 up to 4000,
// half from there; any other placing nothing. place is 0 for the winner.
long countedPrize(int place, char grade, long firstPrize, long secondPrize);

// The results record as the last processResult built it (829 bytes, also
// when the file's record could not be written), or nullptr before any.
const char* builtResultRecord();

// Bytes the result processing has read from and written to the game's files
// since the last reset (the journal counted), for the measurements.
struct ResultFileTraffic {
    long bytesRead = 0, bytesWritten = 0;
};
ResultFileTraffic& resultFileTraffic();
