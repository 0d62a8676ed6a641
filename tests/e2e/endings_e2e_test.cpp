// The ends of the game and the monthly bill, played by scripts on the real
// game: each ending shows its screen, waits for keys and ends the program
// itself with status 0, the game saved.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

// The keys of an ending: its own message (if any), the wait, the last notice.
// An ended save offers a new game first: the ending again is chosen.
const std::string kEndingAgain = "until エンディングをもう一度見る\nidle 5\nkey Enter\n";
const char* kEndingKeys = "key Enter\nidle 20\nkey Enter\nuntil 終ります\nkey Enter\nidle 200\n";

TEST(EndingsE2E, EndOfTheGamePeriod) {
    GameDir dir;
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.year = 18;
        g.month = 10;
        g.day = 25;
    });
    auto r = dir.run(kEndingAgain + "until ゲーム期間が満了しました。\n" + kEndingKeys);
    EXPECT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("どれかキーを押すと"), std::string::npos);
    EXPECT_EQ(e2e::savedGame(dir).day, 25);
}

TEST(EndingsE2E, Bankruptcy) {
    GameDir dir;
    e2e::changeSavedGame(dir, [](GameState& g) { g.money = -1.0; });
    auto r = dir.run(kEndingAgain + "until ゲームオーバー\nidle 20\nkey Enter\nuntil 終ります\nkey Enter\nidle 200\n");
    EXPECT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(e2e::savedGame(dir).money, -1.0);
}

TEST(EndingsE2E, EveryGradedRaceWon) {
    GameDir dir;
    auto list = dir.read("G1.LST");
    ASSERT_GE(list.size(), 53u + 16 * 66);
    for (int i = 0; i < 16; ++i) list[53 + 66 * i + 46] = 'X';
    {
        std::ofstream out(dir.file("G1.LST"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
    }
    auto r = dir.run(kEndingAgain + "until レースの全てに勝利しました。\n" + kEndingKeys);
    EXPECT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("ゲームクリア"), std::string::npos);
    EXPECT_NE(r.trace.find("Ｇ\\uF0B1レース"), std::string::npos);
}

TEST(EndingsE2E, MonthSkipBillsTheMonth) {
    GameDir dir;
    auto r = dir.run(
        "idle 5\ntype month\nuntil 日付を翌月に進めますか？\nkey Enter\n"
        "until 今月の預託料・飼育費\nkey Enter\nidle 20\nquit\n");
    EXPECT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("合　計                   0万"), std::string::npos) << r.trace;
    GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.month, 2);
    EXPECT_EQ(g.day, 1);
    EXPECT_EQ(g.money, 100000000.0);  // a new game has no horses to pay for
}

}  // namespace
