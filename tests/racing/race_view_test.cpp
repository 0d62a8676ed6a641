// The race view and whole races run headless in-process: the sheets chosen
// by the viewing key, the clipping of every buffer write, races from a card
// to the last place, and golden frames of a flat and a jump race.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "data/list_file.h"
#include "data/result_rows.h"
#include "display/text.h"
#include "racing/race_run.h"
#include "racing/race_view.h"
#include "racing/result_table.h"
#include "tests/racing/race_fixture.h"

using namespace race_fixture;

// Calls the race view's drawing and race functions directly and reads back plane bytes, run state
// and result rows. The drawing tests write into guarded buffers, so a write past the last row is
// found. Tests of a race copy the sheets, prepare a card and then run the race, in that order,
// because raceView() and raceRun() are filled by the preparation. A seed set before the
// preparation makes a race repeat, which the golden frames rely on. Frame observers look into a
// running race and leave what they saw in file-level variables.
TEST(ViewingKey, ChoosesSheetsAndMusic) {
    struct Case {
        int key;
        const char *background, *runners, *flatMusic, *jumpMusic;
    } cases[] = {
        {0, "BABA2", "UMA", "KEIBA2.MD", "KEIBA.MD"},      {'K', "BABA", "KAGENIN", "KEIBA.MD", "KEIBA.MD"},
        {0xC9, "BABA", "KAGENIN", "KEIBA.MD", "KEIBA.MD"}, {'y', "BABA", "YANK", "MURI.MD", "KEIBA.MD"},
        {0xDD, "BABA", "YANK", "MURI.MD", "KEIBA.MD"},     {'M', "BABA", "MIIRA", "MUMY.MD", "KEIBA.MD"},
        {'0', "BABA", "NYAKE", "KEIBA.MD", "KEIBA.MD"},    {0xDC, "BABA", "NYAKE", "KEIBA.MD", "KEIBA.MD"},
        {'o', "BABA", "MOGURA", "KEIBA.MD", "KEIBA.MD"},   {'a', "BABA2", "UMA", "KEIBA2.MD", "KEIBA.MD"},
        {13, "BABA2", "UMA", "KEIBA2.MD", "KEIBA.MD"},
    };
    // The rows for 'a' and 13 repeat the row for 0: a key without sheets of its own falls back to
    // the horses. The last argument of raceMusicFor marks a jump race, and there the key changes
    // nothing.
    for (const auto& c : cases) {
        EXPECT_STREQ(backgroundSheetFor(c.key), c.background) << c.key;
        EXPECT_STREQ(runnerSheetName(runnerSheetFor(c.key)), c.runners) << c.key;
        EXPECT_STREQ(raceMusicFor(c.key, false), c.flatMusic) << c.key;
        EXPECT_STREQ(raceMusicFor(c.key, true), c.jumpMusic) << c.key;
    }
}

TEST(Ground, TileBySurfaceAndGoing) {
    // A column is eight pixels wide, so column 63 starts at pixel 504. The three values fit nine
    // columns per going and four goings per surface: (1 * 4 + 3) * 9 = 63 and (0 * 4 + 2) * 9 =
    // 18.
    EXPECT_EQ(8 * groundTileColumn(1, 3), 504);  // dirt, 不良
    EXPECT_EQ(groundTileColumn(0, 0), 0);        // turf, 良
    EXPECT_EQ(8 * groundTileColumn(0, 2), 144);
}

namespace {

// Frame buffers with a guard after each plane, to see writes past row 399.
struct GuardedPlanes {
    // Four further rows, so that a write running over the end lands in memory the test owns and
    // can be found there.
    static constexpr int kGuard = 4 * kViewColumns;
    std::vector<uint8_t> bytes[4];
    GuardedPlanes() {
        // 0x5A differs from both 0xFF and 0x00, the bytes these tests draw, so an untouched byte
        // can be told from a written one in the plane as well as in the guard.
        for (auto& b : bytes) b.assign(kPlaneBufferBytes + kGuard, 0x5A);
    }
    // The result points into the vectors: it holds while this object lives and none of them is
    // resized.
    Planes planes() { return Planes{{bytes[0].data(), bytes[1].data(), bytes[2].data(), bytes[3].data()}}; }
    bool guardIntact() const {
        for (const auto& b : bytes)
            for (int i = kPlaneBufferBytes; i < kPlaneBufferBytes + kGuard; ++i)
                if (b[i] != 0x5A) return false;
        return true;
    }
    uint8_t at(int p, int row, int column) const { return bytes[p][row * kViewColumns + column]; }
};

// A solid sprite: every plane byte 0xFF, mask 0 (nothing shows through).
struct SolidSprite {
    std::vector<uint8_t> plane, mask;
    Sprite sprite;
    SolidSprite(int bytes, int rows) : plane(bytes * rows, 0xFF), mask(bytes * rows, 0) {
        sprite.bytes = static_cast<int16_t>(bytes);
        sprite.rows = static_cast<int16_t>(rows);
        // The four planes share one array, and the sprite keeps bare pointers into this object's
        // vectors, so the object must outlive every draw that uses the sprite.
        for (auto& p : sprite.plane) p = plane.data();
        sprite.mask = mask.data();
    }
};

}  // namespace

TEST(Compose, WritesAreClippedToTheColumnsAndRows) {
    GuardedPlanes g;
    SolidSprite horse(kCellBytes, kCellRows);
    putMasked(g.planes(), 77, 100, horse.sprite);  // a horse at column 77 is cut at the right edge
    for (int c = 77; c < 80; ++c) EXPECT_EQ(g.at(0, 100, c), 0xFF);
    EXPECT_EQ(g.at(0, 101, 0), 0x5A);  // nothing wrapped into the next row
    EXPECT_EQ(g.at(3, 100, 76), 0x5A);
    // Three bytes fall off the left edge, and the fourth lands in column 0. Unclipped, they would
    // end up in columns 77 to 79 of row 199, which is why column 79 of that row is checked.
    putMasked(g.planes(), -3, 200, horse.sprite);
    EXPECT_EQ(g.at(0, 200, 2), 0xFF);
    EXPECT_EQ(g.at(0, 199, 79), 0x5A);  // nor into the row before

    SolidSprite goalLine(kGoalBytes, kGoalLineRows);
    // At its regular row the line must still reach row 399. Started at row 390 below, it has ten
    // rows left and the rest must be dropped, not written to the guard.
    putMasked(g.planes(), 40, kGoalLineRow, goalLine.sprite);
    EXPECT_EQ(g.at(1, 399, 40), 0xFF);
    EXPECT_TRUE(g.guardIntact());
    putMasked(g.planes(), 40, 390, goalLine.sprite);
    // The corner case: one column and five rows remain, so both limits apply to the same sprite.
    putMasked(g.planes(), 79, 395, horse.sprite);
    EXPECT_TRUE(g.guardIntact());

    const uint8_t* sky[4] = {horse.plane.data(), horse.plane.data(), horse.plane.data(), horse.plane.data()};
    putOpaque(g.planes(), 78, 395, sky, kCellBytes, kCellRows);
    putOpaque(g.planes(), -70, 0, sky, kCellBytes, kCellRows);  // wholly off the left edge
    EXPECT_TRUE(g.guardIntact());
    // Nothing earlier in this test drew at row 0, so a changed byte here could come only from the
    // sprite placed at column -70.
    EXPECT_EQ(g.at(2, 0, 0), 0x5A);
}

class RaceRunTest : public RaceViewTest {};

TEST_F(RaceRunTest, NumbersRideRow360AndStopAtColumn78) {
    copySheets();
    prepare(raceCard());
    GuardedPlanes g;
    // Only the plane is set to 0xFF, up to kPlaneBufferBytes. The guard keeps its 0x5A, or
    // guardIntact() would fail at the end.
    for (auto& b : g.bytes) std::fill(b.begin(), b.begin() + kPlaneBufferBytes, 0xFF);
    RaceRun& run = raceRun();
    // A number stands two columns right of its horse and is two columns wide: 76 + 2 = 78 is the
    // last start that fits whole.
    run.horse[0].col = 76;  // number at byte columns 78 and 79
    drawNumber(g.planes(), 0);
    int dark = 0;
    // Dark pixels clear their bit in plane 0, so a byte that is no longer 0xFF shows that part of
    // the number was drawn.
    for (int r = kNumberRow; r < kNumberRow + 16; ++r)
        for (int c = 78; c < 80; ++c) dark += g.at(0, r, c) != 0xFF;
    EXPECT_GT(dark, 0);
    for (auto& b : g.bytes) std::fill(b.begin(), b.begin() + kPlaneBufferBytes, 0xFF);
    run.horse[0].col = 77;  // its number would pass column 79: not drawn
    drawNumber(g.planes(), 0);
    for (int r = 0; r < kViewRows; ++r)
        for (int c = 0; c < kViewColumns; ++c) ASSERT_EQ(g.at(0, r, c), 0xFF) << r << ", " << c;
    EXPECT_TRUE(g.guardIntact());

    game().debugMode = 'K';  // above the lane instead
    run.horse[2].col = 10;
    drawNumber(g.planes(), 2);
    int above = 0;
    // In this mode the number takes the sixteen rows that end just above the lane; column 12 is
    // again the horse's column 10 plus two.
    for (int r = run.horse[2].lane - 16; r < run.horse[2].lane; ++r) above += g.at(0, r, 12) != 0xFF;
    EXPECT_GT(above, 0);
    game().debugMode = 'S';
}

// The number's pixels are cleared (colour 0), then its light edge (colour 15),
// one row up and one pixel left, is set over them: where the two meet, the
// edge shows.
TEST_F(RaceRunTest, TheNumbersLightEdgeLiesOverItsDarkPixels) {
    copySheets();
    prepare(raceCard());
    GuardedPlanes g;
    // Plane 0 full and the others empty make the background colour 1, which differs from the
    // number's 0 and the edge's 15.
    for (int p = 0; p < 4; ++p)
        std::fill(g.bytes[p].begin(), g.bytes[p].begin() + kPlaneBufferBytes, p == 0 ? 0xFF : 0);
    RaceRun& run = raceRun();
    run.horse[4].col = 20;
    drawNumber(g.planes(), 4);
    uint8_t glyph[32] = {};
    readGlyph(static_cast<uint16_t>(kGlyphHorseNumber + 4), glyph);
    // A glyph row is two bytes with the leftmost pixel in the high bit: x = 9, y = 3 is byte 7,
    // bit 6. The range test comes first because the loops below also ask for -1 and 16, which lie
    // outside the array.
    auto set = [&](int x, int y) {  // pixel x, y of the glyph, 0 outside it
        return x >= 0 && x < 16 && y >= 0 && y < 16 && (glyph[2 * y + x / 8] >> (7 - x % 8) & 1);
    };
    int overlaps = 0;
    const int left = 8 * (run.horse[4].col + 2);
    // The loops start at -1 because the edge, shifted up and left, reaches one row and one pixel
    // beyond the glyph.
    for (int y = -1; y < 16; ++y)
        for (int x = -1; x < 16; ++x) {
            const int row = kNumberRow + y, pixel = left + x;
            int colour = 0;
            // Puts the colour together from the planes, plane p giving bit p: a pixel set in all
            // four is 15.
            for (int p = 0; p < 4; ++p) colour |= (g.at(p, row, pixel / 8) >> (7 - pixel % 8) & 1) << p;
            // An edge pixel at x, y comes from the glyph pixel one to the right and one below,
            // hence the + 1 in both directions.
            const bool dark = set(x, y), light = set(x + 1, y + 1);
            overlaps += dark && light;
            EXPECT_EQ(colour, light ? 15 : dark ? 0 : 1) << x << ", " << y;
        }
    // Without a pixel that is both dark and light, the checks above would pass in either drawing
    // order.
    EXPECT_GT(overlaps, 0) << "the glyph has pixels where edge and number meet";
}

TEST_F(RaceRunTest, PreparationReadsTheCardOfTheRaceJustStarted) {
    copySheets();
    std::string day = raceCard({.month = 5, .day = 7});
    std::string stale = raceCard({.month = 4, .day = 30});
    // Cards are counted from 0, so cards 0 and 1 carry the racing day and card 2 an older one.
    writeFile("TOKYO.dnm", day + day + stale);
    struct Case {
        // The slot already points beyond the race that was started: slot 3 reads card 1. Slot 0 is
        // the wrap to card 11, which a file of three cards does not have.
        int slot, result;
    } cases[] = {{3, 0}, {4, -1}, {5, -1}, {0, -1}};  // card 1, card 2 of another day, no card 3, card 11
    for (const auto& c : cases) {
        game().nextRaceSlot = static_cast<int16_t>(c.slot);
        plat::loadScript("idle 1\n");
        EXPECT_EQ(prepareRaceView(kTokyo), c.result) << "slot " << c.slot;
    }
}

TEST_F(RaceRunTest, TheKeyChoosesTheSheetsAndTheRaceTypeMakesAJumpRace) {
    copySheets();
    // Track 17 alone is a flat race; race type 18 turns it into a jump race. The distance is kept
    // in hundreds of metres, so 3000 becomes 30.
    prepare(raceCard({.distance = 3000, .track = 17, .raceType = 18}), "K");
    const RaceView& v = raceView();
    EXPECT_EQ(v.viewingKey, 'K');
    EXPECT_EQ(v.sheet, RunnerSheet::Ninjas);
    EXPECT_EQ(v.jumpRace, 1);
    EXPECT_EQ(v.distance100, 30);
    EXPECT_STREQ(chooseRaceMusic(), "KEIBA.MD");  // the same key, no second poll

    // Preparing again must also clear the jump mark left by the card before.
    prepare(raceCard({.track = 23}), "M");
    EXPECT_EQ(raceView().jumpRace, 0);
    EXPECT_EQ(raceView().surface, 1);
    EXPECT_STREQ(chooseRaceMusic(), "MUMY.MD");

    prepare(raceCard());
    EXPECT_EQ(raceView().sheet, RunnerSheet::Horses);
    plat::loadScript("key Y\n");  // no key held for the pictures: the music asks again
    EXPECT_STREQ(chooseRaceMusic(), "MURI.MD");
}

namespace {

bool sawJump = false;
// Sets the flag and never clears it, so the caller resets it before a group of races.
void watchJumps(int, int) {
    for (const Runner& r : raceRun().horse)
        if (r.jumping) sawJump = true;
}

void expectWholeResult(const RaceRun& run, const std::string& what) {
    // The set drops duplicates, so sixteen members from 0 to 15 mean that each horse holds exactly
    // one place.
    std::set<int> horses(run.finishOrder, run.finishOrder + kHorses);
    EXPECT_EQ(horses.size(), 16u) << what;
    EXPECT_EQ(*horses.begin(), 0) << what;
    EXPECT_EQ(*horses.rbegin(), 15) << what;
    EXPECT_EQ(run.placed, 16) << what;
    // fallSlot divides the finishing order: finishers stand before it, and fallen horses from it
    // to the end. Gaps are checked for finishers alone.
    for (int p = 0; p < run.fallSlot; ++p) {
        EXPECT_GE(run.gap[p], 0) << what;
        EXPECT_NE(run.horse[run.finishOrder[p]].mishap, kFallen) << what;
    }
    for (int p = run.fallSlot; p < kHorses; ++p) EXPECT_EQ(run.horse[run.finishOrder[p]].mishap, kFallen) << what;
    // No column may still be -1 after the race: each call must have recorded a position for every
    // horse, fallen ones included.
    for (int i = 0; i < kCalls; ++i)
        for (int h = 0; h < kHorses; ++h) EXPECT_NE(run.callCols[i][h], -1) << what;
}

}  // namespace

TEST_F(RaceRunTest, EveryRaceEndsWithEveryHorseInOnePlace) {
    copySheets();
    float odds[kHorses];
    fieldOdds(odds);
    struct Case {
        const char* what;
        CardSpec card;
    } cases[] = {
        {"flat 1000 m", {.distance = 1000}},
        {"flat 3600 m on dirt", {.distance = 3600, .track = 24}},
        {"jump 3000 m", {.distance = 3000, .track = 54}},
        {"jump by race type", {.distance = 2800, .track = 17, .raceType = 19}},
    };
    for (const auto& c : cases) {
        sawJump = false;
        setFrameObserver(watchJumps);
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            seedRandom(seed);
            prepare(raceCard(c.card));
            runRace(raceRun(), odds, 7);
            expectWholeResult(raceRun(), std::string(c.what) + " seed " + std::to_string(seed));
        }
        // The flag gathers over the twelve seeds, so one jumping horse is enough for a jump race,
        // while a flat race must not show any.
        EXPECT_EQ(sawJump, raceView().jumpRace == 1) << c.what;
    }
}

namespace {
// Makes a horse fall whenever the race asks the draw.
int alwaysFalls(int, int) { return kFallen; }
}  // namespace

TEST_F(RaceRunTest, ARaceInWhichEveryHorseFallsStillEnds) {
    copySheets();
    float odds[kHorses];
    fieldOdds(odds);
    setFallDraw(alwaysFalls);
    for (int track : {17, 54}) {
        prepare(raceCard({.track = track}));
        runRace(raceRun(), odds, 3);
        const RaceRun& run = raceRun();
        // With fallSlot at 0 nobody finished: the finishers' loop in expectWholeResult has no
        // turns and the fallen horses' loop covers all sixteen places.
        EXPECT_EQ(run.fallSlot, 0) << track;
        EXPECT_EQ(run.placed, 16) << track;
        expectWholeResult(run, "all fall on track " + std::to_string(track));
        RaceTimes t = computeRaceTimes(run, 999, 1600);
        EXPECT_EQ(t.finishers, 0);
        buildResultRows(run, t, raceView().card);
        EXPECT_EQ(std::string(listState.rows[0]), std::string(kResultRowLength, ' '));  // no finisher, no row
    }
    EXPECT_EQ(raceRun().finishOrder[15], 0);  // the flat race: horse 1 fell first
}

TEST_F(RaceRunTest, AMissingItemSheetStillRunsTheRace) {
    // The sheet named here is left out of the copy, and the jump track below must still give a
    // whole result.
    copySheets("ITEM");
    float odds[kHorses];
    fieldOdds(odds);
    seedRandom(5);
    prepare(raceCard({.track = 54}));
    runRace(raceRun(), odds, 3);
    expectWholeResult(raceRun(), "without ITEM.XG4");
}

TEST_F(RaceRunTest, PayoutFiguresLeaveTheRowsWhole) {
    copySheets();
    float odds[kHorses];
    fieldOdds(odds);
    seedRandom(9);
    prepare(raceCard());
    runRace(raceRun(), odds, 3);
    RaceTimes t = computeRaceTimes(raceRun(), 999, 1600);
    buildResultRows(raceRun(), t, raceView().card);
    const int32_t payouts[kPayoutFigures] = {120, 110, 340, 1250, 870, 99990};
    writePayoutFigures(payouts);
    // A terminator left behind by formatting a figure would cut the row short, which strlen shows.
    for (int p = 0; p < kResultRows; ++p) EXPECT_EQ(std::strlen(listState.rows[p]), size_t{kResultRowLength}) << p;
    // Each figure is right-aligned in six characters. The first row takes figures 0, 1, 4 and 5
    // from offset 34; figures 2 and 3 go to offset 40 of the second and third rows, under figure
    // 1.
    EXPECT_EQ(std::string(listState.rows[0] + 34, 24), "   120   110   870 99990");
    EXPECT_EQ(std::string(listState.rows[1] + 40, 18), "   340            ");
    EXPECT_EQ(std::string(listState.rows[2] + 40, 6), "  1250");
    char shown[7];
    formatRaceTime(t.time[0], shown);
    EXPECT_EQ(std::string(listState.rows[0] + 28, 6), shown);
    // Times are in tenths of a second: 1352 is 135.2 seconds, or one minute, 35 seconds and 2
    // tenths.
    formatRaceTime(1352, shown);
    EXPECT_STREQ(shown, "1:35:2");
}

// ---- golden frames ----

namespace {

struct Shots {
    std::string dir;
    int callFrame = 0, lastFrame = 0;
    std::vector<std::string> taken;
};
// Held at file level because the observer is a plain function and cannot carry state of its own.
Shots shots;

void takeShots(int phase, int frame) {
    const char* name = nullptr;
    if (phase == 0 && frame == 0) name = "start";
    if (phase == 1 && frame == shots.callFrame) name = "call";
    if (phase == 1 && frame == shots.lastFrame) name = "finish";
    if (!name) return;
    std::string path = shots.dir + "/" + name + ".png";
    // A name is noted only when its picture was written, so the list tells a test which files it
    // may compare.
    if (plat::writeScreenshot(path)) shots.taken.push_back(name);
}

}  // namespace

class RaceGolden : public RaceRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RaceGolden, FramesAndResultTable) {
    copySheets();
    const bool jump = std::string(GetParam()) == "jump";
    CardSpec spec = jump ? CardSpec{.distance = 2000, .track = 17, .raceType = 18, .classCode = 5}
                         : CardSpec{.distance = 1200, .track = 23, .classCode = 701};
    game().dirtGoing[kTokyo] = 2;
    float odds[kHorses];
    fieldOdds(odds);
    // The golden frames depend on this seed and on the order of random draws after it; a draw
    // added or moved can change them.
    seedRandom(jump ? 21 : 20);
    prepare(raceCard(spec), jump ? "" : "K");
    // Must follow prepare, since the frame numbers come from the distance of the card just read.
    RunGeometry g = runGeometry(raceView().distance100);
    shots = Shots{dir_, g.callFrame[1], g.runFrames + 7, {}};
    setFrameObserver(takeShots);
    runRace(raceRun(), odds, 7);
    // Stops before the comparison if a frame was never reached or its picture could not be
    // written.
    ASSERT_EQ(shots.taken, (std::vector<std::string>{"start", "call", "finish"}));
    for (const auto& name : shots.taken)
        golden::expectPngMatches(dir_ + "/" + name + ".png",
                                 std::string("tests/racing/golden/") + GetParam() + "_" + name + ".png");

    RaceTimes t = computeRaceTimes(raceRun(), spec.classCode, spec.distance);
    buildResultRows(raceRun(), t, raceView().card);
    const int32_t payouts[kPayoutFigures] = {350, 160, 220, 410, 1270, 2980};
    writePayoutFigures(payouts);
    // The script has to be loaded before showResultTable, which it drives, and must take the
    // picture before Esc.
    plat::loadScript("idle 2\nshot " + shotPath("result") + "\nkey Esc\n");
    showResultTable();
    golden::expectPngMatches(shotPath("result"), std::string("tests/racing/golden/") + GetParam() + "_result.png");
}

INSTANTIATE_TEST_SUITE_P(Races, RaceGolden, ::testing::Values("flat", "jump"));

// The player's runners (trainer "0000") carry the owner's mark over their
// caps; the others none: the mark's pixels for one of his and nothing
// written for another, then a golden frame of a field with two of his.
TEST_F(RaceRunTest, ThePlayersRunnersAreMarkedAboveTheirCaps) {
    copySheets();
    std::string card = raceCard();
    // Edits the card's bytes in place, so it has to come before prepare reads them.
    for (int h : {2, 9}) setText(fieldAt(card.data(), race_card::runner, h), runner_entry::trainerNo, "0000");
    prepare(card);
    EXPECT_TRUE(raceView().playersRunner[2]);
    EXPECT_TRUE(raceView().playersRunner[9]);
    EXPECT_FALSE(raceView().playersRunner[3]);
    GuardedPlanes g;
    // 0x55 alternates set and clear pixels, so lightened and darkened ones both change a byte.
    for (auto& b : g.bytes) std::fill(b.begin(), b.begin() + kPlaneBufferBytes, 0x55);
    RaceRun& run = raceRun();
    run.horse[3].col = 20;
    drawOwnersMark(g.planes(), 3, 200);
    for (int r = 0; r < kViewRows; ++r)
        for (int c = 0; c < kViewColumns; ++c) ASSERT_EQ(g.at(0, r, c), 0x55) << r << ", " << c;
    run.horse[2].col = 20;
    drawOwnersMark(g.planes(), 2, 200);
    // The & binds first: 0x55 & 0x80 is 0, which leaves 0x7F, the leftmost pixel as it was and
    // seven lit.
    EXPECT_EQ(g.at(0, 193, 21), 0x7F | 0x55 & 0x80);  // the pointer's widest row, light
    EXPECT_EQ(g.at(0, 192, 21), 0x00);                // its dark edge above it
    EXPECT_EQ(g.at(0, 200, 21), 0x55);                // the cap's own row untouched
    run.horse[2].col = 79;                            // at the right edge: clipped, nothing past it
    drawOwnersMark(g.planes(), 2, 100);
    EXPECT_TRUE(g.guardIntact());

    float odds[kHorses];
    fieldOdds(odds);
    seedRandom(20);
    // Prepares the card again, after the seed, because the columns above were set by hand.
    prepare(card);
    RunGeometry geometry = runGeometry(raceView().distance100);
    shots = Shots{dir_, geometry.callFrame[1], geometry.runFrames + 7, {}};
    setFrameObserver(takeShots);
    runRace(raceRun(), odds, 7);
    ASSERT_GE(shots.taken.size(), 2u);
    golden::expectPngMatches(dir_ + "/call.png", "tests/racing/golden/owners_marks_call.png");
}
