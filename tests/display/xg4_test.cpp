#include "display/xg4.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/picture.h"
#include "display/screen.h"
#include "platform/video.h"
#include "tests/display/xg4_reference.h"

namespace {

// A long copy is the marker, a distance of two bytes with the low one first, and a count. A short
// copy is the marker and one byte: the high four bits choose the source, the low four the count. A
// marker followed by 0xFF bytes, two for long and one for short, stands for the marker's own
// value.
constexpr uint8_t kLong = 0xE7, kShort = 0xE8;

// A picture file: header and stream bytes given by the test.
std::vector<uint8_t> picture(int width, int rows, std::vector<uint8_t> stream, uint8_t longMarker = kLong,
                             uint8_t shortMarker = kShort) {
    // The width counts bytes in each plane, so 2 means 16 pixels. Palette entry i is the grey (i,
    // i, i), which a palette test further down relies on.
    PictureHeader h;
    h.width = static_cast<uint16_t>(width);
    h.rows = static_cast<uint16_t>(rows);
    for (int i = 0; i < 16; ++i) h.palette[i][0] = h.palette[i][1] = h.palette[i][2] = static_cast<uint8_t>(i);
    h.longCopyMarker = longMarker;
    h.shortCopyMarker = shortMarker;
    std::vector<uint8_t> file(kPictureHeaderSize);
    writePictureHeader(h, file.data());
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

// Four small planes of 16-byte rows, with guard bytes around each.
struct Planes {
    // Each plane has 8 rows of 16 bytes, 128 in all, between two guards of 64 bytes.
    static constexpr int kPitch = 16, kRows = 8, kGuard = 64;
    std::vector<uint8_t> memory[4];
    Planes() {
        for (auto& m : memory) m.assign(kPitch * kRows + 2 * kGuard, 0xA5);
        for (auto& m : memory) std::fill(m.begin() + kGuard, m.end() - kGuard, 0);
    }
    // Offsets count from the start of the plane, behind the guard: row 2, column 4 is 2 * 16 + 4 =
    // 36.
    uint8_t& at(int p, int offset) { return memory[p][kGuard + offset]; }
    // The target holds pointers into the vectors, so it may be used only while this object lives.
    // planeBytes leaves out the guards, which makes a write into them an error the tests can see.
    PlaneTarget target(int destination) {
        PlaneTarget t{};
        for (int p = 0; p < 4; ++p) t.plane[p] = memory[p].data() + kGuard;
        t.planeBytes = kPitch * kRows;
        t.pitch = kPitch;
        t.destination = static_cast<size_t>(destination);
        return t;
    }
    bool guardsIntact() const {
        // Walks inwards from both ends at once, so i covers the front guard and its mirror the
        // back one.
        for (const auto& m : memory)
            for (int i = 0; i < kGuard; ++i)
                if (m[i] != 0xA5 || m[m.size() - 1 - i] != 0xA5) return false;
        return true;
    }
};

// One plane row's stream for each of the four planes of a one-row picture.
std::vector<uint8_t> fourPlanes(const std::vector<uint8_t>& row) {
    std::vector<uint8_t> s;
    for (int p = 0; p < 4; ++p) s.insert(s.end(), row.begin(), row.end());
    return s;
}

std::vector<uint8_t> rowOf(Planes& planes, int p, int offset, int count) {
    std::vector<uint8_t> v;
    for (int i = 0; i < count; ++i) v.push_back(planes.at(p, offset + i));
    return v;
}

TEST(Xg4, TokensProduceTheirBytes) {
    // Each row stream must produce exactly width bytes. A copy may overlap its own output: after
    // 1, 2, 3 a distance of 3 and a count of 11 reads bytes it has just written, filling 14 bytes
    // with the pattern. In the last case 0x22 reads offsets 1 and 2, so 0x62 goes on at 3 and 4
    // and yields 4, 2.
    struct Case {
        const char* name;
        int width;
        std::vector<uint8_t> rowStream;
        std::vector<uint8_t> output;
    } cases[] = {
        {"literals", 3, {1, 2, 3}, {1, 2, 3}},
        {"long escape", 2, {kLong, 0xFF, 0xFF, 9}, {kLong, 9}},
        {"short escape", 2, {4, kShort, 0xFF}, {4, kShort}},
        {"short one back repeats", 5, {7, kShort, 0x04}, {7, 7, 7, 7, 7}},
        {"short two back", 6, {1, 2, kShort, 0x14}, {1, 2, 1, 2, 1, 2}},
        {"short three back", 6, {1, 2, 3, kShort, 0x23}, {1, 2, 3, 1, 2, 3}},
        {"long distance 2", 5, {5, 6, kLong, 2, 0, 3}, {5, 6, 5, 6, 5}},
        {"long distance 3 repeats its pattern",
         14,
         {1, 2, 3, kLong, 3, 0, 11},
         {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}},
        {"literals up to a marker",
         13,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, kShort, 0x02},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11}},
        {"copy of nothing counts nothing", 2, {kShort, 0x10, kLong, 1, 0, 0, 8, 9}, {8, 9}},
        {"continue after the last copy read", 8, {1, 2, 3, 4, kShort, 0x22, kShort, 0x62}, {1, 2, 3, 4, 2, 3, 4, 2}},
    };
    for (const Case& c : cases) {
        Planes planes;
        auto file = picture(c.width, 1, fourPlanes(c.rowStream));
        // Offset 16 is the start of the second row, so there is valid memory both above and below
        // the picture.
        ASSERT_EQ(decodeXg4(file.data(), file.size(), planes.target(16)), kDecodeComplete) << c.name;
        for (int p = 0; p < 4; ++p) EXPECT_EQ(rowOf(planes, p, 16, c.width), c.output) << c.name << " plane " << p;
        EXPECT_TRUE(planes.guardsIntact());
    }
}

TEST(Xg4, AContinueBeforeAnyCopyRepeatsTheLastByte) {
    Planes planes;
    // 0x72 asks for two bytes from where the last copy stopped, but there has been none; it must
    // repeat the 6. The nine zeros are the literals of the other three planes, three bytes each.
    std::vector<uint8_t> stream = {6, kShort, 0x72, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto file = picture(3, 1, stream);
    ASSERT_EQ(decodeXg4(file.data(), file.size(), planes.target(16)), kDecodeComplete);
    EXPECT_EQ(rowOf(planes, 0, 16, 3), (std::vector<uint8_t>{6, 6, 6}));
}

TEST(Xg4, LongCopyOfDistanceOneIsARun) {
    // One literal and a copy of 200 from one byte back make the 201 bytes of the row. The row is
    // longer than a row of Planes, so this test brings its own memory.
    std::vector<uint8_t> row = {0x3C, kLong, 1, 0, 200};
    auto file = picture(201, 1, fourPlanes(row));
    std::vector<uint8_t> memory[4];
    PlaneTarget t{};
    for (int p = 0; p < 4; ++p) memory[p].assign(400, 0), t.plane[p] = memory[p].data();
    t.planeBytes = 400;
    t.pitch = 240;
    t.destination = 0;
    ASSERT_EQ(decodeXg4(file.data(), file.size(), t), kDecodeComplete);
    for (int i = 0; i < 201; ++i) ASSERT_EQ(memory[2][i], 0x3C) << i;
    EXPECT_EQ(memory[2][201], 0);
}

TEST(Xg4, CopiesFromAboveReadTheScreenAboveThePicture) {
    Planes planes;
    // The screen row above the picture (row 1) holds a different byte per plane.
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 16; ++i) planes.at(p, 16 + i) = static_cast<uint8_t>(0x10 * p + i);
    // Row 0: five bytes from the row above; row 1: five from the row above
    // (the picture's own first row), then from two rows up.
    std::vector<uint8_t> stream = fourPlanes({kShort, 0x35});
    // 0x32 takes two bytes from one row up, 0x43 three from two rows up. Both sources hold the
    // same values by then, so both picture rows must equal the row above the picture.
    auto second = fourPlanes({kShort, 0x32, kShort, 0x43});
    stream.insert(stream.end(), second.begin(), second.end());
    auto file = picture(5, 2, stream);
    // Row 2, column 4: the copies must read columns 4 to 8 of row 1, not its start. In plane 2
    // those bytes are 0x24 to 0x28.
    ASSERT_EQ(decodeXg4(file.data(), file.size(), planes.target(2 * 16 + 4)), kDecodeComplete);
    for (int p = 0; p < 4; ++p) {
        std::vector<uint8_t> above = rowOf(planes, p, 16 + 4, 5);
        EXPECT_EQ(rowOf(planes, p, 32 + 4, 5), above) << p;
        EXPECT_EQ(rowOf(planes, p, 48 + 4, 5), above) << p;
    }
}

TEST(Xg4, TheContinuePositionIsCarriedAcrossPlanesAndRows) {
    Planes planes;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 16; ++i) planes.at(p, i) = static_cast<uint8_t>(0x40 + 0x10 * p + i);
    // Plane 0 copies bytes 0..1 of row 0 (two rows up); planes 1..3 continue
    // from there: bytes 2..3, 4..5, 6..7 of their own plane.
    std::vector<uint8_t> stream = {kShort, 0x42, kShort, 0x62, kShort, 0x62, kShort, 0x62};
    auto file = picture(2, 1, stream);
    ASSERT_EQ(decodeXg4(file.data(), file.size(), planes.target(32)), kDecodeComplete);
    for (int p = 0; p < 4; ++p) {
        // What is carried over is an offset, applied to the plane being drawn. Plane 3 reads
        // offsets 6 and 7 of its own memory, 0x76 and 0x77.
        int from = 2 * p;
        EXPECT_EQ(rowOf(planes, p, 32, 2), rowOf(planes, p, from, 2)) << p;
    }
}

TEST(Xg4, MarkersArePerFile) {
    // With 0x01 and 0x02 as markers, 0xE7 and 0xE8 are plain literals.
    std::vector<uint8_t> row = {kLong, kShort, 0x01, 0xFF, 0xFF, 0x02, 0xFF};
    Planes planes;
    // The last two arguments make 0x01 and 0x02 the markers, so each needs its escape to appear as
    // a byte: seven stream bytes give four output bytes.
    auto file = picture(4, 1, fourPlanes(row), 0x01, 0x02);
    ASSERT_EQ(decodeXg4(file.data(), file.size(), planes.target(0)), kDecodeComplete);
    EXPECT_EQ(rowOf(planes, 3, 0, 4), (std::vector<uint8_t>{kLong, kShort, 0x01, 0x02}));
}

TEST(Xg4, EveryTruncationDrawsWhatItCanAndStops) {
    // Contains both copy forms, both escapes and plain bytes, nine output bytes in all, so the
    // cuts below fall between tokens as well as inside them.
    std::vector<uint8_t> row = {1, kLong, 1, 0, 3, kShort, 0x32, kShort, 0xFF, kLong, 0xFF, 0xFF, 9};
    auto file = picture(9, 2, fourPlanes(row));
    auto second = fourPlanes(row);
    file.insert(file.end(), second.begin(), second.end());
    for (size_t length = 0; length < file.size(); ++length) {
        // The copy has exactly the shortened length, so the decoder does not find the rest of the
        // file behind it.
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(length));
        Planes planes;
        DecodeResult r = decodeXg4(cut.data(), cut.size(), planes.target(0));
        // A file that ends before the header is complete is told apart from one that ends in the
        // stream, and even a single missing last byte counts as truncated.
        EXPECT_EQ(r, length < kPictureHeaderSize ? kDecodeNoHeader : kDecodeTruncated) << length;
        EXPECT_TRUE(planes.guardsIntact()) << length;
    }
    Planes planes;
    EXPECT_EQ(decodeXg4(file.data(), file.size(), planes.target(0)), kDecodeComplete);
}

TEST(Xg4, HostileHeadersNeverWriteOutsideThePictureOrThePlanes) {
    // Destinations are byte offsets: 7 * 16 + 10 is column 10 of the last row, with only six bytes
    // left in the plane. The distance 0xFFF0 at offset 3 points far before the plane.
    struct Case {
        const char* name;
        int width, rows, destination;
        std::vector<uint8_t> stream;
    } cases[] = {
        {"huge picture at the last row", 0xFFFF, 0xFFFF, 7 * 16 + 10, {5, kLong, 1, 0, 255, kLong, 1, 0, 255}},
        {"copy from before the planes", 4, 1, 3, {kLong, 0xF0, 0xFF, 4}},
        {"copy past the row end", 2, 1, 20, {kLong, 0x10, 0, 9, 7, 7, 7, 7, 7, 7, 7}},
        {"zero-width picture", 0, 3, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        Planes planes;
        // Filled with 0x11 rather than 0, so that a stray write of 0 is noticed too.
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 128; ++i) planes.at(p, i) = 0x11;
        auto file = picture(c.width, c.rows, c.stream);
        // The result is not checked; these cases are judged by the memory alone.
        decodeXg4(file.data(), file.size(), planes.target(c.destination));
        EXPECT_TRUE(planes.guardsIntact()) << c.name;
        // Only the picture's own bytes changed.
        int column = c.destination % 16;
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 128; ++i) {
                int r = i / 16 - c.destination / 16, col = i % 16;
                // For destination 20 and width 2 this is bytes 20 and 21. With width 0 no byte is
                // inside, so nothing may change.
                bool inside = r >= 0 && r < c.rows && col >= column && col < column + c.width;
                if (!inside) {
                    ASSERT_EQ(planes.at(p, i), 0x11) << c.name << " at " << i;
                }
            }
    }
    // The copy that runs past its row wrote only the row's two bytes; a
    // source before the planes reads as 0.
    Planes planes;
    auto file = picture(4, 1, fourPlanes({kLong, 0xF0, 0xFF, 4}));
    decodeXg4(file.data(), file.size(), planes.target(3));
    EXPECT_EQ(rowOf(planes, 0, 3, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// The decoder stores 16 bytes at a time where a picture fits its planes with
// room to spare, and puts back what those stores reach past a token or a
// row. Streams whose copies read ahead of the output, onto themselves, just
// behind it with every period, from before the plane and past the row end,
// on a screen of distinct bytes: each draws what the format's byte-at-a-time
// reading draws, whole and cut short at every length.
TEST(Xg4, WideStoresDrawWhatTheByteAtATimeReadingDraws) {
    constexpr int kPitch = 80, kRows = 12, kWidth = 20;
    auto rowOfLiterals = [](int from) {
        std::vector<uint8_t> v;
        for (int i = 0; i < kWidth; ++i) v.push_back(static_cast<uint8_t>(from + i));
        return v;
    };
    // A row whose copies of nothing read far more of the stream than the
    // row's bytes would.
    std::vector<uint8_t> nothing = {1, 2};
    for (int i = 0; i < 70; ++i) nothing.insert(nothing.end(), {kShort, 0x10, kLong, 5, 0, 0});
    nothing.insert(nothing.end(), {kShort, 0x34, 3});
    struct Case {
        const char* name;
        int destination;
        std::vector<uint8_t> stream;  // every plane row of a 3-row picture unless it ends first
        int width = kWidth;
    } cases[] = {
        {"continue ahead of the output after literals", 3 * kPitch + 2,
         {1, 2, 3, kShort, 0x62, kShort, 0x3F, 4, 5, kShort, 0x65, kShort, 0x6F}},
        {"copy onto itself after a literal's store", 3 * kPitch + 2, {9, kLong, 0, 0, 12, kShort, 0x37}},
        {"runs and periods 1 to 15", 3 * kPitch + 2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, kLong, 1, 0, 3, kLong, 7, 0, 2}},
        {"periods across the row", 3 * kPitch + 2, {1, 2, 3, 4, 5, 6, kLong, 6, 0, 14, kLong, 13, 0, 200}},
        {"long copy from the rows above, many stores", 5 * kPitch + 9, {kLong, 160, 0, 19, kShort, 0x51}},
        {"copy from before the plane", 1 * kPitch + 2, {kLong, 0xF0, 0x01, 20}},
        {"escapes between copies", 3 * kPitch + 2, {kLong, 0xFF, 0xFF, kShort, 0xFF, kShort, 0x3F, kShort, 0x04}},
        {"a copy running far past the row", 3 * kPitch + 70, {7, kShort, 0x0F, kLong, 1, 0, 255}},
        {"last rows of the plane", 9 * kPitch + 5, {kShort, 0x34, 1, 2, kLong, 1, 0, 30}},
        {"copies of nothing spending the stream", 3 * kPitch + 2, nothing},
        // A scene-wide row: long copies and runs of 16 to 80 bytes, some
        // reading what they write 16 to 79 bytes on.
        {"long copies over their own output in a wide row", 3 * kPitch + 1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, kLong, 17, 0, 45, kLong, 1, 0, 16},
         78},
        {"long copies of 16, 32 and 48 bytes from above and behind", 3 * kPitch + 1,
         {kLong, 80, 0, 16, kLong, 32, 0, 32, 9, kLong, 1, 0, 29},
         78},
        {"a run and a copy filling the row and past it", 3 * kPitch + 1,
         {3, kLong, 1, 0, 60, kLong, 79, 0, 80},
         78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> stream;
        while (stream.size() < 600) {
            stream.insert(stream.end(), c.stream.begin(), c.stream.end());
            auto literals = rowOfLiterals(static_cast<int>(stream.size()));
            stream.insert(stream.end(), literals.begin(), literals.begin() + (stream.size() % 7));
        }
        const std::vector<uint8_t> file = picture(c.width, 3, stream);
        for (size_t length = kPictureHeaderSize; length <= file.size(); ++length) {
            std::vector<uint8_t> got[4], want[4];
            PlaneTarget g{}, w{};
            for (int p = 0; p < 4; ++p) {
                got[p].resize(kPitch * kRows);
                for (size_t i = 0; i < got[p].size(); ++i) got[p][i] = static_cast<uint8_t>(i * 7 + p * 61 + 128);
                want[p] = got[p];
                g.plane[p] = got[p].data();
                w.plane[p] = want[p].data();
            }
            g.planeBytes = w.planeBytes = kPitch * kRows;
            g.pitch = w.pitch = kPitch;
            g.destination = w.destination = static_cast<size_t>(c.destination);
            ASSERT_EQ(decodeXg4(file.data(), length, g), referenceDecode(file.data(), length, w)) << length;
            for (int p = 0; p < 4; ++p) ASSERT_EQ(got[p], want[p]) << "plane " << p << ", " << length << " bytes";
        }
    }
}

// A picture drawn again through the cache draws what the decoder draws, on
// whatever screen it is drawn over: the screen's bytes its copies read are
// read again, even those under the picture itself.
TEST(Xg4Cache, DrawsWhatTheDecoderDrawsOnEveryScreen) {
    struct Case {
        const char* name;
        int width, rows, destination;
        std::vector<uint8_t> stream;
        bool held;
    } cases[] = {
        {"copies from above, left of, under and off the picture",
         4,
         2,
         16,
         {
             kLong, 16, 0, 4,       // row 0, plane 0: the screen row above
             kShort, 0x6F,          // plane 1: on from there, past the row's end
             kShort, 0x6D,          // plane 2: on, as far as the picture's own bytes
             kShort, 0x64,          // plane 3: the picture's second row, not yet drawn
             kShort, 0x14,          // row 1, plane 0: two bytes left of the picture, repeated
             1, 2, kShort, 0x12,    // plane 1: literals repeated
             kLong, 0x30, 0, 4,     // plane 2: before the plane's start, zeros
             kShort, 0x04,          // plane 3: the byte left of the picture, a run
         },
         true},
        {"clipped at the right edge", 4, 1, 3 * 16 + 14, fourPlanes({kShort, 0x34, 7, kLong, 1, 0, 3}), true},
        {"cut short", 4, 2, 32, {1, 2, 3, 4, kShort, 0x34}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = picture(c.width, c.rows, c.stream);
        Xg4Cache cache(4, 1 << 20);
        // Drawn by the decoder, then followed and kept, then twice from what was kept.
        for (int screen = 0; screen < 4; ++screen) {
            Planes plain, cached;
            for (int p = 0; p < 4; ++p)
                for (int i = 0; i < Planes::kPitch * Planes::kRows; ++i)
                    plain.at(p, i) = cached.at(p, i) = static_cast<uint8_t>(i * (3 + screen) + p * 40 + screen);
            DecodeResult want = decodeXg4(file.data(), file.size(), plain.target(c.destination));
            EXPECT_EQ(cache.decode(file.data(), file.size(), cached.target(c.destination)), want) << screen;
            for (int p = 0; p < 4; ++p) EXPECT_EQ(cached.memory[p], plain.memory[p]) << "screen " << screen;
        }
        EXPECT_EQ(cache.entries(), c.held ? 1u : 0u);
    }
}

TEST(Xg4Cache, HoldsAtMostItsPicturesAndBytes) {
    Xg4Cache cache(2, 300);
    Planes planes;
    auto draw = [&](uint8_t literal, int rows) {
        std::vector<uint8_t> stream;
        for (int r = 0; r < rows; ++r) {
            auto row = fourPlanes({literal, kLong, 1, 0, 3});
            stream.insert(stream.end(), row.begin(), row.end());
        }
        auto file = picture(4, rows, stream);
        ASSERT_EQ(cache.decode(file.data(), file.size(), planes.target(0)), kDecodeComplete);
        EXPECT_EQ(rowOf(planes, 2, (rows - 1) * 16, 4), std::vector<uint8_t>(4, literal));
    };
    draw(1, 1);  // a first drawing is only marked
    EXPECT_EQ(cache.entries(), 0u);
    EXPECT_EQ(cache.marks(), 1u);
    draw(1, 1);  // the second is kept
    EXPECT_EQ(cache.entries(), 1u);
    EXPECT_EQ(cache.marks(), 0u);
    draw(2, 1);
    draw(2, 1);
    draw(1, 1);  // drawn again: the most recent
    draw(3, 1);
    draw(3, 1);  // the least recently drawn goes
    EXPECT_EQ(cache.entries(), 2u);
    EXPECT_LE(cache.bytesHeld(), 300u);
    for (int i = 0; i < 3; ++i) draw(4, 8);  // too big to hold: drawn all the same
    EXPECT_EQ(cache.entries(), 2u);
    EXPECT_LE(cache.bytesHeld(), 300u);
    for (uint8_t literal = 10; literal < 60; ++literal) draw(literal, 1);  // marks are bounded too
    EXPECT_LE(cache.marks(), 32u);
    EXPECT_EQ(cache.entries(), 2u);
}

class PictureFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir, previous;
    // The tests use bare file names, so the working directory moves to a temporary one whose name
    // carries the process id.
    void SetUp() override {
        previous = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / ("turf_xg4_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        setDisplayOrigin(0, 40);
        clearScreen();
    }
    // The working directory is put back first, so the process is not left standing in a directory
    // that has been deleted.
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    void write(const char* name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(name, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

TEST_F(PictureFileTest, DrawsAtByteColumnOfRowWithTheNameCutAtItsDot) {
    // Plane 0 all ones, the others zero: colour 1 in 16 pixels.
    std::vector<uint8_t> stream = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    write("pic.xg4", picture(2, 1, stream));
    // A recognisable value, to show whether the palette in the file gets loaded.
    for (int i = 0; i < 16; ++i) picturePalette().rgb[i][0] = 3;
    // The extension of the name is dropped and the file is found although its name is in lower
    // case. Column 21 goes down to the byte boundary at 16, row 7 is physical row 47, and the
    // result is the whole file's size.
    EXPECT_EQ(drawPictureFile("PIC.BMP", 21, 7, 0), static_cast<long>(kPictureHeaderSize + stream.size()));
    for (int x = 0; x < 48; ++x) EXPECT_EQ(plat::pixelAt(x, 47), x >= 16 && x < 32 ? 1 : 0) << x;
    EXPECT_EQ(picturePalette().rgb[5][0], 3);  // drawing leaves the palette alone
    EXPECT_EQ(drawPictureFile("NONE", 0, 0, 0), -1);
}

TEST_F(PictureFileTest, HiddenPaletteIsLightGreyWhateverTheMode) {
    write("sheet.XG4", picture(1, 1, {1, 2, 3, 4}));
    // The last argument, 1, hides the picture: all sixteen entries become 0xBB, whose four-bit
    // level 11 gives 11 * 4 = 44 in the dac.
    ASSERT_GT(drawPictureFile("SHEET", 0, 0, 1), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(plat::video().dac[i][0], 44);
        EXPECT_EQ(plat::video().dac[i][1], 44);
        EXPECT_EQ(plat::video().dac[i][2], 44);
        EXPECT_EQ(picturePalette().rgb[i][1], 0xBB);
    }
}

TEST_F(PictureFileTest, ThePaletteOfAFileShowsInBrightnessColoursOutsideModeA) {
    auto file = picture(1, 1, {0, 0, 0, 0});
    // Only loads the file's palette into picturePalette(); applyPicturePalette must follow before
    // the dac changes.
    ASSERT_TRUE(takePicturePalette(file.data(), file.size()));
    applyPicturePalette('B', false);
    // Entry 12 is (12, 12, 12): brightness 6, yellow 0xFF0.
    EXPECT_EQ(plat::video().dac[12][0], 60);
    EXPECT_EQ(plat::video().dac[12][1], 60);
    EXPECT_EQ(plat::video().dac[12][2], 0);
    // 57 bytes are too few, and the call must refuse them.
    EXPECT_FALSE(takePicturePalette(file.data(), 57));
}

TEST_F(PictureFileTest, ThePaletteDumpIsTheCurrentPalette) {
    // Red, green and blue differ within each entry, so a dump with swapped components would not
    // match.
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) picturePalette().rgb[i][c] = static_cast<uint8_t>((i + c) & 15);
    ASSERT_TRUE(writePaletteDump("HEYA.XG4"));
    FILE* f = std::fopen("HEYA.RGB", "rb");
    ASSERT_NE(f, nullptr);
    // Larger than the 48 bytes expected from 16 entries of 3, so a dump that is too long is
    // noticed as well.
    uint8_t bytes[64];
    size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    ASSERT_EQ(got, 48u);
    EXPECT_EQ(std::memcmp(bytes, picturePalette().rgb, 48), 0);
}

}  // namespace
