// The monthly bill: the herd counted from the player's files, the sheet,
// and the money and ledger charged.
#include "ranch/monthly_fees.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "platform/console.h"
#include "platform/session.h"
#include "records/player_files.h"
#include "tests/records/game_dir.h"

namespace {

class MonthlyFees : public GameDirTest {
protected:
    // A player's file of n records: its header, then n records of its length.
    static void writeRecords(const PlayerFile& file, int n) {
        std::string bytes(static_cast<size_t>(file.headerLength), ' ');
        bytes += std::string(static_cast<size_t>(n) * file.layout->length, ' ');
        writeFile(file.name, bytes);
    }
};

TEST_F(MonthlyFees, CountsTheHerdFromThePlayersFiles) {
    EXPECT_EQ(countHerd().inTraining, 0);
    EXPECT_EQ(countHerd().atRanch, 0);
    writeRecords(kTrainingHorses, 3);
    writeRecords(kMares, 2);
    writeRecords(kFoals, 1);
    writeFile("USERTANE.IDX", std::string(64, ' '));  // two own stallions
    HerdCount herd = countHerd();
    EXPECT_EQ(herd.inTraining, 3);
    EXPECT_EQ(herd.atRanch, 5);
    // Foals are counted by their own record length: fourteen are fourteen.
    writeRecords(kFoals, 14);
    EXPECT_EQ(countHerd().atRanch, 18);
}

TEST_F(MonthlyFees, SheetShowsCountsAmountsAndTotal) {
    struct Case {
        HerdCount herd;
        const char* training;  // line 5
        const char* keeping;   // line 7
        const char* total;     // line 9
    } cases[] = {
        {{3, 3}, "┃預託料┃40万│   3│   120万┃", "┃飼育費┃10万│   3│    30万┃", "  合　計                 150万  "},
        {{0, 0}, "┃預託料┃40万│   0│     0万┃", "┃飼育費┃10万│   0│     0万┃", "  合　計                   0万  "},
        {{300, 20}, "┃預託料┃40万│ 300│12,000万┃", "┃飼育費┃10万│  20│   200万┃", "  合　計              12,200万  "},
    };
    for (const auto& c : cases) {
        BillSheet sheet = billSheet(c.herd);
        EXPECT_EQ(plat::sjisToUtf8(sheet.line[4]), c.training);
        EXPECT_EQ(plat::sjisToUtf8(sheet.line[6]), c.keeping);
        EXPECT_EQ(plat::sjisToUtf8(sheet.line[8]), c.total);
        EXPECT_EQ(plat::sjisToUtf8(sheet.line[0]), "      今月の預託料・飼育費      ");
    }
}

TEST_F(MonthlyFees, ChargesMoneyAndLedgerAndClosesByItself) {
    plat::startSession();
    initDisplay();
    resetMouse();
    emptyWindowStack();
    writeRecords(kTrainingHorses, 3);
    writeRecords(kMares, 2);
    writeRecords(kFoals, 1);
    struct Case {
        double money;
        bool bankrupt;
    } cases[] = {{100000000.0, false}, {1000000.0, true}};
    for (const auto& c : cases) {
        game() = GameState{};
        game().money = c.money;
        // Nobody answers: the sheet closes by itself after 15 seconds.
        plat::loadScript("move 630 395\nidle 20000\n");
        monthlyFees();
        EXPECT_EQ(game().money, c.money - 1500000.0);
        EXPECT_EQ(game().ledger[kLedgerTrainingFees][kExpense], 1200000.0);
        EXPECT_EQ(game().ledger[kLedgerRanchFees][kExpense], 300000.0);
        EXPECT_EQ(game().timeoutSeconds, 0);
        EXPECT_EQ(eventPending(kEventGameOver), c.bankrupt);
        EXPECT_FALSE(anyWindowSaved());
        // The bill is a save point: the save file holds the money after it.
        GameState saved;
        const std::string bytes = readFile(kSaveFileName);
        ASSERT_GE(bytes.size(), kBlockASize);
        decodeBlockA(saved, reinterpret_cast<const uint8_t*>(bytes.data()));
        EXPECT_EQ(saved.money, c.money - 1500000.0);
    }
}

}  // namespace
