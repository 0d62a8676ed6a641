// The window's size: the picture (or on asking the whole 4:3 display) times a
// whole scale, the default scale the largest that fits the screen.
#include <gtest/gtest.h>

#include "platform/window_geometry.h"

namespace {

using plat::Aspect;

TEST(WindowGeometry, TheAspectNamesWhatTheWindowShows) {
    struct Case {
        const char* text;
        bool valid;
        Aspect aspect;
    } cases[] = {
        {nullptr, true, Aspect::Picture}, {"", true, Aspect::Picture},    {"16:10", true, Aspect::Picture},
        {"4:3", true, Aspect::Display},   {"4:3 ", false, Aspect::Picture}, {"43", false, Aspect::Picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        Aspect a = Aspect::Display;
        ASSERT_EQ(plat::parseAspect(c.text, a), c.valid);
        if (c.valid) {
            EXPECT_EQ(a, c.aspect);
        }
    }
    // The picture is display rows 40 to 439; the display all 480 rows.
    EXPECT_EQ(plat::frameTop(Aspect::Picture), 40);
    EXPECT_EQ(plat::frameRows(Aspect::Picture), 400);
    EXPECT_EQ(plat::frameTop(Aspect::Display), 0);
    EXPECT_EQ(plat::frameRows(Aspect::Display), 480);
}

TEST(WindowGeometry, TheWindowIsTheFrameTimesTheScale) {
    struct Case {
        int scale;
        Aspect aspect;
        int width, height;
    } cases[] = {
        {1, Aspect::Picture, 640, 400},  {2, Aspect::Picture, 1280, 800}, {3, Aspect::Picture, 1920, 1200},
        {2, Aspect::Display, 1280, 960}, {6, Aspect::Display, 3840, 2880},
    };
    for (const Case& c : cases) {
        plat::WindowSize s = plat::windowSize(c.scale, c.aspect);
        EXPECT_EQ(s.width, c.width) << c.scale;
        EXPECT_EQ(s.height, c.height) << c.scale;
    }
}

TEST(WindowGeometry, TheDefaultScaleIsTheLargestThatFitsAtMostThree) {
    struct Case {
        int usableWidth, usableHeight;
        Aspect aspect;
        int scale;
    } cases[] = {
        {1366, 740, Aspect::Picture, 1},   // a small laptop: 800 rows do not fit
        {1920, 1050, Aspect::Picture, 2},  // a full-HD desktop with a panel
        {1920, 1050, Aspect::Display, 2},  // 960 rows and the title bar just fit
        {1920, 980, Aspect::Display, 1},
        {2560, 1400, Aspect::Picture, 3},  // 1200 rows fit, the scale stops at 3
        {3840, 2120, Aspect::Picture, 3},
        {1919, 1400, Aspect::Picture, 2},  // one column short of three
        {640, 432, Aspect::Picture, 1},
        {300, 200, Aspect::Picture, 1},  // smaller than the picture: still 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::fittedScale(c.usableWidth, c.usableHeight, c.aspect), c.scale)
            << c.usableWidth << " x " << c.usableHeight;
}

}  // namespace
