#include "core/random.h"

namespace {
// PCG32 (O'Neill): small, fast and the same sequence on every platform, so a
// seed replays a run exactly.
uint64_t state = 0x853c49e6748fea9bULL;
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

uint32_t next() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + kIncrement;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}
}  // namespace

void seedRandom(uint32_t seed) {
    state = 0;
    next();
    state += seed;
    next();
}

int randomRange(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

uint64_t randomState() { return state; }
void setRandomState(uint64_t value) { state = value; }
