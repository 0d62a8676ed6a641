// The frame's money text and end conditions, and the hidden words.
#include "core/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "display/screen.h"
#include "platform/console.h"
#include "platform/session.h"
#include "platform/sj_literal.h"
#include "tests/data/game_dir.h"

namespace {

TEST(Frame, FormatMoney) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {-1234567, "-1,234,567"},        {999, "999"},    {-100, "-100"},        {0, "0"},
        {9999999999.0, "9,999,999,999"}, {1000, "1,000"}, {-999999, "-999,999"}, {12.9, "12"},
    };
    // Fractions are cut, not rounded: 12.9 shows as 12. Commas count digits without the sign, so
    // -100 must not become -,100.
    for (const auto& c : cases) EXPECT_EQ(formatMoney(c.value, "%s"), c.text) << c.value;
    // The width applies to the text with its commas: 100,000,000 has 11 characters, so %13s puts
    // two spaces in front.
    EXPECT_EQ(plat::sjisToUtf8(formatMoney(100000000.0, "現金:%13s円"_sj)), "現金:  100,000,000円");
}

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
    // Drawing the cash also requests the endings. Zero is still in play, and below zero a held
    // ticket puts off the game over, since it may yet pay. The whole event set is compared, so a
    // stray request fails too.
    for (const auto& c : cases) {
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
    // The words are recognised while keys are read, so the keys themselves are dropped. The count
    // must match the letters in the script.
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
        typeAll(5);
        // An amount still at 5 marks a word that did nothing. Its Enter was taken by no question
        // and has to come out as the next key.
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
    // Ten reads cover the letters of both words; each Enter is used up by the question raised at a
    // word's fifth letter. Without the first question its Enter would count as a read, and month
    // would lack its last letter.
    typeAll(10);
    EXPECT_EQ(game().resultsUpdate, 'N');
    EXPECT_EQ(game().month, 2);
    EXPECT_EQ(game().day, 1);
}

}  // namespace
