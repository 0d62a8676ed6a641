// The mouse buttons as the game reads them: levels, and a press that falls
// wholly between two reads.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/input.h"

namespace {

using plat::detail::Button;
using plat::detail::buttonEvent;

TEST(PointerButtons, AClickBetweenTwoReadsIsSeenOnceAsPressed) {
    plat::readPointer();
    buttonEvent(Button::Left, true);
    buttonEvent(Button::Left, false);
    plat::PointerState s = plat::readPointer();
    EXPECT_TRUE(s.left);
    EXPECT_FALSE(s.right);
    // The button is up: the next read says so, and the one after.
    EXPECT_FALSE(plat::readPointer().left);
    EXPECT_FALSE(plat::readPointer().left);

    // The same for the right button, and two quick clicks count as one press.
    buttonEvent(Button::Right, true);
    buttonEvent(Button::Right, false);
    buttonEvent(Button::Right, true);
    buttonEvent(Button::Right, false);
    s = plat::readPointer();
    EXPECT_TRUE(s.right);
    EXPECT_FALSE(s.left);
    EXPECT_FALSE(plat::readPointer().right);
}

TEST(PointerButtons, AHeldButtonReadsPressedUntilItIsReleased) {
    buttonEvent(Button::Left, true);
    buttonEvent(Button::Right, true);
    for (int i = 0; i < 3; ++i) {
        plat::PointerState s = plat::readPointer();
        EXPECT_TRUE(s.left);
        EXPECT_TRUE(s.right);
    }
    buttonEvent(Button::Left, false);
    plat::PointerState s = plat::readPointer();
    EXPECT_FALSE(s.left);
    EXPECT_TRUE(s.right);
    buttonEvent(Button::Right, false);
    EXPECT_FALSE(plat::readPointer().right);
}

}  // namespace
