/*
 * Runs the player's home as a loop that ends only when the end of the game is confirmed. Each
 * round checks that visits left nothing open, shows the arrival screen, then runs the four-item
 * menu. A pending function key or a click on the figure is dealt with before the chosen item. The
 * city map, data and arrival screens are reached through pointers registered beforehand, and one
 * that is still null is skipped.
 */
#include "core/home.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/function_keys.h"
#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "core/work_file.h"
#include "display/mouse.h"
#include "display/picture.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/sj_literal.h"

namespace {

PlaceScreen cityMap = nullptr;
PlaceScreen viewData = nullptr;
PlaceScreen homeArrival = nullptr;
std::vector<HomeBalance> balances;

// With the flag at '0' runIdleHook hands keys back unchanged, so the idle hook moves no game time
// while the question is up. Answer 0 is Yes; No and a cancel both give 1.
bool confirmEnd() {
    GameState& g = game();
    g.idleHookEnabled = '0';
    const char* lines[3] = {"   ｹﾞｰﾑ終了     "_sj, "  終了します。  "_sj, "よろしいですか？"_sj};
    int answer = askYesNo(3, lines);
    g.idleHookEnabled = '1';
    return answer == 0;
}

bool overFigure(const MouseState& m) { return m.x >= 384 && m.x <= 415 && m.y >= 151 && m.y <= 195; }

}  // namespace

void setCityMapScreen(PlaceScreen screen) { cityMap = screen; }
void setViewDataScreen(PlaceScreen screen) { viewData = screen; }
void setHomeArrivalScreen(PlaceScreen screen) { homeArrival = screen; }

// Only the pointers are copied, so the text must stay valid; left and letGo are called without a
// null test.
void addHomeBalance(const HomeBalance& balance) { balances.push_back(balance); }

void checkBalancedAtHome() {
    std::string left;
    auto name = [&](const char* text) {
        if (!left.empty()) left += "、"_sj;
        left += text;
    };
    char text[96];
    const WindowStack& s = windowStack();
    if (anyWindowSaved()) {
        std::snprintf(text, sizeof text, "%s %u+%u %s", "保存ウィンドウ"_sj, static_cast<unsigned>(s.used[0]),
                      static_cast<unsigned>(s.used[1]), "バイト"_sj);
        name(text);
    }
    if (workOffset() != 0) {
        std::snprintf(text, sizeof text, "%s %ld %s", "作業ファイル"_sj, workOffset(), "バイト"_sj);
        name(text);
    }
    GameState& g = game();
    if (g.clockFrozen) name("止められた時計"_sj);
    if (g.idleHookEnabled != '1') name("止められたアイドル処理"_sj);
    for (const HomeBalance& b : balances)
        if (int n = b.left(); n != 0) {
            std::snprintf(text, sizeof text, "%s %d", b.what, n);
            name(text);
        }
    if (left.empty()) return;
    const std::string message = "自宅に戻っても残っています: "_sj + left;
    // Headless, time is virtual: a test or the bot is driving, and the
    // leak is a fault to be seen at once.
    if (plat::pacedPollsPerSecond() == 0) plat::fatalError(message);
    plat::consoleWrite(stderr, message + "\n");
    emptyWindowStack();
    forgetWork();
    g.clockFrozen = false;
    g.idleHookEnabled = '1';
    // letGo runs for every entry, even one whose count was 0, so it must accept having nothing to
    // let go.
    for (const HomeBalance& b : balances) b.letGo();
}

void runHome() {
    GameState& g = game();
    const char* items[4] = {" 外出する "_sj, "資料を見る"_sj, "  眠  る  "_sj, "ゲーム終了"_sj};
    for (;;) {
        g.currentPlace = kPlaceHome;
        checkBalancedAtHome();
        if (homeArrival) homeArrival();
        setHomeMenuPolling(true);
        int chosen = runMenu(105, 240, 4, items, nullptr);
        setHomeMenuPolling(false);
        // A function key ends the menu with its cancel index, 3 here, so it is looked at before
        // the switch; otherwise the end-of-game question would come up.
        if (const int key = takeHomeFunctionKey(); key != 0) {
            // A notebook screen of its own, then the home scene again.
            runFunctionKeyScreen(key);
            g.currentPlace = kPlaceHome;
            openScene("HEYA.XG4", "自  宅"_sj);
            continue;
        }
        const MouseState& m = getMouseState();
        // A click outside the items still returns the highlighted one, so the pointer is tested
        // before that item is acted on.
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
                // Index 3 is both the last item and what a right click returns.
                if (confirmEnd()) return;
                break;
        }
    }
}
