// A small pixel-art canvas for drawing the game's pictures: sixteen colour
// numbers, crisp shapes with dark outlines, and ordered dithering for skies
// and shadows.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/xg4/xg4_encoder.h"

namespace paint {

using xg4enc::Rgb4;

struct Pt {
    int x, y;
};

// 12-bit colour from a 0xRGB literal.
constexpr Rgb4 rgb(int v) { return Rgb4{uint8_t((v >> 8) & 15), uint8_t((v >> 4) & 15), uint8_t(v & 15)}; }

using Palette = std::array<Rgb4, 16>;
Palette palette(std::initializer_list<int> colours);

// Which pixels a shape covers, in the canvas's coordinates.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), on(size_t(width) * height, 0) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * w + x]; }
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) on[size_t(y) * w + x] = 1;
    }
};

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Palette pal{};
    Canvas() = default;
    Canvas(int width, int height, const Palette& p, int background = 0)
        : w(width), h(height), px(size_t(width) * height, uint8_t(background)), pal(p) {}

    void set(int x, int y, int c) {
        if (c >= 0 && x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = uint8_t(c);
    }
    int get(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y) * w + x] : -1; }

    void rect(int x0, int y0, int x1, int y1, int c);              // filled, inclusive
    void frame(int x0, int y0, int x1, int y1, int c);             // outline only
    void box(int x0, int y0, int x1, int y1, int fill, int edge);  // filled with outline
    void line(int x0, int y0, int x1, int y1, int c, int thickness = 1);
    void hline(int x0, int x1, int y, int c) { rect(x0, y, x1, y, c); }
    void vline(int x, int y0, int y1, int c) { rect(x, y0, x, y1, c); }
    // 4 x 4 ordered mix: level 0 all a, 16 all b.
    void dither(int x0, int y0, int x1, int y1, int a, int b, int level);
    // Vertical bands from colour to colour with dithered seams.
    void gradient(int x0, int y0, int x1, int y1, const std::vector<int>& colours);
    // Shapes: fill and outline (either may be -1 for none).
    void paint(const Mask& m, int fill, int edge);
    void ditherIn(const Mask& m, int a, int b, int level);  // dither inside a shape
    void ellipse(int cx, int cy, int rx, int ry, int fill, int edge = -1);
    void poly(const std::vector<Pt>& pts, int fill, int edge = -1);
    // Replace colour a by b inside a rectangle (shading, recolouring).
    void recolour(int x0, int y0, int x1, int y1, int a, int b);
    void flood(int x, int y, int c);
    // Shadow: colours of the rectangle darkened through a map on a 50% pattern.
    void shade(int x0, int y0, int x1, int y1, const std::array<int, 16>& darker, int level = 8);
    void text(int x, int y, const std::string& s, int c, int scale = 1);  // 5 x 7 capitals and digits
    void blit(const Canvas& src, int x, int y, int transparent = -1);
    Canvas crop(int x, int y, int width, int height) const;

    Mask ellipseMask(int cx, int cy, int rx, int ry) const;
    Mask polyMask(const std::vector<Pt>& pts) const;
};

inline int bayer(int x, int y) {
    static constexpr int k[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return k[y & 3][x & 3];
}

// Every picture the painter makes: a file name and the picture.
struct Output {
    std::string name;
    Canvas canvas;
};
using Outputs = std::vector<Output>;

void paintScenes(Outputs& out);
// The palettes of the scenes over which people speak: a picture shown over
// the stable (its people, the jockeys, the training and the jockey's
// activities), the ranch (its manager, the covering), the lounge (the other
// owner) or the off-track hall (the tipsters) is painted in that scene's
// colours. The secretary speaks at home, at the market and, with the month's
// bill, wherever the month ends: every scene holds her colours at the same
// numbers (see the home's palette).
const Palette& stablePalette();
const Palette& marketPalette();
const Palette& loungePalette();
const Palette& hallPalette();
const Palette& homePalette();
const Palette& ranchPalette();
// The picture with every colour replaced by the nearest colour of pal.
Canvas inPalette(const Canvas& c, const Palette& pal);
void paintPortraits(Outputs& out);
void paintActivities(Outputs& out);
void paintRaceView(Outputs& out);

// A race horse with its jockey (48 x 32, race palette, 16 where empty), for
// scenes that show horses: pose 0..2 galloping, 3 standing.
Canvas raceHorse(int pose, int variant, bool air);

// Simple deterministic random numbers for scatter (leaves, crowds, rain).
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

}  // namespace paint
