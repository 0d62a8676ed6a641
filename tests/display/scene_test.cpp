// The whole display path on one small scene: boxes, patterns, gradients, a
// decoded picture, saved and restored rectangles, a sprite and mixed-width
// text, written as a headless screenshot and compared pixel for pixel with
// tests/display/golden/scene.png. TURF_UPDATE_GOLDEN=1 rewrites the golden
// after a deliberate change.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/half_width_font.h"
#include "display/picture.h"
#include "display/screen.h"
#include "display/text.h"
#include "display/xg4.h"
#include "platform/sj_literal.h"
#include "platform/video.h"
#include "tests/support/golden.h"

namespace {

// A 12-byte x 40-row picture using every kind of token: literal bands, runs
// by long copy, rows copied from above, the escapes of both markers and
// continued copies.
std::vector<uint8_t> testPicture() {
    const uint8_t L = 0x10, S = 0x20;
    PictureHeader h;
    h.width = 12;
    h.rows = 40;
    const uint8_t pal[16][3] = {{0, 0, 0},   {15, 15, 15}, {15, 0, 0},   {0, 15, 0}, {0, 0, 15}, {15, 15, 0},
                                {0, 15, 15}, {15, 0, 15},  {8, 8, 8},    {15, 8, 0}, {8, 0, 15}, {0, 8, 4},
                                {12, 12, 4}, {4, 4, 12},   {15, 12, 12}, {6, 3, 0}};
    std::memcpy(h.palette, pal, sizeof pal);
    h.longCopyMarker = L;
    h.shortCopyMarker = S;
    std::vector<uint8_t> file(kPictureHeaderSize);
    writePictureHeader(h, file.data());
    for (int row = 0; row < 40; ++row)
        for (int p = 0; p < 4; ++p) {
            if (row % 10 == 9) {  // a copy of the row above
                file.insert(file.end(), {S, 0x3C});
                continue;
            }
            uint8_t a = static_cast<uint8_t>(((row * 13 + p * 29) & 0xFF) | (p == 1 ? 0x10 : 0));
            if (p == 0) {
                // A literal, a run of seven by long copy, a literal equal to
                // each marker (escaped), two bytes copied from three back.
                file.insert(file.end(), {a, L, 1, 0, 7, L, 0xFF, 0xFF, S, 0xFF, S, 0x22});
            } else if (p == 1) {
                // Literal, three back, then a continued copy of the rest.
                file.insert(file.end(),
                            {a, static_cast<uint8_t>(a ^ 0xF0), static_cast<uint8_t>(0x5A + row), S, 0x23, S, 0x66});
            } else {
                for (int i = 0; i < 12; ++i) {
                    uint8_t v = static_cast<uint8_t>((row / (p == 2 ? 4 : 8) + i) & 1 ? 0xF0 : 0x0F);
                    if (v == L || v == S) v ^= 1;
                    file.push_back(v);
                }
            }
        }
    return file;
}

void drawScene() {
    initDisplay();
    DisplayState& d = display();

    fillBox(0, 0, 639, 399, 8);
    fillGradient(8, 8, 311, 99, 1, 15, 1);
    fillGradient(320, 8, 631, 99, 12, 14, 2);
    fillGradient(8, 108, 40, 140, 4, 6, 1);  // narrower than 64
    fillGradient(48, 108, 60, 160, 2, 7, 2);
    fillBox(72, 108, 200, 180, 7);
    drawBox(72, 108, 200, 180, 0);
    fillPattern(80, 181, 208, 188, 0, kShadowPattern);
    fillPattern(201, 116, 208, 188, 0, kShadowPattern);
    fillBox(90, 120, 140, 140, -1);
    drawLine(75, 170, 195, 170, 1);
    drawLine(190, 112, 190, 176, 2);
    drawLine(80, 112, 120, 150, 5);

    auto pic = testPicture();
    decodePicture(110 * 80 + 30, pic.data(), pic.size());

    // Saved and restored rectangles at odd positions, and a sprite.
    std::vector<uint8_t> image(imageSize(75, 110, 131, 150));
    getImage(75, 110, 131, 150, image.data());
    putImage(221, 205, image.data());
    std::vector<uint8_t> sprite(spriteSize(30, 110, 41, 149));
    grabSprite(30, 110, 41, 149, sprite.data());
    d.clipLeft = 300, d.clipTop = 200, d.clipRight = 380, d.clipBottom = 230;
    drawSprite(290, 190, sprite.data());
    d.clipLeft = 0, d.clipTop = 0, d.clipRight = 639, d.clipBottom = 479;

    fillBox(8, 260, 631, 391, 15);
    drawText(17, 269, "競走馬  ＡＢＣ  自  宅"_sj, 15, -1);
    drawText(16, 268, "競走馬  ＡＢＣ  自  宅"_sj, 0, -1);
    drawText(16, 288, "Yen \\ 1,234  ｶﾀｶﾅ ﾃｽﾄ  全角1半角2"_sj, 1, 15);
    const char segments[] = {kSegmentBlank,      kSegmentDigit0 + 1, kSegmentDigit0 + 2,
                             kSegmentPoint,      kSegmentDigit0 + 5, kSegmentMinus,
                             kSegmentDigit0 + 8, kSegmentDigit0 + 0, 0};
    drawText(16, 308, segments, 10, 0);
    const char sign[] = {static_cast<char>(0xEB), static_cast<char>(0xD7), 0};
    drawText(100, 308, sign, 0, 14);
    d.clipLeft = 203, d.clipTop = 333, d.clipRight = 300, d.clipBottom = 340;
    drawText(195, 328, "クリップされた文字"_sj, 2, 6);
    d.clipLeft = 0, d.clipTop = 0, d.clipRight = 639, d.clipBottom = 479;
    drawText(405, 348, "\x0E\x10\x10\x10\x16 \x7F\x80\xFD\xFE\xFF", 13, 15);

    takePicturePalette(pic.data(), pic.size());
    applyPicturePalette('A', false);
}

TEST(Scene, HeadlessScreenshotMatchesTheGolden) {
    ASSERT_EQ(openGlyphReader(), kGlyphReaderReady) << "the system's 16-dot font is needed";
    drawScene();
    golden::expectScreenMatches("tests/display/golden/scene.png");
}

}  // namespace
