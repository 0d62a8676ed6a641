/*
 * Works out the month's cost of the player's horses, charges it and shows the bill. monthlyFees
 * counts the herd once and gives that count to billSheet, so the sheet and the charge rest on the
 * same numbers. Sums stay in units of 万 until they reach the money and the ledger, where they are
 * multiplied by 10,000.
 */
#include "ranch/monthly_fees.h"

#include <cstdio>
#include <cstring>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/speaker.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "records/player_files.h"

namespace {

// Writes text right-aligned into width bytes of line at byte offset at,
// never past the field.
void overwrite(std::string& line, size_t at, const std::string& text, size_t width) {
    if (at + width > line.size()) return;
    // A text too long for its field loses its leading bytes: "12345" in four bytes shows "2345".
    std::string field =
        text.size() >= width ? text.substr(text.size() - width) : std::string(width - text.size(), ' ') + text;
    line.replace(at, width, field);
}

}  // namespace

HerdCount countHerd() {
    HerdCount herd{};
    herd.inTraining = recordCount(kTrainingHorses);
    // Own stallions are counted by the 32-byte records of their index: 96 bytes give 3, a size of
    // 0 or below gives none.
    long stallionIndex = plat::gameFileSize("usertane.idx");
    int stallions = stallionIndex > 0 ? static_cast<int>(stallionIndex / 32) : 0;
    herd.atRanch = recordCount(kMares) + recordCount(kFoals) + stallions;
    return herd;
}

BillSheet billSheet(const HerdCount& herd) {
    static const char* const kSheet[9] = {
        "      今月の預託料・飼育費      ", "┏━━━┳━━┯━━┯━━━━┓", "┃      ┃単価│頭数│ 料  金 ┃", "┣━━━╋━━┿━━┿━━━━┫",
        "┃預託料┃40万│ 123│04,920万┃",      "┠───╂──┼──┼────┨", "┃飼育費┃10万│  45│00,450万┃", "┗━━━┻━━┷━━┷━━━━┛",
        "  合　計             123,456万  ",
    };
    BillSheet sheet;
    for (int i = 0; i < 9; ++i) sheet.line[i] = plat::utf8ToSjis(kSheet[i]);
    const double training = static_cast<double>(kTrainingFeePerHorse) * herd.inTraining;
    const double keeping = static_cast<double>(kKeepingCostPerAnimal) * herd.atRanch;
    char count[16];
    std::snprintf(count, sizeof count, "%4d", herd.inTraining);
    overwrite(sheet.line[4], 16, count, 4);
    overwrite(sheet.line[4], 22, formatMoney(training, "%6s"), 6);
    std::snprintf(count, sizeof count, "%4d", herd.atRanch);
    overwrite(sheet.line[6], 16, count, 4);
    overwrite(sheet.line[6], 22, formatMoney(keeping, "%6s"), 6);
    overwrite(sheet.line[8], 21, formatMoney(training + keeping, "%7s"), 7);
    return sheet;
}

void monthlyFees() {
    GameState& g = game();
    const char* wait[2] = {"    月次処理実行中    "_sj, "しばらくお待ち下さい。"_sj};
    openWaitWindow(2, wait);
    HerdCount herd = countHerd();
    const double training = static_cast<double>(kTrainingFeePerHorse) * herd.inTraining;
    const double keeping = static_cast<double>(kKeepingCostPerAnimal) * herd.atRanch;
    BillSheet sheet = billSheet(herd);
    closeWaitWindow(2, wait);

    // Charged and saved before the sheet is shown: a game ended while the
    // secretary reads it (the window closed, a signal) has paid the month.
    g.money -= (training + keeping) * 10000.0;
    // With 3 horses in training and 5 animals at the ranch, 120 + 50 = 170万: the money falls by
    // 1,700,000 and the ledger takes 500,000 and 1,200,000.
    addExpense(kLedgerRanchFees, keeping * 10000.0);
    addExpense(kLedgerTrainingFees, training * 10000.0);
    commitGameState();

    static uint8_t portrait[kPortraitBufferSize];
    SpeakerDialog dialog;
    dialog.x = 120;
    dialog.y = 100;
    dialog.lines = 9;
    // The dialog gets pointers into sheet, which must stay alive and unchanged until
    // showSpeakerDialog returns.
    for (int i = 0; i < 9; ++i) dialog.text[i] = sheet.line[i].c_str();
    dialog.pictureBuffer = portrait;
    dialog.pictureFile = "HISHO.XG4";
    dialog.caption = "  秘  書  "_sj;
    g.timeoutSeconds = 15;
    showSpeakerDialog(dialog);
    // The limit sits in the shared game state and would otherwise outlast this dialog.
    g.timeoutSeconds = 0;
    showCash();
    waitButtonsUp();
}
