// The selectable list window and the read-only list: keys and mouse, paging,
// the hold-to-repeat of the scroll controls, and their pictures.
#include "windows/list_window.h"

#include <string>

#include "core/menu.h"
#include "core/work_file.h"
#include "platform/clock.h"
#include "records/record_file.h"
#include "tests/windows/screen_fixture.h"

namespace {

// Records "Horse NN ,  N" (13 characters, one comma); "NN" from 01.
std::string listFile(int records) {
    std::string file = " Name      Age\r\n";
    for (int i = 1; i <= records; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Horse %02d %c %2d\r\n", i, i == 1 ? ',' : ' ', 2 + i % 5);
        file += line;
    }
    return file;
}

// A window anchored at (500, 300): x = 500 - 8 * 13 - 43, y = 300 - 20 * 5 - 32.
ListWindow anchoredWindow(int visible) {
    ListWindow w{};
    w.visible = static_cast<int16_t>(visible);
    w.anchored = 1;
    w.right = 500;
    w.bottom = 300;
    return w;
}
constexpr int kX = 353, kY = 168;
constexpr int kBarX = 500 - 25;
// The centres of a row and of the scroll controls.
std::string rowAt(int i) { return std::to_string(kX + 40) + " " + std::to_string(kY + 34 + 20 * i); }
const std::string kLineDown = std::to_string(kBarX + 10) + " 261";

}  // namespace

using ListWindowTest = ScreenTest;

TEST_F(ListWindowTest, KeysAndClicks) {
    writeFile("L.DTA", listFile(12));  // maxTop 12 - 5 = 7
    struct Case {
        const char* what;
        std::string keys;
        int picked, top;
    } cases[] = {
        {"Esc closes", "key Esc\n", -1, 0},
        {"a right click anywhere closes", "click 10 10 right\n", -1, 0},
        {"Enter on the close box", "key Enter\n", -1, 0},
        {"up from the close box is the last visible row", "key Up\nkey Enter\n", 4, 0},
        {"down skips the thumb: 0 1 2 4 5 then row 0", "key Down 5\nkey Enter\n", 0, 0},
        {"line down twice, up to line up (past the thumb), line up",
         "key Down 3\nkey Enter 2\nkey Up\nkey Enter\nkey Esc\n", -1, 1},
        {"page up at the start stays at 0", "key Down\nkey Enter 2\nkey Esc\n", -1, 0},
        {"page down stops at total - visible", "key Down 4\nkey Enter 3\nkey Down\nkey Enter\n", 7, 7},
        {"a click on a row", "click " + rowAt(2) + "\n", 2, 0},
        {"a click on line down, then on row 4", "click " + kLineDown + "\nclick " + rowAt(4) + "\n", 5, 1},
        {"a click beside the window picks the current item", "key Down 5\nclick 5 395\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindow w = anchoredWindow(5);
        script(c.keys);
        EXPECT_EQ(listFromFile("L.DTA", w), c.picked);
        EXPECT_EQ(w.top, c.top);
        EXPECT_EQ(w.x, kX);
        EXPECT_EQ(w.y, kY);
    }
}

TEST_F(ListWindowTest, KeepsItsPlaceBetweenCalls) {
    writeFile("L.DTA", listFile(12));
    ListWindow w = anchoredWindow(5);
    script("key Down 3\nkey Enter\nkey Down 2\nkey Enter\n");  // line down, then row 0
    EXPECT_EQ(listFromFile("L.DTA", w), 1);
    EXPECT_EQ(w.drawn, 1);
    script("key Down\nkey Enter\n");  // the next row
    EXPECT_EQ(listFromFile("L.DTA", w), 2);
}

TEST_F(ListWindowTest, MissingFileAndNoRoomUnderTheWindow) {
    ListWindow w = anchoredWindow(5);
    EXPECT_EQ(listFromFile("NONE.DTA", w), -1);
    EXPECT_EQ(w.drawn, 0);

    writeFile("L.DTA", listFile(3));
    // Fill the window save stack so that the area under the window no longer fits.
    while (saveRect(0, 0, 639, 99) == 0) {}
    const auto before = screen();
    w = anchoredWindow(5);
    w.saveUnder = 1;
    script("key Enter\n");
    EXPECT_EQ(listFromFile("L.DTA", w), -1);
    EXPECT_EQ(screen(), before);  // nothing was drawn
}

TEST_F(ListWindowTest, TwoRecordsShowFiveRows) {
    writeFile("L.DTA", listFile(2));
    ListWindow w = anchoredWindow(3);
    script("key Up\nkey Enter\n");  // the last visible row, a blank one
    EXPECT_EQ(listFromFile("L.DTA", w), 4);
    EXPECT_EQ(w.visible, 5);
    EXPECT_EQ(w.total, 5);
    EXPECT_EQ(std::string(listState.rows[4]), std::string(13, ' '));
}

TEST_F(ListWindowTest, SixHundredRecordsReachRow570) {
    std::string file = "T\n";
    for (int i = 0; i < 600; ++i) file += "row " + std::to_string(1000 + i) + "\n";
    writeFile("BIG.DTA", file);
    ListWindow w{};
    w.visible = 5;
    // Page down 120 times (the end is reached after 114), then the first row.
    script("key Down 4\nkey Enter 120\nkey Down\nkey Enter\n");
    EXPECT_EQ(listFromFile("BIG.DTA", w), 566);
    EXPECT_EQ(w.total, 571);
    EXPECT_STREQ(listState.rows[566 + 4], "row 1570");
}

// Holding the left button on line down: the first step comes when the button
// is let go or when the repeat delay (clockCalibration + 1 pointer reads) is
// over, and from then on one line on every pass of the window's loop, which
// reads keyboard or pointer three times: held for N polls past a delay of D,
// 1 + (N - D) / 3 lines.
TEST_F(ListWindowTest, HoldingLineDownRepeatsAfterTheDelay) {
    writeFile("L.DTA", listFile(100));
    struct Case {
        int calibration, holdPolls, lines;
    } cases[] = {
        {5, 3, 1},                 // let go within the delay: one line
        {9, 8, 1},    {0, 8, 3},   // the delay is one pass: then a line every pass
        {5, 20, 5},   {9, 20, 4},  // a longer delay, fewer lines in the same time
        {0, 200, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "calibration " << c.calibration << ", held " << c.holdPolls);
        game().clockCalibration = static_cast<int16_t>(c.calibration);
        ListWindow w = anchoredWindow(5);
        script("move " + kLineDown + "\npress left\nidle " + std::to_string(c.holdPolls) + "\nrelease left\nkey Esc\n");
        const uint64_t start = plat::milliseconds();
        EXPECT_EQ(listFromFile("L.DTA", w), -1);
        EXPECT_EQ(w.top, c.lines);
        // Held past the delay, the rows move at most 25 lines a second.
        if (c.lines > 1) {
            EXPECT_GE(plat::milliseconds() - start, 40u * (c.lines - 1));
        }
        EXPECT_EQ(repeatCount(), 0);
    }
}

TEST_F(ListWindowTest, DraggingTheThumb) {
    writeFile("L.DTA", listFile(100));  // maxTop 95
    // The track runs from y 236 to 248 with a thumb of 3 rows: dragging it
    // 9 rows down, to its lowest top, shows the last rows.
    ListWindow w = anchoredWindow(5);
    script("move " + std::to_string(kBarX + 10) + " 237\npress left\nidle 2\nmove " + std::to_string(kBarX + 10) +
           " 290\nidle 2\nrelease left\nidle 2\nkey Esc\n");
    EXPECT_EQ(listFromFile("L.DTA", w), -1);
    EXPECT_EQ(w.top, 95);
}

TEST_F(ListWindowTest, GoldenListWindow) {
    writeFile("L.DTA", listFile(7));
    ListWindow w = anchoredWindow(5);
    w.saveUnder = 1;
    // Row 1 highlighted, the rows scrolled by one line.
    script("key Down 3\nkey Enter\nkey Down 3\nidle 2\nshot " + shotPath("list") + "\nkey Esc\n");
    EXPECT_EQ(listFromFile("L.DTA", w), -1);
    expectGolden(shotPath("list"), "list_window");
    restoreRect(w.x, w.y, w.right + 8, w.bottom + 8);
    EXPECT_FALSE(anyWindowSaved());
}

TEST_F(ListWindowTest, ViewListFile) {
    const long offset = workOffset();
    const auto before = screen();
    viewListFile("NONE.DTA", 8, 100);
    EXPECT_EQ(listFileMissing, 1);
    EXPECT_EQ(workOffset(), offset);
    EXPECT_EQ(screen(), before);

    writeFile("V.DTA", listFile(9));
    // anchorY 300: 300 + 20 * 6 + 40 reaches past the screen, so the list
    // opens above it, at 300 - 160 - 22. Page down, then close.
    script("key Down 4\nkey Enter\nidle 2\nshot " + shotPath("text") + "\nkey Esc\n");
    viewListFile("V.DTA", 6, 300);
    EXPECT_EQ(listFileMissing, 0);
    EXPECT_EQ(workOffset(), offset);
    EXPECT_FALSE(anyWindowSaved());
    EXPECT_EQ(screen(), before);  // the area under the list is back
    expectGolden(shotPath("text"), "text_list");
}
