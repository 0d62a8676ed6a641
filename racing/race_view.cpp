/*
 * Builds the racecourse picture and composes its frames. Preparing a view uses the screen itself
 * as a workbench: each picture sheet is drawn there, its pieces are copied out of the four planes
 * into the shared RaceView, and the next sheet is drawn over it. After that the drawing functions
 * put those pieces, clipped, into the planes they are given, which during a run are the paging
 * buffers, and presentFrame copies the finished buffers to the screen. The view must be prepared
 * and the buffers allocated before a frame is composed.
 */
#include "racing/race_view.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "display/picture.h"
#include "display/text.h"
#include "music/music.h"
#include "platform/video.h"
#include "racing/watched_run.h"
#include "records/race_codes.h"
#include "records/record_layout.h"

// Indexed like the running cells, by horse times four plus step; each entry picks one of the four
// running masks.
const uint8_t kRunningMaskTable[64] = {0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3, 0, 1, 2, 3, 2, 0, 1, 3, 1, 2,
                                       0, 3, 0, 1, 2, 3, 2, 0, 1, 3, 0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3,
                                       0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3, 0, 1, 2, 3, 2, 0, 1, 3};

namespace {

// Where the sheets hold their cells (byte columns and rows).
constexpr int kCellsPerSheetRow = 13;
// Slot 68. The running cells fill slots 0 to 63 and the four running masks the next four, 64 at
// column 72 of row 128 and 65 to 67 at the start of row 160, so the air cells begin right after
// them.
constexpr int kAirFirstSlot = 5 * kCellsPerSheetRow + 3;  // byte column 18 of row 160
constexpr int kStandingMaskColumn = 72, kStandingMaskRow = 128;
constexpr int kRunningMaskRow = 160;
// The 64 air cells end at slot 131, column 6 of row 320; their four masks follow from column 12 to
// 35, just before the first marker.
constexpr int kAirMaskColumn = 12, kAirMaskRow = 320;
constexpr int kMarkerFirstColumn = 36, kMarkerRowTop = 320, kMarkerLastColumn = 76;
constexpr int kMarkerMaskColumn = 20, kMarkerMaskRow = 352;
constexpr int kItemStride = 16, kItemMaskOffset = 8;
constexpr int kGoalTopColumn = 0, kGoalLineColumn = 4, kGoalSheetRow = 312, kGoalMaskOffset = 2;
constexpr int kGroundTileBytes = 8;
constexpr int kTrackBodyColumn = 2;
// Masks are read from this one plane of the sheet and then applied to all four planes of the
// frame.
constexpr int kMaskPlane = 2;

// The two hundreds digits of the card's distance ("1600" gives 16).
constexpr Field kDistanceHundreds{"distanceHundreds", race_card::distance.offset, 2, FieldKind::Digits, "%02d"};

bool anyOf(int key, std::initializer_list<int> keys) {
    for (int k : keys)
        if (key == k) return true;
    return false;
}

// Copies a rectangle of the planes into consecutive rows of bytes per plane.
void grab(const Planes& from, int column, int row, int bytes, int rows, uint8_t* const to[4]) {
    // Nothing is clipped here: the rectangle must lie wholly on the 80-column planes.
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < rows; ++r)
            std::memcpy(to[p] + r * bytes, from.plane[p] + (row + r) * kViewColumns + column, bytes);
}
void grabMask(const Planes& from, int column, int row, int bytes, int rows, uint8_t* to) {
    for (int r = 0; r < rows; ++r)
        std::memcpy(to + r * bytes, from.plane[kMaskPlane] + (row + r) * kViewColumns + column, bytes);
}

template <size_t N>
Sprite makeSprite(int bytes, int rows, uint8_t (&planes)[4][N], const uint8_t* mask) {
    // The sprite points into the arrays it is given and copies nothing. A RaceView copied
    // elsewhere would therefore hold sprites that still point into the first; the replay puts its
    // saved bytes back at the same address, where the pointers hold.
    Sprite s;
    s.bytes = static_cast<int16_t>(bytes);
    s.rows = static_cast<int16_t>(rows);
    for (int p = 0; p < 4; ++p) s.plane[p] = planes[p];
    s.mask = mask;
    return s;
}

template <size_t N>
void grabSprite4(const Planes& from, int column, int row, int bytes, int rows, uint8_t (&planes)[4][N]) {
    uint8_t* to[4] = {planes[0], planes[1], planes[2], planes[3]};
    grab(from, column, row, bytes, rows, to);
}

void cutBackground(RaceView& v, const Planes& screen) {
    // The ground tile of the race's surface and going, tiled across rows 50..399.
    int tile = groundTileColumn(v.surface, v.going);
    // The tile is copied aside first, because the tiling below writes over the very columns it
    // came from.
    static uint8_t ground[4][(kViewRows - kGrassTop) * kGroundTileBytes];
    uint8_t* g[4] = {ground[0], ground[1], ground[2], ground[3]};
    grab(screen, tile, kGrassTop, kGroundTileBytes, kViewRows - kGrassTop, g);
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < kViewRows - kGrassTop; ++r)
            for (int x = 0; x < kViewColumns; x += kGroundTileBytes)
                std::memcpy(screen.plane[p] + (kGrassTop + r) * kViewColumns + x, ground[p] + r * kGroundTileBytes,
                            kGroundTileBytes);
    // The strips are cut after the tiling, so those that lie in the tiled rows carry the chosen
    // ground across their whole width.
    uint8_t* sky[4] = {v.sky[0], v.sky[1], v.sky[2], v.sky[3]};
    grab(screen, 0, kSkyTop, kViewColumns, kSkyRows, sky);
    uint8_t* grass[4] = {v.grass[0], v.grass[1], v.grass[2], v.grass[3]};
    grab(screen, 0, kGrassTop, kViewColumns, kGrassRows, grass);
    // The track keeps a single byte per row and plane; fillRows repeats it across the frame.
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < kTrackRows; ++r)
            v.trackBody[p][r] = screen.plane[p][(kTrackTop + r) * kViewColumns + kTrackBodyColumn];
    uint8_t* bottom[4] = {v.bottom[0], v.bottom[1], v.bottom[2], v.bottom[3]};
    grab(screen, 0, kBottomTop, kViewColumns, kBottomRows, bottom);
}

void drawStillBackground(const Planes& to) { drawViewBackground(to, 0, 0); }

void cutItems(RaceView& v, const Planes& screen) {
    for (int i = 0; i < kItems; ++i) {
        // Each item takes 16 columns, 8 of picture and then 8 of mask: item 3 has its picture at
        // column 48 and its mask at 56.
        int column = kItemStride * i;
        uint8_t* to[4] = {v.itemBytes[i][0], v.itemBytes[i][1], v.itemBytes[i][2], v.itemBytes[i][3]};
        grab(screen, column, 0, kItemBytes, kItemRows, to);
        grabMask(screen, column + kItemMaskOffset, 0, kItemBytes, kItemRows, v.itemMasks[i]);
        v.item[i] = makeSprite(kItemBytes, kItemRows, v.itemBytes[i], v.itemMasks[i]);
    }
    grabSprite4(screen, kGoalTopColumn, kGoalSheetRow, kGoalBytes, kGoalTopRows, v.goalTopBytes);
    grabMask(screen, kGoalTopColumn + kGoalMaskOffset, kGoalSheetRow, kGoalBytes, kGoalTopRows, v.goalTopMask);
    v.goalTop = makeSprite(kGoalBytes, kGoalTopRows, v.goalTopBytes, v.goalTopMask);
    // The goal line is 80 rows, its mask as tall as its picture.
    grabSprite4(screen, kGoalLineColumn, kGoalSheetRow, kGoalBytes, kGoalLineRows, v.goalLineBytes);
    grabMask(screen, kGoalLineColumn + kGoalMaskOffset, kGoalSheetRow, kGoalBytes, kGoalLineRows, v.goalLineMask);
    v.goalLine = makeSprite(kGoalBytes, kGoalLineRows, v.goalLineBytes, v.goalLineMask);
}

void cellPlace(int slot, int& column, int& row) {
    // Thirteen cells to a sheet row: slot 27 is the second cell of the third row, at column 6, row
    // 64.
    column = (slot % kCellsPerSheetRow) * kCellBytes;
    row = (slot / kCellsPerSheetRow) * kCellRows;
}

void cutRunners(RaceView& v, const Planes& screen) {
    // The four running masks: the standing shape and three gallop shapes.
    grabMask(screen, kStandingMaskColumn, kStandingMaskRow, kCellBytes, kCellRows, v.runningMasks[0]);
    for (int t = 1; t < 4; ++t)
        grabMask(screen, kCellBytes * (t - 1), kRunningMaskRow, kCellBytes, kCellRows, v.runningMasks[t]);
    for (int step = 0; step < 4; ++step)
        grabMask(screen, kAirMaskColumn + kCellBytes * step, kAirMaskRow, kCellBytes, kCellRows, v.airMasks[step]);
    // Cell k belongs to horse k / 4 at step k % 4. An air cell's mask follows from the step alone,
    // while a running cell's comes from the table.
    for (int k = 0; k < 64; ++k) {
        int column, row;
        cellPlace(k, column, row);
        uint8_t* to[4] = {v.runningBytes[k][0], v.runningBytes[k][1], v.runningBytes[k][2], v.runningBytes[k][3]};
        grab(screen, column, row, kCellBytes, kCellRows, to);
        v.running[k] = makeSprite(kCellBytes, kCellRows, v.runningBytes[k], v.runningMasks[kRunningMaskTable[k]]);
        cellPlace(kAirFirstSlot + k, column, row);
        uint8_t* air[4] = {v.airBytes[k][0], v.airBytes[k][1], v.airBytes[k][2], v.airBytes[k][3]};
        grab(screen, column, row, kCellBytes, kCellRows, air);
        v.air[k] = makeSprite(kCellBytes, kCellRows, v.airBytes[k], v.airMasks[k % 4]);
    }
    grabMask(screen, kMarkerMaskColumn, kMarkerMaskRow, kMarkerBytes, kMarkerRows, v.markerMask);
    int column = kMarkerFirstColumn, row = kMarkerRowTop;
    for (int n = 0; n < kMarkers; ++n) {
        uint8_t* to[4] = {v.markerBytes[n][0], v.markerBytes[n][1], v.markerBytes[n][2], v.markerBytes[n][3]};
        grab(screen, column, row, kMarkerBytes, kMarkerRows, to);
        v.marker[n] = makeSprite(kMarkerBytes, kMarkerRows, v.markerBytes[n], v.markerMask);
        column += kMarkerBytes;
        // The first row holds eleven markers, columns 36 to 76; the rest go on from column 0 of
        // the row below. All share one mask.
        if (column > kMarkerLastColumn) {
            column = 0;
            row += kMarkerRows;
        }
    }
}

// The glyph's sixteen pixels of a row, the left byte first.
uint16_t glyphRow(const uint8_t glyph[32], int r) {
    return static_cast<uint16_t>(glyph[2 * r] << 8 | glyph[2 * r + 1]);
}

// Sets (colour 15) or clears (colour 0) the pixels of bits (bit 23 the
// leftmost) in three bytes from column, clipped.
void writeBits(const Planes& to, int column, int row, uint32_t bits, bool set) {
    if (row < 0 || row >= kViewRows) return;
    for (int b = 0; b < 3; ++b) {
        int c = column + b;
        if (c < 0 || c >= kViewColumns) continue;
        // Byte b takes its eight bits from the top down: 0x7F0000 touches the first byte only, and
        // the two empty ones are skipped.
        uint8_t mask = static_cast<uint8_t>(bits >> (16 - 8 * b));
        if (!mask) continue;
        // Writing the same bits in all four planes is what gives colour 15 or 0.
        for (int p = 0; p < 4; ++p) {
            uint8_t& byte = to.plane[p][row * kViewColumns + c];
            byte = set ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
        }
    }
}

}  // namespace

RaceView& raceView() {
    // Made at the first call and kept at one address for the whole program, which the sprites'
    // pointers into it rely on.
    static RaceView* view = new RaceView;
    return *view;
}

// These are exactly the keys that runnerSheetFor turns into something other than horses; a key
// added to one list belongs in the other as well.
const char* backgroundSheetFor(int key) {
    return anyOf(key, {'0', 'K', 'M', 'O', 'Y', 'k', 'm', 'o', 'y', 0xA6, 0xC9, 0xD3, 0xD7, 0xDC, 0xDD}) ? "BABA"
                                                                                                         : "BABA2";
}

RunnerSheet runnerSheetFor(int key) {
    if (anyOf(key, {'0', 0xA6, 0xDC})) return RunnerSheet::Cats;
    if (anyOf(key, {'K', 'k', 0xC9})) return RunnerSheet::Ninjas;
    if (anyOf(key, {'M', 'm', 0xD3})) return RunnerSheet::Mummies;
    if (anyOf(key, {'O', 'o', 0xD7})) return RunnerSheet::Moles;
    if (anyOf(key, {'Y', 'y', 0xDD})) return RunnerSheet::Bikers;
    return RunnerSheet::Horses;
}

const char* runnerSheetName(RunnerSheet sheet) {
    // Horses leaves the switch for the last return, which also serves a value outside the
    // enumeration.
    switch (sheet) {
        case RunnerSheet::Cats: return "NYAKE";
        case RunnerSheet::Ninjas: return "KAGENIN";
        case RunnerSheet::Mummies: return "MIIRA";
        case RunnerSheet::Moles: return "MOGURA";
        case RunnerSheet::Bikers: return "YANK";
        case RunnerSheet::Horses: break;
    }
    return "UMA";
}

// Tiles stand 9 columns apart, four goings to a surface: dirt at going 2 is 18 + 36 = column 54.
// The highest, 63, still leaves room for the 8 bytes of a tile.
int groundTileColumn(int surface, int going) { return going * 9 + surface * 36; }

const char* raceMusicFor(int key, bool jumpRace) {
    if (anyOf(key, {'0', 'K', 'O', 'k', 'o', 0xA6, 0xC9, 0xD7, 0xDC})) return "KEIBA.MD";
    // Tested before the keys below, so a jump race keeps this tune even with the mummies or the
    // bikers.
    if (jumpRace) return "KEIBA.MD";
    if (anyOf(key, {'M', 'm', 0xD3})) return "MUMY.MD";
    if (anyOf(key, {'Y', 'y', 0xDD})) return "MURI.MD";
    return "KEIBA2.MD";
}

const char* chooseRaceMusic() {
    RaceView& v = raceView();
    // Without a key stored in the view, the keyboard is read at this moment.
    int key = v.viewingKey != kKeyNone ? v.viewingKey : readKey();
    return raceMusicFor(key, v.jumpRace != 0);
}

// Worked out anew at each call, because the display's origin offset is part of the addresses.
Planes screenPlanes() {
    auto& vm = plat::video();
    size_t origin = display().originOffset;
    return Planes{{vm.plane[0] + origin, vm.plane[1] + origin, vm.plane[2] + origin, vm.plane[3] + origin}};
}

int prepareRaceView(int course) {
    GameState& g = game();
    // A next slot of 5 gives card 3. Slots 0 and 1 come out negative and wrap to the last race of
    // the day.
    int cardIndex = g.nextRaceSlot - 2;
    if (cardIndex < 0) cardIndex = kRacesPerDay - 1;
    char card[kRaceCardSize];
    if (!readRaceCard(course, cardIndex, card)) return -1;
    char today[8];
    std::snprintf(today, sizeof today, "%02d%02d", g.month % 100, g.day % 100);
    // One comparison of four bytes covers month and day, so the card must hold them side by side.
    // A card of another date is refused before the view or the run is touched.
    if (std::memcmp(fieldAt(card, race_card::month), today, 4) != 0) return -1;
    prepareRaceViewFromCard(course, card);
    return 0;
}

void prepareRaceViewFromCard(int course, const char* card, int viewingKey) {
    RaceView& v = raceView();
    RaceRun& run = raceRun();
    GameState& g = game();
    v.course = course;
    std::memcpy(v.card, card, kRaceCardSize);

    // The replay writes its recorded bonuses over these once the view is prepared, so they must
    // not be computed again after that.
    computeRunnerBonuses(run, card);
    for (int h = 0; h < kHorses; ++h) {
        const char* entry = fieldAt(card, race_card::runner, h);
        // A runner is the player's when its bracket is filled in and its trainer number is 0000.
        v.playersRunner[h] =
            !fieldBlank(entry, runner_entry::bracket) && fieldBytes(entry, runner_entry::trainerNo) == "0000";
    }

    int track = static_cast<int>(fieldNumber(card, race_card::track));
    int raceType = static_cast<int>(fieldNumber(card, race_card::raceType));
    v.distance100 = static_cast<int>(fieldNumber(card, kDistanceHundreds));
    v.surface = dirtTrack(track) ? 1 : 0;
    // A course outside the table counts as going 0. Surface and going must be settled before
    // cutBackground, which picks its tile by them.
    int going = course >= 0 && course < kCourseCount ? (v.surface ? g.dirtGoing[course] : g.turfGoing[course]) : 0;
    v.going = going < 0 || going > 3 ? 0 : going;  // not drawn yet: firm
    // Either the track or the race type is enough to make it a jump race.
    v.jumpRace = jumpTrack(track) || jumpRaceType(raceType) ? 1 : 0;
    run.distance100 = v.distance100;
    run.jumpRace = v.jumpRace;

    Planes screen = screenPlanes();
    fillBox(0, 0, 639, 399, kFace);
    // The replay hands in the recorded key, so the keyboard is left unread and the same sheets are
    // chosen again.
    v.viewingKey = viewingKey == kReadViewingKey ? readKey() : viewingKey;

    drawPictureFile(backgroundSheetFor(v.viewingKey), 0, 0, 1);
    // Must come before the first still background, which is drawn from the strips cut here.
    cutBackground(v, screen);
    drawStillBackground(screen);

    drawPictureFile("ITEM", 0, 0, 1);
    cutItems(v, screen);

    v.sheet = runnerSheetFor(v.viewingKey);
    long length = drawPictureFile(runnerSheetName(v.sheet), 0, 0, 1);
    PictureHeader header;
    // The palette comes from the runners' sheet, read from the picture buffer before another file
    // is drawn. If the sheet or its header cannot be read, the current palette is kept.
    if (length > 0 && readPictureHeader(pictureBuffer(), static_cast<size_t>(length), header))
        std::memcpy(v.palette.rgb, header.palette, sizeof v.palette.rgb);
    else v.palette = picturePalette();
    cutRunners(v, screen);

    drawStillBackground(screen);
    v.jumpHeight[0] = 4, v.jumpHeight[1] = 8, v.jumpHeight[2] = 4;
    // Puts every horse back at the start, upright and on the ground, one lane below the other. The
    // lower lanes are drawn later and so lie in front.
    for (int h = 0; h < kHorses; ++h) {
        Runner& r = run.horse[h];
        r.col = kStartColumn;
        r.lane = static_cast<int16_t>(kFirstLane + kLaneRows * h);
        r.jumping = 0;
        r.jumpStep = 0;
        r.mishap = 0;
        putMasked(screen, r.col, r.lane, v.running[h * kRunningSteps + kStandingStep]);
    }
    putMasked(screen, kGateColumn, kGateRow, v.item[kClosedGate]);

    picturePalette() = v.palette;
    applyPicturePalette(g.paletteMode, g.greyPalette == 1);
}

// ---- composing ----

namespace {

// Goes through memcpy because sprite rows start at any byte, where a direct 64-bit read might be
// misaligned.
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// One row of a sprite over the frame: each byte kept where the mask's bits
// are set, the picture's bits put in; eight and four bytes at a time.
inline void maskRow(uint8_t* to, const uint8_t* mask, const uint8_t* picture, int n) {
    int b = 0;
    for (; b + 8 <= n; b += 8) store64(to + b, (load64(to + b) & load64(mask + b)) | load64(picture + b));
    // One test is enough, as fewer than eight bytes remain. A horse's 6 bytes go as one group of
    // four and two single bytes.
    if (b + 4 <= n) {
        store32(to + b, (load32(to + b) & load32(mask + b)) | load32(picture + b));
        b += 4;
    }
    for (; b < n; ++b) to[b] = static_cast<uint8_t>((to[b] & mask[b]) | picture[b]);
}

}  // namespace

void putMasked(const Planes& to, int column, int row, const Sprite& s) {
    if (!s.mask) return;
    // The sprite's columns and rows that lie on the frame.
    const int first = column < 0 ? -column : 0;
    // Clipped to the part on the frame: a 6-byte horse at column 76 has first 0 and last 4, so
    // four bytes of each row are drawn. At column -2 it starts from its third byte.
    const int last = column + s.bytes > kViewColumns ? kViewColumns - column : s.bytes;
    const int top = row < 0 ? -row : 0;
    const int bottom = row + s.rows > kViewRows ? kViewRows - row : s.rows;
    if (first >= last || top >= bottom) return;
    const int n = last - first;
    // Takes the row routine as a parameter, so that each common width hands maskRow a constant
    // length.
    const auto planes = [&](auto row8) {
        const long frameAt = (row + top) * kViewColumns + column + first, spriteAt = top * s.bytes + first;
        uint8_t* f0 = to.plane[0] + frameAt;
        uint8_t* f1 = to.plane[1] + frameAt;
        uint8_t* f2 = to.plane[2] + frameAt;
        uint8_t* f3 = to.plane[3] + frameAt;
        const uint8_t *q0 = s.plane[0] + spriteAt, *q1 = s.plane[1] + spriteAt, *q2 = s.plane[2] + spriteAt,
                      *q3 = s.plane[3] + spriteAt;
        const uint8_t* mask = s.mask + spriteAt;
        // The sprite advances by its full width even when clipped, so the skipped columns stay
        // skipped on each row.
        for (long r = 0, at = 0, from = 0; r < bottom - top; ++r, at += kViewColumns, from += s.bytes) {
            row8(f0 + at, mask + from, q0 + from);
            row8(f1 + at, mask + from, q1 + from);
            row8(f2 + at, mask + from, q2 + from);
            row8(f3 + at, mask + from, q3 + from);
        }
    };
    // The sheets' widths, whole: the horses 6 bytes, the markers 4, the
    // items 8, the goal 2.
    switch (n) {
        case 8: planes([](uint8_t* f, const uint8_t* m, const uint8_t* q) { maskRow(f, m, q, 8); }); break;
        case 6: planes([](uint8_t* f, const uint8_t* m, const uint8_t* q) { maskRow(f, m, q, 6); }); break;
        case 4: planes([](uint8_t* f, const uint8_t* m, const uint8_t* q) { maskRow(f, m, q, 4); }); break;
        case 2: planes([](uint8_t* f, const uint8_t* m, const uint8_t* q) { maskRow(f, m, q, 2); }); break;
        // Other clipped widths end here. A clipped sprite may also match a case above, with the
        // same result, since only the byte count matters.
        default: planes([n](uint8_t* f, const uint8_t* m, const uint8_t* q) { maskRow(f, m, q, n); });
    }
}
void putOpaque(const Planes& to, int column, int row, const uint8_t* const plane[4], int bytes, int rows) {
    int first = column < 0 ? -column : 0;
    int last = column + bytes > kViewColumns ? kViewColumns - column : bytes;
    if (first >= last) return;
    for (int r = 0; r < rows; ++r) {
        int y = row + r;
        if (y < 0 || y >= kViewRows) continue;
        // The same offset is added on both sides, so the bytes cut off at the left edge are
        // skipped in the source too.
        for (int p = 0; p < 4; ++p)
            std::memcpy(to.plane[p] + y * kViewColumns + column + first, plane[p] + r * bytes + first,
                        static_cast<size_t>(last - first));
    }
}

void fillRows(const Planes& to, int firstRow, int lastRow, const uint8_t* const body[4]) {
    if (firstRow < 0) firstRow = 0;
    if (lastRow >= kViewRows) lastRow = kViewRows - 1;
    if (firstRow > lastRow) return;
    // The rows filled once, kept while the body's bytes stay the same: each
    // frame then copies them in one block per plane.
    static uint8_t filled[4][kViewRows * kViewColumns];
    // The body bytes the stored rows were made from; a new view with other ground differs here and
    // forces a refill.
    static uint8_t filledFrom[4][kViewRows];
    static int filledFirst = -1, filledLast = -1;
    const size_t count = static_cast<size_t>(lastRow - firstRow + 1);
    bool same = filledFirst == firstRow && filledLast == lastRow;
    // Body index 0 stands for row kTrackTop, so the rows asked for must lie within the track.
    for (int p = 0; same && p < 4; ++p) same = std::memcmp(filledFrom[p], body[p] + (firstRow - kTrackTop), count) == 0;
    if (!same) {
        for (int p = 0; p < 4; ++p) {
            std::memcpy(filledFrom[p], body[p] + (firstRow - kTrackTop), count);
            // Rows are stored from the start of the buffer, not at their own height, which lets
            // the copy below take them in one block.
            for (int y = firstRow; y <= lastRow; ++y)
                std::memset(filled[p] + (y - firstRow) * kViewColumns, body[p][y - kTrackTop], kViewColumns);
        }
        filledFirst = firstRow, filledLast = lastRow;
    }
    for (int p = 0; p < 4; ++p) std::memcpy(to.plane[p] + firstRow * kViewColumns, filled[p], count * kViewColumns);
}

// Each strip is as wide as the frame and is laid twice when shifted: with s = 30 the first copy
// fills columns 30 to 79 and the second, at -50, fills 0 to 29. Both shifts must stay within
// 0..79. Grass and bottom share g, so they move together.
void drawViewBackground(const Planes& to, int s, int g) {
    RaceView& v = raceView();
    const uint8_t* body[4] = {v.trackBody[0], v.trackBody[1], v.trackBody[2], v.trackBody[3]};
    fillRows(to, kTrackTop, kTrackBottom, body);
    const uint8_t* sky[4] = {v.sky[0], v.sky[1], v.sky[2], v.sky[3]};
    const uint8_t* grass[4] = {v.grass[0], v.grass[1], v.grass[2], v.grass[3]};
    const uint8_t* bottom[4] = {v.bottom[0], v.bottom[1], v.bottom[2], v.bottom[3]};
    putOpaque(to, s, kSkyTop, sky, kViewColumns, kSkyRows);
    if (s != 0) putOpaque(to, s - kViewColumns, kSkyTop, sky, kViewColumns, kSkyRows);
    putOpaque(to, g, kGrassTop, grass, kViewColumns, kGrassRows);
    if (g != 0) putOpaque(to, g - kViewColumns, kGrassTop, grass, kViewColumns, kGrassRows);
    putOpaque(to, g, kBottomTop, bottom, kViewColumns, kBottomRows);
    if (g != 0) putOpaque(to, g - kViewColumns, kBottomTop, bottom, kViewColumns, kBottomRows);
}

void drawNumber(const Planes& to, int horse) {
    const Runner& r = raceRun().horse[horse];
    int column = r.col + 2;
    if (column < 0 || column > kViewColumns - 2) return;
    // The numbers normally share one row at the horses' columns; debug mode K puts each one lane
    // above its horse.
    int row = game().debugMode == 'K' ? r.lane - kLaneRows : kNumberRow;
    uint8_t glyph[32] = {};
    readGlyph(static_cast<uint16_t>(kGlyphHorseNumber + horse), glyph);
    // The number's pixels cleared first; then its light edge, one row up and
    // one pixel left, set over them.
    for (int y = 0; y < 16; ++y) writeBits(to, column, row + y, static_cast<uint32_t>(glyphRow(glyph, y)) << 8, false);
    // Starting a byte further left and shifting by one puts the glyph's first pixel in the last
    // bit of that byte, one pixel left of the cleared shape.
    for (int y = 0; y < 16; ++y)
        writeBits(to, column - 1, row + y - 1, static_cast<uint32_t>(glyphRow(glyph, y)) << 1, true);
}

void drawOwnersMark(const Planes& to, int horse, int row) {
    if (horse < 0 || horse >= kHorses || !raceView().playersRunner[horse]) return;
    // A pointer seven pixels wide and four high, its tip three rows above
    // the cell, between the cell's first and second bytes where the cap is.
    static constexpr uint32_t kShape[4] = {0x7F0000, 0x3E0000, 0x1C0000, 0x080000};
    const int column = raceRun().horse[horse].col + 1;
    // The shape fills rows row - 7 to row - 4; its outline reaches one row further each way.
    const int top = row - 7;
    for (int y = -1; y <= 4; ++y) {
        uint32_t outline = 0;
        // The outline is the shape spread by one pixel in every direction, diagonals included:
        // below the tip, 0x080000 becomes 0x1C0000. It is cleared before the shape is set, which
        // leaves a dark rim around the mark.
        for (int dy = -1; dy <= 1; ++dy) {
            const int k = y + dy;
            if (k < 0 || k > 3) continue;
            outline |= kShape[k] | kShape[k] << 1 | kShape[k] >> 1;
        }
        writeBits(to, column, top + y, outline, false);
    }
    for (int y = 0; y < 4; ++y) writeBits(to, column, top + y, kShape[y], true);
}

// ---- the frame buffers ----

PagingBuffers& pagingBuffers() {
    static PagingBuffers buffers;
    return buffers;
}

Planes framePlanes() {
    // The pointers are copied as they stand, so planes taken before an allocation or after a
    // release are of no use.
    PagingBuffers& b = pagingBuffers();
    return Planes{{b.plane[0], b.plane[1], b.plane[2], b.plane[3]}};
}

int allocatePagingBuffers() {
    PagingBuffers& b = pagingBuffers();
    for (int i = 0; i < 4; ++i) {
        // A plane already held is kept with its contents; only new ones are zeroed.
        if (b.plane[i]) continue;
        b.plane[i] = new (std::nothrow) uint8_t[kPlaneBufferBytes];
        if (!b.plane[i]) {
            // A failure gives back all the planes, earlier ones included, so the caller has
            // nothing to free. The index returned, 0 to 3, names the plane that failed.
            releasePagingBuffers();
            return i;
        }
        std::memset(b.plane[i], 0, kPlaneBufferBytes);
    }
    return -1;
}

void releasePagingBuffers() {
    for (auto*& plane : pagingBuffers().plane) {
        delete[] plane;
        // Nulled so that a second release does nothing and the next allocation sees the plane as
        // missing.
        plane = nullptr;
    }
}

void presentFrame() {
    // Sixteen rows of 80 bytes. The last chunk is copied whole as well, so kPlaneBufferBytes must
    // be a multiple of this.
    constexpr int kChunk = 1280;
    // The wait comes before the copy, so the finished frame is held back for the pause and then
    // put up in one go.
    music::musicPause(game().clockCalibration);
    Planes screen = screenPlanes();
    PagingBuffers& b = pagingBuffers();
    for (int p = 0; p < 4; ++p)
        for (int at = 0; at < kPlaneBufferBytes; at += kChunk)
            std::memcpy(screen.plane[p] + at, b.plane[p] + at, kChunk);
}
