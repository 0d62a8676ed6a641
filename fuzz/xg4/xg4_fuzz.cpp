// The picture decoder on arbitrary bytes: it must stay inside the loaded
// bytes and inside the planes it draws on, whatever the header claims, and
// draw exactly what the format's byte-at-a-time reading draws.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/xg4.h"

namespace {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xC3;

// The format read one output byte at a time, every byte checked on its own:
// slow, plainly right, and what the decoder's bulk copies must agree with.
DecodeResult referenceDecode(const uint8_t* bytes, size_t length, const PlaneTarget& target) {
    PictureHeader header;
    if (!readPictureHeader(bytes, length, header)) return kDecodeNoHeader;
    size_t in = kPictureHeaderSize;
    const long pitch = target.pitch;
    const long planeBytes = static_cast<long>(target.planeBytes);
    const long leftColumn = pitch > 0 ? static_cast<long>(target.destination % pitch) : 0;
    long rowLimit = pitch - leftColumn;
    if (rowLimit > header.width) rowLimit = header.width;
    long lastRead = -1;
    bool haveLastRead = false;
    long destination = static_cast<long>(target.destination);
    auto get16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    for (long row = 0; row < header.rows; ++row, destination += pitch) {
        if (destination >= planeBytes) return kDecodeTruncated;
        for (int p = 0; p < 4; ++p) {
            uint8_t* plane = target.plane[p];
            long out = destination, produced = 0, remaining = header.width;
            auto emit = [&](uint8_t value) {
                if (produced < rowLimit && out >= 0 && out < planeBytes) plane[out] = value;
                ++produced;
                ++out;
            };
            auto copy = [&](long source, long count) {
                for (long i = 0; i < count; ++i) {
                    long s = source + i;
                    emit(s >= 0 && s < planeBytes ? plane[s] : 0);
                }
                lastRead = source + count - 1;
                haveLastRead = true;
            };
            do {
                if (in >= length) return kDecodeTruncated;
                uint8_t b = bytes[in++];
                if (b == header.longCopyMarker) {
                    if (length - in < 2) return kDecodeTruncated;
                    uint16_t distance = get16(in);
                    in += 2;
                    if (distance == 0xFFFF) {
                        emit(b);
                        remaining -= 1;
                    } else {
                        if (in >= length) return kDecodeTruncated;
                        long count = bytes[in++];
                        if (count > 0) copy(out - distance, count);
                        remaining -= count;
                    }
                } else if (b == header.shortCopyMarker) {
                    if (in >= length) return kDecodeTruncated;
                    uint8_t m = bytes[in++];
                    if (m == 0xFF) {
                        emit(b);
                        remaining -= 1;
                    } else {
                        long count = m % 16;
                        long source;
                        switch (m / 16) {
                            case 0: source = out - 1; break;
                            case 1: source = out - 2; break;
                            case 2: source = out - 3; break;
                            case 3: source = out - pitch; break;
                            case 4: source = out - 2 * pitch; break;
                            case 5: source = out - 3 * pitch; break;
                            default: source = haveLastRead ? lastRead + 1 : out - 1; break;
                        }
                        if (count > 0) copy(source, count);
                        remaining -= count;
                    }
                } else {
                    emit(b);
                    remaining -= 1;
                }
            } while (remaining > 0);
        }
    }
    return kDecodeComplete;
}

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
    // The display (80-byte rows, 480 rows) at the top of the game's area and
    // at its last byte; a tiny plane where every picture overruns.
    decodeInto(data, size, 80, 480, 40 * 80);
    decodeInto(data, size, 80, 480, 479 * 80 + 79);
    decodeInto(data, size, 8, 4, 9);
    return 0;
}
