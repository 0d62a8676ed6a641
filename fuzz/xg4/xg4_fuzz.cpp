// The picture decoder on arbitrary bytes: it must stay inside the loaded
// bytes and inside the planes it draws on, whatever the header claims, and
// draw exactly what the format's byte-at-a-time reading draws.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/xg4.h"
#include "tests/display/xg4_reference.h"

namespace {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xC3;

// Four planes with guard bytes either side, the plane bytes filled with a
// pattern so that copies from the screen around the picture show.
struct Planes {
    std::vector<uint8_t> memory[4];
    PlaneTarget target{};

    Planes(size_t planeBytes, int pitch, size_t destination, int screen = 0) {
        for (int p = 0; p < 4; ++p) {
            memory[p].assign(planeBytes + 2 * kGuard, kGuardByte);
            for (size_t i = 0; i < planeBytes; ++i)
                memory[p][kGuard + i] = static_cast<uint8_t>(i * (7 + 2 * screen) + p + screen);
            target.plane[p] = memory[p].data() + kGuard;
        }
        target.planeBytes = planeBytes;
        target.pitch = pitch;
        target.destination = destination;
    }
    bool guardsIntact() const {
        size_t planeBytes = target.planeBytes;
        for (int p = 0; p < 4; ++p)
            for (size_t i = 0; i < kGuard; ++i)
                if (memory[p][i] != kGuardByte || memory[p][kGuard + planeBytes + i] != kGuardByte) return false;
        return true;
    }
};

void decodeInto(const uint8_t* data, size_t size, int pitch, int rows, size_t destination) {
    size_t planeBytes = static_cast<size_t>(pitch) * rows;
    Planes fast(planeBytes, pitch, destination), slow(planeBytes, pitch, destination);
    // A copy of the bytes of exactly their length, so that a read past them
    // is seen by the sanitizer.
    std::vector<uint8_t> file(data, data + size);
    DecodeResult got = decodeXg4(file.data(), file.size(), fast.target);
    DecodeResult want = referenceDecode(file.data(), file.size(), slow.target);
    if (!fast.guardsIntact() || got != want) std::abort();
    for (int p = 0; p < 4; ++p)
        if (fast.memory[p] != slow.memory[p]) std::abort();
    // Through the picture cache, drawn three times over other screens (by
    // the decoder, followed and kept, from what was kept): the same bytes as
    // the format's reading on each.
    Xg4Cache cache(2, 1 << 20);
    for (int screen = 0; screen < 3; ++screen) {
        Planes cached(planeBytes, pitch, destination, screen), plain(planeBytes, pitch, destination, screen);
        if (cache.decode(file.data(), file.size(), cached.target) !=
            referenceDecode(file.data(), file.size(), plain.target))
            std::abort();
        for (int p = 0; p < 4; ++p)
            if (cached.memory[p] != plain.memory[p]) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kPictureMaxFile) return -1;
    // The display (80-byte rows, 480 rows) at the top of the game's area, at
    // a scene's place reaching the display's last rows, and at its last
    // byte; a tiny plane where every picture overruns.
    decodeInto(data, size, 80, 480, 40 * 80);
    decodeInto(data, size, 80, 480, 440 * 80 + 1);
    decodeInto(data, size, 80, 480, 479 * 80 + 79);
    decodeInto(data, size, 8, 4, 9);
    return 0;
}
