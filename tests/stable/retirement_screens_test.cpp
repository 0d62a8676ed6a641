// Retiring a horse on the player's order, through the stable lad's question:
// the price of a riding horse only with the horse gone.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/game_state.h"
#include "data/horse_register.h"
#include "data/player_files.h"
#include "platform/files.h"
#include "stable/retirement.h"
#include "tests/data/screen_fixture.h"
#include "tests/stable/stable_fixture.h"

namespace {

class RetirementTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game().year = 96, game().month = 5, game().day = 2;
        game().money = 1000000.0;
        stablefix::Horse h;
        h.name = stablefix::sj("ノロマ");
        h.birthYear = 93;  // a colt of four without prize money: a riding horse
        mine = stablefix::horseRecord(h);
        setText(mine.data(), horse_record::owner, "0000");
        writeFile(kHorseRegisterFile, stablefix::registerWith(mine));
        writeFile(kTrainingHorses.name, headerBytes(kTrainingHorses) + stablefix::racehorseLine(h.name, true));
        std::string index(kIndexLineSize, ' ');
        markRecord(index.data(), index_line::layout, false);
        writeFile(kTrainingIndex.name, index);
    }
    std::string mine;
};

TEST_F(RetirementTest, ARidingHorseThatCannotLeaveIsNotPaidFor) {
    const std::string name = std::string(fieldBytes(mine.data(), horse_record::name));
    // 決定; a full disk: the action cannot start.
    script("key Enter\nidle 20000\n");
    plat::testing::failWholeFileWrites(0, ENOSPC);
    EXPECT_EQ(retireHorse(name), 0);
    plat::testing::failWholeFileWrites(-1, 0);
    EXPECT_EQ(game().money, 1000000.0);
    EXPECT_EQ(game().ledger[kLedgerHorseTrade][kIncome], 0.0);
    EXPECT_EQ(readFile(kHorseRegisterFile).substr(size_t(kFirstPlayerSlot) * kHorseRecordSize), mine);
    EXPECT_EQ(recordCount(kTrainingHorses), 1) << "the horse is still in the stable";

    // Asked again with room on the disk: retired and paid once.
    script("key Enter\nidle 20000\n");
    EXPECT_EQ(retireHorse(name), 1);
    EXPECT_EQ(game().money, 1800000.0);
    EXPECT_EQ(game().ledger[kLedgerHorseTrade][kIncome], 800000.0);
}

}  // namespace
