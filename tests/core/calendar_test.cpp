/*
 * Tests the game's calendar: how ticks add up to minutes, what midnight, a month end and a new
 * year bring, and how the sleep and the month skip move the date on. Typically a test loads a
 * moment with setDate, makes one calendar or idle call, and compares the clock and the
 * pending-event bits. Recorders take the place of the real event work, so a bit left pending can
 * be told from one whose work ran. Game state, window stack and recorded list are global, so they
 * are reset before use.
 */
#include "core/calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/idle.h"
#include "core/window_stack.h"
#include "platform/session.h"
#include "tests/records/game_dir.h"

namespace {

// Weekdays run from 0 for Sunday to 6 for Saturday. The year has two digits, so 99 is followed by
// 0.
struct Date {
    int year, month, day, weekday, hour, minute;
};

// Replaces the whole game state, not just the date: other fields must be set after this call,
// since anything set before it is lost.
void setDate(const Date& d) {
    GameState& g = game();
    g = GameState{};
    g.year = static_cast<int16_t>(d.year);
    g.month = static_cast<int16_t>(d.month);
    g.day = static_cast<int16_t>(d.day);
    g.weekday = static_cast<int16_t>(d.weekday);
    g.hour = static_cast<int16_t>(d.hour);
    g.minute = static_cast<int16_t>(d.minute);
    // At this wait a single tick does not complete a minute. Tests that want a minute per tick set
    // it to 0 afterwards.
    g.waitCount = 10;
}

// A mismatch does not stop the later checks, but it is reported at a line in here, so a loop needs
// SCOPED_TRACE to tell which case failed.
void expectDate(const Date& d) {
    const GameState& g = game();
    EXPECT_EQ(g.year, d.year);
    EXPECT_EQ(g.month, d.month);
    EXPECT_EQ(g.day, d.day);
    EXPECT_EQ(g.weekday, d.weekday);
    EXPECT_EQ(g.hour, d.hour);
    EXPECT_EQ(g.minute, d.minute);
}

// Records which pending-event work ran, in order, instead of doing it.
std::vector<int> ran;
// With the bit as a template argument each bit gets a plain function of its own, which needs no
// parameter to know what to record.
template <int Bit>
void record() {
    ran.push_back(Bit);
}

// In a game directory of its own: a day change writes the save file.
class CalendarTest : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        // The list outlives each test and would still hold an earlier one's work.
        ran.clear();
        setEventWork(0, record<0>);
        setEventWork(1, record<1>);
        setEventWork(2, record<2>);
        setEventWork(3, record<3>);
        setEventWork(4, record<4>);
        setEventWork(5, record<5>);
        setEventWork(6, record<6>);
        setEventWork(7, record<7>);
        // A window still counted as saved would hold back the pending work.
        emptyWindowStack();
    }
};

TEST_F(CalendarTest, YearEndGivesFridayFirstOfJanuary) {
    // With both counts at 0 one clockTick is a whole minute and passes midnight. Counting on from
    // weekday 3 would give 4; the new year sets 5 instead.
    setDate({97, 12, 31, 3, 23, 59});
    GameState& g = game();
    g.waitCount = 0;
    g.stepsPerMinute = 0;
    clockTick();
    expectDate({98, 1, 1, 5, 0, 0});
    EXPECT_EQ(g.pendingEvents, (1 << kEventNewYear) | (1 << kEventMonthlyFees));
    // Cleared so that the next check sees only what the second midnight adds: 2 January is a
    // Saturday and needs a race programme.
    g.pendingEvents = 0;
    g.hour = 23;
    g.minute = 59;
    clockTick();
    expectDate({98, 1, 2, 6, 0, 0});
    EXPECT_EQ(g.pendingEvents, 1 << kEventRaceProgramme);

    setDate({99, 12, 31, 3, 23, 59});
    game().waitCount = 0;
    game().stepsPerMinute = 0;
    clockTick();
    EXPECT_EQ(game().year, 0);
}

TEST_F(CalendarTest, MinuteLengthFollowsWaitCount) {
    struct Case {
        int waitCount, calibration, stepsPerMinute, ticksPerMinute;
    } cases[] = {
        {0, 0, 0, 1},  // fast-forward: every tick a minute
        {0, 0, 59, 60},
        {10, 0, 59, 660},  // 60 x ((0 + 1) x 10 + 1)
        {10, 9, 59, 6060},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticksPerMinute);
        setDate({95, 3, 1, 3, 12, 0});
        GameState& g = game();
        g.waitCount = static_cast<int16_t>(c.waitCount);
        // Calibration 9 gives 60 x ((9 + 1) x 10 + 1) = 6060 ticks.
        g.clockCalibration = static_cast<int16_t>(c.calibration);
        g.stepsPerMinute = static_cast<int16_t>(c.stepsPerMinute);
        // One tick fewer than the minute needs, 659 of 660 in the third case, so the two checks
        // pin the length exactly.
        for (int i = 1; i < c.ticksPerMinute; ++i) clockTick();
        EXPECT_EQ(g.minute, 0);
        clockTick();
        EXPECT_EQ(g.minute, 1);
    }
}

TEST_F(CalendarTest, FrozenClockDoesNotMove) {
    setDate({95, 3, 1, 3, 12, 0});
    // A running clock would gain a minute on this tick, so an unchanged minute is due to the
    // freeze alone.
    game().waitCount = 0;
    game().stepsPerMinute = 0;
    game().clockFrozen = true;
    clockTick();
    EXPECT_EQ(game().minute, 0);
}

// A race's own post time already belongs to the next race: 10:29 gives slot 1 at 10:30, while
// 10:30 gives slot 2 at 11:00. From 17:30 on the slot is 0, for no race left.
TEST_F(CalendarTest, PostTimeTable) {
    struct Case {
        const char* hhmm;
        int slot, hour, minute;
    } cases[] = {
        {"0000", 1, 10, 30},  {"1029", 1, 10, 30}, {"1030", 2, 11, 0},  {"1145", 4, 13, 30},
        {"1329", 4, 13, 30},  {"1330", 5, 14, 0},  {"1659", 11, 17, 0}, {"1700", 12, 17, 30},
        {"1729", 12, 17, 30}, {"1730", 0, 0, 0},   {"2359", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hhmm);
        PostTime p = postTimeFor(c.hhmm);
        EXPECT_EQ(p.slot, c.slot);
        if (c.slot) {
            EXPECT_EQ(p.hour, c.hour);
            EXPECT_EQ(p.minute, c.minute);
        }
    }
}

TEST_F(CalendarTest, UpdatePostTimeSetsTheSlotAndResetsConditionsAt1830) {
    setDate({95, 1, 2, 6, 11, 45});
    updatePostTime();
    EXPECT_EQ(game().nextRaceSlot, 4);
    game().hour = 17;
    game().minute = 30;
    updatePostTime();
    EXPECT_EQ(game().nextRaceSlot, 0);
    // Set after the earlier calls, so only the one at 18:30 can turn these into -1. The minute is
    // still 30 from above.
    game().weather[3] = 2;
    game().turfGoing[3] = 1;
    game().hour = 18;
    updatePostTime();
    EXPECT_EQ(game().weather[3], -1);
    EXPECT_EQ(game().turfGoing[3], -1);
}

struct SleepCase {
    const char* name;
    Date from, to;
    bool programme;  // bit 0 requested
    bool monthly;
};

TEST_F(CalendarTest, SleepToRaceMorning) {
    // The period-end row must stay last, because setDate wipes the event bits that the check after
    // the loop reads. In that row five midnights take the weekday from 1 to 6, but the date is
    // expected to stop at the 25th.
    const SleepCase cases[] = {
        {"Friday 20:00", {95, 3, 5, 5, 20, 0}, {95, 3, 6, 6, 10, 0}, true, false},
        {"Saturday 09:00", {95, 3, 6, 6, 9, 0}, {95, 3, 6, 6, 10, 0}, false, false},
        {"Saturday 12:00", {95, 3, 6, 6, 12, 0}, {95, 3, 7, 0, 10, 0}, true, false},
        {"Sunday 18:00", {95, 3, 7, 0, 18, 0}, {95, 3, 13, 6, 10, 0}, true, false},
        {"Sunday 08:00", {95, 3, 7, 0, 8, 0}, {95, 3, 7, 0, 10, 0}, false, false},
        {"over a month end", {95, 3, 29, 1, 9, 0}, {95, 4, 3, 6, 10, 0}, true, true},
        {"past the end of the period", {18, 10, 22, 1, 20, 0}, {18, 10, 25, 6, 10, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        setDate(c.from);
        // A ticket held on going to sleep must be gone on waking, even when no midnight was
        // passed.
        game().tickets[0][0][3] = 5;
        sleepToRaceMorningConfirmed();
        expectDate(c.to);
        EXPECT_EQ(eventPending(kEventRaceProgramme), c.programme);
        EXPECT_EQ(eventPending(kEventMonthlyFees), c.monthly);
        EXPECT_FALSE(ticketsHeld());
        EXPECT_EQ(game().waitCount, 10);
        EXPECT_EQ(game().stepsPerMinute, 59);
    }
    // The last case passed year 18, month 10, day 25: the period ends.
    EXPECT_TRUE(eventPending(kEventEndOfPeriod));
}

TEST_F(CalendarTest, SleepOnARaceDayPlaysOutTheRacesFirst) {
    setDate({95, 3, 6, 6, 12, 0});
    // At 12:00 slot 4 is next, so no results are due yet. Each post time passed then moves the
    // slot away from the last one seen.
    game().lastSeenSlot = 4;
    sleepToRaceMorningConfirmed();
    // Every half hour with a new slot asked for the results of the races
    // run meanwhile; they were done in the fast-forward itself.
    ASSERT_FALSE(ran.empty());
    // Sunday's programme becomes pending in the same sleep, but must not have run within it.
    for (int bit : ran) EXPECT_EQ(bit, kEventUnwatchedResults);
    EXPECT_EQ(game().lastSeenSlot, 0);
    EXPECT_EQ(game().nextRaceSlot, 1);  // Sunday 10:00: race 1 next
}

// The speed in the save file as it stands on the disk.
int savedWaitCount() {
    // Decodes into a state of its own, so the running game is untouched. A missing or short file
    // gives -1, which matches none of the speeds expected here.
    uint8_t bytes[kBlockASize];
    FILE* f = std::fopen(kSaveFileName, "rb");
    if (!f) return -1;
    const size_t got = std::fread(bytes, 1, kBlockASize, f);
    std::fclose(f);
    if (got < kBlockASize) return -1;
    GameState g;
    decodeBlockA(g, bytes);
    return g.waitCount;
}

int waitSavedInTheFastForward = -1;

TEST_F(CalendarTest, ASleepThroughARaceDayNeverStandsStill) {
    // A window left saved stops the idle hook's clock: the sleep moves the
    // clock on by itself. The saves made in the fast-forward keep the
    // player's speed.
    setDate({95, 3, 6, 6, 12, 0});
    game().lastSeenSlot = 4;
    setEventWork(kEventUnwatchedResults, [] {
        // A failed assertion leaves only this function; the variable then keeps its -1 and the
        // check after the second sleep fails as well.
        ASSERT_TRUE(writeSaveFile());
        waitSavedInTheFastForward = savedWaitCount();
    });
    // Marking space as used is enough to count as an open window; nothing is drawn or saved.
    windowStack().used[0] = 100;
    sleepToRaceMorningConfirmed();
    expectDate({95, 3, 7, 0, 10, 0});
    EXPECT_EQ(game().waitCount, 10);
    EXPECT_EQ(game().playerWaitCount, -1) << "the fast-forward is over";
    EXPECT_TRUE(eventPending(kEventUnwatchedResults)) << "left for the next moment without a window";
    emptyWindowStack();

    // Without the window the work runs inside the fast-forward itself.
    setDate({95, 3, 6, 6, 12, 0});
    // Differs from the 10 of the first sleep, so a 7 in the file must come from this one.
    game().waitCount = 7;
    game().lastSeenSlot = 4;
    sleepToRaceMorningConfirmed();
    EXPECT_EQ(waitSavedInTheFastForward, 7);
    EXPECT_EQ(savedWaitCount(), 7);
}

// With the clock frozen 10:00 never comes, so the sleep has to end the program rather than wait
// for it. EXPECT_EXIT runs it in a child process, which keeps the other tests going.
TEST_F(CalendarTest, ASleepWhoseClockCannotMoveEndsOnTheFatalPath) {
    setDate({95, 3, 6, 6, 12, 0});
    game().clockFrozen = true;  // the off-track hall's live odds, left on
    EXPECT_EXIT(sleepToRaceMorningConfirmed(), ::testing::ExitedWithCode(255), "");
}

TEST_F(CalendarTest, MonthSkipGoesToTheFirstOfTheNextMonth) {
    // Seventeen days on, (5 + 17) mod 7 = 1: a Monday is no race day, so no programme is
    // requested.
    setDate({95, 1, 15, 5, 14, 20});
    game().tickets[1][1][1] = 1;
    skipToNextMonth();
    expectDate({95, 2, 1, 1, 10, 0});  // 1 February 95 is a Monday
    EXPECT_TRUE(eventPending(kEventMonthlyFees));
    EXPECT_FALSE(eventPending(kEventRaceProgramme));
    EXPECT_FALSE(ticketsHeld());

    // Twelve days on from Monday would be a Saturday, (1 + 12) mod 7 = 6, but the new year makes
    // it Friday.
    setDate({95, 12, 20, 1, 9, 0});
    skipToNextMonth();
    expectDate({96, 1, 1, 5, 10, 0});
    EXPECT_TRUE(eventPending(kEventNewYear));
}

TEST_F(CalendarTest, IdleHookDoesPendingWorkInBitOrderOnlyWithoutWindows) {
    setDate({95, 3, 1, 3, 12, 10});
    GameState& g = game();
    // In binary 1010 0101, which is bits 0, 2, 5 and 7.
    g.pendingEvents = 0xA5;
    windowStack().used[0] = 100;  // a dialog is open
    // The hook answers with the Esc code so that the dialog gets closed, and leaves the bits set
    // for a later call.
    EXPECT_EQ(idleHook(0, 300, 300), 27);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(g.pendingEvents, 0xA5);
    emptyWindowStack();
    EXPECT_EQ(idleHook(0, 300, 300), 0);
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 5, 7}));
    EXPECT_EQ(g.pendingEvents, 0);
}

TEST_F(CalendarTest, IdleHookAsksForResultsWhenTheSlotMovedAway) {
    struct Case {
        int place, slot, lastSeen;
        char resultsUpdate;
        int key;
        bool results;
    } cases[] = {
        {kPlaceHome, 5, 4, 'Y', 0, true},
        {kPlaceHome, 1, 0, 'Y', 0, false},  // the first race has not started
        {kPlaceHome, 5, 4, 'N', 0, false},  // "/N" or "norec"
        {kPlaceHome, 5, 5, 'Y', 0, false},
        {kPlaceRacecourse, 5, 4, 'Y', 27, false},  // the racecourse leaves its menus instead
    };
    for (const auto& c : cases) {
        setDate({95, 3, 4, 6, 14, 0});
        GameState& g = game();
        g.waitCount = 99;  // the tick leaves the clock where it is
        g.currentPlace = static_cast<int16_t>(c.place);
        g.nextRaceSlot = static_cast<int16_t>(c.slot);
        g.lastSeenSlot = static_cast<int16_t>(c.lastSeen);
        g.resultsUpdate = static_cast<uint8_t>(c.resultsUpdate);
        ran.clear();
        EXPECT_EQ(idleHook(0, 300, 300), c.key);
        // The comparison holds only if that work ran exactly once and nothing else did.
        EXPECT_EQ(ran == std::vector<int>{kEventUnwatchedResults}, c.results);
    }
}

TEST_F(CalendarTest, SystemButtonClickBecomesTheSystemMenuKey) {
    setDate({95, 3, 1, 3, 12, 10});
    // Over the button a confirm opens the system menu (left at once with its
    // last item) and is taken.
    plat::startSession();
    plat::loadScript("move 600 300\nkey Up\nkey Enter\n");
    EXPECT_EQ(idleHook(13, 50, 10), 0);
    EXPECT_FALSE(anyWindowSaved());
    // Off the button, to its right or below it, the confirm is handed back unchanged.
    EXPECT_EQ(idleHook(13, 200, 10), 13);
    EXPECT_EQ(idleHook(13, 50, 30), 13);
}

}  // namespace
