// The day's weather and going: drawn once, snow only in winter.
#include "rules/race_weather.h"

#include <gtest/gtest.h>

#include <set>

#include "core/game_state.h"
#include "core/random.h"

namespace {

// Sweeps 200 fixed seeds per month, so the extremes of the drawn values can be checked exactly and
// a failure repeats.
TEST(RaceWeather, SnowOnlyFromDecemberToFebruaryAndDrawnOnce) {
    struct Case {
        int month;
        bool snowSeen;
    } cases[] = {{1, true}, {2, true}, {12, true}, {5, false}, {11, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        std::set<int> weathers, goings;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            seedRandom(seed);
            // The fresh state puts the weather back to -1, not yet drawn; without it ensureWeather
            // would keep the previous seed's draw.
            game() = GameState{};
            game().month = static_cast<int16_t>(c.month);
            ensureWeather(3);
            weathers.insert(game().weather[3]);
            goings.insert(game().turfGoing[3]);
            goings.insert(game().dirtGoing[3]);
            // A second call keeps what the day has.
            const int16_t kept = game().weather[3];
            ensureWeather(3);
            EXPECT_EQ(game().weather[3], kept);
            EXPECT_EQ(game().weather[2], -1);  // other racecourses untouched
        }
        EXPECT_EQ(*weathers.begin(), 0);
        // Only the highest value is compared: a single 4 or 5 in May fails, while January must
        // reach 5.
        EXPECT_EQ(*weathers.rbegin(), c.snowSeen ? 5 : 3);
        // Turf and dirt share this set, so 0 to 3 must turn up between them.
        EXPECT_EQ(goings, (std::set<int>{0, 1, 2, 3}));
    }
}

}  // namespace
