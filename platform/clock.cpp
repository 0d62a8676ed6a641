#include "platform/clock.h"

#include "platform/backend.h"

namespace plat {

uint32_t systemSeconds() { return detail::backend().systemSeconds(); }
uint64_t milliseconds() { return detail::backend().milliseconds(); }
void pauseMillis(uint32_t ms) { detail::backend().pause(ms); }
int pacedPollsPerSecond() { return detail::backend().pacedPollsPerSecond; }

}  // namespace plat
