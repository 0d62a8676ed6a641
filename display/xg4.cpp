#include "display/xg4.h"

#include <algorithm>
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

namespace {

// Copies and fills of the few bytes most tokens produce, in whole words:
// every load comes before the stores, so a source ahead of the
// destination is read as it was.
inline void copyBytes(uint8_t* dst, const uint8_t* src, long n) {
    if (n >= 8 && n <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, src, 8);
        std::memcpy(&tail, src + n - 8, 8);
        std::memcpy(dst, &head, 8);
        std::memcpy(dst + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t head, tail;
        std::memcpy(&head, src, 4);
        std::memcpy(&tail, src + n - 4, 4);
        std::memcpy(dst, &head, 4);
        std::memcpy(dst + n - 4, &tail, 4);
    } else if (n < 4) {
        for (long i = 0; i < n; ++i) dst[i] = src[i];
    } else {
        std::memmove(dst, src, static_cast<size_t>(n));
    }
}

inline void fillBytes(uint8_t* dst, uint8_t value, long n) {
    if (n < 8) {
        for (long i = 0; i < n; ++i) dst[i] = value;
        return;
    }
    const uint64_t word = value * 0x0101010101010101ull;
    long i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(dst + i, &word, 8);
    std::memcpy(dst + n - 8, &word, 8);
}

// Output of one plane row: out is the display byte the next output byte
// goes to; the bytes before rowEnd may be written, those after it are
// counted only (a copy may count past the picture's width or the plane).
struct PlaneRow {
    uint8_t* plane;
    long planeBytes;
    long out;
    long rowEnd;

    // How many of the next count output bytes are written.
    long written(long count) const {
        long room = rowEnd - out;
        return room <= 0 ? 0 : room < count ? room : count;
    }

    void literals(const uint8_t* from, long count) {
        if (long w = written(count)) copyBytes(plane + out, from, w);
        out += count;
    }

    // Forward copy from source: where the source overlaps the output ahead
    // of it, the bytes just written repeat.
    void copy(long source, long count) {
        if (long w = written(count)) {
            uint8_t* dst = plane + out;
            long distance = out - source;
            if (source >= 0 && source + w <= planeBytes) {
                const uint8_t* src = plane + source;
                if (distance <= 0 || distance >= w) {
                    // A source ahead of the output is read before it is
                    // overwritten, as a forward copy reads it.
                    copyBytes(dst, src, w);
                } else if (distance == 1) {
                    fillBytes(dst, *src, w);
                } else {
                    // A repeating pattern of distance bytes: every copy
                    // doubles what can be copied without overlap.
                    for (long done = 0; done < w;) {
                        long n = std::min(done + distance, w - done);
                        copyBytes(dst + done, src, n);
                        done += n;
                    }
                }
            } else {
                // Partly before or after the plane: those bytes read as 0.
                for (long i = 0; i < w; ++i) {
                    long s = source + i;
                    dst[i] = s >= 0 && s < planeBytes ? plane[s] : 0;
                }
            }
        }
        out += count;
    }
};

}  // namespace

DecodeResult decodeXg4(const uint8_t* bytes, size_t length, const PlaneTarget& target) {
    PictureHeader header;
    if (!readPictureHeader(bytes, length, header)) return kDecodeNoHeader;
    const uint8_t* in = bytes + kPictureHeaderSize;
    const uint8_t* const end = bytes + length;
    const uint8_t longMarker = header.longCopyMarker, shortMarker = header.shortCopyMarker;
    const long pitch = target.pitch;
    const long planeBytes = static_cast<long>(target.planeBytes);
    // The picture's columns within a plane row: from its left byte column to
    // its width or the row's end, whichever comes first.
    const long leftColumn = pitch > 0 ? static_cast<long>(target.destination % pitch) : 0;
    long rowLimit = pitch - leftColumn;
    if (rowLimit > header.width) rowLimit = header.width;
    // How far back the short copy's selectors 0 to 5 read.
    const long back[6] = {1, 2, 3, pitch, 2 * pitch, 3 * pitch};
    // The byte after the last one read by the previous copy; before any copy
    // a "continue" selector reads the byte just before the output, as
    // selector 0 does.
    long lastRead = -1;
    bool haveLastRead = false;
    long destination = static_cast<long>(target.destination);

    for (long row = 0; row < header.rows; ++row, destination += pitch) {
        if (destination >= planeBytes) return kDecodeTruncated;  // nothing more can be shown
        const long rowEnd = destination + std::min(rowLimit, planeBytes - destination);
        for (int p = 0; p < 4; ++p) {
            PlaneRow r{target.plane[p], planeBytes, destination, rowEnd};
            const long stop = destination + header.width;  // the plane row is done here
            do {
                if (in >= end) return kDecodeTruncated;
                const uint8_t b = *in;
                if (b == shortMarker && b != longMarker) {
                    if (end - in < 2) return kDecodeTruncated;
                    const uint8_t m = in[1];
                    in += 2;
                    if (m == 0xFF) {
                        r.literals(&b, 1);
                    } else if (long count = m & 15) {
                        const int selector = m >> 4;
                        const long source = selector < 6   ? r.out - back[selector]
                                            : haveLastRead ? lastRead + 1
                                                           : r.out - 1;
                        r.copy(source, count);
                        lastRead = source + count - 1;
                        haveLastRead = true;
                    }
                } else if (b == longMarker) {
                    if (end - in < 3) return kDecodeTruncated;
                    const uint16_t distance = get16(in + 1);
                    if (distance == 0xFFFF) {
                        in += 3;
                        r.literals(&b, 1);
                    } else {
                        if (end - in < 4) return kDecodeTruncated;
                        const long count = in[3];
                        in += 4;
                        if (count > 0) {
                            const long source = r.out - distance;
                            r.copy(source, count);
                            lastRead = source + count - 1;
                            haveLastRead = true;
                        }
                    }
                } else {
                    // A run of literals, as far as the next marker, the
                    // stream's end or the plane row's end.
                    const long most = std::min(stop - r.out, static_cast<long>(end - in));
                    long n = 1;
                    while (n < most && in[n] != longMarker && in[n] != shortMarker) ++n;
                    r.literals(in, n);
                    in += n;
                }
            } while (r.out < stop);
        }
    }
    return kDecodeComplete;
}
