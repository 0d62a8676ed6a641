// The record viewer: a filled form scrolled by the page control, stopping at
// its last page, over the place's colours.
#include "windows/form_view.h"

#include <string>

#include "core/window_stack.h"
#include "platform/sj_literal.h"
#include "records/form.h"
#include "records/list_file.h"
#include "tests/windows/screen_fixture.h"

using FormViewTest = ScreenTest;

TEST_F(FormViewTest, GoldenFormScrolledToItsLastPage) {
    // A 30-row form 40 bytes wide with a frame of its own; cells filled in.
    std::string form;
    for (int r = 0; r < 30; ++r) {
        char line[64];
        if (r == 0 || r == 29) {
            std::snprintf(line, sizeof line, "+--------------------------------------+\r\n");
        } else {
            std::snprintf(line, sizeof line, "| row %02d  wins      prize              |\r\n", r);
        }
        form += line;
    }
    writeFile("test.frm", form);
    ASSERT_EQ(loadForm("test.frm", 40), 30);
    for (int r = 1; r < 29; ++r) {
        char wins[8], yen[16];
        std::snprintf(wins, sizeof wins, "%03d", r % 7);
        std::snprintf(yen, sizeof yen, "%07d", r * 12345);
        placeNumber(r, 15, wins, 3);
        formatYen(r, 26, yen);
    }
    placeText(5, 2, "競走馬"_sj, 6);
    game().currentPlace = kPlaceStable;

    // Page down three times: 10, 20, and 20 again (the last page).
    script("key Down 4\nkey Enter 3\nidle 2\nshot " + shotPath("form") + "\nkey Esc\n");
    showForm(" Record ", 60, 40, 10, 30);
    EXPECT_FALSE(anyWindowSaved());
    expectGolden(shotPath("form"), "form_view");
}
