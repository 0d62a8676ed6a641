// The function keys' screens: where each may open, that none opens inside
// another, and the notebook's window that puts back what it covered.
#include "core/function_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/overlay.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "platform/session.h"
#include "platform/video.h"

namespace {

int runs = 0;
int innerKey = -1;
int innerSwallowed = -1;

void countingScreen() { ++runs; }
// A screen that polls the keyboard itself, as every real one does.
void pollingScreen() {
    ++runs;
    innerKey = readKey();
    innerKey = innerKey == kKeyNone ? readKey() : innerKey;
    innerSwallowed = takeSwallowedFunctionKey();
}

class FunctionKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/turf-fkeys-XXXXXX";
        dir = mkdtemp(pattern);
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        plat::startSession();
        initDisplay();
        resetMouse();
        emptyWindowStack();
        game() = GameState{};
        game().idleHookEnabled = '0';
        clearFunctionKeyScreens();
        setHomeMenuPolling(false);
        runs = 0;
        innerKey = innerSwallowed = -1;
    }
    void TearDown() override {
        clearFunctionKeyScreens();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir, old;
    // Both bytes of one key: the zero and its scan code.
    static int press(const char* name) {
        plat::loadScript(std::string("move 630 395\nkey ") + name + "\nidle 50\n");
        int key = readKey();
        return key == kKeyNone ? readKey() : key;
    }
};

TEST_F(FunctionKeysTest, AnywhereScreenRunsAtOnceAndGivesNoKeyBelow) {
    setFunctionKeyScreen(1, FunctionKeyReach::Anywhere, countingScreen);
    EXPECT_EQ(press("F1"), kKeyNone);
    EXPECT_EQ(runs, 1);
    // A key with nothing registered is swallowed, never a typed byte.
    EXPECT_EQ(press("F9"), kKeyNone);
    EXPECT_EQ(takeSwallowedFunctionKey(), 9);
    EXPECT_EQ(runs, 1);
}

TEST_F(FunctionKeysTest, NoScreenOpensInsideAnother) {
    setFunctionKeyScreen(1, FunctionKeyReach::Anywhere, pollingScreen);
    setFunctionKeyScreen(2, FunctionKeyReach::Anywhere, countingScreen);
    plat::loadScript("key F1\nkey F2\nidle 50\n");
    int key = readKey();
    if (key == kKeyNone) key = readKey();
    EXPECT_EQ(key, kKeyNone);
    EXPECT_EQ(runs, 1);  // F2 pressed inside F1's screen did not open
    EXPECT_EQ(innerKey, kKeyNone);
    EXPECT_EQ(innerSwallowed, 2);
    EXPECT_FALSE(functionKeyScreenOpen());
}

TEST_F(FunctionKeysTest, HomeScreensOpenOnlyFromTheBareHomeMenu) {
    setFunctionKeyScreen(2, FunctionKeyReach::AtHome, countingScreen);
    // Not at the home menu (a place's own loop): swallowed.
    EXPECT_EQ(press("F2"), kKeyNone);
    EXPECT_EQ(takeHomeFunctionKey(), 0);
    // The home menu polling: the menu is left for the screen.
    setHomeMenuPolling(true);
    EXPECT_EQ(press("F2"), kKeyLeaveForScreen);
    EXPECT_EQ(takeHomeFunctionKey(), 2);
    EXPECT_EQ(takeHomeFunctionKey(), 0);  // taken once
    // A dialog over the home menu (a window saved) cannot take it.
    ASSERT_EQ(saveRect(100, 100, 200, 150), 0);
    EXPECT_EQ(press("F2"), kKeyNone);
    restoreRect(100, 100, 200, 150);
    // Nor the idle hook's work running from the menu.
    enterIdleHookWork();
    EXPECT_EQ(press("F2"), kKeyNone);
    leaveIdleHookWork();
    EXPECT_EQ(takeHomeFunctionKey(), 0);
    EXPECT_EQ(runs, 0);
    runFunctionKeyScreen(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(FunctionKeysTest, LeavingKeyEndsTheMenuWithItsCancelItem) {
    setFunctionKeyScreen(3, FunctionKeyReach::AtHome, countingScreen);
    setHomeMenuPolling(true);
    const char* items[3] = {" one ", " two ", " end "};
    plat::loadScript("move 630 395\nkey Down\nkey F3\nidle 50\n");
    EXPECT_EQ(runMenu(100, 100, 3, items, nullptr), 2);
    EXPECT_EQ(takeHomeFunctionKey(), 3);
    EXPECT_EQ(runs, 0);  // the home runs it, not the menu
}

TEST_F(FunctionKeysTest, OverlayPutsBackWhatItCoveredAndClosesOnAnyKey) {
    for (int y = 0; y < 400; y += 7) fillBox(0, y, 639, y + 3, (y / 7) % 16);
    std::vector<uint8_t> all[4];
    for (int p = 0; p < 4; ++p) all[p].assign(plat::video().plane[p], plat::video().plane[p] + plat::kPlaneBytes);
    const char* rows[3] = {"first row", "second row", "third"};
    for (const char* closing : {"key x\n", "key F4\n", "click 5 5 right\n"}) {
        plat::loadScript(std::string("move 630 395\n") + closing);
        EXPECT_GE(showOverlayText("title", 3, rows), 0) << closing;
        EXPECT_FALSE(anyWindowSaved());
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(std::equal(all[p].begin(), all[p].end(), plat::video().plane[p])) << closing << p;
    }
    // A window that cannot be saved is not shown.
    Overlay big;
    ASSERT_EQ(saveRect(0, 0, 639, 250), 0);
    EXPECT_FALSE(openOverlay(big, 0, 0, 639, 399, "x"));
    EXPECT_FALSE(big.open);
    restoreRect(0, 0, 639, 250);
}

}  // namespace
