// The world's one random generator: the same seed gives the same draws on
// every platform (no library distributions, whose results are not fixed).
#pragma once
#include <cstdint>

struct WorldRng {
    uint64_t state;

    // The seed is mixed first, so that neighbouring seeds give unrelated
    // sequences rather than one sequence shifted by a draw.
    explicit WorldRng(uint64_t seed) : state(0) {
        state = seed ^ 0x6A09E667F3BCC908ull;
        state = next() ^ (seed * 0xD1B54A32D192ED03ull);
        next();
    }

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform integer of lo..hi inclusive.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    // Uniform real of [0, 1).
    double real() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return real() < p; }
    // A rough bell curve: the mean of four uniform draws, scaled to the spread.
    double bell(double mean, double spread) {
        double s = real() + real() + real() + real() - 2.0;
        return mean + s * spread * 1.7;
    }
    template <class T>
    const T& pick(const T* items, int n) {
        return items[range(0, n - 1)];
    }
};
