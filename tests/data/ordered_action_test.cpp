// Actions over several files: done whole, finished at the next start when a
// crash cut them short, and never half done from a journal that is torn.
#include "data/ordered_action.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/game_state.h"
#include "platform/files.h"
#include "tests/data/game_dir.h"

namespace {

class OrderedActionTest : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        freshFiles();
    }
    static void freshFiles() {
        writeFile("OFFERS.DTA", "AAAABBBBCCCC");
        writeFile("OWNED.DTA", "xxxx");
        game() = GameState{};
        game().month = 3, game().day = 4, game().money = 1000.0;
    }
    void TearDown() override {
        plat::testing::failWholeFileWrites(-1, 0);
        GameDirTest::TearDown();
    }
    // A purchase: the bought record added to the owned file, taken out of
    // the offers by blanking it in place, the money and the save.
    static OrderedAction purchase() {
        OrderedAction a;
        stageWholeFile(a, "OWNED.DTA", "xxxxBBBB");
        stageInPlace(a, "OFFERS.DTA", 4, "    ");
        game().money = 400.0;
        stageSaveFile(a);
        return a;
    }
    static void expectBought() {
        EXPECT_EQ(readFile("OWNED.DTA"), "xxxxBBBB");
        EXPECT_EQ(readFile("OFFERS.DTA"), "AAAA    CCCC");
        GameState g;
        const std::string save = readFile(kSaveFileName);
        ASSERT_EQ(save.size(), kSaveFileSize);
        decodeBlockA(g, reinterpret_cast<const uint8_t*>(save.data()));
        EXPECT_EQ(g.money, 400.0);
        EXPECT_FALSE(exists(kActionJournal));
    }
};

TEST_F(OrderedActionTest, DoneWholeInItsOrder) {
    ASSERT_TRUE(runOrderedAction(purchase()));
    expectBought();
    EXPECT_EQ(finishInterruptedAction(), 0);
}

TEST_F(OrderedActionTest, ACutAfterAnyWriteIsFinishedAtTheNextStart) {
    // The whole-file writes are the journal, the owned file and the save; a
    // failure of the second or the third leaves the files as a kill before
    // that write does (the blanking in place between them landed or not).
    for (int writesThatLand : {1, 2}) {
        SCOPED_TRACE(writesThatLand);
        freshFiles();
        plat::testing::failWholeFileWrites(writesThatLand, EIO);
        EXPECT_FALSE(runOrderedAction(purchase()));
        EXPECT_TRUE(exists(kActionJournal));
        plat::testing::failWholeFileWrites(-1, 0);
        EXPECT_EQ(finishInterruptedAction(), 1);
        expectBought();
    }
}

TEST_F(OrderedActionTest, ATornOrForeignJournalChangesNothing) {
    const std::string journal = encodeJournal(purchase());
    EXPECT_EQ(journalSize(purchase()), journal.size());
    OrderedAction back;
    ASSERT_TRUE(decodeJournal(journal, back));
    ASSERT_EQ(back.writes.size(), 3u);
    EXPECT_EQ(back.writes[1].offset, 4);
    std::string flipped = journal;
    flipped[20] ^= 1;
    for (const std::string& bad :
         {journal.substr(0, journal.size() - 1), journal.substr(0, 10), flipped, std::string("TFJ1"), std::string()}) {
        writeFile(kActionJournal, bad);
        EXPECT_EQ(finishInterruptedAction(), -1);
        EXPECT_EQ(readFile("OWNED.DTA"), "xxxx");
        EXPECT_EQ(readFile("OFFERS.DTA"), "AAAABBBBCCCC");
        EXPECT_FALSE(exists(kActionJournal));
        EXPECT_EQ(readFile("ACTION.BAD"), bad);
    }
    // A whole journal naming a file outside the game's directory writes
    // nothing anywhere.
    for (const char* elsewhere : {"../OWNED.DTA", "/tmp/OWNED.DTA", "..\\OWNED.DTA", ".."}) {
        OrderedAction outside;
        stageWholeFile(outside, elsewhere, "zz");
        stageWholeFile(outside, "OWNED.DTA", "yyyy");
        writeFile(kActionJournal, encodeJournal(outside));
        EXPECT_EQ(finishInterruptedAction(), -1) << elsewhere;
        EXPECT_EQ(readFile("OWNED.DTA"), "xxxx");
    }
}

}  // namespace
