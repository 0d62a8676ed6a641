/*
 * Checks race odds from the card file through to the payouts. The fixture tests write a race card
 * and, where needed, register and earnings files into the working directory, then look at the
 * runners' scores, their ranking and the odds computed from them. The plain tests skip the files:
 * they pass an order to drawOdds or put win odds straight into the Odds table and inspect the
 * cells drawn around them. The table, the game state and the random generator are shared, so a
 * test has to set what it depends on first. Drawn figures vary, so the checks loop and assert
 * inclusive ranges in tenths.
 */
#include "data/odds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/game_state.h"
#include "core/random.h"
#include "tests/programme/race_world.h"

using namespace race_world;

namespace {

// Zero-based course number, as passed to scoreRunners and computeOdds. The card stores the course
// counted from one, so raceCard writes 5 for it.
constexpr int kTokyo = 4;

// The name is padded to 18 bytes because callers copy exactly 18 bytes out of it; a shorter string
// would be read past its end.
std::string runnerName(int h) {
    char utf8[32];
    std::snprintf(utf8, sizeof utf8, "ランナー%02d", h + 1);
    std::string s = sj(utf8);
    s.resize(18, ' ');
    return s;
}

// A card of sixteen runners, none of them in the register, each ridden by
// jockey "騎手NN" of its horse number.
std::string raceCard(int track = 17, int distance = 1600) {
    // Starting from spaces leaves a field that is not set below blank rather than zero.
    std::string c(kRaceCardSize, ' ');
    char* p = c.data();
    setNumber(p, race_card::course, kTokyo + 1);
    setNumber(p, race_card::year, 94);
    setNumber(p, race_card::meetingNo, 1);
    setNumber(p, race_card::meetingDay, 1);
    setNumber(p, race_card::raceNo, 1);
    setNumber(p, race_card::distance, distance);
    setNumber(p, race_card::track, track);
    for (int h = 0; h < kRunners; ++h) {
        char* r = fieldAt(p, race_card::runner, h);
        // Two neighbours share a bracket: h = 0 and 1 give bracket 1, h = 14 and 15 give bracket
        // 8.
        setNumber(r, runner_entry::bracket, h / 2 + 1);
        // The sixteen runners get the same serial, so it cannot tell them apart; the names do.
        setNumber(r, runner_entry::serial, 5);
        std::memcpy(fieldAt(r, runner_entry::horseName), runnerName(h).data(), 18);
        setText(r, runner_entry::jockeyName, jockeyName(h + 1));
    }
    return c;
}

// A float figure as the odds window shows it, in tenths.
int tenths(float odds) { return static_cast<int>(std::lround(odds * 10.0)); }

class OddsDir : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        // The game state outlives a single test, so it is reset here. The fixed seed makes the
        // draws repeat from run to run.
        game() = GameState{};
        seedRandom(17);
    }
    // Takes a zero-based horse and returns its rank counted from one in the course's first race,
    // or 0 if the order does not hold it. order[k] is the horse at rank k + 1, so the rank has to
    // be searched for.
    static int rankOf(int horse, int course = kTokyo) {
        RunnerScores s;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(scoreRunners(course, 0, s));
        int order[16];
        rankByScore(s, order);
        for (int k = 0; k < 16; ++k)
            if (order[k] == horse) return k + 1;
        return 0;
    }
};

}  // namespace

// Bracket pairs include a bracket with itself, so the rows hold 8, 7, ... 1 cells, 36 in total,
// and (2, 2) follows the first row at cell 8. A horse is not paired with itself: its rows hold 15,
// 14, ... 1 cells, 120 in total, and (2, 3) starts the second row at cell 15.
TEST(OddsCells, PairsInTicketOrder) {
    EXPECT_EQ(bracketPairCell(1, 1), 0);
    EXPECT_EQ(bracketPairCell(1, 8), 7);
    EXPECT_EQ(bracketPairCell(2, 2), 8);
    EXPECT_EQ(bracketPairCell(7, 8), 34);
    EXPECT_EQ(bracketPairCell(8, 8), 35);
    EXPECT_EQ(horsePairCell(1, 2), 0);
    EXPECT_EQ(horsePairCell(1, 16), 14);
    EXPECT_EQ(horsePairCell(2, 3), 15);
    EXPECT_EQ(horsePairCell(15, 16), 119);
}

TEST_F(OddsDir, AFieldWithoutRecordsKeepsHorseOrder) {
    writeFile("TOKYO.dnm", raceCard());
    // Inclusive bounds of the win odds by rank, in tenths: the first runner lies between 1.2 and
    // 3.1. With equal scores the rank is the horse number, so the row can be picked by horse.
    static constexpr int kBands[16][2] = {{12, 31},   {31, 49},   {49, 66},   {66, 90},   {90, 113},  {113, 146},
                                          {146, 190}, {190, 212}, {212, 264}, {264, 320}, {320, 376}, {376, 432},
                                          {432, 488}, {488, 544}, {544, 600}, {600, 656}};
    RunnerScores s;
    ASSERT_TRUE(scoreRunners(kTokyo, 0, s));
    for (double score : s.score) EXPECT_DOUBLE_EQ(score, 226.0);  // 120 for no last place, 106 for no popularity
    // The odds are drawn anew on each call, so a single round could miss a figure outside its
    // band.
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(computeOdds(kTokyo, 0), 0);
        for (int h = 1; h <= 15; ++h) {
            EXPECT_GE(tenths(winOdds(h)), kBands[h - 1][0]) << h;
            EXPECT_LE(tenths(winOdds(h)), kBands[h - 1][1]) << h;
        }
        // The last horse is checked apart from the table, because its odds can reach 66.0, beyond
        // the 65.6 of its row.
        EXPECT_GE(tenths(winOdds(16)), 600);
        EXPECT_LE(tenths(winOdds(16)), 660);
        // darkHorse is a zero-based horse index, so 3 to 15 stand for horses 4 to 16.
        EXPECT_GE(darkHorse, 3);  // rank 4..16 in horse order
        EXPECT_LE(darkHorse, 15);
    }
}

TEST_F(OddsDir, ARaceCardThatCannotBeReadGivesNoOdds) {
    EXPECT_EQ(computeOdds(kTokyo, 0), -1);  // no card file
    writeFile("TOKYO.dnm", raceCard());
    // The file holds one card, so race index 1 points past its end.
    EXPECT_EQ(computeOdds(kTokyo, 1), -1);  // past the day's races
    std::string zeroed = raceCard();
    // The file keeps its full length here; the zero first byte alone makes the card count as
    // unreadable.
    zeroed[0] = '\0';
    writeFile("TOKYO.dnm", zeroed);
    EXPECT_EQ(computeOdds(kTokyo, 0), -1);
}

TEST(WinOdds, TheLastBandAboveSixtyFiveIsDrawnAgain) {
    seedRandom(4);
    int order[16];
    // Horse and rank coincide in this order, which makes horse 16 the last in rank and horse 15
    // the one before it.
    for (int h = 0; h < 16; ++h) order[h] = h;
    int redrawnHigh = 0;
    // Figures above 65.6 come up in part of the draws, so many rounds are needed for the final
    // check to find at least one.
    for (int i = 0; i < 3000; ++i) {
        drawOdds(order);
        int w = tenths(winOdds(16));
        ASSERT_GE(w, 600);
        ASSERT_LE(w, 660);
        if (w > 656) ++redrawnHigh;  // beyond the band: only a redraw gives these
        EXPECT_LE(tenths(winOdds(15)), 600);
    }
    EXPECT_GT(redrawnHigh, 0);
}

TEST(PairOdds, WorkedExamplesCapsAndFloors) {
    seedRandom(8);
    for (int i = 0; i < 400; ++i) {
        // Horses 1 to 16 in order, two to a bracket. The first three brackets and the last carry
        // the worked examples; the 50.0 entries fill the brackets between.
        const float win[16] = {2.0f,  3.0f,  10.0f, 4.0f,  1.2f,  1.3f,  50.0f, 50.0f,
                               50.0f, 50.0f, 50.0f, 50.0f, 50.0f, 50.0f, 60.0f, 60.0f};
        // Writing the win cells by hand replaces drawOdds, so drawOddsAroundWin works from known
        // figures.
        for (int h = 0; h < 16; ++h) Odds[0][kWinCell + h] = win[h];
        drawOddsAroundWin();
        // Bracket pairs lie on page 0 of the table, beside the win and place cells; horse pairs
        // lie on page 1.
        auto bracket = [](int a, int b) { return tenths(Odds[0][bracketPairCell(a, b)]); };
        auto quinella = [](int a, int b) { return tenths(Odds[1][horsePairCell(a, b)]); };
        // Brackets (2.0, 3.0) and (10.0, 4.0): 2.0 x 4.0 / 1.7..3.2.
        EXPECT_GE(bracket(1, 2), 25);
        // The lower odds of each bracket count: 8.0 / 3.2 = 2.5 and 8.0 / 1.7 = 4.7, hence 25 to
        // 47.
        EXPECT_LE(bracket(1, 2), 47);
        // Within one bracket its two horses: 2.0 x 3.0 / 1.7..3.2.
        EXPECT_GE(bracket(1, 1), 18);
        // 6.0 / 3.2 = 1.875 and 6.0 / 1.7 = 3.53, with both bounds cut down to whole tenths.
        EXPECT_LE(bracket(1, 1), 35);
        // 1.2 x 1.3 / 1.7..3.2 is below 1.1: 1.1..1.3.
        EXPECT_GE(bracket(3, 3), 11);
        EXPECT_LE(bracket(3, 3), 13);
        // 60 x 60 / 1.7..3.2 is above 999.9: 999.7..999.9.
        EXPECT_GE(bracket(8, 8), 9997);
        EXPECT_LE(bracket(8, 8), 9999);
        // Quinella 0.6..0.9 x 2.0 x 3.0; 0.6 x 60 x 60 is capped.
        EXPECT_GE(quinella(1, 2), 36);
        EXPECT_LE(quinella(1, 2), 54);
        // 0.6 x 60 x 60 = 2160, so even the smallest factor passes the cap.
        EXPECT_GE(quinella(15, 16), 9997);
        EXPECT_LE(quinella(15, 16), 9999);
    }
}

TEST(PlaceOdds, AFavouriteAtOnePointTwoPaysOneOneToOnePointThree) {
    seedRandom(12);
    for (int i = 0; i < 400; ++i) {
        for (int h = 0; h < 16; ++h) Odds[0][kWinCell + h] = h == 0 ? 1.2f : 10.0f;
        drawOddsAroundWin();
        for (int h = 1; h <= 2; ++h) {
            float low = Odds[0][kPlaceLowCell + h - 1], high = Odds[0][kPlaceHighCell + h - 1],
                  settle = Odds[0][kPlaceSettleCell + h - 1];
            if (h == 1) {
                EXPECT_GE(tenths(low), 11);
                EXPECT_LE(tenths(low), 13);
            } else {
                EXPECT_GE(tenths(low), 11);  // 1.0 is floored too
                EXPECT_LE(tenths(low), 60);
            }
            // The bounds are compared as integer tenths, so float rounding cannot upset an
            // equality. With a low figure of 1.2 the high one may run from 1.2 to 2.4, and the
            // settling figure lies between those two.
            const int c = wholeTenths(low);
            EXPECT_GE(tenths(high), c);
            EXPECT_LE(tenths(high), 2 * c);
            EXPECT_GE(tenths(settle), c);
            EXPECT_LE(tenths(settle), tenths(high));
        }
    }
}

TEST(PlaceOdds, EveryTenthIsHeldWholeAndTheSettlingFigureLiesBetweenTheTwoShown) {
    seedRandom(34);
    // Covers 1.1 to 99.9. Many tenths have no exact float: 1.3f is slightly below 1.3, so
    // truncating its tenfold in double would give 12 instead of 13.
    for (int t = 11; t <= 999; ++t) {
        const float odds = static_cast<float>(t / 10.0);
        ASSERT_EQ(wholeTenths(odds), t) << odds;
        // Win odds of that tenth for every horse: the place odds drawn around it.
        for (int h = 0; h < 16; ++h) Odds[0][kWinCell + h] = odds;
        drawOddsAroundWin();
        for (int h = 1; h <= 16; ++h) {
            const float low = Odds[0][kPlaceLowCell + h - 1], high = Odds[0][kPlaceHighCell + h - 1],
                        settle = Odds[0][kPlaceSettleCell + h - 1];
            SCOPED_TRACE(testing::Message()
                         << "win " << odds << " horse " << h << ": " << low << "-" << high << " " << settle);
            // Rounding and wholeTenths must agree on the low figure, otherwise the window would
            // show one amount and the payout use another.
            EXPECT_EQ(tenths(low), wholeTenths(low)) << "the low figure shown is the one paid";
            EXPECT_LE(wholeTenths(low), wholeTenths(settle));
            EXPECT_LE(wholeTenths(settle), wholeTenths(high));
            EXPECT_LE(wholeTenths(high), 2 * wholeTenths(low));
        }
    }
}

// The sixteen runners start with equal scores, so horse 9 has rank 9. A case changes its records
// and expects rank 1 if the term raises the score, 16 if it lowers it, and 9 if the term does not
// apply to the race.
TEST_F(OddsDir, EachRecordTermMovesOneHorse) {
    constexpr int kHorse = 8;  // horse number 9
    // A register record for horse 9 with the given change.
    auto registered = [&](const std::function<void(char*)>& change) {
        // Apart from the name the record is filled with the digit zero, so the field set by the
        // change is the one that can move the score.
        std::string r(kHorseRecordSize, '0');
        std::memcpy(r.data() + horse_record::name.offset, runnerName(kHorse).data(), 18);
        change(r.data());
        addHorse(r);
    };
    // Adds a count to one column of one results row; which row and column matter depends on the
    // race's surface, going and distance.
    auto row = [](char* record, int r, int column, int count) {
        setNumber(fieldAt(record, horse_record::results, r), results_row::counter, count, column);
    };
    // world writes the records after the card is in place; track and distance go onto the card,
    // and rank is the one expected for horse 9.
    struct Case {
        const char* name;
        std::function<void()> world;
        int track, distance, rank;
    } cases[] = {
        {"dam's offspring earned",
         [&] {
             registered([](char* r) { setPedigreeSlotName(r, 1, sj("ハハウマ")); });
             std::string e(26, ' ');
             setText(e.data(), earnings_record::name, sj("ハハウマ"));
             setReal(e.data(), earnings_record::earnings, 5e6);
             writeFile(kDamEarningsFile, e);
         },
         17, 1600, 1},
        {"a made-up horse's sire from the digest",
         [&] {
             writeStuds(kSireFile, {"ダミー", "チチウマ"});
             std::string block(kDigestBlockSize, ' ');
             // Entrant 3 is used although the horse is runner 8, so the digest has to be matched
             // by name and not by position.
             char* d = fieldAt(block.data(), digest_block::entrant, 3);
             std::memcpy(fieldAt(d, entrant_digest::horseName), runnerName(kHorse).data(), 18);
             // Sire numbers count from zero: 1 is the second stud written above, whose name the
             // earnings record repeats.
             setNumber(d, entrant_digest::sire, 1);
             setNumber(d, entrant_digest::dam, 0);
             writeFile("TOKYO.gnr", block);
             std::string e(26, ' ');
             setText(e.data(), earnings_record::name, sj("チチウマ"));
             setReal(e.data(), earnings_record::earnings, 3e6);
             writeFile(kSireEarningsFile, e);
         },
         17, 1600, 1},
        {"turf results on turf", [&] { registered([&](char* r) { row(r, 1, 0, 1); }); }, 17, 1600, 1},
        {"dirt results on turf", [&] { registered([&](char* r) { row(r, 2, 0, 4); }); }, 17, 1600, 9},
        {"dirt results on dirt", [&] { registered([&](char* r) { row(r, 3, 1, 1); }); }, 24, 1600, 1},
        {"results on today's going",
         [&] {
             game().turfGoing[kTokyo] = 2;
             registered([&](char* r) { row(r, 7, 2, 1); });
         },
         17, 1600, 1},
        {"results on another going",
         [&] {
             game().turfGoing[kTokyo] = 2;
             registered([&](char* r) { row(r, 5, 0, 3); });
         },
         17, 1600, 9},
        {"results at the distance", [&] { registered([&](char* r) { row(r, 10, 0, 1); }); }, 17, 2000, 1},
        {"a jockey with prize money",
         [&] {
             std::string j(kJockeyRecordSize, '0');
             setNumber(j.data(), jockey_record::careerJumpPrize, 4000);
             writeFile(kJockeyRegisterFile, j);
             // An unrelated jockey comes first in the index, so the search has to go past it to
             // the matching name.
             writeFile(kJockeyIndexFile, personEntry(1, sj("無関係")) + personEntry(9, jockeyName(kHorse + 1), 0));
         },
         17, 1600, 1},
        {"the slowest last run",
         [&] {
             registered([](char* r) {
                 char* latest = fieldAt(r, horse_record::history, 0);
                 setNumber(latest, race_history::distance, 160);
                 setNumber(latest, race_history::raceTime, 1352);
             });
         },
         17, 1600, 16},
        {"favourite last time",
         [&] {
             // A missing popularity is worth 106, so a horse that was favourite last time scores
             // less than the runners without a record and drops to last.
             registered([](char* r) { setNumber(fieldAt(r, horse_record::history, 0), race_history::popularity, 1); });
         },
         17, 1600, 16},
    };
    for (const Case& c : cases) {
        // Files of the previous case must go, or their terms would add to this one. Removing a
        // file that does not exist merely fails, and the result is ignored.
        for (const char* f : {kHorseRegisterFile, kHorseIndexFile, kJockeyRegisterFile, kJockeyIndexFile,
                              kSireEarningsFile, kDamEarningsFile, "TOKYO.gnr"})
            std::remove(f);
        game() = GameState{};
        writeFile("TOKYO.dnm", raceCard(c.track, c.distance));
        c.world();
        EXPECT_EQ(rankOf(kHorse), c.rank) << c.name;
        // The exchange sort swaps the leader into first place: horse 1 takes its rank 9.
        EXPECT_EQ(rankOf(0), c.rank == 1 ? 9 : 1) << c.name;
    }
}

namespace {

// The payouts of a race at odds set by hand: odds x 100 down to ten yen,
// whole tenths exactly, the pairs by the smaller number first, and nothing
// for a place that nobody finished in.
TEST(Payouts, FromTheOddsOfTheFirstThree) {
    // With the table cleared, a payout taken from a wrong cell shows up as 0.
    for (auto& page : Odds)
        for (float& cell : page) cell = 0.0f;
    Odds[0][kWinCell + 4] = 3.3f;  // horse 5 wins
    // The first three are paid from different place cells: low for the winner, settling for the
    // second, high for the third. 1.48 x 100 = 148 is cut to 140.
    Odds[0][kPlaceLowCell + 4] = 1.48f;
    Odds[0][kPlaceSettleCell + 1] = 2.05f;   // horse 2 second
    Odds[0][kPlaceHighCell + 8] = 12.9f;     // horse 9 third
    Odds[0][bracketPairCell(1, 3)] = 17.6f;  // brackets 3 and 1
    Odds[1][horsePairCell(2, 5)] = 45.7f;
    // Zero-based horses in finishing order, so 4, 1, 8 are horses 5, 2 and 9. Horses 5 and 2
    // belong to brackets 3 and 1.
    const int16_t order[16] = {4, 1, 8, 0, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
    struct Case {
        int finishers;
        int32_t want[kPayouts];
    } cases[] = {
        {16, {330, 140, 200, 1290, 1760, 4570}},
        {2, {330, 140, 200, 0, 1760, 4570}},
        {1, {330, 140, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Left unset on purpose of the check: payoutFigures has to write each figure, including
        // the zeros for missing finishers. With one finisher both pair payouts are 0 as well.
        int32_t got[kPayouts];
        payoutFigures(order, c.finishers, got);
        for (int i = 0; i < kPayouts; ++i) EXPECT_EQ(got[i], c.want[i]) << c.finishers << " finishers, figure " << i;
    }
}

}  // namespace
