// The city map on the real game: the opening hours of the racecourse and
// the off-track hall, the racecourse menu, the highlight kept between
// visits, and the way home.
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

// The game saved on a day and at a time; the clock runs slowly, so a script
// takes well under one game minute.
void dayAndTime(const GameDir& dir, int day, int weekday, int hour, int minute) {
    e2e::changeSavedGame(dir, [&](GameState& g) {
        g.day = static_cast<int16_t>(day);
        g.weekday = static_cast<int16_t>(weekday);
        g.hour = static_cast<int16_t>(hour);
        g.minute = static_cast<int16_t>(minute);
        g.waitCount = 99;
    });
}

const std::string kOut = "idle 5\nkey Enter\nuntil 市  街\n";
// A click's last polls pass after what it opened has drawn itself: wait a
// little and look at the trace afterwards rather than waiting for a text.
const std::string kRacecourseButton = "click 300 335\nidle 20\n";
const std::string kOffTrackButton = "click 470 246\nidle 20\n";
const std::string kHome = "key Esc\nuntil 外出する\nquit\n";

TEST(TownE2E, AWednesdayHasNoRacesAndTheMapIsNotRedrawn) {
    GameDir dir;
    dayAndTime(dir, 6, 3, 12, 0);
    auto r =
        dir.run(kOut + kRacecourseButton + "key Enter\nidle 5\n" + kOffTrackButton + "key Enter\nidle 5\n" + kHome);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(count(r.trace, "本日のレースは有りません\n"), 4u);  // two notices, text and shadow
    EXPECT_EQ(count(r.trace, " 市  街\n"), 2u) << "the map was drawn again after a notice";
}

TEST(TownE2E, OpeningHoursOfTheRaceDay) {
    struct Case {
        int hour, minute;
        const char* told;  // nullptr: open
    } cases[] = {
        {9, 59, "開場は１０時からとなっております。"},
        {10, 0, nullptr},
        {17, 59, nullptr},
        {18, 0, " 本日のレースは全て終了しました。 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        GameDir dir;
        dayAndTime(dir, 2, 6, c.hour, c.minute);
        // Closed: the notice takes the key. Open: the off-track hall's
        // entrance and the racecourse menu take Esc.
        const std::string answer = c.told ? "key Enter\n" : "key Esc\n";
        auto r =
            dir.run(kOut + kOffTrackButton + answer + "idle 5\n" + kRacecourseButton + answer + "idle 5\n" + kHome);
        ASSERT_EQ(r.status, 0) << r.trace;
        if (c.told) {
            EXPECT_EQ(count(r.trace, c.told), 4u) << r.trace;
        } else {
            EXPECT_EQ(r.trace.find("開場は"), std::string::npos);
            EXPECT_EQ(r.trace.find("全て終了"), std::string::npos);
            EXPECT_NE(r.trace.find("ウインズ（場外馬券売場）"), std::string::npos) << r.trace;
        }
    }
}

TEST(TownE2E, TheRacecourseMenuListsTheDaysMeetingsAndTheMapKeepsItsHighlight) {
    GameDir dir;
    // Sleep from the new game's Friday to Saturday: the day's programme.
    // Then out by a click (the pointer was left over the sleep item), the
    // racecourse by keys, back home, and out once more.
    auto r = dir.run(std::string(e2e::kSleepToRaceMorning) +
                     "idle 50\n"
                     "click 150 255\nidle 20\n"
                     "key Down 5\nkey Enter\nidle 20\nkey Esc\nidle 5\nkey Esc\nidle 20\n"
                     "key Enter\nidle 20\nkey Enter\nidle 20\nkey Esc\nidle 5\nkey Esc\nuntil 外出する\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    // Two racecourses race on the first Saturday: three items from y 300,
    // the last "戻る" 40 rows below the first.
    EXPECT_NE(r.trace.find("text 350 310 0 -1 "), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find("text 350 350 0 -1 戻る"), std::string::npos) << r.trace;
    // The second visit starts on the racecourse button: Enter alone opens
    // the racecourse menu again.
    EXPECT_EQ(count(r.trace, "text 351 351 7 -1 戻る\n"), 2u) << r.trace;  // the menu opened twice
}

}  // namespace
