// The tipsters' predictions: the picks by each rule, the lines they fill,
// the heading and the fee; the talkers' groups and the live talk's place.
#include "offtrack/offtrack_hall.h"

#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "platform/sj_literal.h"
#include "rules/odds.h"

namespace {

// A std::string lets the tests compare text and cut out columns by byte position.
std::string line(int i) { return predictionLine(i); }

TEST(Prediction, PicksThreeElevenTwelveBlankTheRepeatedBracketPair) {
    resetPrediction();
    const int picks[3] = {3, 11, 12};
    // Horses 3, 11 and 12 stand in brackets 2, 6 and 6. The pairs 3-11 and 3-12 both give 2-6, so
    // the second is blanked down to its dash, while 11-12 gives 6-6 and stays.
    fillPrediction(0, picks, 0);
    EXPECT_EQ(line(2), std::string("単勝： 3    "_sj));
    EXPECT_EQ(line(3), std::string("枠連：２－６"_sj));
    EXPECT_EQ(line(4), std::string("        －  "_sj));
    EXPECT_EQ(line(5), std::string("      ６－６"_sj));
    EXPECT_EQ(line(6), std::string("馬連： 3－11"_sj));
    EXPECT_EQ(line(7), std::string("       3－12"_sj));
    EXPECT_EQ(line(8), std::string("      11－12"_sj));
}

TEST(Prediction, TheDoublingTipsterWritesOneBetOfEachKind) {
    // With picks 9, 2, 5 the values of r test the edges of three outcomes: 1 and 6 back the first
    // pick and pair it with the second, 7 and 9 back the third with the first, 10 the second with
    // the third. The lower number is written first.
    const struct {
        int r, win, a, b;
    } cases[] = {{1, 9, 2, 9}, {6, 9, 2, 9}, {7, 5, 5, 9}, {9, 5, 5, 9}, {10, 2, 2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        resetPrediction();
        const int picks[3] = {9, 2, 5};
        fillPrediction(3, picks, c.r);
        char text[8];
        std::snprintf(text, sizeof text, "%2d", c.win);
        // Positions count Shift-JIS bytes: three double-byte characters take 6, then come two for
        // the number, two for the dash and, at 10, the second number.
        EXPECT_EQ(line(2).substr(6, 2), text);
        std::snprintf(text, sizeof text, "%2d", c.a);
        EXPECT_EQ(line(6).substr(6, 2), text);
        std::snprintf(text, sizeof text, "%2d", c.b);
        EXPECT_EQ(line(6).substr(10, 2), text);
        for (int l : {4, 5, 7, 8}) EXPECT_EQ(line(l).substr(6, 2) + line(l).substr(10, 2), "    ") << l;
    }
}

TEST(Prediction, HeadingAndFeeKeepTheirTexts) {
    resetPrediction();
    writePredictionHeading(4, 10);  // 東京
    EXPECT_EQ(line(0), std::string("東京の      "_sj));
    EXPECT_EQ(line(1), std::string("第10レースは"_sj));
    // A single digit is written full-width, taking the same two bytes as "10", so the line keeps
    // its twelve bytes.
    writePredictionHeading(8, 4);
    EXPECT_EQ(line(1), std::string("第４レースは"_sj));
    // The fee is given in hundreds of yen; 99 gives 9900, which fills the four digits.
    writeFee(2);
    EXPECT_EQ(line(11), std::string(" 200円頂くよ"_sj));
    writeFee(99);
    EXPECT_EQ(line(11), std::string("9900円頂くよ"_sj));
}

TEST(Prediction, FavouritesByWinOddsAndTheRainRule) {
    // Horse h has win odds 17 - h: horse 16 is the favourite.
    for (int h = 1; h <= 16; ++h) Odds[0][kWinCell + h - 1] = static_cast<float>(17 - h);
    int ranking[16];
    rankByWinOdds(ranking);
    EXPECT_EQ(ranking[0], 16);
    EXPECT_EQ(ranking[15], 1);
    const struct {
        int tipster, weather, first;
    } cases[] = {{2, 0, 16}, {2, 1, 16}, {2, 2, 12}, {2, 5, 12}, {3, 3, 16}, {4, 0, 12}};
    // First pick 12 is fifth in the ranking 16, 15, 14, 13, 12. Tipster 2 drops to it in weathers
    // 2 and 5, tipster 4 even in weather 0, and tipster 3 stays with the favourite in weather 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tipster << " in weather " << c.weather);
        int picks[3];
        takePicks(c.tipster, c.weather, ranking, picks);
        EXPECT_EQ(picks[0], c.first);
        EXPECT_EQ(picks[1], c.first - 1);
        EXPECT_EQ(picks[2], c.first - 2);
    }
    // Tipster 0 draws at random, so a fixed seed keeps the 200 rounds repeatable; the check is for
    // range and for three different horses.
    seedRandom(5);
    for (int round = 0; round < 200; ++round) {
        int picks[3];
        takePicks(0, 0, ranking, picks);
        for (int p : picks) EXPECT_TRUE(p >= 1 && p <= 16);
        EXPECT_TRUE(picks[0] != picks[1] && picks[0] != picks[2] && picks[1] != picks[2]);
    }
}

TEST(Tipsters, EveryTalkerSpeaksAGroupOfTheConversationFile) {
    for (int t = 9; t <= 14; ++t) {
        EXPECT_EQ(talkerGroup(t), t);
        EXPECT_EQ(talkerPicture(t), t - 8);
    }
    // The interjections of tipsters 2, 3 and 4 are their own groups.
    for (int t = 15; t <= 17; ++t) {
        EXPECT_EQ(talkerPicture(t), t - 12);
        // Talker 15 has picture 3 and so group 3 - 1 + 9 = 11, the same picture and group as
        // talker 11.
        EXPECT_EQ(talkerGroup(t), talkerPicture(t) - 1 + 9);
    }
}

TEST(Tipsters, NoLiveTalkEndsBeyondTheScreen) {
    const std::string first(30, 'x');
    // At x = 279 the window would start at 280 and end at 280 + 376 = 656, so it has to move left
    // to 264 or less. The second check keeps it from being pushed right.
    for (int x = 15; x <= 279; ++x) {
        const TalkPlace p = liveTalkPlace(x, 100, 96, 112, tipsterName(1), first.c_str());
        // The window is 360 pixels wide with its shadow after it.
        EXPECT_LE((p.x + 7) / 8 * 8 + 104 + 8 + 240 + 8 + 8 + 8, 640) << x;
        EXPECT_LE(p.x, (x + 7) / 8 * 8);
    }
}

}  // namespace
