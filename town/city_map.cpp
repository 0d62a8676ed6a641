/*
 * Runs the town map as a loop: it draws the scene and its buttons, takes a choice, enters the
 * place chosen and comes back to the map until home is chosen. Places are entered through function
 * pointers that the two setters register beforehand; an unregistered one gives a not-open-yet
 * notice instead. The off-track hall and the racecourse must first pass the race-day and
 * opening-hour check. The game state's current place is updated along the way, and the button
 * chosen last is remembered here between visits.
 */
#include "town/city_map.h"

#include "core/calendar.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "platform/sj_literal.h"
#include "windows/racecourse_menu.h"

namespace {

constexpr int kOffTrackHall = 1, kHome = 3, kRacecourse = 5;

struct MapButton {
    const char* text;
    int x0, y0;
};

const MapButton* mapButtons() {
    static const MapButton buttons[kMapButtons] = {
        {"ﾎﾃﾙ･ﾗｳﾝｼﾞ"_sj, 264, 107}, {"ウインズ "_sj, 435, 236}, {" 市  場  "_sj, 63, 92},   {" 自  宅  "_sj, 41, 360},
        {" 厩  舎  "_sj, 476, 320}, {"競 馬 場 "_sj, 263, 325}, {" 牧  場  "_sj, 453, 135},
    };
    return buttons;
}

// Every button is as wide as the first text: 8 x its length + 4.
constexpr int kButtonWidth = 8 * 10 + 4;
constexpr int kButtonHeight = 20;

// Indexed by button; null means not registered and is tested before the call. The entry at
// kRacecourse is not consulted, as that button goes through the pointer below.
FacilityScreen facilities[kMapButtons] = {};
RacecourseScreen racecourse = nullptr;
int lastHighlighted = 0;

// The racecourse and the off-track hall open on race days from 10:00 to
// 17:59; otherwise the notice that says why, and false.
bool racesOpen() {
    const GameState& g = game();
    if (!isRaceDay()) {
        const char* lines[2] = {"        Message         ", "本日のレースは有りません"_sj};
        showNotice(2, lines);
        return false;
    }
    if (g.hour < 10) {
        const char* lines[3] = {"             Message              ", "開場は１０時からとなっております。"_sj,
                                "    もうしばらくお待ち下さい。    "_sj};
        showNotice(3, lines);
        return false;
    }
    if (g.hour >= 18) {
        const char* lines[3] = {"             Message              ", " 本日のレースは全て終了しました。 "_sj,
                                "またのご来場をお待ちしております。"_sj};
        showNotice(3, lines);
        return false;
    }
    return true;
}

}  // namespace

void setFacilityScreen(int button, FacilityScreen screen) {
    if (button >= 0 && button < kMapButtons) facilities[button] = screen;
}

void setRacecourseScreen(RacecourseScreen screen) { racecourse = screen; }

int runMapButtons() {
    const MapButton* buttons = mapButtons();
    const char* texts[kMapButtons];
    ItemRect rects[kMapButtons];
    hideMouse();
    for (int i = 0; i < kMapButtons; ++i) {
        texts[i] = buttons[i].text;
        // Corners are inclusive, hence the - 1: the button at 264, 107 ends at 347, 126.
        rects[i] = ItemRect{static_cast<int16_t>(buttons[i].x0), static_cast<int16_t>(buttons[i].y0),
                            static_cast<int16_t>(buttons[i].x0 + kButtonWidth - 1),
                            static_cast<int16_t>(buttons[i].y0 + kButtonHeight - 1)};
        // The map shows through the face of the button.
        fillPattern(rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1, kFace, ditherPattern(32));
    }
    // kHome is passed as the answer to a cancel, so backing out leaves the map just as the home
    // button does.
    const int chosen = runSelectionFrom(kMapButtons, texts, rects, 2, lastHighlighted, kHome);
    lastHighlighted = chosen;
    return chosen;
}

void runCityMap() {
    GameState& g = game();
    bool redraw = true;
    for (;;) {
        if (redraw) openScene("MAPP.XG4", "市  街"_sj);
        redraw = true;
        g.currentPlace = kPlaceCityMap;
        g.racesOverNoticeShown = 0;
        const int chosen = runMapButtons();
        // A facility entered below finds its own button index as the current place; after home the
        // index stays set on return.
        g.currentPlace = static_cast<int16_t>(chosen);
        if (chosen == kHome) return;
        if (chosen != kOffTrackHall && chosen != kRacecourse) {
            if (facilities[chosen]) facilities[chosen]();
            else showNotOpenYet();
            continue;
        }
        // The racing places go back to the map's number while the notice or the course menu is up.
        // The hall gets its own number just before it is entered.
        g.currentPlace = kPlaceCityMap;
        if (!racesOpen()) {
            redraw = false;  // the notice put back what it covered
            continue;
        }
        if (chosen == kOffTrackHall) {
            g.currentPlace = kPlaceOffTrackHall;
            if (facilities[kOffTrackHall]) facilities[kOffTrackHall]();
            else showNotOpenYet();
            continue;
        }
        const int course = chooseRacecourse(340);
        // A negative course means none was chosen: the scene is not opened again, only the buttons
        // are redrawn.
        if (course < 0) {
            redraw = false;
            continue;
        }
        if (racecourse) racecourse(course);
        else showNotOpenYet();
    }
}
