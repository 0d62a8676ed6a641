// The race seen side-on: sky, grass, track and bottom bands, sixteen lanes
// of runners going right to left, furlong markers, obstacles, the starting
// gate and the goal. Every picture is cut out of four sheets drawn unseen;
// each frame is composed in four off-screen plane buffers and copied to the
// screen in one go.
#pragma once
#include <cstdint>
#include "rules/result_rows.h"  // the horse-number characters

#include "display/screen.h"
#include "records/race_files.h"

constexpr int kViewColumns = 80;                             // byte columns of a plane row
constexpr int kViewRows = 400;                               // logical rows
constexpr int kPlaneBufferBytes = kViewColumns * kViewRows;  // 32,000

// Sheet cells, in bytes across and rows down.
constexpr int kCellBytes = 6, kCellRows = 32;  // running and air cells
constexpr int kMarkerBytes = 4, kMarkerRows = 32;
constexpr int kItemBytes = 8, kItemRows = 304;
constexpr int kGoalBytes = 2, kGoalTopRows = 87, kGoalLineRows = 80;
constexpr int kSkyRows = 50, kGrassRows = 31, kBottomRows = 17;
constexpr int kSkyTop = 0, kGrassTop = 50, kTrackTop = 81, kTrackBottom = 382, kBottomTop = 383;
constexpr int kTrackRows = kTrackBottom - kTrackTop + 1;

constexpr int kRunningSteps = 4;  // three gallop steps and the standing pose
constexpr int kStandingStep = 3;
constexpr int kFallenStep = 3;  // the fourth air cell is the fallen horse
constexpr int kMarkers = 16;
constexpr int kItems = 5;
constexpr int kClosedGate = 0, kOpenGate = 1;  // items 2..4 are the obstacle styles
constexpr int kGateColumn = 66, kGateRow = 70, kObstacleRow = 70, kMarkerRow = 18;
constexpr int kGoalLineRow = 320;
constexpr int kStartColumn = 68;
constexpr int kFirstLane = 78, kLaneRows = 16;
constexpr int kNumberRow = 360;

// A picture of byte-aligned plane rows with the one-plane mask whose set
// bits let the background through.
struct Sprite {
    int16_t bytes = 0, rows = 0;
    const uint8_t* plane[4] = {};
    const uint8_t* mask = nullptr;
};

// Where a frame is drawn: four planes of 80 x 400 bytes (the frame buffers
// or the logical screen in display memory).
struct Planes {
    uint8_t* plane[4];
};

// The sheets by the key held while choosing to watch.
enum class RunnerSheet { Horses, Cats, Ninjas, Mummies, Moles, Bikers };
const char* backgroundSheetFor(int viewingKey);  // "BABA" or "BABA2"
RunnerSheet runnerSheetFor(int viewingKey);
const char* runnerSheetName(RunnerSheet sheet);  // "UMA", "NYAKE", ...
// The byte column of the ground tile of a surface (0 turf, 1 dirt) and going 0..3.
int groundTileColumn(int surface, int going);
// The race music for the viewing key: "KEIBA.MD", "KEIBA2.MD", "MUMY.MD", "MURI.MD".
const char* raceMusicFor(int viewingKey, bool jumpRace);

// Which of the four running masks each running cell uses.
extern const uint8_t kRunningMaskTable[64];

// Everything the view cut out of its sheets, and the race it shows.
struct RaceView {
    int course = 0;
    char card[kRaceCardSize] = {};
    int viewingKey = 0;
    int distance100 = 0;
    int surface = 0;  // 0 turf, 1 dirt
    int going = 0;
    int jumpRace = 0;
    int jumpHeight[3] = {4, 8, 4};
    bool playersRunner[kHorses] = {};  // trained by the player: marked above the cap
    RunnerSheet sheet = RunnerSheet::Horses;
    PictureTriplets palette{};

    Sprite running[64], air[64], marker[kMarkers], item[kItems], goalTop, goalLine;
    uint8_t sky[4][kSkyRows * kViewColumns];
    uint8_t grass[4][kGrassRows * kViewColumns];
    uint8_t trackBody[4][kTrackRows];
    uint8_t bottom[4][kBottomRows * kViewColumns];

    // The sprite slots' bytes.
    uint8_t runningBytes[64][4][kCellBytes * kCellRows];
    uint8_t runningMasks[4][kCellBytes * kCellRows];
    uint8_t airBytes[64][4][kCellBytes * kCellRows];
    uint8_t airMasks[4][kCellBytes * kCellRows];
    uint8_t markerBytes[kMarkers][4][kMarkerBytes * kMarkerRows];
    uint8_t markerMask[kMarkerBytes * kMarkerRows];
    uint8_t itemBytes[kItems][4][kItemBytes * kItemRows];
    uint8_t itemMasks[kItems][kItemBytes * kItemRows];
    uint8_t goalTopBytes[4][kGoalBytes * kGoalTopRows];
    uint8_t goalTopMask[kGoalBytes * kGoalTopRows];
    uint8_t goalLineBytes[4][kGoalBytes * kGoalLineRows];
    uint8_t goalLineMask[kGoalBytes * kGoalLineRows];
};
RaceView& raceView();

// Prepares the view of the race just started at racecourse 0..9 (the card
// at nextRaceSlot - 2, 11 when negative): 0, or -1 when the card cannot be
// read or is dated another day. Reads the viewing key, draws the sheets
// unseen, cuts the sprites, sets the bonuses and the runners at the gate.
int prepareRaceView(int course);
// The same for a card in hand (a test or benchmark runs a race this way):
// everything after the card's read and its date check. A viewing key of
// kReadViewingKey is read from the keyboard, as the player holds it; a race
// shown again gives the one it was watched with.
constexpr int kReadViewingKey = -1;
void prepareRaceViewFromCard(int course, const char* card, int viewingKey = kReadViewingKey);

// The logical screen in display memory as planes.
Planes screenPlanes();

// ---- composing a frame (byte columns and logical rows; every write is
// clipped to columns 0..79 and rows 0..399) ----
void putMasked(const Planes& to, int column, int row, const Sprite& sprite);
void putOpaque(const Planes& to, int column, int row, const uint8_t* const plane[4], int bytes, int rows);
void fillRows(const Planes& to, int firstRow, int lastRow, const uint8_t* const body[4]);
// The background at sky scroll s and ground scroll g: track body, sky at s
// and s - 80, grass and bottom at g and g - 80.
void drawViewBackground(const Planes& to, int skyScroll, int groundScroll);
// The number of horse h (0..15) at its column + 2 (drawn only for 0..78),
// on row 360, or above its lane in debug mode: dark with a light edge.
void drawNumber(const Planes& to, int horse);
// The owner's mark over a runner of the player's drawn at row: a small
// pointer dark with a light edge, as the numbers are, above the runner's
// cap; nothing for another runner.
void drawOwnersMark(const Planes& to, int horse, int row);

// The four frame buffers of a run.
struct PagingBuffers {
    uint8_t* plane[4] = {};
};
PagingBuffers& pagingBuffers();
Planes framePlanes();
// Allocates the four buffers: -1 when all are there, else the number 0..3
// of the one that could not be had (the others are released again).
int allocatePagingBuffers();
void releasePagingBuffers();
// The pause of the race's pace, then the four buffers onto the screen,
// plane by plane in 25 chunks of 1,280 bytes.
void presentFrame();

// The race music for the race view's key; the keyboard is polled again only
// when the view read no key, so one key press chooses pictures and music.
const char* chooseRaceMusic();
