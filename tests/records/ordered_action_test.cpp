// Actions over several files: done whole, finished at the next start when a
// crash cut them short, and never half done from a journal that is torn.
#include "records/ordered_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "platform/files.h"
#include "tests/records/game_dir.h"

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
    // This run's journal made to last, as a start does first: a test's
    // journal written after it is then the only one.
    static void settle() {
        finishInterruptedAction();
        ::testing::endBeforeWrite(0);
    }
    void TearDown() override {
        plat::testing::failWholeFileWrites(-1, 0);
        setActionStop(nullptr);
        ::testing::resetActions();
        GameDirTest::TearDown();
    }
    static GameState savedState() {
        GameState g;
        const std::string save = readFile(kSaveFileName);
        if (save.size() == kSaveFileSize) decodeBlockA(g, reinterpret_cast<const uint8_t*>(save.data()));
        return g;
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
        EXPECT_FALSE(actionHeld());
    }
};

TEST_F(OrderedActionTest, DoneWholeInItsOrder) {
    ASSERT_TRUE(runOrderedAction(purchase()));
    expectBought();
    EXPECT_EQ(finishInterruptedAction(), 0);
}

// The frames and the checkpoint's empty mark read back alike whether the
// system takes a write carrying its own sync or refuses it (each written,
// then the file synced).
TEST_F(OrderedActionTest, AFrameLastsWhereverTheSystemSyncsIt) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        freshFiles();
        ::testing::refuseSyncedWrites(refused);
        ASSERT_TRUE(writeSaveFile());
        settle();
        EXPECT_EQ(readFile(kActionJournal).substr(0, 4), "TFJ0");
        ASSERT_TRUE(runOrderedAction(purchase()));
        ASSERT_EQ(readFile(kActionJournal).substr(0, 4), "TFJ3");
        ::testing::resetActions();  // the power goes: the frame is all there is
        writeFile("OWNED.DTA", "xxxx");
        writeFile("OFFERS.DTA", "AAAABBBBCCCC");
        EXPECT_EQ(finishInterruptedAction(), 1);
        expectBought();
        EXPECT_EQ(readFile(kActionJournal).substr(0, 4), "TFJ0");
    }
}

TEST_F(OrderedActionTest, ACutAfterAnyWriteIsFinishedAtTheNextStart) {
    // The whole-file writes are the journal, the owned file and the save; a
    // failure of the second or the third leaves the files as a kill before
    // that write does (the blanking in place between them landed or not).
    for (int writesThatLand : {1, 2}) {
        SCOPED_TRACE(writesThatLand);
        freshFiles();
        ASSERT_TRUE(writeSaveFile());  // the save before the purchase: its money changes
        plat::testing::failWholeFileWrites(writesThatLand, EIO);
        EXPECT_FALSE(runOrderedAction(purchase()));
        EXPECT_TRUE(actionHeld());
        plat::testing::failWholeFileWrites(-1, 0);
        EXPECT_EQ(finishInterruptedAction(), 1);
        expectBought();
    }
}

// A journal an earlier game left ("TFJ1", its check taken byte by byte):
// finished like one of this game's, and refused when torn.
TEST_F(OrderedActionTest, AJournalOfAnEarlierGameIsStillFinished) {
    auto byteChecked = [](std::string journal) {
        journal.replace(0, 4, "TFJ1");
        journal.resize(journal.size() - 8);
        uint64_t h = 1469598103934665603ull;
        for (char c : journal) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        for (int i = 0; i < 8; ++i) journal += static_cast<char>((h >> (8 * i)) & 0xFF);
        return journal;
    };
    const std::string old = byteChecked(encodeJournal(purchase()));
    std::string torn = old;
    torn[20] ^= 1;
    writeFile(kActionJournal, torn);
    EXPECT_EQ(finishInterruptedAction(), -1);
    EXPECT_EQ(readFile("OWNED.DTA"), "xxxx");
    writeFile(kActionJournal, old);
    EXPECT_TRUE(actionHeld());
    EXPECT_EQ(finishInterruptedAction(), 1);
    expectBought();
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

int stops = 0;
void countStop() { ++stops; }

TEST_F(OrderedActionTest, AFailedActionIsDoneAgainAtOnceElseOwedAndNeverWrittenOver) {
    // A passing fault (one write of the owned file fails): the action is
    // done again from its first write at once and counts as done.
    plat::testing::failWholeFileWrites(1, EIO, 1);
    EXPECT_TRUE(runOrderedAction(purchase()));
    expectBought();

    // A lasting fault: the game stops, and while the purchase is owed no
    // other action, unsynced or not, and no save writes anything, least of
    // all the journal that finishes the purchase.
    freshFiles();
    const std::string saveBefore = readFile(kSaveFileName);
    stops = 0;
    setActionStop(countStop);
    plat::testing::failWholeFileWrites(1, ENOSPC);
    EXPECT_FALSE(runOrderedAction(purchase()));
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(actionsStopped());
    const std::string journal = readFile(kActionJournal);
    ASSERT_FALSE(journal.empty());
    plat::testing::failWholeFileWrites(-1, 0);  // the disk has room again, too late for this run
    OrderedAction results;
    stageInPlace(results, "OFFERS.DTA", 0, "RRRR");
    EXPECT_FALSE(runUnsyncedAction(results));
    EXPECT_FALSE(runOrderedAction(results));
    game().money = 7.0;
    EXPECT_FALSE(writeSaveFile());
    EXPECT_EQ(readFile(kActionJournal), journal);
    EXPECT_EQ(readFile("OFFERS.DTA").substr(0, 4), "AAAA");
    EXPECT_EQ(readFile(kSaveFileName), saveBefore);  // the save as the purchase found it
    EXPECT_EQ(stops, 1);

    // The next start finishes the purchase.
    EXPECT_EQ(finishInterruptedAction(), 1);
    expectBought();
}

TEST_F(OrderedActionTest, AJournalIsReplayedOnlyBesideItsOwnSave) {
    game().money = 1000.0;
    ASSERT_TRUE(writeSaveFile());
    settle();
    const std::string before = readFile(kSaveFileName);
    plat::testing::failWholeFileWrites(1, ENOSPC);
    ASSERT_FALSE(runOrderedAction(purchase()));
    plat::testing::failWholeFileWrites(-1, 0);
    const std::string journal = readFile(kActionJournal);

    // Beside the save it began from, or the one it ends with (a kill after
    // its last write): finished.
    for (bool ended : {false, true}) {
        freshFiles();
        if (ended) {
            game().money = 400.0;
            ASSERT_TRUE(writeSaveFile());
            settle();
        } else {
            writeFile(kSaveFileName, before);
        }
        writeFile(kActionJournal, journal);
        EXPECT_EQ(finishInterruptedAction(), 1) << ended;
        expectBought();
    }
    // Beside a later save (a day slept to after the purchase failed):
    // set aside, and the later day stays.
    freshFiles();
    game().day = 5, game().money = 900.0;
    ASSERT_TRUE(writeSaveFile());
    settle();
    const std::string later = readFile(kSaveFileName);
    writeFile(kActionJournal, journal);
    EXPECT_EQ(finishInterruptedAction(), -3);
    EXPECT_EQ(readFile(kSaveFileName), later);
    EXPECT_EQ(readFile("OWNED.DTA"), "xxxx");
    EXPECT_FALSE(exists(kActionJournal));
    EXPECT_EQ(readFile("ACTION.BAD"), journal);
}

TEST_F(OrderedActionTest, AGroupIsUndoneWholeWhenItDoesNotEnd) {
    writeFile("GONE.DTA", "gone");
    const std::string offers = readFile("OFFERS.DTA"), owned = readFile("OWNED.DTA");
    auto group = [] {
        beginActionGroup();
        OrderedAction first;
        stageWholeFile(first, "OWNED.DTA", "xxxxBBBB");
        stageInPlace(first, "OFFERS.DTA", 8, "DDDDEEEE");  // over the end
        stageRemoval(first, "GONE.DTA");
        const bool one = runOrderedAction(first);
        OrderedAction second;
        stageInPlace(second, "OFFERS.DTA", 12, "FFFF");  // over the first's append
        stageWholeFile(second, "NEW.DTA", "new");
        game().money = 5.0;
        stageSaveFile(second);
        EXPECT_TRUE(writeSaveFile());  // left to the group's own save
        return one && runOrderedAction(second);
    };
    auto expectUndone = [&] {
        EXPECT_EQ(readFile("OFFERS.DTA"), offers);
        EXPECT_EQ(readFile("OWNED.DTA"), owned);
        EXPECT_EQ(readFile("GONE.DTA"), "gone");
        EXPECT_FALSE(exists("NEW.DTA"));
        EXPECT_FALSE(exists(kSaveFileName));
        EXPECT_FALSE(actionHeld());
    };
    // Ended before its end (a kill): undone at the next start.
    ASSERT_TRUE(group());
    EXPECT_EQ(readFile("OFFERS.DTA"), "AAAABBBBDDDDFFFF");
    ::testing::resetActions();
    EXPECT_EQ(finishInterruptedAction(), 1);
    expectUndone();

    // A write of the group that fails (after the first's journal and file
    // and the second's journal, or the second's journal itself): undone at
    // once, and the game stops; when the undoing fails too, the next start
    // undoes it from the journal before.
    for (auto [landed, faults] : {std::pair{3, 1}, {3, -1}, {2, -1}}) {
        SCOPED_TRACE(landed * 10 + faults);
        ::testing::resetActions();
        stops = 0;
        setActionStop(countStop);
        plat::testing::failWholeFileWrites(landed, ENOSPC, faults);
        EXPECT_FALSE(group());
        plat::testing::failWholeFileWrites(-1, 0);
        EXPECT_FALSE(endActionGroup());
        EXPECT_EQ(stops, 1);
        if (faults < 0) {
            EXPECT_EQ(finishInterruptedAction(), 1);
        }
        expectUndone();
    }

    // Ended: kept, journal gone.
    ::testing::resetActions();
    ASSERT_TRUE(group());
    EXPECT_TRUE(endActionGroup());
    EXPECT_EQ(readFile("OFFERS.DTA"), "AAAABBBBDDDDFFFF");
    EXPECT_EQ(readFile("NEW.DTA"), "new");
    EXPECT_FALSE(exists("GONE.DTA"));
    EXPECT_EQ(savedState().money, 5.0);
    EXPECT_FALSE(actionHeld());
}

std::vector<std::string> failedNames;
void noteFailure(const std::string& name, const std::string&) { failedNames.push_back(name); }

// A save at a save point is a frame of the journal: a frame that cannot be
// appended (a full disk) is told as the save's failure and nothing happened;
// its blocks failing once written are done again at once; failing for good,
// the game stops and the next start writes them.
TEST_F(OrderedActionTest, ASaveAtASavePointFailsAsAnyActionDoes) {
    game().money = 1000.0;
    ASSERT_TRUE(writeSaveFile());
    settle();
    const std::string before = readFile(kSaveFileName);
    stops = 0;
    setActionStop(countStop);
    plat::setWriteFailureHandler(noteFailure);
    failedNames.clear();

    game().money = 900.0;
    // A save made read-only is told before any frame promises its blocks.
    ::chmod(kSaveFileName, 0444);
    EXPECT_FALSE(writeSaveFile());
    ::chmod(kSaveFileName, 0644);
    plat::testing::failWholeFileWrites(0, ENOSPC);
    EXPECT_FALSE(writeSaveFile());
    plat::testing::failWholeFileWrites(-1, 0);
    EXPECT_EQ(failedNames, (std::vector<std::string>{kSaveFileName, kSaveFileName}));
    EXPECT_EQ(readFile(kSaveFileName), before);
    EXPECT_FALSE(actionHeld());
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(writeSaveFile());  // play goes on: the disk has room again
    EXPECT_EQ(savedState().money, 900.0);

    game().money = 800.0;
    plat::testing::failWholeFileWrites(1, EIO, 1);  // the frame lands, one block write fails
    EXPECT_TRUE(writeSaveFile());
    EXPECT_EQ(savedState().money, 800.0);
    EXPECT_EQ(stops, 0);

    game().money = 700.0;
    plat::testing::failWholeFileWrites(1, EIO);  // and fails again
    EXPECT_FALSE(writeSaveFile());
    plat::testing::failWholeFileWrites(-1, 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(savedState().money, 800.0);
    EXPECT_TRUE(actionHeld());
    game().money = 5.0;
    EXPECT_FALSE(writeSaveFile());  // stopped: nothing more is written
    EXPECT_EQ(finishInterruptedAction(), 1);
    EXPECT_EQ(savedState().money, 700.0);
    EXPECT_FALSE(actionHeld());
    plat::setWriteFailureHandler(nullptr);
}

// A power cut keeps what was synced: the journal up to the last frame whose
// sync returned (the next frame torn), and of the files written in place
// since the last checkpoint any mix, block by block, of the versions the
// frames wrote. The next start has every logged action whole, the last one
// included; a save that is none of the journal's is set aside.
TEST_F(OrderedActionTest, APowerCutLosesAtMostTheLastAction) {
    game().money = 1000.0;
    ASSERT_TRUE(writeSaveFile());
    settle();
    const std::vector<std::string> names{"OFFERS.DTA", "OWNED.DTA", kSaveFileName};
    auto files = [&] {
        std::vector<std::string> now;
        for (const auto& n : names) now.push_back(readFile(n));
        return now;
    };
    std::vector<std::vector<std::string>> state{files()};  // synced: the state before the log
    std::vector<std::string> journals;
    for (int k = 1; k <= 3; ++k) {
        OrderedAction a;
        stageInPlace(a, "OFFERS.DTA", 4 * (k - 1), std::string(4, static_cast<char>('0' + k)));
        stageWholeFile(a, "OWNED.DTA", "owned" + std::to_string(k));
        game().money -= 100.0 * k;
        addIncome(kLedgerTickets, 10.0 * k);  // a block at the save's end changes too
        stageSaveFile(a);
        ASSERT_TRUE(runOrderedAction(a));
        state.push_back(files());
        journals.push_back(readFile(kActionJournal));
        if (k == 2) {
            // A save point between two actions: a frame of the log too.
            game().day += 1;
            ASSERT_TRUE(writeSaveFile());
            state.push_back(files());
            journals.push_back(readFile(kActionJournal));
        }
    }
    ASSERT_EQ(journals.size(), 4u);
    ASSERT_NE(journals[2], journals[1]);  // the save point's own frame
    const std::string& lastSave = state.back()[2];
    ASSERT_NE(lastSave.substr(0, 512), state[0][2].substr(0, 512));
    ASSERT_NE(lastSave.substr(3584), state[0][2].substr(3584));
    ::testing::resetActions();  // the power goes

    // Each file: a block of one version or another, from the state before
    // the log to the last synced action's.
    auto mixed = [](const std::vector<std::vector<std::string>>& versions, size_t file, unsigned pick) {
        std::string out = versions.back()[file];
        for (size_t at = 0, block = 0; at < out.size(); at += 512, ++block) {
            const std::string& from = versions[(pick >> block) % versions.size()][file];
            if (from.size() == out.size()) out.replace(at, std::min<size_t>(512, out.size() - at), from, at, 512);
        }
        return out;
    };
    for (int synced = 1; synced <= 4; ++synced)
        for (unsigned pick : {0u, 1u, 0x5Au, 0x1FFu}) {
            SCOPED_TRACE(synced * 1000 + static_cast<int>(pick));
            const std::vector<std::vector<std::string>> versions(state.begin(), state.begin() + synced + 1);
            for (size_t f = 0; f < names.size(); ++f) writeFile(names[f], mixed(versions, f, pick + f));
            std::string journal = journals[synced - 1];
            if (synced < 4) journal += journals[3].substr(journal.size(), 40);  // the next frame cut short
            writeFile(kActionJournal, journal);
            EXPECT_EQ(finishInterruptedAction(), 1);
            EXPECT_EQ(files(), state[synced]);
            EXPECT_FALSE(actionHeld());
        }

    // Beside a save the journal does not know (another day's), nothing of
    // it is written and it is set aside.
    writeFile("OFFERS.DTA", state[0][0]);
    game().day = 9;
    ASSERT_TRUE(writeSaveFile());
    settle();
    const std::string foreign = readFile(kSaveFileName);
    writeFile(kActionJournal, journals[3]);
    EXPECT_EQ(finishInterruptedAction(), -3);
    EXPECT_EQ(readFile("OFFERS.DTA"), state[0][0]);
    EXPECT_EQ(readFile(kSaveFileName), foreign);
    EXPECT_EQ(readFile("ACTION.BAD"), journals[3]);
}

// A kill before any write of a run of logged actions, of a save at a save
// point among them (a frame of its own), of an unsynced action beside them (of other files, or of
// theirs), or of the next action: the start finds every file as it stood
// between two actions, never part of one.
TEST_F(OrderedActionTest, AKillAtAnyWriteLeavesEveryActionWholeOrNotBegun) {
    game().money = 1000.0;
    ASSERT_TRUE(writeSaveFile());
    settle();
    writeFile("REG.DTA", "rrrrrrrr");
    const std::vector<std::string> names{"OFFERS.DTA", "OWNED.DTA", kSaveFileName, "REG.DTA"};
    auto files = [&] {
        std::vector<std::string> now;
        for (const auto& n : names) now.push_back(readFile(n));
        return now;
    };
    auto action = [](int k) {
        OrderedAction a;
        stageInPlace(a, "OFFERS.DTA", 4 * (k % 3), std::string(4, static_cast<char>('0' + k)));
        stageWholeFile(a, "OWNED.DTA", "owned" + std::to_string(k));
        game().money -= 10.0 * k;
        stageSaveFile(a);
        return a;
    };
    // The actions, and between the second and the third a save at a save
    // point (a frame of the journal, its changed blocks in place).
    auto play = [&](std::vector<std::vector<std::string>>* states) {
        for (int k = 1; k <= 4; ++k) {
            if (!runOrderedAction(action(k))) return false;
            if (states) states->push_back(files());
            if (k == 1 || k == 3) {
                // Records of other files (kept beside the log), then of one
                // the log wrote (the log made to last first).
                OrderedAction results;
                stageInPlace(results, k == 1 ? "REG.DTA" : "OFFERS.DTA", 2, "UU");
                stageInPlace(results, "REG.DTA", 5, std::to_string(k));
                if (!runUnsyncedAction(results)) return false;
                if (states) states->push_back(files());
            }
            if (k == 2) {
                game().day += 1;
                if (!writeSaveFile()) return false;
                if (states) states->push_back(files());
            }
        }
        return true;
    };
    const GameState start = game();
    const std::vector<std::string> before = files();
    std::vector<std::vector<std::string>> states{before};
    ASSERT_TRUE(play(&states));
    const int writes = ::testing::writesCounted();
    ASSERT_GT(writes, 8);
    for (int killAt = 1; killAt <= writes; ++killAt) {
        SCOPED_TRACE(killAt);
        for (size_t f = 0; f < names.size(); ++f) writeFile(names[f], before[f]);
        std::remove(kActionJournal);
        ::testing::resetActions();
        game() = start;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::testing::endBeforeWrite(killAt);
            ::_exit(play(nullptr) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 137);
        EXPECT_GE(finishInterruptedAction(), 0);
        EXPECT_NE(std::find(states.begin(), states.end(), files()), states.end());
        EXPECT_FALSE(actionHeld());
    }
}

}  // namespace
