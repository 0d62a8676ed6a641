// The frame's money text and end conditions, and the hidden words.
#include "core/frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "display/screen.h"
#include "platform/console.h"
#include "platform/session.h"
#include "platform/sj_literal.h"
#include "platform/trace.h"
#include "tests/records/game_dir.h"

namespace {

// The value is cut to whole units, so 12.9 gives 12, then grouped in threes and put into the
// format's %s. The sign does not count as a digit, so -999999 gets no comma after the minus.
TEST(Frame, FormatMoney) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {-1234567, "-1,234,567"},        {999, "999"},    {-100, "-100"},        {0, "0"},
        {9999999999.0, "9,999,999,999"}, {1000, "1,000"}, {-999999, "-999,999"}, {12.9, "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatMoney(c.value, "%s"), c.text) << c.value;
    // The grouped number has 11 characters, so the width of 13 puts two spaces in front of it.
    EXPECT_EQ(plat::sjisToUtf8(formatMoney(100000000.0, "現金:%13s円"_sj)), "現金:  100,000,000円");
}

// The limits themselves set no event: 9,999,999,999 and 0 play on, while one more clears the game
// and one less ends it. A single held ticket puts the game over off.
TEST(Frame, CashDisplayTestsTheEndConditions) {
    struct Case {
        double money;
        bool ticket;
        uint8_t events;
    } cases[] = {
        {9999999999.0, false, 0},
        {10000000000.0, false, 1 << kEventClearByMoney},
        {0.0, false, 0},
        {-1.0, true, 0},  // tickets still to be settled
        {-1.0, false, 1 << kEventGameOver},
    };
    for (const auto& c : cases) {
        // Without a fresh state the ticket and event bits of one row would carry over into the
        // next.
        game() = GameState{};
        game().money = c.money;
        if (c.ticket) game().tickets[0][0][36] = 1;
        showCash();
        EXPECT_EQ(game().pendingEvents, c.events) << c.money;
    }
}

class HiddenWords : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        plat::startSession();
        initDisplay();
        emptyWindowStack();
        game() = GameState{};
        game().money = 5.0;
        game().idleHookEnabled = '0';
        installTimeHooks();
    }
    // Each read takes one letter. The hidden words are recognised inside these reads, so the keys
    // returned can be dropped.
    static void typeAll(int count) {
        for (int i = 0; i < count; ++i) readKey();
    }
};

TEST_F(HiddenWords, MoneyInCapitalsAndNotAtTheRacecourse) {
    struct Case {
        const char* typed;
        int place;
        double money;
    } cases[] = {
        {"money", kPlaceHome, 100000000.0}, {"MoNeY", kPlaceStable, 100000000.0}, {"money", kPlaceRacecourse, 5.0},
        {"money", kPlaceOffTrackHall, 5.0}, {"monex", kPlaceHome, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        game().money = 5.0;
        game().currentPlace = static_cast<int16_t>(c.place);
        // The question is answered yes when it comes; otherwise the Enter is
        // the sixth key read.
        plat::loadScript(std::string("move 600 390\ntype ") + c.typed + "\nkey Enter\n");
        // When a word works, its question opens within these five reads and takes the Enter
        // itself.
        typeAll(5);
        // An expected 5.0 means that no question came, so the Enter is still waiting and must
        // arrive as an ordinary confirm.
        if (c.money == 5.0) {
            EXPECT_EQ(readKey(), kKeyConfirm);
        }
        EXPECT_EQ(game().money, c.money);
        EXPECT_FALSE(anyWindowSaved());
    }
}

TEST_F(HiddenWords, NorecAndMonth) {
    game().year = 95;
    game().month = 1;
    game().day = 10;
    game().weekday = 0;
    plat::loadScript("move 600 390\ntype norec\nkey Enter\ntype month\nkey Enter\n");
    // Ten reads are enough for the ten letters, as each Enter goes to the question its word brings
    // up. The word month then moves the date from 10 January to 1 February.
    typeAll(10);
    EXPECT_EQ(game().resultsUpdate, 'N');
    EXPECT_EQ(game().month, 2);
    EXPECT_EQ(game().day, 1);
}

}  // namespace

namespace {

// The clock and the post-time box of the date bar: a text the box already
// shows is not drawn again; once anything has drawn over the box, it is.
class DateBarBoxes : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        plat::startSession();
        initDisplay();
        game() = GameState{};
        game().year = 95, game().month = 1, game().day = 4, game().hour = 10, game().minute = 0;
        // Puts 10:00 into the clock's box, so the tests begin with a text already shown.
        drawDateBar();
    }
    // The text events of what runs, one a line.
    template <class F>
    std::string texts(F draw) {
        // The relative name keeps the trace in the test's own game directory. An older trace is
        // removed first, so the result holds this draw alone.
        const std::string path = "trace.txt";
        std::remove(path.c_str());
        // ASSERT_TRUE would need a function that returns void, so a failure here is recorded and
        // the draw still runs.
        EXPECT_TRUE(plat::openTrace(path));
        draw();
        // Must come before the reading, so that everything traced has reached the file.
        plat::closeTrace();
        std::string lines;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char chunk[512];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) lines.append(chunk, n);
            std::fclose(f);
        }
        return lines;
    }
};

TEST_F(DateBarBoxes, ATextIsDrawnWhenItChangesOrWasCovered) {
    // The time has not changed since SetUp drew the bar, so the trace stays empty.
    EXPECT_EQ(texts([] { drawDateText(); }), "");
    game().minute = 1;
    EXPECT_NE(texts([] { drawDateText(); }).find("10:01"), std::string::npos);
    EXPECT_EQ(texts([] { drawDateText(); }), "");
    // A window drawn over the clock's box: the clock is drawn again.
    fillBox(440, 0, 639, 60, kWhite);
    EXPECT_NE(texts([] { drawDateText(); }).find("10:01"), std::string::npos);

    drawPostTimeBox("post 1");
    EXPECT_EQ(texts([] { drawPostTimeBox("post 1"); }), "");
    EXPECT_NE(texts([] { drawPostTimeBox("post 2"); }).find("post 2"), std::string::npos);
    fillBox(kPostTimeLeft + 20, 10, kPostTimeLeft + 30, 12, kBlack);  // a corner of a window
    EXPECT_NE(texts([] { drawPostTimeBox("post 2"); }).find("post 2"), std::string::npos);
    // Clearing the box also ends the claim that it shows post 2, so the same text has to be drawn
    // again.
    clearPostTimeBox();
    EXPECT_NE(texts([] { drawPostTimeBox("post 2"); }).find("post 2"), std::string::npos);
}

}  // namespace
