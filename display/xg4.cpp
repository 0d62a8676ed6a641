#include "display/xg4.h"

#include <cstring>

namespace {
inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

bool readPictureHeader(const uint8_t* bytes, size_t length, PictureHeader& header) {
    if (!bytes || length < kPictureHeaderSize) return false;
    header.width = get16(bytes);
    header.rows = get16(bytes + 2);
    std::memcpy(header.reserved, bytes + 4, 4);
    std::memcpy(header.palette, bytes + 8, 48);
    header.longCopyMarker = bytes[56];
    header.shortCopyMarker = bytes[57];
    return true;
}

void writePictureHeader(const PictureHeader& header, uint8_t out[kPictureHeaderSize]) {
    out[0] = static_cast<uint8_t>(header.width & 0xFF);
    out[1] = static_cast<uint8_t>(header.width >> 8);
    out[2] = static_cast<uint8_t>(header.rows & 0xFF);
    out[3] = static_cast<uint8_t>(header.rows >> 8);
    std::memcpy(out + 4, header.reserved, 4);
    std::memcpy(out + 8, header.palette, 48);
    out[56] = header.longCopyMarker;
    out[57] = header.shortCopyMarker;
}

DecodeResult decodeXg4(const uint8_t* bytes, size_t length, const PlaneTarget& target) {
    PictureHeader header;
    if (!readPictureHeader(bytes, length, header)) return kDecodeNoHeader;
    const size_t end = length;
    size_t in = kPictureHeaderSize;
    const long pitch = target.pitch;
    const long planeBytes = static_cast<long>(target.planeBytes);
    // The picture's columns within a plane row: from its left byte column to
    // its width or the row's end, whichever comes first.
    const long leftColumn = pitch > 0 ? static_cast<long>(target.destination % pitch) : 0;
    long rowLimit = pitch - leftColumn;
    if (rowLimit > header.width) rowLimit = header.width;
    // The byte after the last one read by the previous copy; before any copy
    // a "continue" selector reads the byte just before the output, as
    // selector 0 does.
    long lastRead = -1;
    bool haveLastRead = false;
    long destination = static_cast<long>(target.destination);

    for (long row = 0; row < header.rows; ++row, destination += pitch) {
        if (destination >= planeBytes) return kDecodeTruncated;  // nothing more can be shown
        for (int p = 0; p < 4; ++p) {
            uint8_t* plane = target.plane[p];
            long out = destination;
            long produced = 0;  // bytes of this plane row so far
            long remaining = header.width;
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
                if (in >= end) return kDecodeTruncated;
                uint8_t b = bytes[in++];
                if (b == header.longCopyMarker) {
                    if (end - in < 2) return kDecodeTruncated;
                    uint16_t distance = get16(bytes + in);
                    in += 2;
                    if (distance == 0xFFFF) {
                        emit(b);
                        remaining -= 1;
                    } else {
                        if (in >= end) return kDecodeTruncated;
                        long count = bytes[in++];
                        if (count > 0) copy(out - distance, count);
                        remaining -= count;
                    }
                } else if (b == header.shortCopyMarker) {
                    if (in >= end) return kDecodeTruncated;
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
