/*
 * Keeps one drawn odds table per ticket block, because computeOdds draws at random and a second
 * call for the same race would give other figures. holdOdds either copies a kept table back into
 * the shared odds variables or computes a new one and keeps a copy.
 */
#include "rules/held_odds.h"

#include <cstring>

#include "core/game_state.h"
#include "rules/odds.h"

namespace {

struct HeldOdds {
    // The -1 values match no real racecourse, so an unused entry is never taken for a kept race.
    int16_t course = -1, cardIndex = -1;
    int16_t year = -1, month = -1, day = -1;
    int16_t darkHorse = 0;
    float odds[kOddsPages][kOddsCells] = {};
};
HeldOdds held[kTicketCourses];

bool heldFor(const HeldOdds& h, int course, int cardIndex) {
    const GameState& g = game();
    return h.course == course && h.cardIndex == cardIndex && h.year == g.year && h.month == g.month && h.day == g.day;
}

}  // namespace

int ticketBlock(int course) {
    if (course < 0) return -1;
    const GameState& g = game();
    for (int i = 0; i < kTicketCourses; ++i)
        if (g.activeCourses[i] == course) return i;
    return -1;
}

int holdOdds(int course, int cardIndex) {
    const int block = ticketBlock(course);
    if (block >= 0 && heldFor(held[block], course, cardIndex)) {
        std::memcpy(Odds, held[block].odds, sizeof Odds);
        darkHorse = held[block].darkHorse;
        // These two must follow the table, since they tell which race the shared odds belong to.
        oddsCourse = static_cast<int16_t>(course);
        oddsCardIndex = static_cast<int16_t>(cardIndex);
        return 0;
    }
    if (computeOdds(course, cardIndex) != 0) return -1;
    // A course without a block still gets its odds in memory, but nothing is kept, so the next
    // call draws them anew.
    if (block >= 0) {
        const GameState& g = game();
        HeldOdds& h = held[block];
        h.course = static_cast<int16_t>(course);
        h.cardIndex = static_cast<int16_t>(cardIndex);
        h.year = g.year;
        h.month = g.month;
        h.day = g.day;
        h.darkHorse = darkHorse;
        std::memcpy(h.odds, Odds, sizeof Odds);
    }
    return 0;
}

void forgetHeldOdds() {
    for (HeldOdds& h : held) h = HeldOdds{};
}
