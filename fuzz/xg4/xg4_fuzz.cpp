// The picture decoder on arbitrary bytes: it must stay inside the loaded
// bytes and inside the planes it draws on, whatever the header claims.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/xg4.h"

namespace {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xC3;

void decodeInto(const uint8_t* data, size_t size, int pitch, int rows, size_t destination) {
    size_t planeBytes = static_cast<size_t>(pitch) * rows;
    static std::vector<uint8_t> memory[4];
    PlaneTarget target{};
    for (int p = 0; p < 4; ++p) {
        memory[p].assign(planeBytes + 2 * kGuard, kGuardByte);
        std::memset(memory[p].data() + kGuard, 0, planeBytes);
        target.plane[p] = memory[p].data() + kGuard;
    }
    target.planeBytes = planeBytes;
    target.pitch = pitch;
    target.destination = destination;
    decodeXg4(data, size, target);
    for (int p = 0; p < 4; ++p)
        for (size_t i = 0; i < kGuard; ++i)
            if (memory[p][i] != kGuardByte || memory[p][kGuard + planeBytes + i] != kGuardByte) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kPictureMaxFile) return -1;
    // The display (80-byte rows, 480 rows) at the top of the game's area and
    // at its last byte; a tiny plane where every picture overruns.
    decodeInto(data, size, 80, 480, 40 * 80);
    decodeInto(data, size, 80, 480, 479 * 80 + 79);
    decodeInto(data, size, 8, 4, 9);
    return 0;
}
