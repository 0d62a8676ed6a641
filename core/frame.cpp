// The screen frame's drawing arrives with the frame and home screens; until
// then these draw nothing. showCash already tests the end conditions on money,
// which do not depend on drawing.
#include "core/frame.h"

#include "core/game_state.h"

void openScene(const char*, const char*) {}
void drawDateBar() { showCash(); }

void showCash() {
    GameState& g = game();
    if (g.money < 0.0 && !ticketsHeld()) requestEvent(kEventGameOver);
    if (g.money > 9999999999.0) requestEvent(kEventClearByMoney);
}

void drawDateText() {}
void drawPostTimeBox(const char*) {}
void clearPostTimeBox() {}
void drawSystemButton(bool) {}
void openSystemMenu() {}
void setMusicItemOn(bool) {}
void hiddenWordFeed(int) {}
void pushScreen() {}
void popScreen() {}
void drawWindowSaveStatus() {}
