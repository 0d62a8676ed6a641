// Golden screenshots of the windows every screen uses: the home menu over
// the frame, a yes/no question, the keypad and a speaker dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/keypad.h"
#include "core/menu.h"
#include "core/random.h"
#include "core/speaker.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/session.h"
#include "platform/sj_literal.h"
#include "tests/support/golden.h"

namespace {

// Everything that reaches the pixels is fixed here: date, clock, money, glyphs and random seed. A
// screenshot can therefore be compared with a stored picture.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::path(::testing::TempDir()) / ("turf-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // The glyph file has to exist before openGlyphReader() is called below, which must report
        // that it is ready.
        golden::installGameGlyphs((dir / "glyphs.bin").string());
        plat::startSession();
        initDisplay();
        ASSERT_EQ(openGlyphReader(), kGlyphReaderReady);
        resetMouse();
        emptyWindowStack();
        seedRandom(7);
        game() = GameState{};
        GameState& g = game();
        g.paletteMode = 'A';
        g.year = 95;
        g.month = 4;
        g.day = 3;
        g.weekday = 6;
        g.hour = 11;
        g.minute = 45;
        g.money = 98765432.0;
        g.waitCount = 10;
        // With the idle hook off the clock stays at 11:45 while a script runs.
        g.idleHookEnabled = '0';
        // The frame without a picture (the test directory has none).
        drawDateBar();
        openScene("NONE.XG4", "自  宅"_sj);
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    std::string shot(const char* name) { return (dir / name).string(); }
    std::filesystem::path dir, old;
};

TEST_F(Screens, HomeMenuOverTheFrame) {
    // The labels are all 10 bytes long, counting two for each Japanese character.
    const char* items[4] = {" 外出する "_sj, "資料を見る"_sj, "  眠  る  "_sj, "ゲーム終了"_sj};
    // The picture shows the second item highlighted after Down. Esc then returns the last item, 3,
    // and not the highlighted 1.
    plat::loadScript("move 630 395\nkey Down\nshot " + shot("menu.png") + "\nkey Esc\n");
    EXPECT_EQ(runMenu(105, 240, 4, items, nullptr), 3);
    golden::expectPngMatches(shot("menu.png"), "tests/core/golden/home_menu.png");
}

TEST_F(Screens, YesNoQuestion) {
    // All three lines are 22 bytes: eleven two-byte characters, or fewer filled up with spaces.
    const char* lines[3] = {"       Message        ", "土曜の朝まで眠ります。"_sj, "   よろしいですか？   "_sj};
    // The screenshot must come before Enter, which answers the question and closes its window.
    plat::loadScript("move 630 395\nshot " + shot("yesno.png") + "\nkey Enter\n");
    EXPECT_EQ(askYesNo(3, lines), 0);
    golden::expectPngMatches(shot("yesno.png"), "tests/core/golden/yes_no.png");
}

TEST_F(Screens, Keypad) {
    plat::loadScript("move 630 395\ntype 250\nshot " + shot("keypad.png") + "\nkey Enter\n");
    EXPECT_EQ(enterNumber(200, 100, 0), 250.0);
    golden::expectPngMatches(shot("keypad.png"), "tests/core/golden/keypad.png");
}

TEST_F(Screens, SpeakerDialogWithButtons) {
    SpeakerDialog d;
    d.x = 120;
    d.y = 120;
    d.lines = 3;
    d.text[0] = "次のレースに登録しますか？    "_sj;
    d.text[1] = "調子は上々ですぜ。            "_sj;
    d.text[2] = "                              ";
    d.buttons = 2;
    d.buttonLabels[0] = " 登録する "_sj;
    d.buttonLabels[1] = "  やめる  "_sj;
    game().currentPlace = kPlaceStable;
    // Taken before Down, the picture has the first button highlighted. Down then moves to the
    // second, so Enter returns 1.
    plat::loadScript("move 630 395\nshot " + shot("speaker.png") + "\nkey Down\nkey Enter\n");
    EXPECT_EQ(showSpeakerDialog(d), 1);
    EXPECT_FALSE(anyWindowSaved());
    golden::expectPngMatches(shot("speaker.png"), "tests/core/golden/speaker.png");
}

}  // namespace
