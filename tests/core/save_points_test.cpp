// Save points: each change that must outlive a crash writes the save file at
// once, and a save file that cannot be written is told to the player.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/calendar.h"
#include "core/events.h"
#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "core/write_failures.h"
#include "display/screen.h"
#include "platform/files.h"
#include "platform/session.h"
#include "tests/records/game_dir.h"

namespace {

// Each test starts with the same state in memory and on the disk, so a later difference in the
// file shows that a save was made.
class SavePoints : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        plat::startSession();
        initDisplay();
        emptyWindowStack();
        // Takes the work off all eight event bits, so no real event work changes the state under
        // test.
        for (int bit = 0; bit < 8; ++bit) setEventWork(bit, nullptr);
        installTimeHooks();
        installWriteFailureNotices();
        startFriday();
    }
    // Friday 1 January '95, 20:00, saved.
    static void startFriday() {
        GameState& g = game();
        g = GameState{};
        g.year = 95, g.month = 1, g.day = 1, g.weekday = 5, g.hour = 20;
        g.money = 5.0;
        g.nextHorseSerial = 1000457;
        g.idleHookEnabled = '0';
        // A failure here leaves only startFriday, and the caller carries on.
        ASSERT_TRUE(writeSaveFile());
    }
    void TearDown() override {
        // Ends the forced write failures, which would otherwise reach into the next test.
        plat::testing::failWholeFileWrites(-1, 0);
        GameDirTest::TearDown();
    }
    static GameState onDisk() {
        GameState g;
        const std::string bytes = readFile(kSaveFileName);
        EXPECT_EQ(bytes.size(), kSaveFileSize);
        // Block A is decoded only when all its bytes are there; a shorter file gives a default
        // state and a failed size check.
        if (bytes.size() >= kBlockASize) decodeBlockA(g, reinterpret_cast<const uint8_t*>(bytes.data()));
        return g;
    }
};

TEST_F(SavePoints, EachWritesTheNewStateAtOnce) {
    struct Case {
        const char* what;
        void (*act)();
        bool (*saved)(const GameState&);
    } cases[] = {
        {"sleeping to the race morning, once its programme is made",
         [] {
             // The sleep alone must not save: the file still says Friday until runPendingEvents
             // has dealt with the new day.
             sleepToRaceMorningConfirmed();
             EXPECT_EQ(onDisk().weekday, 5);  // not before the day's work
             runPendingEvents();
         },
         [](const GameState& g) { return g.day == 2 && g.weekday == 6 && g.hour == 10; }},
        {"the hidden word money",
         [] {
             plat::loadScript("move 600 390\ntype money\nkey Enter\nidle 5\n");
             // Five reads for five letters; the Enter answers the question that the last one
             // raises.
             for (int i = 0; i < 5; ++i) readKey();
         },
         [](const GameState& g) { return g.money == 100000000.0; }},
        {"a horse serial taken", [] { EXPECT_EQ(takeHorseSerial(), 1000457); },
         [](const GameState& g) { return g.nextHorseSerial == 1000458; }},
        {"midnight on a weekday",
         [] {
             game().weekday = 2, game().hour = 23, game().minute = 59;
             // Puts the minute at its last step, so that the one tick below carries 23:59 over
             // midnight.
             game().clockSteps = game().stepsPerMinute;
             clockTick();
         },
         [](const GameState& g) { return g.day == 2 && g.weekday == 3 && g.hour == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the old values back first, so that no case can pass on what an earlier one saved.
        startFriday();
        c.act();
        EXPECT_TRUE(c.saved(onDisk()));
        EXPECT_FALSE(anyWindowSaved());
    }
}

TEST_F(SavePoints, AFullDiskIsToldAndTheOldSaveKept) {
    const std::string before = readFile(kSaveFileName);
    // Makes memory differ from the 5.0 on the disk, so an overwritten save would be noticed.
    game().money = 7.0;
    // ENOSPC is the system's error for a full disk.
    plat::testing::failWholeFileWrites(0, ENOSPC);
    // The notice waits for a key: the script's Enter closes it.
    plat::loadScript("idle 5\nkey Enter\nidle 5\n");
    EXPECT_FALSE(commitGameState());
    EXPECT_FALSE(anyWindowSaved());
    EXPECT_EQ(readFile(kSaveFileName), before);
    // The failed write must not leave a partial file beside the save either.
    EXPECT_FALSE(exists(std::string(kSaveFileName) + ".new"));
    // The Enter went to the notice, not to whoever reads the keyboard next.
    EXPECT_EQ(readKey(), kKeyNone);
}

}  // namespace
