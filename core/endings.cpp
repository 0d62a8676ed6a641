/*
 * Closes the game: gameOver, gameClear and periodEnd each switch the music and end in finishGame,
 * which does not return. The first two open a scene picture, while periodEnd puts its notice over
 * whatever is on the screen. The two clear functions without parameters give gameClear the shape
 * an EventWork needs.
 */
#include "core/endings.h"

#include <string>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "music/music.h"
#include "platform/exit.h"
#include "platform/sj_literal.h"

void gameOver() {
    openScene("HASAN.XG4", "ゲームオーバー"_sj);
    // The flag is a character, so it is compared with '1'; passed as it stands, '0' would count as
    // true too.
    music::switchMusic("HITORI.MD", game().musicFlag == '1');
    finishGame();
}

void gameClear(int kind) {
    openScene("CLEAR.XG4", "ゲームクリア"_sj);
    music::switchMusic("HISHOU.MD", game().musicFlag == '1');
    if (kind == kClearByMoney) {
        const char* lines[3] = {"              Message             ", "      おめでとうございます。      "_sj,
                                "手持ち金が１００億円になりました。"_sj};
        showNotice(3, lines);
    } else {
        // "Ｇ" and the grade numeral 1, a user-defined character.
        static const std::string won = std::string("Ｇ"_sj) + "\xF0\xB1" + "レースの全てに勝利しました。"_sj;
        const char* lines[3] = {"             Message            ", "     おめでとうございます。     "_sj, won.c_str()};
        showNotice(3, lines);
    }
    finishGame();
}

void clearByMoney() { gameClear(kClearByMoney); }
void clearByGradedRaces() { gameClear(kClearByGradedRaces); }

void periodEnd() {
    music::switchMusic("HITORI.MD", game().musicFlag == '1');
    const char* lines[3] = {"          Message         ", "ゲーム期間が満了しました。"_sj,
                            "残念ですが、ここまでです。"_sj};
    showNotice(3, lines);
    finishGame();
}

void finishGame() {
    waitClickOrKey();
    const char* lines[3] = {"      Message     ", "どれかキーを押すと"_sj, "    終ります。    "_sj};
    showNotice(3, lines);
    plat::quit(0);
}
