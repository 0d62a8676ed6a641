// The XG4 writer: what it writes decodes to exactly the picture it was
// given, it uses both copies and the escapes, and it refuses what the game
// cannot read.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "tools/xg4/xg4_encoder.h"

using namespace xg4enc;

namespace {

// The same seed and kind give the same picture on each run, so a failure can be repeated. Only
// kinds 0 and 3 draw random numbers; a kind outside 0 to 3 leaves the picture in colour 0.
IndexedImage picture(int w, int h, uint32_t seed, int kind) {
    IndexedImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = 0;
            switch (kind) {
                case 0: v = uint8_t(rng() % 16); break;                                    // noise
                // Blocks of 13 by 7 pixels put most vertical edges inside a byte of eight pixels.
                // At x = 26, y = 7 the colour is 2 + 1 = 3. The pattern repeats after 16 blocks,
                // which is 208 pixels or 26 whole bytes across.
                case 1: v = uint8_t(((x / 13) + (y / 7)) % 16); break;                     // blocks
                case 2: v = uint8_t((x + y) % 3 == 0 ? 9 : ((x ^ y) & 1 ? 4 : 7)); break;  // dither-like
                case 3: v = uint8_t(x < w / 2 ? 3 : (rng() % 4 == 0 ? 15 : 3)); break;     // half flat
            }
            img.pixels[size_t(y) * w + x] = v;
        }
    // Red rises while green falls, so the sixteen entries all differ and swapped components would
    // be noticed. Each component stays within 0 to 15.
    for (int i = 0; i < 16; ++i) img.palette[size_t(i)] = {uint8_t(i), uint8_t(15 - i), uint8_t(i / 2)};
    return img;
}

// Checks the written header byte by byte before decoding, so an error that the writer and reader
// share in the header cannot cancel itself out. A failed ASSERT leaves only this helper; the
// calling test goes on.
void expectRoundTrip(const IndexedImage& img) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(encode(img, bytes, error), 0) << error;
    ASSERT_LE(bytes.size(), kMaxFileBytes);
    // The width is stored in bytes of eight pixels, low byte first: 624 pixels become 78, so the
    // first two bytes are 78 and 0.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), img.width / 8);
    EXPECT_EQ(bytes[2] | (bytes[3] << 8), img.height);
    // The palette starts at byte 8 with three bytes for each colour, so colour 15 sits in bytes 53
    // to 55.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(bytes[8 + 3 * i], img.palette[size_t(i)].r);
        EXPECT_EQ(bytes[9 + 3 * i], img.palette[size_t(i)].g);
        EXPECT_EQ(bytes[10 + 3 * i], img.palette[size_t(i)].b);
    }
    IndexedImage back;
    ASSERT_EQ(decode(bytes.data(), bytes.size(), back, error), 0) << error;
    EXPECT_EQ(back.width, img.width);
    EXPECT_EQ(back.height, img.height);
    EXPECT_TRUE(back.pixels == img.pixels);
}

}  // namespace

// The sizes run from a single byte of pixels per plane to a full 640 by 400 sheet, and mix flat,
// patterned and noisy content.
TEST(Xg4Encoder, RoundTripsPicturesOfEveryShape) {
    struct Case {
        int w, h, kind;
    };
    const Case cases[] = {{8, 1, 0},     {8, 200, 1},   {16, 3, 2},    {96, 112, 1}, {160, 112, 2},
                          {624, 328, 1}, {624, 164, 3}, {640, 400, 2}, {640, 8, 0},  {32, 45, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " kind " + std::to_string(c.kind));
        expectRoundTrip(picture(c.w, c.h, uint32_t(c.w * 31 + c.h), c.kind));
    }
}

TEST(Xg4Encoder, UsesBothKindsOfCopy) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The block pattern repeats both along a row and from row to row, which gives the writer
    // matches at different distances. The raw planes take 78 * 328 * 4 = 102336 bytes, so the
    // limit below is 10233.
    ASSERT_EQ(encode(picture(624, 328, 1, 1), bytes, error), 0) << error;
    // The statistics are fetched without naming a picture, so they must be read before anything
    // else is encoded.
    const EncodeStats s = lastEncodeStats();
    EXPECT_GT(s.shortCopies, 0u);
    EXPECT_GT(s.longCopies, 0u);
    // Flat blocks compress far below the raw four planes.
    EXPECT_LT(bytes.size(), size_t(78) * 328 * 4 / 10);
}

TEST(Xg4Encoder, EscapesMarkerBytesWhenEveryByteValueOccurs) {
    // Noise over the full width holds every byte value in its planes, so both
    // markers are bytes of the picture and must be written by their escapes.
    IndexedImage img = picture(640, 96, 7, 0);
    // The raw planes are 80 * 96 * 4 = 30720 bytes. That leaves room below the file limit for
    // noise that hardly packs and for the extra bytes of the escapes.
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(encode(img, bytes, error), 0) << error;
    EXPECT_GT(lastEncodeStats().escapes, 0u);
    expectRoundTrip(img);
}

TEST(Xg4Encoder, RefusesPicturesTheGameCannotRead) {
    std::vector<uint8_t> bytes;
    std::string error;
    // Noise of a whole screen cannot be packed into 65,535 bytes.
    EXPECT_EQ(encode(picture(640, 400, 3, 0), bytes, error), -1);
    // The raw planes of this picture are 128000 bytes, about twice the limit. The message has to
    // name the limit, and no partial output may be left in the vector.
    EXPECT_NE(error.find("65535"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    const struct {
        int w, h;
        const char* what;
    } bad[] = {{12, 10, "multiple of 8"},
               {648, 10, "multiple of 8"},
               {0, 10, "multiple of 8"},
               {64, 0, "rows"},
               {64, 481, "rows"}};
    // The pixel vector matches the stated size and holds only colour 0, so the dimensions alone
    // can be the reason for the refusal.
    for (const auto& b : bad) {
        IndexedImage img;
        img.width = b.w;
        img.height = b.h;
        img.pixels.assign(size_t(std::max(0, b.w)) * std::max(0, b.h), 0);
        // Cleared so that a message from the case before cannot satisfy the search below.
        error.clear();
        EXPECT_EQ(encode(img, bytes, error), -1) << b.w << "x" << b.h;
        EXPECT_NE(error.find(b.what), std::string::npos) << error;
    }
    IndexedImage colour = picture(16, 4, 1, 1);
    // Four planes hold colours 0 to 15, so 16 is the first value that cannot be stored.
    colour.pixels[5] = 16;
    EXPECT_EQ(encode(colour, bytes, error), -1);
}

TEST(Xg4Decoder, RejectsEveryTruncationAndTrailingBytes) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(encode(picture(96, 40, 5, 2), bytes, error), 0) << error;
    IndexedImage out;
    // Tries each shorter length, from 0 up to one byte missing, so the cut falls in the header as
    // well as at each point of the packed data.
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_EQ(decode(bytes.data(), n, out, error), -1) << "length " << n;
    bytes.push_back(0x42);
    EXPECT_EQ(decode(bytes.data(), bytes.size(), out, error), -1);
}

TEST(Xg4Quantise, KeepsFewColoursExactlyAndReducesMany) {
    RgbImage few{64, 8, {}};
    // Each row holds eight stripes of eight pixels, with greys from 0 to 238. Pixel 20 lies in
    // stripe 2 and gets 2 * 34 = 68.
    for (int i = 0; i < 64 * 8; ++i) {
        const uint8_t v = uint8_t((i % 64) / 8 * 34);  // eight greys, multiples of 17
        few.rgb.insert(few.rgb.end(), {v, v, v});
    }
    IndexedImage out;
    std::string error;
    ASSERT_EQ(quantise(few, false, out, error), 0) << error;
    // One row is enough, because the colour depends only on x. With eight colours for sixteen
    // palette entries, nothing may be rounded away.
    for (int x = 0; x < 64; ++x) {
        const Rgb4& c = out.palette[out.at(x, 0)];
        EXPECT_EQ(fromLevel(c.r), (x / 8) * 34);
    }

    // A smooth two-way gradient has hundreds of 12-bit colours.
    RgbImage many{128, 64, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            many.rgb.insert(many.rgb.end(), {uint8_t(x * 2), uint8_t(y * 4), uint8_t(255 - x)});
    for (bool dither : {false, true}) {
        ASSERT_EQ(quantise(many, dither, out, error), 0) << error;
        // Adds the error of all three components. The bound of 60 is therefore a mean per pixel
        // over red, green and blue together, about 20 for each.
        long total = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                const Rgb4& c = out.palette[out.at(x, y)];
                const uint8_t* p = &many.rgb[(size_t(y) * 128 + x) * 3];
                total +=
                    std::abs(fromLevel(c.r) - p[0]) + std::abs(fromLevel(c.g) - p[1]) + std::abs(fromLevel(c.b) - p[2]);
            }
        // Sixteen well-placed colours keep the mean error small.
        EXPECT_LT(total / (128 * 64), 60) << "dither " << dither;
        // The reduced picture must also be valid input for the writer, with or without dithering.
        expectRoundTrip(out);
    }
}

TEST(Xg4Png, IndexedPicturesKeepTheirPaletteAndBadOnesAreRefused) {
    const std::string path = std::string(TURF_BINARY_DIR) + "/tests/xg4_indexed_fixture.png";
    // A width of 44 is fine for a PNG but not for XG4, so this one picture serves both the
    // successful round trip and the refusal below.
    IndexedImage img = picture(44, 12, 2, 1);
    std::string error;
    ASSERT_EQ(writePng(path, img, error), 0) << error;
    PngPicture png;
    ASSERT_EQ(readPng(path, png, error), 0) << error;
    ASSERT_TRUE(png.indexed);
    EXPECT_TRUE(png.image.pixels == img.pixels);
    EXPECT_TRUE(png.image.palette == img.palette);

    const std::string out = std::string(TURF_BINARY_DIR) + "/tests/xg4_fixture.XG4";
    EXPECT_EQ(encodeFile(path, out, false, error), -1) << "width 44 is not a multiple of 8";

    // A file that is not a PNG, and one cut short.
    const std::string junk = std::string(TURF_BINARY_DIR) + "/tests/xg4_junk.png";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_EQ(readPng(junk, png, error), -1);
    f = std::fopen(path.c_str(), "rb");
    std::vector<char> whole(4096);
    size_t n = std::fread(whole.data(), 1, whole.size(), f);
    std::fclose(f);
    f = std::fopen(junk.c_str(), "wb");
    // Half of a valid file keeps the correct beginning, so the reader has to notice the missing
    // end and not just a wrong signature.
    std::fwrite(whole.data(), 1, n / 2, f);
    std::fclose(f);
    EXPECT_EQ(readPng(junk, png, error), -1);
    EXPECT_EQ(readPng(std::string(TURF_BINARY_DIR) + "/tests/none.png", png, error), -1);
}
