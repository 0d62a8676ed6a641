// The game's one random generator: uniform integers from inclusive ranges.
#pragma once
#include <cstdint>

void seedRandom(uint32_t seed);
// A uniform integer in lo..hi inclusive (hi < lo gives lo).
int randomRange(int lo, int hi);
// The generator's whole state, to run a stretch of draws again exactly (a
// race shown a second time) and to put the game's own sequence back after.
uint64_t randomState();
void setRandomState(uint64_t value);
