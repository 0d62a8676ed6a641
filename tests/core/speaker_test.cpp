// The speaker dialog's layout.
#include "core/speaker.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
