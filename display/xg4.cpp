#include "display/xg4.h"

#include <algorithm>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Sixteen bytes held in a register.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
__extension__ typedef unsigned __int128 Bits128;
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

// Sixteen bytes repeating the distance (1 to 15) bytes at from, built in
// registers: a row of bytes stored one at a time and read back whole waits
// for every one of those stores.
inline Bytes16 periodOf(const uint8_t* from, long distance) {
    if (distance == 1) return Bytes16{} + *from;
    Bits128 v;
    std::memcpy(&v, from, 16);
    v &= (static_cast<Bits128>(1) << (8 * distance)) - 1;
    for (long have = distance; have < 16; have *= 2) v |= v << (8 * have);
    Bytes16 pattern;
    std::memcpy(&pattern, &v, 16);
    return pattern;
}

// The stores of a copy of n (at most kFixedStores x 16) bytes, a fixed
// number of them so that how many does not have to be guessed: 16 bytes at
// each of kFixedStores places from the copy's first byte up to the one
// ending on its last byte, in order. None reaches past the copy's last byte
// (or past its sixteenth for a shorter copy), and each reads only bytes a
// store before it has written when the source is 16 or more bytes back.
constexpr long kFixedStores = 5;
template <class Store>
inline void fixedStores(long n, Store store) {
    for (long k = kFixedStores; k-- > 0;) store(std::max(0L, n - 16 * (k + 1)));
}

// How many of the (at most 16) bytes at in, up to most, come before the
// first marker byte: the first is none. Sixteen bytes are read.
struct MarkerSearch {
    Bytes16 longMarkers, shortMarkers;
    uint8_t longMarker, shortMarker;
    MarkerSearch(uint8_t longKey, uint8_t shortKey)
        : longMarkers(Bytes16{} + longKey),
          shortMarkers(Bytes16{} + shortKey),
          longMarker(longKey),
          shortMarker(shortKey) {}
    long operator()(const uint8_t* in, long most) const {
#if defined(__SSE2__)
        Bytes16 v;
        std::memcpy(&v, in, 16);
        const auto markers = (v == longMarkers) | (v == shortMarkers);
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(markers)));
        return __builtin_ctz((found & ~1u) | 1u << most);
#else
        long n = 1;
        while (n < most && in[n] != longMarker && in[n] != shortMarker) ++n;
        return n;
#endif
    }
};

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

// Where the stream is read from, and what its tokens carry from one to the
// next: the markers, how far back the short copy's selectors 0 to 5 read,
// and the last byte read by the previous copy, after which a "continue"
// selector reads (before any copy it reads the byte just before the
// output, as selector 0 does).
struct Stream {
    const uint8_t* in;
    const uint8_t* end;
    uint8_t longMarker, shortMarker;
    long back[6];
    long lastRead = -1;
    bool haveLastRead = false;

    Stream(const uint8_t* bytes, size_t length, const PictureHeader& header, long pitch)
        : in(bytes + kPictureHeaderSize),
          end(bytes + length),
          longMarker(header.longCopyMarker),
          shortMarker(header.shortCopyMarker),
          back{1, 2, 3, pitch, 2 * pitch, 3 * pitch} {}

    long sourceOf(int selector, long out) const {
        return selector < 6 ? out - back[selector] : haveLastRead ? lastRead + 1 : out - 1;
    }
    void copied(long source, long count) {
        lastRead = source + count - 1;
        haveLastRead = true;
    }
};

// One plane row's tokens, read until the row's stop (at least one token):
// false when the stream ends first.
template <class Row>
bool decodeRowTokens(Stream& s, Row& r, long stop) {
    const uint8_t longMarker = s.longMarker, shortMarker = s.shortMarker;
    const uint8_t* const end = s.end;
    do {
        const uint8_t* in = s.in;
        if (in >= end) return false;
        const uint8_t b = *in;
        if (b == shortMarker && b != longMarker) {
            if (end - in < 2) return false;
            const uint8_t m = in[1];
            s.in = in + 2;
            if (m == 0xFF) {
                r.literals(&b, 1);
            } else if (long count = m & 15) {
                const long source = s.sourceOf(m >> 4, r.out);
                r.copy(source, count);
                s.copied(source, count);
            }
        } else if (b == longMarker) {
            if (end - in < 3) return false;
            const uint16_t distance = get16(in + 1);
            if (distance == 0xFFFF) {
                s.in = in + 3;
                r.literals(&b, 1);
            } else {
                if (end - in < 4) return false;
                const long count = in[3];
                s.in = in + 4;
                if (count > 0) {
                    const long source = r.out - distance;
                    r.copy(source, count);
                    s.copied(source, count);
                }
            }
        } else {
            // A run of literals, as far as the next marker, the stream's
            // end or the plane row's end.
            const long most = std::min(stop - r.out, static_cast<long>(end - in));
            long n = 1;
            while (n < most && in[n] != longMarker && in[n] != shortMarker) ++n;
            r.literals(in, n);
            s.in = in + n;
        }
    } while (r.out < stop);
    return true;
}

// The stream's reading for the decode that follows where each byte comes
// from. makeRow(plane, destination, rowEnd) gives the output of one plane
// row.
template <class MakeRow>
DecodeResult decodeStream(const uint8_t* bytes, size_t length, const PictureHeader& header, long pitch,
                          long planeBytes, long firstDestination, long rowLimit, MakeRow makeRow) {
    Stream s(bytes, length, header, pitch);
    long destination = firstDestination;
    for (long row = 0; row < header.rows; ++row, destination += pitch) {
        if (destination >= planeBytes) return kDecodeTruncated;  // nothing more can be shown
        const long rowEnd = destination + std::min(rowLimit, planeBytes - destination);
        for (int p = 0; p < 4; ++p) {
            auto r = makeRow(p, destination, rowEnd);
            if (!decodeRowTokens(s, r, destination + header.width)) return kDecodeTruncated;
        }
    }
    return kDecodeComplete;
}

// The picture's columns within a plane row: from its left byte column to its
// width or the row's end, whichever comes first.
long rowLimitOf(const PictureHeader& header, const PlaneTarget& target) {
    const long pitch = target.pitch;
    const long leftColumn = pitch > 0 ? static_cast<long>(target.destination % pitch) : 0;
    long rowLimit = pitch - leftColumn;
    if (rowLimit > header.width) rowLimit = header.width;
    return rowLimit;
}

// A picture whose plane rows all lie whole in the planes with room after
// them, decoded straight into the planes 16 bytes at a time: a token's store
// may reach up to 15 bytes past its own bytes. Those bytes are written over
// by the tokens after it, or, past a row, put back when the row is done.
// Before any store reaches past the bytes stored so far in a row, the
// screen's own bytes there are kept, so that the rare copy that reads ahead
// of the output (or onto itself) still reads what the screen held, as the
// format's forward copy does.
class DirectPicture {
public:
    static constexpr long kMostBytes = 1024;  // the widest plane row decoded this way
    static constexpr long kSlack = 32;        // bytes after the row a store or a keep may reach

    static bool fits(long first, long width, long rows, long pitch, long rowLimit, long planeBytes) {
        return width > 0 && width <= kMostBytes && rowLimit == width && rows > 0 &&
               first + (rows - 1) * pitch + width + kSlack <= planeBytes;
    }

    // The short copies read from a whole row or more above (selectors 3 to
    // 5, with a count) are the common token; which of them can be stored in
    // one 16-byte move from the plane without a check is settled once for a
    // picture: those whose source is at least 16 bytes back and never
    // before the plane for the picture's first row.
    DirectPicture(long planeBytes, long pitch, long first) : planeBytes_(planeBytes) {
        std::memset(rowsBack_, 0, sizeof rowsBack_);
        if (pitch < 16 || pitch > INT32_MAX / 3) return;
        for (int rowsUp = 1; rowsUp <= 3 && first >= rowsUp * pitch; ++rowsUp)
            for (int count = 1; count < 16; ++count)
                rowsBack_[(rowsUp + 2) << 4 | count] = static_cast<int32_t>(rowsUp * pitch);
    }

    // Decodes tokens from the first plane row (plane 0 of the picture's
    // first row; plane row t is plane t mod 4 of picture row t div 4) as
    // long as the stream holds a whole token's worth and rows are left.
    // Gives the plane row reached and the output position in it, with every
    // byte of the plane after that as the screen had it.
    void decode(Stream& s, uint8_t* const planes[4], long first, long pitch, long width, long rows,
                long& planeRowReached, long& outReached) {
        const uint8_t* in = s.in;
        const uint8_t* const end = s.end;
        const uint8_t* const lastToken = end - 16;  // a token read from here on may need the bytes to the end
        // Every token but a copy of nothing reads at most 4 stream bytes for
        // each byte it counts: a row started with this many bytes left never
        // reads past the stream, and its tokens need no look at its end.
        const long roomyRow = 4 * width + 32;
        const uint8_t longMarker = s.longMarker, shortMarker = s.shortMarker;
        // A short marker equal to the long one is never read as a short copy.
        const int shortKey = shortMarker != longMarker ? shortMarker : 256;
        const MarkerSearch literalRun(longMarker, shortMarker);
        long destination = first;
        int p = 0;
        long pictureRow = 0;
        uint8_t* row = planes[0] + destination;
        uint8_t* const kept = kept_;  // the screen's bytes, from the row's first byte
        // The stream's state in registers (the plane's bytes could alias it
        // in memory); the last byte read by a copy counted from the row's
        // first byte.
        constexpr long kNoCopyYet = LONG_MIN / 2;
        long lastRead = s.haveLastRead ? s.lastRead - destination : kNoCopyYet;
        long o = 0;       // the output, from the row's first byte
        long stored = 0;  // every byte from here on is still the screen's
        Bytes16 tail;     // the screen's bytes that stores past the row reach
        std::memcpy(&tail, row + width, 16);
        auto put = [&](long at, const uint8_t* bytes) {
            std::memcpy(kept + stored, row + stored, 16);
            std::memcpy(row + at, bytes, 16);
            stored = at + 16;
        };
        // Any copy, its source as a plane position.
        auto copy = [&](long source, long count) {
            const long out = destination + o;
            const long n = std::min(count, width - o);  // the bytes written
            const long distance = out - source;
            // The screen's bytes that the last store reaches past the copy's
            // end are kept once, before the stores.
            const long from = std::max(stored, o + n);
            if (distance >= 16 && source >= 0) {
                std::memcpy(kept + from, row + from, 16);
                const uint8_t* src = planes[p] + source;
                if (n <= kFixedStores * 16) {
                    fixedStores(n, [&](long at) { std::memcpy(row + o + at, src + at, 16); });
                    stored = std::max(stored, o + std::max(n, 16L));
                } else {
                    long i = 0;
                    do {
                        std::memcpy(row + o + i, src + i, 16);
                        i += 16;
                    } while (i < n);
                    stored = std::max(stored, o + i);
                }
            } else if (distance >= 1 && source >= 0) {
                // A source 1 to 15 bytes behind: its bytes repeat with that period.
                std::memcpy(kept + from, row + from, 16);
                const Bytes16 pattern = periodOf(planes[p] + source, distance);
                const long step = 16 - 16 % distance;
                long i = 0;
                do {
                    std::memcpy(row + o + i, &pattern, 16);
                    i += step;
                } while (i < n);
                stored = std::max(stored, o + i - step + 16);
            } else {
                // Ahead of the output, onto itself or off the plane: byte by
                // byte, the screen's bytes from what was kept.
                const uint8_t* plane = planes[p];
                for (long i = 0; i < n; ++i) {
                    const long q = source + i, k = q - destination;
                    row[o + i] = q < 0 || q >= planeBytes_ ? 0 : k >= o + i && k < stored ? kept[k] : plane[q];
                }
                stored = std::max(stored, o + n);
            }
            lastRead = source - destination + count - 1;
            o += count;
        };
        // One token. False after a copy of nothing that leaves the rest of
        // the row with less of the stream than it could read.
        auto token = [&]() __attribute__((always_inline)) -> bool {
            const uint8_t b = *in;
            if (b == shortKey) {
                const uint8_t m = in[1];
                in += 2;
                if (const long back = rowsBack_[m]) {
                    // Stores past the row's end are put back with the tail.
                    const long count = m & 15;
                    put(o, row + o - back);
                    lastRead = o - back + count - 1;
                    o += count;
                    return true;
                }
                if (m == 0xFF) {
                    put(o, in - 2);
                    ++o;
                    return true;
                }
                const long count = m & 15;
                if (count == 0) return end - in >= 4 * (width - o) + 32;
                const int selector = m >> 4;
                const long out = destination + o;
                copy(selector < 6                 ? out - s.back[selector]
                     : lastRead != kNoCopyYet ? destination + lastRead + 1
                                              : out - 1,
                     count);
                return true;
            }
            if (b == longMarker) {
                const uint16_t distance = get16(in + 1);
                if (distance == 0xFFFF) {
                    put(o, in);
                    in += 3;
                    ++o;
                    return true;
                }
                const long count = in[3];
                in += 4;
                if (count == 0) return end - in >= 4 * (width - o) + 32;
                if (distance == 1 && o > 0) {
                    // A run of the byte before, the commonest long copy: the
                    // screen's bytes kept once, past the run's end.
                    const long n = std::min(count, width - o);
                    const long from = std::max(stored, o + n);
                    std::memcpy(kept + from, row + from, 16);
                    const Bytes16 run = Bytes16{} + row[o - 1];
                    if (n <= kFixedStores * 16) {
                        fixedStores(n, [&](long at) { std::memcpy(row + o + at, &run, 16); });
                        stored = std::max(stored, o + std::max(n, 16L));
                    } else {
                        long i = 0;
                        do {
                            std::memcpy(row + o + i, &run, 16);
                            i += 16;
                        } while (i < n);
                        stored = std::max(stored, o + i);
                    }
                    lastRead = o + count - 2;
                    o += count;
                    return true;
                }
                copy(destination + o - distance, count);
                return true;
            }
            // A lone literal is told by a branch the processor guesses well
            // where runs have a rhythm; a longer run's end comes from a mask
            // of the marker bytes among the next sixteen, as in the scenes'
            // streams runs of two, three or more come in no order a loop's
            // branch could guess.
            const long most = std::min(16L, width - o);
            const long n = most == 1 || in[1] == longMarker || in[1] == shortMarker ? 1 : literalRun(in, most);
            put(o, in);
            in += n;
            o += n;
            return true;
        };
        for (;;) {
            bool roomy = end - in >= roomyRow;
            if (roomy) {
                do {
                    roomy = token();
                } while (roomy && o < width);
            }
            while (o < width) {
                if (in > lastToken) {
                    // The stream runs short in the row: the screen's bytes
                    // back after the output, the rest for the caller.
                    for (long k = o; k < stored; ++k) row[k] = kept[k];
                    s.in = in;
                    s.haveLastRead = lastRead != kNoCopyYet;
                    if (s.haveLastRead) s.lastRead = destination + lastRead;
                    planeRowReached = 4 * pictureRow + p;
                    outReached = destination + o;
                    return;
                }
                token();
            }
            // The row is done: the screen's bytes back after it, and on to
            // the next plane row.
            std::memcpy(row + width, &tail, 16);
            if (++p == 4) {
                p = 0;
                destination += pitch;
                if (lastRead != kNoCopyYet) lastRead -= pitch;
                if (++pictureRow == rows) break;
            }
            row = planes[p] + destination;
            std::memcpy(&tail, row + width, 16);
            o = 0;
            stored = 0;
        }
        s.in = in;
        s.haveLastRead = lastRead != kNoCopyYet;
        if (s.haveLastRead) s.lastRead = destination + lastRead;
        planeRowReached = 4 * rows;
        outReached = destination;
    }

private:
    long planeBytes_;
    int32_t rowsBack_[256];
    uint8_t kept_[kMostBytes + kSlack + 16];  // read only where written
};

}  // namespace

DecodeResult decodeXg4(const uint8_t* bytes, size_t length, const PlaneTarget& target) {
    PictureHeader header;
    if (!readPictureHeader(bytes, length, header)) return kDecodeNoHeader;
    const long planeBytes = static_cast<long>(target.planeBytes);
    const long pitch = target.pitch;
    const long rowLimit = rowLimitOf(header, target);
    const long width = header.width, rows = header.rows;
    const long first = static_cast<long>(target.destination);
    Stream s(bytes, length, header, pitch);
    long t = 0, out = first;
    if (DirectPicture::fits(first, width, rows, pitch, rowLimit, planeBytes)) {
        DirectPicture direct(planeBytes, pitch, first);
        direct.decode(s, target.plane, first, pitch, width, rows, t, out);
    }
    // The rest of the picture (all of it when it does not fit) token by
    // token, each byte checked on its own.
    for (long row = t / 4; row < rows; ++row) {
        const long destination = first + row * pitch;
        if (destination >= planeBytes) return kDecodeTruncated;  // nothing more can be shown
        const long rowEnd = destination + std::min(rowLimit, planeBytes - destination);
        for (long p = row == t / 4 ? t % 4 : 0; p < 4; ++p) {
            PlaneRow r{target.plane[p], planeBytes, destination, rowEnd};
            if (row * 4 + p == t) r.out = out;
            if (!decodeRowTokens(s, r, destination + width)) return kDecodeTruncated;
        }
    }
    return kDecodeComplete;
}

namespace {

// Where each byte of the picture comes from, in the decode that builds a
// cache entry: below 256 the byte itself (a literal, or a copy of one),
// from 256 on the plane byte at (value - 256) as the screen held it before
// the picture was drawn.
constexpr uint32_t kScreenByte = 256;

// One plane row of that decode, over the picture's rows x rowBytes bytes of
// its plane; every byte starts as "the screen's own byte there", which is
// what a copy reading it before the picture has written it gets.
struct OriginRow {
    uint32_t* origin;
    long planeBytes, pitch, first, rows, rowBytes;
    long out, rowEnd;

    long written(long count) const {
        long room = rowEnd - out;
        return room <= 0 ? 0 : room < count ? room : count;
    }
    uint32_t* at(long position) const {
        long offset = position - first;
        if (offset < 0) return nullptr;
        long row = offset / pitch, column = offset - row * pitch;
        return row < rows && column < rowBytes ? origin + row * rowBytes + column : nullptr;
    }
    uint32_t read(long source) const {
        if (source < 0 || source >= planeBytes) return 0;  // off the plane reads as 0
        if (const uint32_t* o = at(source)) return *o;
        return kScreenByte + static_cast<uint32_t>(source);
    }
    void literals(const uint8_t* from, long count) {
        long w = written(count);
        uint32_t* o = w ? at(out) : nullptr;
        for (long i = 0; i < w; ++i) o[i] = from[i];
        out += count;
    }
    // Byte by byte forward, so an overlapping source repeats what was just
    // produced, as on the screen.
    void copy(long source, long count) {
        long w = written(count);
        uint32_t* o = w ? at(out) : nullptr;
        const uint32_t* from = w ? at(source) : nullptr;
        if (from && from + (w - 1) == at(source + w - 1)) {
            // The whole source within one of the picture's rows.
            for (long i = 0; i < w; ++i) o[i] = from[i];
        } else {
            for (long i = 0; i < w; ++i) o[i] = read(source + i);
        }
        out += count;
    }
};

}  // namespace

size_t Xg4Cache::bytesHeld() const {
    size_t total = 0;
    for (const Entry& e : entries_) total += e.bytesHeld();
    return total;
}

bool Xg4Cache::build(const uint8_t* bytes, size_t length, const PlaneTarget& target, Entry& entry) {
    PictureHeader header;
    if (!readPictureHeader(bytes, length, header)) return false;
    const long pitch = target.pitch;
    const long planeBytes = static_cast<long>(target.planeBytes);
    const long first = static_cast<long>(target.destination);
    if (pitch <= 0 || header.rows == 0 || planeBytes >= (1L << 31)) return false;
    const long rowBytes = rowLimitOf(header, target);
    const long rows = header.rows;
    // Only pictures whose every row lies whole in the planes.
    if (rowBytes <= 0 || first + (rows - 1) * pitch + rowBytes > planeBytes) return false;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(rowBytes);
    if (length + 4 * cells > maxBytes_) return false;

    std::vector<uint32_t> origin(4 * cells);
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < rowBytes; ++c) {
            const uint32_t own = kScreenByte + static_cast<uint32_t>(first + r * pitch + c);
            for (int p = 0; p < 4; ++p) origin[p * cells + static_cast<size_t>(r * rowBytes + c)] = own;
        }
    DecodeResult result = decodeStream(bytes, length, header, pitch, planeBytes, first, rowBytes,
                                       [&](int p, long destination, long rowEnd) {
                                           return OriginRow{origin.data() + p * cells, planeBytes, pitch, first,
                                                            rows, rowBytes, destination, rowEnd};
                                       });
    if (result != kDecodeComplete) return false;

    entry.file.assign(bytes, bytes + length);
    entry.planeBytes = target.planeBytes;
    entry.destination = target.destination;
    entry.pitch = target.pitch;
    entry.rows = rows;
    entry.rowBytes = rowBytes;
    entry.pixels.assign(4 * cells, 0);
    entry.runs.clear();
    entry.runBytes = 0;
    for (int p = 0; p < 4; ++p)
        for (long r = 0; r < rows; ++r) {
            const size_t base = p * cells + static_cast<size_t>(r * rowBytes);
            for (long c = 0; c < rowBytes; ++c) {
                const uint32_t o = origin[base + c];
                if (o < kScreenByte) {
                    entry.pixels[base + c] = static_cast<uint8_t>(o);
                    continue;
                }
                const uint32_t source = o - kScreenByte;
                const uint32_t at = static_cast<uint32_t>(r * pitch + c);
                Run* last = entry.runs.empty() ? nullptr : &entry.runs.back();
                if (last && last->plane == static_cast<uint32_t>(p) && last->at + last->length == at &&
                    last->source + last->length == source)
                    ++last->length;
                else
                    entry.runs.push_back(Run{at, source, 1, static_cast<uint32_t>(p)});
                ++entry.runBytes;
            }
        }
    entry.runs.shrink_to_fit();
    return true;
}

void Xg4Cache::replay(const Entry& entry, const PlaneTarget& target) {
    // The screen's bytes are taken before anything is drawn: some of them
    // may lie under the picture itself.
    screenBytes_.resize(entry.runBytes);
    uint8_t* kept = screenBytes_.data();
    for (const Run& run : entry.runs) {
        std::memcpy(kept, target.plane[run.plane] + run.source, run.length);
        kept += run.length;
    }
    const size_t cells = static_cast<size_t>(entry.rows) * static_cast<size_t>(entry.rowBytes);
    for (int p = 0; p < 4; ++p) {
        uint8_t* to = target.plane[p] + entry.destination;
        const uint8_t* from = entry.pixels.data() + p * cells;
        for (long r = 0; r < entry.rows; ++r, to += entry.pitch, from += entry.rowBytes)
            std::memcpy(to, from, static_cast<size_t>(entry.rowBytes));
    }
    kept = screenBytes_.data();
    for (const Run& run : entry.runs) {
        std::memcpy(target.plane[run.plane] + entry.destination + run.at, kept, run.length);
        kept += run.length;
    }
}

namespace {

// A hash of the file's bytes for a picture's mark: four lanes of eight bytes
// at a time, so that it costs a small part of the decode it goes with.
uint64_t hashOf(const uint8_t* bytes, size_t length) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t lane[4] = {length, length ^ 0x243F6A8885A308D3ull, length ^ 0x13198A2E03707344ull,
                        length ^ 0xA4093822299F31D0ull};
    size_t i = 0;
    for (; i + 32 <= length; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, bytes + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * kMul;
            lane[k] ^= lane[k] >> 31;
        }
    uint64_t h = lane[0] ^ (lane[1] * 3) ^ (lane[2] * 5) ^ (lane[3] * 7);
    for (; i < length; ++i) h = (h ^ bytes[i]) * kMul;
    return h ^ (h >> 29);
}

}  // namespace

DecodeResult Xg4Cache::decode(const uint8_t* bytes, size_t length, const PlaneTarget& target) {
    if (!bytes || length < kPictureHeaderSize) return kDecodeNoHeader;
    for (Entry& e : entries_)
        if (e.file.size() == length && e.destination == target.destination && e.pitch == target.pitch &&
            e.planeBytes == target.planeBytes && std::memcmp(e.file.data(), bytes, length) == 0) {
            e.lastUse = ++clock_;
            replay(e, target);
            return kDecodeComplete;
        }
    if (maxEntries_ == 0) return decodeXg4(bytes, length, target);

    // A picture not held: drawn by the decoder the first time at a place,
    // followed and kept the second time.
    const uint64_t hash = hashOf(bytes, length);
    auto mark = std::find_if(marks_.begin(), marks_.end(), [&](const Mark& m) {
        return m.hash == hash && m.length == length && m.destination == target.destination &&
               m.pitch == target.pitch && m.planeBytes == target.planeBytes;
    });
    if (mark == marks_.end()) {
        if (marks_.size() >= kMaxMarks)
            marks_.erase(std::min_element(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) {
                return a.lastUse < b.lastUse;
            }));
        marks_.push_back(Mark{hash, length, target.planeBytes, target.destination, target.pitch, false, ++clock_});
        return decodeXg4(bytes, length, target);
    }
    mark->lastUse = ++clock_;
    if (mark->unheld) return decodeXg4(bytes, length, target);
    Entry fresh;
    if (!build(bytes, length, target, fresh)) {
        mark->unheld = true;
        return decodeXg4(bytes, length, target);
    }
    replay(fresh, target);
    if (fresh.bytesHeld() > maxBytes_) {  // drawn, but too big to hold
        mark->unheld = true;
        return kDecodeComplete;
    }
    marks_.erase(mark);
    fresh.lastUse = ++clock_;
    size_t held = bytesHeld() + fresh.bytesHeld();
    while (!entries_.empty() && (entries_.size() >= maxEntries_ || held > maxBytes_)) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        held -= oldest->bytesHeld();
        entries_.erase(oldest);
    }
    entries_.push_back(std::move(fresh));
    return kDecodeComplete;
}
