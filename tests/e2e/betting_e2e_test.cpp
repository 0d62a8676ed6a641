// Tickets at the racecourse on the real game: bought in the odds window
// with the keypad, paid after the watched race, and the races of a slept
// race day settled at their post times.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const std::string kToTheRacecourse =
    "idle 5\nkey Enter\nuntil 市  街\nkey Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n";
const std::string kLeave = "key Esc\nidle 20\nkey Esc\nuntil 外出する\nquit\n";

// A click on a cell of the window, then the stake typed into the keypad.
std::string stake(int x, int y, const std::string& units) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nidle 20\ntype " + units +
           "\nkey Enter\nidle 20\n";
}

TEST(BettingE2E, StakesBoughtAtTheRacecourseArePaidAfterTheWatchedRace) {
    GameDir dir;
    e2e::raceMorning(dir);
    const GameState before = e2e::savedWhole(dir);

    // The odds window; one unit on the win of every horse (one of them
    // wins), ten on the quinella 1-2 on the second page; closed.
    std::string script = kToTheRacecourse + "key Down\nkey Enter\nidle 50\n";
    for (int h = 0; h < 16; ++h) script += stake(460, 110 + 16 * h, "1");
    script += "click 46 95\nidle 30\n" + stake(60, 126, "10") + "click 32 44\nidle 30\n";
    // The stakes bought are saved before the race is run.
    auto bought = dir.run(script + "quit\n");
    ASSERT_EQ(bought.status, 0) << bought.trace;
    const GameState held = e2e::savedWhole(dir);
    EXPECT_DOUBLE_EQ(held.money, before.money - 2600);
    EXPECT_DOUBLE_EQ(held.ledger[kLedgerTickets][kExpense], 2600);
    for (int h = 0; h < 16; ++h) EXPECT_EQ(held.tickets[0][0][36 + h], 1) << h;
    EXPECT_EQ(held.tickets[0][1][0], 10);

    // Watched: the result table, then the payout window.
    auto r =
        dir.run(kToTheRacecourse + "key Down 2\nkey Enter\nidle 3000\nkey Esc\nidle 50\nkey Esc\nidle 50\n" + kLeave);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(count(r.trace, "払戻金\n"), 2u) << "one payout window";
    const GameState after = e2e::savedWhole(dir);
    const double paid = after.ledger[kLedgerTickets][kIncome];
    EXPECT_GT(paid, 0) << "one of the sixteen won";
    EXPECT_DOUBLE_EQ(after.money, before.money - 2600 + paid);
    EXPECT_DOUBLE_EQ(after.ledger[kLedgerTickets][kExpense], 2600);
    // The payout window's total is the income entered.
    char total[32];
    std::snprintf(total, sizeof total, "%.0f", paid);
    std::string grouped;
    const std::string digits = total;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    EXPECT_NE(r.trace.find(" " + grouped + "円"), std::string::npos) << grouped;
    // Spent: no ticket is left.
    for (int h = 0; h < 16; ++h) EXPECT_EQ(after.tickets[0][0][36 + h], 0);
}

TEST(BettingE2E, ASleptRaceDaySettlesEveryRaceAtItsPostTime) {
    GameDir dir;
    e2e::raceMorning(dir);
    // Sleep again: Saturday 10:00 to Sunday morning, through the twelve races.
    auto r = dir.run(std::string(e2e::kSleepToRaceMorning) + "idle 50\nquit\n");
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_EQ(count(r.trace, "レース結果更新中"), 24u) << "twelve wait windows, each drawn twice (shadowed)";

    // Under /N nothing is settled.
    GameDir quiet;
    e2e::raceMorning(quiet);
    auto n = quiet.run(std::string(e2e::kSleepToRaceMorning) + "idle 50\nquit\n", {"/N"});
    ASSERT_EQ(n.status, 0) << n.trace;
    EXPECT_EQ(count(n.trace, "レース結果更新中"), 0u);
}

}  // namespace
