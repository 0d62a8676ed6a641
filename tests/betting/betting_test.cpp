// Stakes bought on the cells, the payout figures and the payout form, and
// the races nobody watched, settled at their post times.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "betting/tickets.h"
#include "betting/unwatched.h"
#include "core/game_state.h"
#include "data/held_odds.h"
#include "data/list_file.h"
#include "data/odds.h"
#include "data/race_files.h"
#include "platform/sj_literal.h"
#include "tests/data/screen_fixture.h"
#include "tests/racing/race_fixture.h"

namespace {

constexpr int kNakayama = 0;  // the first racecourse in table order
constexpr int kTokyo = race_fixture::kTokyo;

// Starts each test at ten o'clock on 7 May 94, the date that writeCards gives its cards by
// default. The odds held and the fall draw outlive a test, so they are reset here too.
class BettingTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameState& g = game();
        g.year = 94;
        g.month = 5;
        g.day = 7;
        g.weekday = 6;
        g.hour = 10;
        g.musicFlag = '0';
        forgetHeldOdds();
        setFallDraw(nullptr);
    }
    void TearDown() override {
        // Reset again at the end, so that a test's own fall draw does not reach tests outside this
        // fixture.
        setFallDraw(nullptr);
        ScreenTest::TearDown();
    }
    // A card file of today's races at a racecourse.
    static void writeCards(int course, int races, int month = 5, int day = 7) {
        // Every race gets the same card. A date other than the game's makes the file stale, which
        // the quick race test relies on.
        race_fixture::CardSpec spec;
        spec.month = month;
        spec.day = day;
        std::string bytes;
        for (int i = 0; i < races; ++i) bytes += race_fixture::raceCard(spec);
        writeFile(courseFileName(course, "dnm"), bytes);
    }
    static void active(std::initializer_list<int> courses) {
        int i = 0;
        // Unused places hold -1. The position in the list is also the number of the ticket block:
        // with Nakayama and Tokyo listed, Tokyo's bets lie in block 1.
        for (int16_t& c : game().activeCourses) c = -1;
        for (int c : courses) game().activeCourses[i++] = static_cast<int16_t>(c);
    }
    // A finishing order 1, 2, 3, ... with all sixteen home.
    static RaceRun inOrder() {
        // The order holds horse indices from 0, by place. fallSlot is the first place taken by a
        // fallen horse: kHorses means that none fell, 0 that all did.
        RaceRun run;
        for (int p = 0; p < kHorses; ++p) run.finishOrder[p] = static_cast<int16_t>(p);
        run.fallSlot = kHorses;
        return run;
    }
};

TEST_F(BettingTest, AStakeNeverTakesMoreCashThanThereIs) {
    // A unit costs 100 yen, and the expense is net of the refund. With 1099.5 yen and 3 units
    // held, the refund makes 1399.5, which pays for 13 units; 99.5 stays in cash and the expense
    // is 1300 - 300 = 1000.
    struct Case {
        double money;
        int32_t held, entered;
        int32_t stake;
        double cash, expense;
    } cases[] = {
        {1050, 0, 15, 10, 50, 1000},      // short: the ten units the cash pays for, the change kept
        {1000, 0, 15, 10, 0, 1000},       // exactly ten units
        {1099.5, 3, 15, 13, 99.5, 1000},  // the old stake refunded first, then whole units only
        {10000, 20, 5, 5, 11500, -1500},  // the old stake refunded
        {10000, 20, 0, 20, 10000, 0},     // nothing entered: nothing changes
        {-500, 0, 5, 0, -500, 0},         // a debt (a tipster's fee) buys nothing
        {-5000, 20, 5, 0, -3000, -2000},  // the refund does not cover it: only the refund
    };
    for (const Case& c : cases) {
        GameState& g = game();
        active({kTokyo});
        g.money = c.money;
        // The rows share one game state, so the amounts booked by the row before must go.
        std::memset(g.ledger, 0, sizeof g.ledger);
        std::memset(g.tickets, 0, sizeof g.tickets);
        g.tickets[0][0][kWinCell] = c.held;
        g.tickets[0][0][kWinCell + 1] = 1;  // a ticket held elsewhere keeps the game going
        EXPECT_EQ(placeStake(kTokyo, 0, kWinCell, c.entered), c.stake) << c.money << " " << c.entered;
        EXPECT_DOUBLE_EQ(g.money, c.cash) << c.money << " " << c.entered;
        EXPECT_DOUBLE_EQ(g.ledger[kLedgerTickets][kExpense], c.expense) << c.money << " " << c.entered;
    }
}

TEST_F(BettingTest, ARacecourseWithoutATicketBlockTakesNoBets) {
    active({0, 1, 2, 3, kTokyo});
    game().money = 100000;
    // Four blocks exist, numbers 0 to 3; Tokyo is the fifth racecourse in the list and gets -1.
    EXPECT_EQ(ticketBlock(3), 3);
    EXPECT_EQ(ticketBlock(kTokyo), -1);
    EXPECT_EQ(placeStake(kTokyo, 0, kWinCell, 10), -1);
    EXPECT_DOUBLE_EQ(game().money, 100000);
    // Settled with no stakes.
    game().tickets[0][0][kWinCell] = 10;
    // The ten units lie on the winning horse's cell, but in the first block, which belongs to
    // another racecourse. Tokyo's settling must not pick them up.
    fixPayouts(kTokyo, inOrder());
    for (int32_t s : winningStakes) EXPECT_EQ(s, 0);
}

// From ten up the decimals are cut, so 15.8 shows as 15. A value such as 9.96 would round to 10.0,
// too wide for its three bytes, and is shown as 10.
TEST_F(BettingTest, PlaceCellsKeepTheirSevenBytes) {
    struct Case {
        float low, high;
        const char* shown;
    } cases[] = {
        {12.3f, 15.8f, " 12-15 "}, {1.2f, 1.5f, "1.2-1.5"}, {9.96f, 19.9f, " 10-19 "}, {3.4f, 9.97f, "3.4-10 "}};
    for (const Case& c : cases) {
        Odds[0][kPlaceLowCell] = c.low;
        Odds[0][kPlaceHighCell] = c.high;
        char text[16];
        cellText(0, kPlaceLowCell, false, 0, text);
        EXPECT_STREQ(text, c.shown);
    }
    char text[16];
    // With the flag set, the cell shows the stake instead of the odds: a place cell is seven bytes
    // wide, a pair cell of the second table five.
    cellText(0, kPlaceLowCell, true, 12345, text);
    EXPECT_STREQ(text, " 12345 ");
    cellText(1, 0, true, 7, text);
    EXPECT_STREQ(text, "    7");
}

TEST_F(BettingTest, PayoutsAreTheOddsDownToTenYenAndTheStakesOfTheWinningCells) {
    active({kTokyo});
    struct Case {
        float odds;
        int32_t pays;
    } cases[] = {{3.3f, 330}, {12.0f, 1200}, {1.48f, 140}, {2.5f, 250}};
    // The odds times 100 yen, cut to tens: 1.48 gives 148 and pays 140. As a float 3.3 lies
    // slightly below 3.3, so plain cutting would pay 320; the row expects 330.
    for (const Case& c : cases) {
        Odds[0][kWinCell] = c.odds;
        fixPayouts(kTokyo, inOrder());
        EXPECT_EQ(payouts[0], c.pays) << c.odds;
    }
    // The second and first horses in either order take the same pair cells.
    auto& t = game().tickets[0];
    // Win and place cells count horses from 0, so + 4 is horse 5, while the pair cells take
    // numbers from 1. The four different stakes show which cell each result came from.
    t[0][kWinCell + 4] = 10;
    t[0][kPlaceLowCell + 2] = 3;
    t[0][bracketPairCell(2, 3)] = 7;  // brackets of horses 3 and 5
    t[1][horsePairCell(3, 5)] = 9;
    RaceRun run = inOrder();
    run.finishOrder[0] = 4;  // horse 5 first, horse 3 second
    run.finishOrder[1] = 2;
    run.finishOrder[2] = 0;
    // Horse 2 takes the fifth place that horse 5 left, so the order still names each horse once.
    run.finishOrder[4] = 1;
    fixPayouts(kTokyo, run);
    EXPECT_EQ(winningStakes[0], 10);
    // Horse 3 came second, so its place stake appears at index 2; index 0 is the win, 4 the
    // bracket pair and 5 the horse pair.
    EXPECT_EQ(winningStakes[2], 3);
    EXPECT_EQ(winningStakes[4], 7);
    EXPECT_EQ(winningStakes[5], 9);
    // Only finishers win: with every horse fallen nothing is paid.
    run.fallSlot = 0;
    fixPayouts(kTokyo, run);
    // The product is tested because either a payout of 0 or a stake of 0 is enough to pay nothing.
    for (int i = 0; i < kBets; ++i) EXPECT_EQ(payouts[i] * winningStakes[i], 0) << i;
}

TEST_F(BettingTest, TheBiggestQuinellaIsPaidWholeAndTheFormKeepsItsFrame) {
    std::filesystem::copy_file(std::string(TURF_DATASET_DIR) + "/HAITO.FRM", "HAITO.FRM");
    const std::string form = readFile("HAITO.FRM");
    active({kTokyo});
    GameState& g = game();
    g.money = 0;
    std::memset(Odds, 0, sizeof Odds);
    Odds[1][horsePairCell(1, 2)] = 999.9f;
    g.tickets[0][1][horsePairCell(1, 2)] = 99999;
    fixPayouts(kTokyo, inOrder());
    EXPECT_EQ(payouts[5], 99990);
    // 99990 yen for each of 99999 units make 9,998,900,010, more than 32 bits can hold. A double
    // still stores the sum exactly, so the cash can be compared for equality.
    EXPECT_EQ(payOut(0), 9998900010LL);
    EXPECT_DOUBLE_EQ(g.money, 9998900010.0);
    EXPECT_DOUBLE_EQ(g.ledger[kLedgerTickets][kIncome], 9998900010.0);
    EXPECT_EQ(g.tickets[0][1][horsePairCell(1, 2)], 0) << "the paid tickets are spent";

    // The figures sit in their fields; the frame and the units stay.
    const std::string bar = "│"_sj, yen = "円"_sj, units = "口"_sj;
    // Lengths and positions are in bytes. Each bar takes two in Shift-JIS, so the right one of a
    // 40-byte row begins at 38; a figure too long for its field would push it away.
    for (int line : {3, 13, 15}) {
        const std::string row = listState.rows[line];
        EXPECT_EQ(row.size(), 40u) << line;
        EXPECT_EQ(row.substr(0, 2), bar) << line;
        EXPECT_EQ(row.substr(38, 2), bar) << line;
    }
    const std::string quinella = listState.rows[13];
    EXPECT_EQ(quinella.substr(17, 5), "99990");
    EXPECT_EQ(quinella.substr(22, 2), yen);
    EXPECT_EQ(quinella.substr(25, 5), "99999");
    EXPECT_EQ(quinella.substr(30, 2), units);
    // Thirteen characters of digits and commas and the two bytes of the yen sign fill the field of
    // 15.
    EXPECT_EQ(std::string(listState.rows[15]).substr(21, 15), "9,998,900,010" + yen);
}

TEST_F(BettingTest, TheRaceOfTheSlotIsPaidAtEveryRacecourseInItsOwnBlock) {
    writeCards(kNakayama, 12);
    writeCards(kTokyo, 12);
    GameState& g = game();
    g.nextRaceSlot = 2;  // 10:30: race 1 has started
    g.lastSeenSlot = 1;
    g.currentPlace = kPlaceHome;
    g.money = 0;
    active({kNakayama, kTokyo});
    // A stake on every horse wins whoever comes first. The sizes keep the two payments apart in
    // one sum: payouts of 250 and 330 would give 250 + 3,300,000 = 3,300,250, with remainder 250
    // and quotient 330.
    for (int h = 0; h < kHorses; ++h) {
        g.tickets[0][0][kWinCell + h] = 1;
        g.tickets[1][0][kWinCell + h] = 10000;
    }
    // Settling must leave the rows of the screen as they were; this text is looked for again at
    // the end.
    std::snprintf(listState.rows[0], kListRowBytes, "%s", "a screen under the settling");
    // -1 names no racecourse, so none is left out as being watched.
    settleUnwatchedRaces(-1);
    const int64_t paid = static_cast<int64_t>(g.ledger[kLedgerTickets][kIncome]);
    EXPECT_GE(paid % 10000, 120) << "the first racecourse's winner";
    EXPECT_GE(paid / 10000, 12) << "the second racecourse's winner";
    EXPECT_DOUBLE_EQ(g.money, static_cast<double>(paid));
    EXPECT_FALSE(ticketsHeld());
    EXPECT_EQ(g.lastSeenSlot, 2);
    EXPECT_EQ(oddsCardIndex, 0) << "race 1";
    EXPECT_STREQ(listState.rows[0], "a screen under the settling");
}

TEST_F(BettingTest, PrizeMoneyOfAnUnwatchedRaceIsShownAndMeetsTheMoneyEnding) {
    // Every runner is the player's, so the winner's prize is his.
    std::string card = race_fixture::raceCard();
    for (int h = 0; h < kRunners; ++h)
        setText(fieldAt(card.data(), race_card::runner, h), runner_entry::trainerNo, "0000");
    // Prizes for the first five places, from 5000 down to 1000 in steps of 1000.
    for (int k = 0; k < 5; ++k) setNumber(card.data(), race_card::prize, 5000 - 1000 * k, k);
    std::string cards;
    for (int i = 0; i < 12; ++i) cards += card;
    writeFile(courseFileName(kTokyo, "dnm"), cards);
    GameState& g = game();
    g.nextRaceSlot = 2;
    g.currentPlace = kPlaceHome;
    g.money = 9999999999.0 - 1;  // a yen short of the clear by money
    // Cleared first, so the bit found below can only come from this settling.
    g.pendingEvents = 0;
    active({kTokyo});
    settleUnwatchedRaces(-1);
    ASSERT_GT(g.ledger[kLedgerPrizes][kIncome], 0);
    EXPECT_DOUBLE_EQ(g.money, 9999999999.0 - 1 + g.ledger[kLedgerPrizes][kIncome]);
    EXPECT_TRUE(g.pendingEvents & (1 << kEventClearByMoney)) << "the new cash shown and its ending tested at once";
}

TEST_F(BettingTest, ARacecourseWithFewerRacesIsSkippedInPlace) {
    writeCards(kNakayama, 10);
    writeCards(kTokyo, 12);
    GameState& g = game();
    g.nextRaceSlot = 12;  // race 11 has started
    g.money = 0;
    active({kNakayama, kTokyo});
    // Only Tokyo's block holds tickets. Nakayama has ten cards and no race 11, and income can
    // appear only if Tokyo is still settled from block 1.
    for (int h = 0; h < kHorses; ++h) g.tickets[1][0][kWinCell + h] = 1;
    settleUnwatchedRaces(-1);
    EXPECT_EQ(g.activeCourses[1], kTokyo);
    EXPECT_GE(g.ledger[kLedgerTickets][kIncome], 120) << "Tokyo's block paid";
    EXPECT_EQ(oddsCourse, kTokyo);
    // Cards count from 0, so race 11 is index 10.
    EXPECT_EQ(oddsCardIndex, 10);
}

TEST_F(BettingTest, TheRacesTheRacecourseRunsItselfAndThoseUnderTheSwitchAreLeftAlone) {
    writeCards(kTokyo, 12);
    GameState& g = game();
    g.nextRaceSlot = 2;
    g.money = 0;
    active({kTokyo});
    g.tickets[0][0][kWinCell] = 5;
    // The first call is stopped by the switch alone. The second has the switch on again and passes
    // Tokyo as the watched racecourse, so each reason is tested separately.
    g.resultsUpdate = 'N';
    settleUnwatchedRaces(-1);
    EXPECT_EQ(g.tickets[0][0][kWinCell], 5) << "under /N the tickets stay";
    g.resultsUpdate = 'Y';
    // With a ticket on every horse, a settling by mistake would be sure to show as income.
    for (int h = 0; h < kHorses; ++h) g.tickets[0][0][kWinCell + h] = 1;
    settleUnwatchedRaces(kTokyo);
    EXPECT_DOUBLE_EQ(g.ledger[kLedgerTickets][kIncome], 0) << "the watched racecourse pays its own";
}

TEST_F(BettingTest, TheOddsTheTicketsWereBoughtAtAreTheOnesPaid) {
    writeCards(kNakayama, 12);
    writeCards(kTokyo, 12);
    active({kNakayama, kTokyo});
    ASSERT_EQ(holdOdds(kNakayama, 3), 0);
    const float seen = winOdds(1);
    const int16_t dark = darkHorse;
    // Looking at Tokyo replaces the odds in use, so the next call has to bring Nakayama's back.
    ASSERT_EQ(holdOdds(kTokyo, 3), 0);  // another racecourse looked at
    ASSERT_EQ(holdOdds(kNakayama, 3), 0);
    // Exact equality is meant, even for floats: the same figures must return, not newly made ones
    // that come close.
    EXPECT_EQ(winOdds(1), seen);
    EXPECT_EQ(darkHorse, dark);
    EXPECT_EQ(oddsCourse, kNakayama);
}

TEST_F(BettingTest, AQuickRaceEndsWhenEveryHorseFallsAndRefusesAStaleCard) {
    writeCards(kTokyo, 12);
    active({kTokyo});
    ASSERT_EQ(holdOdds(kTokyo, 0), 0);
    // A constant draw of 4 brings down each horse. The race must still end, with all of them
    // placed and the first fallen one at place 0.
    setFallDraw([](int, int) { return 4; });
    ASSERT_EQ(quickRace(kTokyo), 0);
    EXPECT_EQ(quickRun().fallSlot, 0);
    EXPECT_EQ(quickRun().placed, kHorses);
    setFallDraw(nullptr);
    ASSERT_EQ(quickRace(kTokyo), 0);
    EXPECT_EQ(quickRun().placed, kHorses);
    EXPECT_GT(quickRun().fallSlot, 10);
    // Starts at the second place and stops before the fallen horses.
    for (int p = 1; p < quickRun().fallSlot; ++p) EXPECT_GE(quickRun().gap[p], 0);

    writeCards(kTokyo, 12, 5, 6);  // yesterday's cards
    // Dropped so that the odds are taken from the new file. Holding odds still works with
    // yesterday's cards; only running the race is refused.
    forgetHeldOdds();
    ASSERT_EQ(holdOdds(kTokyo, 0), 0);
    EXPECT_EQ(quickRace(kTokyo), -1);
}

}  // namespace
