// The one process-wide record of the running game, and its save file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kCourseCount = 10;
constexpr int kTicketCourses = 4;
constexpr int kTicketPages = 2;
constexpr int kTicketCells = 121;
constexpr int kLedgerRows = 9;
constexpr int kLedgerColumns = 3;

// Ledger rows and columns, as the secretary's account sheet labels them.
enum LedgerRow {
    kLedgerOpeningCash = 0,   // 前日現金残
    kLedgerTickets = 1,       // 馬券
    kLedgerTipsters = 2,      // 予想代
    kLedgerRanchFees = 3,     // 牧場費
    kLedgerPrizes = 4,        // 賞金
    kLedgerTrainingFees = 5,  // 預託料
    kLedgerHorseTrade = 6,    // 馬売買
    kLedgerShares = 7,        // 種付権
    kLedgerTotal = 8,         // 合計
};
enum LedgerColumn { kIncome = 0, kExpense = 1, kBalance = 2 };

// Pending events: deferred work the idle hook does in bit order.
enum PendingEvent {
    kEventRaceProgramme = 0,
    kEventNewYear = 1,
    kEventUnwatchedResults = 2,
    kEventGameOver = 3,
    kEventClearByMoney = 4,
    kEventMonthlyFees = 5,
    kEventEndOfPeriod = 6,
    kEventClearByGradedRaces = 7,
};

// Places, by the city map's index of the facility.
enum Place {
    kPlaceLounge = 0,
    kPlaceOffTrackHall = 1,
    kPlaceMarket = 2,
    kPlaceHome = 3,
    kPlaceStable = 4,
    kPlaceRacecourse = 5,
    kPlaceRanch = 6,
    kPlaceWatchingRace = 7,
    kPlaceCityMap = 8,
};

struct GameState {
    // ---- saved (the save file's three blocks) ----
    uint8_t musicFlag = 0;
    uint8_t paletteMode = 0;
    int16_t waitCount = 0;
    int16_t year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0;
    int16_t reserved = 0;
    double money = 0.0;
    int32_t nextHorseSerial = 0;
    int32_t tickets[kTicketCourses][kTicketPages][kTicketCells] = {};
    double ledger[kLedgerRows][kLedgerColumns] = {};

    // ---- run-time ----
    uint8_t pendingEvents = 0;
    uint8_t heldEvents = 0;  // work that failed, owed again later (see holdEvent)
    int16_t dayChanged = 1, dayChangedForLounge = 1;
    uint8_t resultsUpdate = 'Y';
    uint8_t debugMode = 'S';
    int16_t greyPalette = 0;
    uint8_t idleHookEnabled = '1';
    int16_t clockCalibration = 0;
    int16_t clockCalls = 0, clockSteps = 0;
    int16_t stepsPerMinute = 59;
    int16_t timeoutSeconds = 0;
    int16_t nextRaceSlot = 0;
    int16_t lastSeenSlot = 0;
    int16_t ticketSlot = -1;
    int16_t currentPlace = kPlaceHome;
    int16_t racesOverNoticeShown = 0;
    int16_t weather[kCourseCount], turfGoing[kCourseCount], dirtGoing[kCourseCount];
    // The racecourses holding races today, in racecourse order, -1 after the
    // last; the position in it is the first index of the tickets.
    int16_t activeCourses[kCourseCount];
    int16_t chosenCourse = -1;  // the racecourse picked last
    bool clockFrozen = false;   // the off-track hall stops the clock while it shows live odds
    // The player's own speed while a fast-forward runs the clock with
    // waitCount 0 (-1 when none runs): the save file keeps this one.
    int16_t playerWaitCount = -1;

    GameState() {
        for (int i = 0; i < kCourseCount; ++i) weather[i] = turfGoing[i] = dirtGoing[i] = activeCourses[i] = -1;
    }
};

GameState& game();

// ---- the save file "save001.usr" ----

constexpr const char* kSaveFileName = "save001.usr";
constexpr size_t kBlockASize = 30;
constexpr size_t kBlockBSize = 3872;
constexpr size_t kBlockCSize = 216;
constexpr size_t kSaveFileSize = kBlockASize + kBlockBSize + kBlockCSize;  // 4118

// One field of Block A: its name, offset and width in bytes.
struct SaveField {
    const char* name;
    int offset;
    int width;
    void* (*field)(GameState&);  // the field's bytes in the state
};
extern const SaveField kBlockAFields[12];

// Serialisation of the three blocks, little-endian as the file holds them.
void encodeBlockA(const GameState& g, uint8_t out[kBlockASize]);
void decodeBlockA(GameState& g, const uint8_t in[kBlockASize]);
void encodeBlockB(const GameState& g, uint8_t out[kBlockBSize]);
void decodeBlockB(GameState& g, const uint8_t in[kBlockBSize]);
void encodeBlockC(const GameState& g, uint8_t out[kBlockCSize]);
// The whole file's 4,118 bytes.
void encodeSaveFile(const GameState& g, uint8_t out[kSaveFileSize]);

// The pending events' bits have no place in the save file, so a save made
// while the day's work is still pending keeps them beside it: "TFP1", the
// bits, then the bytes of the save they belong to, so that they are only
// ever read with that save.
constexpr const char* kPendingEventsFile = "PENDING.EVT";
// What a save of these bytes needs beside it: Write the bits (some are
// pending), Remove a file that named bits of an earlier save, or Nothing.
enum class PendingEventsStep { Nothing, Write, Remove };
PendingEventsStep pendingEventsStep();
std::string pendingEventsBytes(const uint8_t save[kSaveFileSize]);
// The step taken (the file written or removed with the save).
void pendingEventsStepTaken(PendingEventsStep step);
// At start, after the save is loaded: the bits kept beside the save on the
// disk when they were written with it, 0 otherwise. Only the work a day
// change leaves is taken (the programme, the year, the month's bill): the
// rest (results to settle, the endings) start-up finds again from the game
// itself.
uint8_t savedPendingEvents();
constexpr uint8_t kDayChangeEvents = (1u << kEventRaceProgramme) | (1u << kEventNewYear) | (1u << kEventMonthlyFees);
void decodeBlockC(GameState& g, const uint8_t in[kBlockCSize]);

// The horse serials the register's seven digits hold; the counter stays
// inside them, so a new horse never gets a serial of more digits or a sign.
constexpr int32_t kFirstHorseSerial = 1000000;
constexpr int32_t kLastHorseSerial = 9999999;
// The most 100-yen units one ticket cell holds (the keypad's five digits).
constexpr int32_t kMaxTicketUnits = 99999;

// What start-up finds wrong with a save file before it loads it: a game
// can only go on from a file that holds at least Block A with a date, a
// clock, money and a serial counter that can be, tickets of 0 to the
// stake's limit and a ledger of numbers (as far as the file holds them).
// SerialTaken and BadPendingEvents are found beside the file (the register
// holds the serial already; the pending events kept with the save do not
// fit its date).
enum class SaveProblem {
    None,
    Missing,
    TooShort,
    BadDate,
    BadClock,
    BadMoney,
    BadSerial,
    SerialTaken,
    BadTickets,
    BadLedger,
    BadPendingEvents
};
SaveProblem checkSaveFile();
// The date, clock, money and serial counter of Block A are ones the game
// can play on.
SaveProblem checkBlockA(const GameState& g);
// The tickets and the ledger as loaded.
SaveProblem checkBlocksBC(const GameState& g);
// Whether the pending events kept beside the save (savedPendingEvents) fit
// its date: the programme only on a race day, the year only in the first
// week of January, the month's bill only in the first week of a month (a
// sleep lands at most six days after the change).
SaveProblem checkPendingEvents(uint8_t bits, const GameState& saved);

// Reads the save file as start-up does. Returns true when tickets were
// restored (Block B read at least one byte).
bool loadSaveFile();
// Writes the save file: through the writer set (the journal of actions: only
// its changed blocks, in place), else whole (a temporary file synced and
// renamed over it). False when it could not be written; the failure has
// been reported.
bool writeSaveFile();
// The save's writer, given the new save's bytes (the pending events' file
// is its to write too).
void setSaveWriter(bool (*writer)(const uint8_t save[kSaveFileSize]));
// The save (and the pending events' file) replaced whole: a temporary file
// synced and renamed over it, the directory synced.
bool replaceSaveFile(const uint8_t save[kSaveFileSize]);
// Whether a save may be written now: Write; Skip, the save left to the
// action being made, which stages it (true without writing); Refuse, the
// game has stopped after owed work it could not do (false).
enum class SaveGate { Write, Skip, Refuse };
void setSaveGate(SaveGate (*gate)());
// The save point: after every day change, change of money or of the horse
// serial, and at the end of the pending events' work, the saved game is
// brought up to date, so a crash loses no more than the action in progress.
bool commitGameState();

// ---- ledger, serials and events ----

void resetDailyLedger();
void addIncome(int row, double amount);
void addExpense(int row, double amount);
int32_t takeHorseSerial();
void requestEvent(int bit);
bool eventPending(int bit);
// A day's work that could not be written is held: still owed (saved beside
// the save like a pending bit, so the next start does it), tried again in
// this run at the next half hour of the clock.
void holdEvent(int bit);
void releaseHeldEvents();
void clearEvent(int bit);
bool ticketsHeld();
void emptyTickets();
