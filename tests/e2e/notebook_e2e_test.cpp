// The owner's notebook, played on the real game: the function keys' screens
// at home and over the places, each visit going on in the same run.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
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
