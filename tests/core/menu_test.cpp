// Menus, questions, the keypad and the window save stack, driven in-process
// by input scripts on the headless platform.
#include "core/menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/home.h"
#include "core/keypad.h"
#include "core/window_stack.h"
#include "core/work_file.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "platform/session.h"
#include "platform/video.h"

namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal end writes the save file: keep it out of the build tree.
        char pattern[] = "/tmp/turf-menu-XXXXXX";
        dir = mkdtemp(pattern);
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        plat::startSession();
        initDisplay();
        resetMouse();
        emptyWindowStack();
        game() = GameState{};
        game().idleHookEnabled = '0';  // no game time in these tests
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir, old;
    // The script always starts by parking the pointer away from every window.
    static void script(const std::string& text) { plat::loadScript("move 630 395\n" + text); }
};

const char* kItems[] = {" item one ", " item two ", " item 3   "};

TEST_F(MenuTest, KeysWrapAndCancel) {
    struct Case {
        const char* keys;
        int index;
    } cases[] = {
        {"key Enter\n", 0},
        {"key Down\nkey Enter\n", 1},
        {"key Up\nkey Enter\n", 2},                        // up from the first is the last
        {"key Down\nkey Down\nkey Down\nkey Enter\n", 0},  // down from the last is the first
        {"key Esc\n", 2},
        {"click 200 200 right\n", 2},      // the right button cancels
        {"key Down\nclick 600 300\n", 1},  // a click beside the menu confirms
        {"key Space\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        script(c.keys);
        EXPECT_EQ(runMenu(40, 60, 3, kItems, nullptr), c.index);
    }
}

TEST_F(MenuTest, ClickOnAnItemChoosesIt) {
    // Items of a titled menu at (40, 60) start at y 60 + 25, 20 pixels each.
    script("click 60 110\n");
    EXPECT_EQ(runMenu(40, 60, 3, kItems, "title"), 1);
}

TEST_F(MenuTest, MenuExtentCoversMenuAndShadow) {
    Extent e = menuExtent(5, 36, 3, kItems);
    EXPECT_EQ(e.right, 5 + 80 + 28);
    EXPECT_EQ(e.bottom, 36 + 60 + 24);
}

TEST_F(MenuTest, TwentyItemsOpenTwentyOneEndTheProgram) {
    std::vector<const char*> items(21, " item ");
    script("key Up\nkey Enter\n");
    EXPECT_EQ(runMenu(0, 0, 20, items.data(), nullptr), 19);
    EXPECT_EXIT(runMenu(0, 0, 21, items.data(), nullptr), ::testing::ExitedWithCode(255), "");
}

TEST_F(MenuTest, YesNo) {
    const char* lines[] = {"  Message   ", "  Sure?     "};
    struct Case {
        const char* keys;
        int answer;
    } cases[] = {{"key Enter\n", 0}, {"key Down\nkey Enter\n", 1}, {"key Esc\n", 1}};
    for (const auto& c : cases) {
        script(c.keys);
        EXPECT_EQ(askYesNo(2, lines), c.answer);
        EXPECT_FALSE(anyWindowSaved());
    }
}

TEST_F(MenuTest, KeypadSequences) {
    struct Case {
        int type;
        const char* keys;
        double value;
    } cases[] = {
        {0, "type 123\nkey Backspace\ntype 4\nkey Enter\n", 124.0},
        {0, "key Enter\n", 0.0},
        {0, "key Esc\n", -1.0},
        {0, "type 123456\nkey Enter\n", 12345.0},
        {0, "type 12\nkey Right\ntype 7\nkey Enter\n", 17.0},  // the right key is a back-space
        {0, "type 9x9\nkey Enter\n", 99.0},                    // other keys are ignored
        {2, "type 999\nkey Enter\n", 99.0},
        // The clear key, clicked: (x + 27 + 78, y + 40 + 62) with the keypad at (100, 100).
        {0, "type 55\nclick 205 202\ntype 3\nkey Enter\n", 3.0},
        // "×" clicked.
        {2, "type 5\nclick 205 242\n", -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        script(c.keys);
        EXPECT_EQ(enterNumber(100, 100, c.type), c.value);
        EXPECT_FALSE(anyWindowSaved());
    }
}

TEST_F(MenuTest, KeypadRefusesWhenTheSecondAreaIsNearlyFull) {
    windowStack().area = 1;
    windowStack().used[1] = 50634;
    EXPECT_EQ(enterNumber(100, 100, 0), -1.0);
}

// A screen of distinct pixels, to see every pixel come back.
void scribble(uint32_t seed) {
    auto& vm = plat::video();
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < plat::kPlaneBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            vm.plane[p][i] = static_cast<uint8_t>(seed >> 16);
        }
}

struct Rect {
    int x0, y0, x1, y1;
};

// The whole bytes of a rectangle are as in a snapshot of the screen.
void expectRestored(const Rect& r, const plat::VideoMemory& snapshot) {
    for (int p = 0; p < 4; ++p)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int xb = (r.x0 + 7) / 8; xb < (r.x1 + 1) / 8; ++xb) {
                int at = (y + 40) * 80 + xb;
                ASSERT_EQ(plat::video().plane[p][at], snapshot.plane[p][at]) << p << " " << y << " " << xb;
            }
}

TEST_F(MenuTest, SaveStackStraddlesBothAreasAndRestoresEveryPixel) {
    // 4 + 4 x 100 x 40 = 16004 bytes each: four fill area 0 to 64016, the
    // fifth straddles into area 1, the sixth follows it there.
    std::vector<Rect> rects;
    std::vector<plat::VideoMemory> screens;
    for (int i = 0; i < 6; ++i) {
        scribble(100 + i);
        screens.push_back(plat::video());
        Rect r{i * 8 + 3, i * 20, i * 8 + 3 + 310, i * 20 + 99};
        EXPECT_EQ(saveSize(r.x0, r.y0, r.x1, r.y1), 16004u);
        ASSERT_EQ(saveRect(r.x0, r.y0, r.x1, r.y1), 0) << i;
        // The straddling save fills area 0 up to its end, never past it.
        EXPECT_LE(windowStack().used[0], 65535u) << i;
        rects.push_back(r);
        if (i == 4) {
            EXPECT_EQ(windowStack().area, 1);
        }
    }
    scribble(999);  // the windows draw over what they saved
    for (int i = 5; i >= 0; --i) {
        restoreRect(rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1);
        expectRestored(rects[i], screens[i]);
        if (i == 4) {
            EXPECT_EQ(windowStack().area, 0);
        }
    }
    EXPECT_FALSE(anyWindowSaved());
}

TEST_F(MenuTest, SaveStackRefusesWhatDoesNotFit) {
    // 4 + 4 x 400 x 80 = 128004 bytes fit once; nothing of that size fits twice.
    ASSERT_EQ(saveRect(0, 0, 639, 399), 0);
    EXPECT_EQ(saveRect(0, 0, 639, 10), -1);
    restoreRect(0, 0, 639, 399);
    EXPECT_FALSE(anyWindowSaved());
    EXPECT_EQ(saveRect(0, 0, 639, 411), -1);  // above 131070 bytes
}

TEST_F(MenuTest, ClickOrKeyTimesOut) {
    game().timeoutSeconds = 5;
    script("idle 20000\n");
    EXPECT_EQ(waitClickOrKey(), kKeyCancel);
    game().timeoutSeconds = 0;
    script("key x\n");
    EXPECT_EQ(waitClickOrKey(), 'x');
    script("click 10 10\n");
    EXPECT_EQ(waitClickOrKey(), kKeyConfirm);
}

TEST_F(MenuTest, ReadKeyMapping) {
    struct Case {
        const char* keys;
        int code;
    } cases[] = {
        {"key Up\n", kKeyUp},           {"key Down\n", kKeyDown},
        {"key Left\n", kKeyLeft},       {"key Right\n", kKeyRight},
        {"key Home\n", kKeySystemMenu}, {"key Space\n", kKeyConfirm},
        {"key Enter\n", kKeyConfirm},   {"key Esc\n", kKeyCancel},
        {"key Backspace\n", 8},         {"key q\n", 'q'},
    };
    for (const auto& c : cases) {
        plat::loadScript(c.keys);
        EXPECT_EQ(readKey(), c.code) << c.keys;
    }
}

TEST_F(MenuTest, WorkFileStackIsLastInFirstOut) {
    // Without a work file the offsets still move as blocks are pushed.
    long start = workOffset();
    char a[10] = "abcdefghi", b[4] = "xyz";
    pushWork(a, sizeof a);
    pushWork(b, sizeof b);
    EXPECT_EQ(workOffset(), start + 14);
    popWork(b, sizeof b);
    popWork(a, sizeof a);
    EXPECT_EQ(workOffset(), start);
}

}  // namespace

namespace {

int nestingLeft = 0;

TEST_F(MenuTest, TheHomeFindsWhatAVisitLeftOpen) {
    addHomeBalance({"nesting", [] { return nestingLeft; }, [] { nestingLeft = 0; }});
    game().idleHookEnabled = '1';
    checkBalancedAtHome();  // nothing left: the home menu goes on

    // Each of them left over ends a headless run on the fatal path.
    struct Case {
        const char* name;
        void (*leave)();
    } cases[] = {
        {"a saved window", [] { ASSERT_EQ(saveRect(0, 0, 15, 15), 0); }},
        {"a block on the work file", [] { pushWork("block", 5); }},
        {"a subsystem's nesting", [] { nestingLeft = 1; }},
        {"the clock frozen", [] { game().clockFrozen = true; }},
        {"the idle hook cut off", [] { game().idleHookEnabled = '0'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                c.leave();
                checkBalancedAtHome();
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), "");
    }
}

}  // namespace
