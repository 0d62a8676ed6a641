/*
 * Draws one racecourse's weather and going from the game state, hiding the mouse while it paints.
 */
#include "windows/weather_panel.h"

#include "core/game_state.h"
#include "core/menu.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/sj_literal.h"
#include "records/race_codes.h"

namespace {
void shadowedCaption(int x, int y, const char* text) {
    // The black copy goes first, one pixel right and down, so the white text lies over its shadow.
    drawText(x + 1, y + 1, text, kBlack, -1);
    drawText(x, y, text, kWhite, -1);
}

void labelBox(int x0, int x1, int textX, const std::string& label) {
    drawFrame(true, x0, 39, x1, 56);
    // Stays one pixel inside the frame to leave its border intact.
    fillBox(x0 + 1, 40, x1 - 1, 55, kFace);
    drawText(textX, 40, label.c_str(), kBlack, -1);
}
}  // namespace

void drawWeather(int course) {
    // Returns before hideMouse, so hiding and showing stay paired.
    if (course < 0 || course >= kCourseCount) return;
    const GameState& g = game();
    hideMouse();
    shadowedCaption(16, 39, "天候"_sj);
    shadowedCaption(480, 39, "芝      ﾀﾞｰﾄ"_sj);
    labelBox(50, 83, 51, weatherLabel(g.weather[course]));
    labelBox(498, 534, 500, goingLabel(g.turfGoing[course]));
    labelBox(578, 614, 580, goingLabel(g.dirtGoing[course]));
    showMouse();
}
