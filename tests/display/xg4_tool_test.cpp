// The picture converter as a program: decode writes the picture in its own
// palette, info names its size, markers and palette.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/xg4.h"

namespace {

const std::string kTool = std::string(TURF_BIN_DIR) + "/xg4";

std::string temp(const char* name) {
    return ::testing::TempDir() + "turf_xg4tool_" + std::to_string(::getpid()) + name;
}

std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    status = ::pclose(p);
    return out;
}

// Two bytes wide, two rows: row 0 colour 3 on the left half, colour 12 on
// the right; row 1 a copy of row 0 from above.
std::vector<uint8_t> testFile() {
    PictureHeader h;
    h.width = 2;
    h.rows = 2;
    for (int i = 0; i < 16; ++i) h.palette[i][0] = h.palette[i][1] = h.palette[i][2] = 0;
    h.palette[3][0] = 15;                         // red
    h.palette[12][1] = 15, h.palette[12][2] = 9;  // green and some blue
    h.longCopyMarker = 0x01;
    h.shortCopyMarker = 0x02;
    std::vector<uint8_t> f(kPictureHeaderSize);
    writePictureHeader(h, f.data());
    // Plane bytes: 0 and 1 have the left half, 2 and 3 the right.
    std::vector<uint8_t> row0 = {0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF};
    f.insert(f.end(), row0.begin(), row0.end());
    for (int p = 0; p < 4; ++p) f.insert(f.end(), {0x02, 0x32});
    return f;
}

TEST(Xg4Tool, DecodeWritesThePictureInItsPalette) {
    std::string in = temp("in.xg4"), out = temp("out.png");
    auto bytes = testFile();
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    int status = 0;
    run(kTool + " decode " + in + " " + out, status);
    ASSERT_EQ(status, 0);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 2u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* px = &rgb[(y * 16 + x) * 3];
            if (x < 8) EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{255, 0, 0})) << x;
            else EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{0, 255, 153})) << x;
        }

    std::string info = run(kTool + " info " + in, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(info.find("width: 2 bytes (16 pixels)"), std::string::npos) << info;
    EXPECT_NE(info.find("rows: 2"), std::string::npos);
    EXPECT_NE(info.find("long copy marker: 0x01"), std::string::npos);
    EXPECT_NE(info.find("palette 12:  0 15  9"), std::string::npos) << info;
    EXPECT_NE(info.find("stream check: complete"), std::string::npos);

    // A cut file still gives its picture, with a failing status.
    bytes.resize(bytes.size() - 3);
    f = std::fopen(in.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    run(kTool + " decode " + in + " " + out + " 2>/dev/null", status);
    EXPECT_NE(status, 0);
    std::remove(in.c_str());
    std::remove(out.c_str());
}

TEST(Xg4Tool, EncodeThenDecodeGivesThePictureBack) {
    // A decoded picture encoded again and decoded once more is the same PNG.
    std::string in = temp("in2.xg4"), png = temp("a.png"), again = temp("again.xg4"), png2 = temp("b.png");
    auto bytes = testFile();
    FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    int status = 0;
    run(kTool + " decode " + in + " " + png, status);
    ASSERT_EQ(status, 0);
    run(kTool + " encode " + png + " " + again, status);
    ASSERT_EQ(status, 0);
    run(kTool + " decode " + again + " " + png2, status);
    ASSERT_EQ(status, 0);
    png_image a{}, b{};
    a.version = b.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&a, png.c_str()));
    ASSERT_TRUE(png_image_begin_read_from_file(&b, png2.c_str()));
    a.format = b.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> ra(PNG_IMAGE_SIZE(a)), rb(PNG_IMAGE_SIZE(b));
    ASSERT_TRUE(png_image_finish_read(&a, nullptr, ra.data(), 0, nullptr));
    ASSERT_TRUE(png_image_finish_read(&b, nullptr, rb.data(), 0, nullptr));
    EXPECT_EQ(ra, rb);
    // A file that is not a picture fails with a message.
    run(kTool + " encode " + in + " " + again + " 2>/dev/null", status);
    EXPECT_NE(status, 0);
    for (const auto& p : {in, png, again, png2}) std::remove(p.c_str());
}

}  // namespace
