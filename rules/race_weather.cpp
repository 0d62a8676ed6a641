/*
 * Fills in a course's turf going, dirt going and weather, each on its own and only where it still
 * holds -1, so repeated calls keep what was drawn before.
 */
#include "rules/race_weather.h"

#include "core/game_state.h"
#include "core/random.h"
#include "records/race_codes.h"

void ensureWeather(int course) {
    if (course < 0 || course >= kCourseCount) return;
    GameState& g = game();
    if (g.turfGoing[course] == -1) g.turfGoing[course] = static_cast<int16_t>(randomRange(0, 3));
    if (g.dirtGoing[course] == -1) g.dirtGoing[course] = static_cast<int16_t>(randomRange(0, 3));
    if (g.weather[course] == -1) {
        const bool winter = g.month == 12 || g.month == 1 || g.month == 2;
        // Weather values above 3 can come up only in months 12, 1 and 2.
        g.weather[course] = static_cast<int16_t>(randomRange(0, winter ? 5 : 3));
    }
}
