// The picture format read one output byte at a time, every byte checked on
// its own: slow, plainly right, and what the game's decoder, with its bulk
// stores, must agree with byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/xg4.h"

// Walks the stream row by row and, within each row, through planes 0 to 3, turning tokens into
// literals or copies until the plane's width is used up. Each byte goes through emit, which checks
// it before storing, and copies take their bytes from the same plane they write. The read position
// and the last copy's end carry over from plane to plane and row to row. Running out of input
// returns at once, leaving what was already drawn.
inline DecodeResult referenceDecode(const uint8_t* bytes, size_t length, const PlaneTarget& target) {
    PictureHeader header;
    if (!readPictureHeader(bytes, length, header)) return kDecodeNoHeader;
    size_t in = kPictureHeaderSize;
    const long pitch = target.pitch;
    const long planeBytes = static_cast<long>(target.planeBytes);
    const long leftColumn = pitch > 0 ? static_cast<long>(target.destination % pitch) : 0;
    // Bytes left before the screen row ends: pitch 16 and destination 20 give column 4, so at most
    // 12 are stored.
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
                // Clipped bytes still advance both counters, so later copy sources stay in step
                // with the stream.
                if (produced < rowLimit && out >= 0 && out < planeBytes) plane[out] = value;
                ++produced;
                ++out;
            };
            auto copy = [&](long source, long count) {
                // One byte at a time, so a copy can read its own output: after 5, 6, distance 2
                // and count 3 give 5, 6, 5.
                for (long i = 0; i < count; ++i) {
                    long s = source + i;
                    emit(s >= 0 && s < planeBytes ? plane[s] : 0);
                }
                lastRead = source + count - 1;
                haveLastRead = true;
            };
            // The test comes last, so even a zero-width row reads one token per plane.
            do {
                if (in >= length) return kDecodeTruncated;
                uint8_t b = bytes[in++];
                if (b == header.longCopyMarker) {
                    if (length - in < 2) return kDecodeTruncated;
                    uint16_t distance = get16(in);
                    in += 2;
                    // This distance is an escape: the marker byte itself is drawn as a literal.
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
                            // Continues after the last non-empty copy, even one made in another
                            // plane; before any copy it repeats the previous byte.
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

