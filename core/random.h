// The game's one random generator: uniform integers from inclusive ranges.
#pragma once
#include <cstdint>

void seedRandom(uint32_t seed);
// A uniform integer in lo..hi inclusive (hi < lo gives lo).
int randomRange(int lo, int hi);
