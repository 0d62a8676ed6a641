/*
 * Builds the help window from three sources: fixed rows for the general keys, rows asked from the
 * function key table for F2 upward, and one line chosen by the player's current place. showHelp
 * puts them together in that order and hands them to the overlay.
 */
#include <string>
#include <vector>

#include "core/function_keys.h"
#include "core/game_state.h"
#include "core/overlay.h"
#include "notebook/notebook.h"
#include "platform/sj_literal.h"

namespace {

// One line on the place the player stands in.
const char* hereLine() {
    switch (game().currentPlace) {
        case kPlaceHome: return "ここでは: 外出する・資料を見る・眠る（次のレース日の朝へ）・ゲーム終了"_sj;
        case kPlaceCityMap: return "ここでは: 行き先を選ぶ（厩舎・牧場・市場・競馬場・場外馬券場・ラウンジ）"_sj;
        case kPlaceStable: return "ここでは: 調教・休養・出走登録、騎手や調教師との相談"_sj;
        case kPlaceRacecourse: return "ここでは: 出馬表とオッズを見て馬券を買い、レースを観る"_sj;
        case kPlaceWatchingRace: return "ここでは: レースを観る。終われば着順と払戻し"_sj;
        case kPlaceRanch: return "ここでは: 繁殖牝馬の種付け、仔馬の名付けと入厩"_sj;
        case kPlaceMarket: return "ここでは: 馬を買う・売る"_sj;
        case kPlaceOffTrackHall: return "ここでは: 各競馬場のレースの馬券を買う"_sj;
        case kPlaceLounge: return "ここでは: 他の馬主と話す"_sj;
        default: return "ここでは: 画面の指示にしたがって選ぶ"_sj;
    }
}

}  // namespace

void showHelp() {
    std::vector<std::string> rows = {
        "決定        Enter・スペース・左クリック"_sj,
        "取消        Esc・右クリック"_sj,
        "選択        カーソルキー、マウス"_sj,
        "システム    Home、日付欄のボタン"_sj,
        "全画面      Alt+Enter・F11      画面写真  F12"_sj,
        "F1          このヘルプ（どこでも）"_sj,
    };
    for (int n = 2; n <= kFunctionKeyCount; ++n) {
        const char* label = functionKeyLabel(n);
        if (!label) continue;
        std::string row = "F" + std::to_string(n);
        // Padded to twelve bytes so that the label starts in the same column as the texts of the
        // fixed rows above; "F2" gets ten blanks.
        row.resize(12, ' ');
        row += label;
        if (functionKeyReach(n) == FunctionKeyReach::AtHome) row += "（自宅で）"_sj;
        rows.push_back(row);
    }
    rows.push_back("");
    rows.push_back(hereLine());
    // The pointers are taken once rows is complete, since a later push_back could move the strings
    // and leave them dangling.
    std::vector<const char*> lines;
    for (const std::string& r : rows) lines.push_back(r.c_str());
    showOverlayText("  ヘルプ  どのキーかクリックで閉じます  "_sj, static_cast<int>(lines.size()), lines.data());
}
