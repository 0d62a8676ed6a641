// The owner's notebook, played on the real game: the function keys' screens
// at home and over the places, each visit going on in the same run.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "platform/console.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(NotebookE2E, HelpOverTheHomeAndTheMapThenASleep) {
    GameDir dir;
    auto r = dir.run(
        "idle 5\nkey F1\nuntil このヘルプ\nkey x\nidle 20\n"
        // The home menu still answers, and its F1 again closes by a click.
        "key F1\nuntil 外出する・資料を見る\nidle 5\nclick 600 390\nidle 20\n"
        // Over the city map, the map's own line; the map goes on after it.
        "key Enter\nuntil 市  街\nidle 20\nkey F1\nuntil 行き先を選ぶ\nkey F1\nidle 20\n"
        "key Esc\nuntil 外出する\n" +
        std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 4000 ? r.trace.size() - 4000 : 0);
    EXPECT_EQ(count(r.trace, "このヘルプ"), 2u * 3u);  // each row drawn with its shadow
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
    // The x that closed the help typed nothing into the home.
    EXPECT_EQ(e2e::savedGame(dir).day, 2);
}

}  // namespace

namespace {

std::string fileText(const GameDir& dir, const std::string& name) {
    auto bytes = dir.read(name);
    return std::string(bytes.begin(), bytes.end());
}

// Into the market's local horses, the first offer bought under the name it
// proposes, and home again.
const std::string kBuyALocalHorse =
    "idle 5\nkey Enter\nuntil 市  街\nclick 105 102\nidle 25\nidle 5\nmove 636 396\nidle 5\n"
    "click 80 130\nidle 5\nmove 636 396\nidle 5\n"
    "key Down 5\nkey Enter\nidle 5\nkey Enter\nuntil 馬名入力 3000\nidle 5\nkey Enter\nidle 30\n"
    "key Enter\nidle 20\nkey Esc\nidle 20\nkey Esc\nidle 20\nkey Esc\nuntil 外出する\n";

TEST(NotebookE2E, MyStableAfterAPurchaseShowsTheHorseAndOpensItsRegistration) {
    GameDir dir;
    auto r = dir.run(kBuyALocalHorse +
                     // F2: the overview, the horse's page, its registration
                     // (the racecourse menu, left with 戻る), the page again.
                     "idle 5\nkey F2\nuntil わたしの厩舎\nidle 5\nkey Right\nuntil 最近の成績\nidle 5\n"
                     "key Enter\nuntil 戻る\nidle 5\nkey Esc\nuntil 最近の成績\nidle 5\nkey Esc\nuntil 外出する\n" +
                     std::string(e2e::kSleepToRaceMorning) + "quit\n");
    ASSERT_EQ(r.status, 0) << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    const std::string horses = fileText(dir, "USERHORS.DTA");
    ASSERT_EQ(horses.size(), 62u + 69u);
    std::string name = plat::sjisToUtf8(horses.substr(62, 18));
    name.erase(name.find_last_not_of(' ') + 1);
    const size_t overview = r.trace.find("わたしの厩舎");
    ASSERT_NE(overview, std::string::npos);
    EXPECT_NE(r.trace.find(name, overview), std::string::npos) << name;
    EXPECT_NE(r.trace.find("調教中の持ち馬 1頭", overview), std::string::npos);
    EXPECT_NE(r.trace.find("まだ走っていません", overview), std::string::npos);
    EXPECT_NE(r.trace.find("厩  舎", overview), std::string::npos);  // the stable's own scene
    EXPECT_EQ(r.trace.find("fatal"), std::string::npos);
}

}  // namespace
