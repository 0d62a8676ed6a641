/*
 * Checks the mouse calls and pollKey against the platform's input state. Tests put pointer,
 * buttons or keys into that state and read them through the module, or call the module and look at
 * the state. It is shared by the whole program, so the fixture clears it before each test.
 */
#include "display/mouse.h"

#include <gtest/gtest.h>

#include "display/screen.h"
#include "platform/backend.h"
#include "platform/input.h"

namespace {

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Logical row 0 is display row 40, so the two directions differ only in y.
        setDisplayOrigin(0, 40);
        plat::detail::input() = plat::detail::InputState{};
    }
};

TEST_F(MouseTest, PositionsAreLogicalBothWays) {
    ASSERT_EQ(resetMouse(), 2);
    struct Case {
        int displayX, displayY, x, y;
    } cases[] = {{0, 0, 0, -40}, {0, 40, 0, 0}, {639, 479, 639, 439}, {320, 439, 320, 399}};
    // Display row 0 gives -40: positions above the origin go negative and are not clamped.
    for (const Case& c : cases) {
        plat::movePointer(c.displayX, c.displayY);
        const MouseState& m = getMouseState();
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
    }
    setMousePosition(10, 20);
    EXPECT_EQ(plat::detail::input().pointerX, 10);
    EXPECT_EQ(plat::detail::input().pointerY, 60);
    EXPECT_EQ(getMouseState().y, 20);
}

TEST_F(MouseTest, ButtonsReadAsMinusOneWhilePressed) {
    resetMouse();
    struct Case {
        bool left, right;
        int16_t wantLeft, wantRight;
    } cases[] = {{false, false, 0, 0}, {true, false, -1, 0}, {false, true, 0, -1}, {true, true, -1, -1}};
    for (const Case& c : cases) {
        plat::detail::input().left = c.left;
        plat::detail::input().right = c.right;
        const MouseState& m = getMouseState();
        EXPECT_EQ(m.left, c.wantLeft);
        EXPECT_EQ(m.right, c.wantRight);
    }
}

TEST_F(MouseTest, ShowingAndHidingAreIdempotentAndResetHides) {
    resetMouse();
    EXPECT_FALSE(mouseVisible());
    // Hiding right after the reset does not ask the driver.
    plat::detail::input().pointerShown = true;
    hideMouse();
    EXPECT_TRUE(plat::detail::input().pointerShown);
    resetMouse();
    showMouse();
    showMouse();
    EXPECT_TRUE(mouseVisible());
    EXPECT_TRUE(plat::detail::input().pointerShown);
    hideMouse();
    EXPECT_FALSE(mouseVisible());
    EXPECT_FALSE(plat::detail::input().pointerShown);
    showMouse();
    // Resets while the pointer is shown, so the reset itself must hide it.
    resetMouse();
    EXPECT_FALSE(mouseVisible());
    EXPECT_FALSE(plat::detail::input().pointerShown);
}

TEST_F(MouseTest, PollKeyReturnsBytesWithoutWaiting) {
    EXPECT_EQ(pollKey(), -1);
    // 0 is a real byte and 0xB1 must come back as 177, so -1 can only mean an empty queue.
    plat::detail::input().keys = {0, 72, 'a', 0xB1};
    EXPECT_EQ(pollKey(), 0);
    EXPECT_EQ(pollKey(), 72);
    EXPECT_EQ(pollKey(), 'a');
    EXPECT_EQ(pollKey(), 0xB1);
    EXPECT_EQ(pollKey(), -1);
}

}  // namespace
