// The home, its menu, the system menu and the hidden words, played by
// scripts on the real game.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"
#include "tests/support/golden.h"

namespace {

using e2e::GameDir;

// Rewrites the saved game's Block A.
TEST(HomeE2E, SleepFromFridayEveningToSaturdayMorning) {
    GameDir dir;
    e2e::changeSavedGame(dir, [](GameState& g) { g.hour = 20; });
    auto r = dir.run(std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("土曜の朝まで眠ります。"), std::string::npos);
    EXPECT_NE(r.trace.find("'95年 1月 2日(土)10:00"), std::string::npos);
    EXPECT_NE(r.trace.find("第 1ﾚｰｽ 発走10:30"), std::string::npos);
    GameState g = e2e::savedGame(dir);
    EXPECT_EQ(g.day, 2);
    EXPECT_EQ(g.weekday, 6);
    EXPECT_EQ(g.hour, 10);
    EXPECT_EQ(g.minute, 0);
}

TEST(HomeE2E, SystemMenuSetsTheClockSpeed) {
    GameDir dir;
    auto r = dir.run(
        "idle 5\n"
        "key Home\n"
        "until ｽﾋﾟｰﾄﾞ変更\n"
        "key Enter\n"
        "until ｳｪｲﾄ数は？\n"
        "type 5\nkey Enter\n"
        "until 戻  る\n"
        "key Up\nkey Enter\n"
        "idle 10\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find("現在10"), std::string::npos);  // the keypad shows the old value
    EXPECT_EQ(e2e::savedGame(dir).waitCount, 5);
}

TEST(HomeE2E, EndConfirmation) {
    // No goes back to the menu with nothing changed; Yes ends the game.
    GameDir dir;
    auto r = dir.run(
        "idle 5\n"
        "key Esc\n"
        "until よろしいですか？\n"
        "key Down\nkey Enter\n"
        "until ゲーム終了\n"
        "key Esc\n"
        "until よろしいですか？\n"
        "key Enter\n"
        "idle 100\n");
    EXPECT_EQ(r.status, 0) << r.trace;  // ended by the game, not by the script running out
    EXPECT_NE(r.trace.find("ｹﾞｰﾑ終了"), std::string::npos);
    EXPECT_NE(r.trace.find("\nexit 0\n"), std::string::npos) << r.trace;
}

TEST(HomeE2E, HiddenWordMoney) {
    struct Case {
        const char* word;
        double money;
    } cases[] = {{"money", 100000000.0}, {"MONEY", 100000000.0}, {"mone", 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        GameDir dir;
        e2e::changeSavedGame(dir, [](GameState& g) { g.money = 5.0; });
        std::string script = std::string("idle 5\ntype ") + c.word + "\nidle 50\nkey Enter\nidle 50\nquit\n";
        auto r = dir.run(script);
        EXPECT_EQ(r.status, 0) << r.trace;
        EXPECT_EQ(e2e::savedGame(dir).money, c.money);
    }
}

TEST(HomeE2E, DebugModePaletteDump) {
    GameDir dir;
    // The system menu saves what it covers, which the debug mode reports.
    auto r = dir.run("idle 5\nkey Home\nidle 5\nkey Up\nkey Enter\nidle 5\ntype s\nidle 5\n", {}, {{"USER", "avl_qo"}});
    EXPECT_EQ(r.status, 255) << r.trace;
    auto dump = dir.read("HEYA.RGB");
    ASSERT_EQ(dump.size(), 48u);
    // The dump is the home picture's palette, each component 0..15.
    for (unsigned char c : dump) EXPECT_LE(c, 15);
    EXPECT_EQ(dir.read(kSaveFileName).size(), kSaveFileSize);
    EXPECT_NE(r.trace.find("text 376 32 0 7 0 :  "), std::string::npos) << r.trace;
}

TEST(HomeE2E, HomeSceneGolden) {
    GameDir dir;
    std::string store = (dir.path() / "glyphs.bin").string();
    golden::installGameGlyphs(store);
    std::string shot = (dir.path() / "home.png").string();
    auto r = dir.run("idle 5\nshot " + shot + "\nquit\n", {}, {{"TURFHOLD_GLYPHS", store}});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.trace.find("shot " + shot), std::string::npos);
    golden::expectPngMatches(shot, "tests/e2e/golden/home.png");
}

}  // namespace
