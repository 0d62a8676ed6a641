// The frame's money text and end conditions, the hidden words, the speaker
// dialog's layout and the wrapping of conversations.
#include "core/frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "core/speaker.h"
#include "core/window_stack.h"
#include "platform/console.h"
#include "platform/sj_literal.h"
#include "platform/session.h"
#include "tests/data/game_dir.h"
#include "display/screen.h"
#include "stable/conversation.h"

namespace {

TEST(Frame, FormatMoney) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {-1234567, "-1,234,567"}, {999, "999"}, {-100, "-100"}, {0, "0"},
        {9999999999.0, "9,999,999,999"}, {1000, "1,000"}, {-999999, "-999,999"}, {12.9, "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatMoney(c.value, "%s"), c.text) << c.value;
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
        {-1.0, true, 0},   // tickets still to be settled
        {-1.0, false, 1 << kEventGameOver},
    };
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
        {"money", kPlaceHome, 100000000.0},
        {"MoNeY", kPlaceStable, 100000000.0},
        {"money", kPlaceRacecourse, 5.0},
        {"money", kPlaceOffTrackHall, 5.0},
        {"monex", kPlaceHome, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        game().money = 5.0;
        game().currentPlace = static_cast<int16_t>(c.place);
        // The question is answered yes when it comes; otherwise the Enter is
        // the sixth key read.
        plat::loadScript(std::string("move 600 390\ntype ") + c.typed + "\nkey Enter\n");
        typeAll(5);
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
    typeAll(10);
    EXPECT_EQ(game().resultsUpdate, 'N');
    EXPECT_EQ(game().month, 2);
    EXPECT_EQ(game().day, 1);
}

TEST(Speaker, LayoutOfAFourLineMessageAndOfADialogWithoutPortrait) {
    SpeakerDialog d;
    d.x = 101;  // rounded up to 104
    d.y = 50;
    d.lines = 4;
    for (int i = 0; i < 4; ++i) d.text[i] = "123456789012345678901234567890";
    d.caption = "  Trainer ";
    SpeakerLayout l = speakerLayout(d, 96, 112);
    EXPECT_EQ(l.x, 104);
    // Portrait column 104, text 248: right = x + 104 + 248 + 8.
    EXPECT_EQ(l.right, 104 + 104 + 248 + 8);
    EXPECT_EQ(l.bottom, 50 + 112 + 25 + 16);  // the portrait and caption are taller than 64

    SpeakerDialog plain;
    plain.x = 200;
    plain.y = 100;
    plain.lines = 4;
    for (int i = 0; i < 4; ++i) plain.text[i] = "1234567890";
    plain.buttons = 2;
    plain.buttonLabels[0] = " Yes ";
    plain.buttonLabels[1] = " No  ";
    l = speakerLayout(plain, 0, 0);
    EXPECT_EQ(l.bottom, 100 + 64 + 16);  // four lines are 64 pixels of text
    EXPECT_EQ(l.buttonLeft, 200 + 88 + 8);
    EXPECT_EQ(l.right, 200 + 88 + 40 + 11 + 8);
}

TEST(Conversation, WrapsAtThirtyBytesWithoutSplittingACharacter) {
    std::string thirty(30, 'a');
    EXPECT_EQ(wrapConversation(thirty.c_str(), 30), 1);
    EXPECT_EQ(std::string(conversationLine(0)), thirty);
    std::string thirtyOne(31, 'b');
    EXPECT_EQ(wrapConversation(thirtyOne.c_str(), 31), 2);
    EXPECT_EQ(std::string(conversationLine(1)), "b");
    // 29 single bytes and a kanji: its lead byte would be byte 30.
    std::string text = std::string(29, 'c') + "馬"_sj + "d";
    EXPECT_EQ(wrapConversation(text.c_str(), static_cast<int>(text.size())), 2);
    EXPECT_EQ(std::string(conversationLine(0)), std::string(29, 'c') + " ");
    EXPECT_EQ(std::string(conversationLine(1)), std::string("馬"_sj) + "d");
    EXPECT_EQ(wrapConversation("", 0), 0);
}

TEST(Conversation, GroupsOfTheSpeakers) {
    EXPECT_EQ(conversationGroup(0).first, 2);
    EXPECT_EQ(conversationGroup(5).last, 34);
    EXPECT_EQ(conversationGroup(8).first, 62);
    EXPECT_EQ(conversationGroup(14).last, 104);
    EXPECT_GT(conversationGroup(15).first, conversationGroup(15).last);  // no such group
}

TEST(Conversation, MissingFilesGiveNoLines) {
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(::testing::TempDir());
    EXPECT_EQ(drawConversation(3), 0);
    std::filesystem::current_path(old);
}

}  // namespace
