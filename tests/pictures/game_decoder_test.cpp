// What the writer makes, read back by the game's own decoder: the encoder's
// pictures and every picture of the data set decode exactly to their
// sources, at the byte columns the game draws them, whatever the screen
// around them holds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "display/xg4.h"
#include "tools/xg4/xg4_encoder.h"

using namespace xg4enc;

namespace {

// Pictures are checked by a round trip through a display of four bit planes held in memory. One
// helper draws a picture at a byte column and row, gathers the plane bits back into colour indices
// and reports whether bytes outside its rectangle changed. The other runs cached and plain
// decoding side by side and compares whole planes. The first test draws and encodes its own
// patterns; the second walks the picture list, pairs each data set file with its PNG and puts it
// through both helpers. A row is 80 bytes, so 640 pixels.
constexpr int kPitch = 80, kRows = 480;

// Decodes with the game's decoder into a display filled with a pattern,
// then reads the picture back out of the planes.
bool gameDecode(const std::vector<uint8_t>& bytes, int column, int row, int width, int height, IndexedImage& out,
                bool& surroundUntouched) {
    std::vector<uint8_t> planes[4];
    // The four fills are 0xA5, 0x99, 0xDD and 0x11: each plane starts different, so bits the
    // decoder leaves unwritten or puts in the wrong plane tend to show.
    for (int p = 0; p < 4; ++p) planes[p].assign(size_t(kPitch) * kRows, uint8_t(0xA5 ^ (p * 0x3C)));
    const std::vector<uint8_t> before[4] = {planes[0], planes[1], planes[2], planes[3]};
    PlaneTarget target{};
    for (int p = 0; p < 4; ++p) target.plane[p] = planes[p].data();
    target.planeBytes = planes[0].size();
    target.pitch = kPitch;
    // A byte offset, not a pixel one: column 1 of row 60 is 60 * 80 + 1 = 4801.
    target.destination = size_t(row) * kPitch + column;
    // On failure neither output is filled in, so callers must check the result first.
    if (decodeXg4(bytes.data(), bytes.size(), target) != kDecodeComplete) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = 0;
            // Plane p holds bit p of the index, with the leftmost pixel in the top bit. For x = 10
            // that is the second byte of the row under mask 0x20.
            for (int p = 0; p < 4; ++p)
                if (planes[p][size_t(row + y) * kPitch + column + x / 8] & (0x80 >> (x & 7))) v |= 1 << p;
            out.pixels[size_t(y) * width + x] = uint8_t(v);
        }
    surroundUntouched = true;
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < kRows; ++y)
            for (int c = 0; c < kPitch; ++c) {
                // Counted in whole bytes, so the width must be a multiple of 8. A width of 624 at
                // column 1 covers byte columns 1 to 78.
                const bool inside = y >= row && y < row + height && c >= column && c < column + width / 8;
                if (!inside && planes[p][size_t(y) * kPitch + c] != before[p][size_t(y) * kPitch + c])
                    surroundUntouched = false;
            }
    return true;
}

// The picture drawn three times through the game's picture cache (by the
// decoder, followed and kept, from what was kept), over three different
// screens, draws each time what the decoder draws there.
bool sameThroughTheCache(const std::vector<uint8_t>& bytes, int column, int row) {
    // One cache serves all three screens, so the later draws can come from what the first left.
    Xg4Cache cache(1, 1 << 20);
    for (int screen = 0; screen < 3; ++screen) {
        std::vector<uint8_t> plain[4], cached[4];
        PlaneTarget plainTarget{}, cachedTarget{};
        for (int p = 0; p < 4; ++p) {
            plain[p].resize(size_t(kPitch) * kRows);
            // The step is 5, 7, then 9, so byte 1 of plane 1 starts as 22, 24 and 26. Background
            // bytes kept from an earlier screen would differ here.
            for (size_t i = 0; i < plain[p].size(); ++i) plain[p][i] = uint8_t(i * (5 + 2 * screen) + p * 17);
            cached[p] = plain[p];
            plainTarget.plane[p] = plain[p].data();
            cachedTarget.plane[p] = cached[p].data();
        }
        plainTarget.planeBytes = cachedTarget.planeBytes = plain[0].size();
        plainTarget.pitch = cachedTarget.pitch = kPitch;
        plainTarget.destination = cachedTarget.destination = size_t(row) * kPitch + column;
        // Only agreement is asked for: two equal failures pass, so completion has to be checked
        // separately.
        if (cache.decode(bytes.data(), bytes.size(), cachedTarget) !=
            decodeXg4(bytes.data(), bytes.size(), plainTarget))
            return false;
        for (int p = 0; p < 4; ++p)
            if (cached[p] != plain[p]) return false;
    }
    // Three draws of one picture must leave a single entry, neither none nor one per screen.
    return cache.entries() == 1;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, which the caller's size check has to
    // catch.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Xg4GameDecoder, DecodesTheEncodersPicturesExactly) {
    // The fixed seed repeats the same pictures on each run. The generator runs on from case to
    // case, so reordering the cases changes the noisy ones.
    std::mt19937 rng(12);
    struct Case {
        int w, h, column, row, kind;
    };
    // Placements as the game uses them: scenes at column 1 of row 60 and 224,
    // portraits inside dialogs, sheets at (0, 0), and the right edge.
    const Case cases[] = {{624, 328, 1, 60, 0}, {624, 164, 1, 224, 1}, {96, 112, 23, 150, 1}, {640, 384, 0, 0, 2},
                          {32, 45, 48, 151, 0}, {8, 30, 79, 10, 2},    {160, 112, 60, 200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at column " + std::to_string(c.column));
        IndexedImage img;
        img.width = c.w;
        img.height = c.h;
        img.pixels.resize(size_t(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Kind 0 is flat blocks of 9 by 5 pixels (x = 20, y = 12 gives 2 + 2 = 4), kind 1
                // is 24-pixel stripes with about one pixel in six random, and kind 2 changes from
                // pixel to pixel.
                uint8_t v = c.kind == 0   ? uint8_t((x / 9 + y / 5) % 16)
                            : c.kind == 1 ? uint8_t(rng() % 6 == 0 ? rng() % 16 : (x / 24) % 16)
                                          : uint8_t((x ^ (y * 3)) % 16);
                img.pixels[size_t(y) * c.w + x] = v;
            }
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_EQ(encode(img, bytes, error), 0) << error;
        IndexedImage back;
        bool untouched = false;
        ASSERT_TRUE(gameDecode(bytes, c.column, c.row, c.w, c.h, back, untouched));
        EXPECT_TRUE(back.pixels == img.pixels);
        EXPECT_TRUE(untouched);
    }
}

TEST(Xg4GameDecoder, EveryDataSetPictureDecodesToItsSource) {
    std::ifstream list(std::string(TURF_BINARY_DIR) + "/content/pictures/pictures.txt");
    std::string line;
    int checked = 0;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string group, name;
        // The first word of a line is the group, which decides the placement below; the rest are
        // picture names.
        words >> group;
        while (words >> name) {
            SCOPED_TRACE(name);
            std::vector<uint8_t> bytes = fileBytes(std::string(TURF_DATASET_DIR) + "/" + name + ".XG4");
            ASSERT_GE(bytes.size(), kPictureHeaderSize);
            PngPicture source;
            std::string error;
            ASSERT_EQ(readPng(std::string(TURF_BINARY_DIR) + "/content/pictures/png/" + name + ".png", source, error),
                      0)
                << error;
            // The comparison is of palette indices, so a PNG without a palette cannot serve as a
            // source.
            ASSERT_TRUE(source.indexed);
            PictureHeader header;
            ASSERT_TRUE(readPictureHeader(bytes.data(), bytes.size(), header));
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(header.palette[i][0], source.image.palette[size_t(i)].r);
                EXPECT_EQ(header.palette[i][1], source.image.palette[size_t(i)].g);
                EXPECT_EQ(header.palette[i][2], source.image.palette[size_t(i)].b);
            }
            // Scenes where the game draws them; everything else at column 0.
            const bool scene = group == "SCENES" && name != "ken";
            // Scene names ending in 2 go to row 224, the others to row 60.
            const bool lower = scene && name.back() == '2';
            // Outside the scenes, RACE pictures start at the left edge and the rest at byte column
            // 9, both at row 20.
            const int column = name == "ken" ? 47 : scene ? 1 : group == "RACE" ? 0 : 9;
            const int row = name == "ken" ? 91 : lower ? 224 : scene ? 60 : 20;
            IndexedImage back;
            bool untouched = false;
            ASSERT_TRUE(gameDecode(bytes, column, row, source.image.width, source.image.height, back, untouched));
            EXPECT_TRUE(back.pixels == source.image.pixels);
            EXPECT_TRUE(untouched);
            EXPECT_TRUE(sameThroughTheCache(bytes, column, row));
            ++checked;
        }
    }
    // A missing or short list would skip the loop quietly; this count makes that fail, and must
    // change when pictures are added or removed.
    EXPECT_EQ(checked, 68);
}
