/*
 * Runs the home menu in an endless loop, which ends only when the player confirms the end of the
 * game. Going out and viewing data call screens registered beforehand through the two setters, and
 * sleeping is handed to the idle code.
 */
#include "core/home.h"

#include "core/frame.h"
#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "display/mouse.h"
#include "display/picture.h"
#include "platform/sj_literal.h"

namespace {

// Null until registered; the menu loop then skips the call.
PlaceScreen cityMap = nullptr;
PlaceScreen viewData = nullptr;

bool confirmEnd() {
    GameState& g = game();
    // The flag is '0' only while the question stands, and is put back whatever the answer.
    g.idleHookEnabled = '0';
    const char* lines[3] = {"   ｹﾞｰﾑ終了     "_sj, "  終了します。  "_sj, "よろしいですか？"_sj};
    int answer = askYesNo(3, lines);
    g.idleHookEnabled = '1';
    return answer == 0;
}

// Both edges are included: 32 pixels wide, 45 high.
bool overFigure(const MouseState& m) { return m.x >= 384 && m.x <= 415 && m.y >= 151 && m.y <= 195; }

}  // namespace

void setCityMapScreen(PlaceScreen screen) { cityMap = screen; }
void setViewDataScreen(PlaceScreen screen) { viewData = screen; }

void runHome() {
    GameState& g = game();
    const char* items[4] = {" 外出する "_sj, "資料を見る"_sj, "  眠  る  "_sj, "ゲーム終了"_sj};
    for (;;) {
        g.currentPlace = kPlaceHome;
        int chosen = runMenu(105, 240, 4, items, nullptr);
        const MouseState& m = getMouseState();
        // Tested before the choice, so whatever the menu returned is dropped while the pointer is
        // on the figure.
        if (overFigure(m)) {
            // The owner's other pose, over the figure, until the scene is opened again.
            hideMouse();
            drawPictureFile("ken", 384, 151, 0);
            showMouse();
            continue;
        }
        switch (chosen) {
            case 0:
                if (cityMap) cityMap();
                // The visited place may have changed this, so it is set again before the home
                // scene is drawn.
                g.currentPlace = kPlaceHome;
                openScene("HEYA.XG4", "自  宅"_sj);
                break;
            case 1:
                if (viewData) viewData();
                break;
            case 2:
                sleepToRaceMorning();
                hideMouse();
                break;
            default:
                // Takes the fourth item and any other value the menu returns.
                if (confirmEnd()) return;
                break;
        }
    }
}
