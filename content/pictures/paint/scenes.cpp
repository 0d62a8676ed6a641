// The scene pictures behind every facility of the game (624 x 328; names
// ending in 1 and 2 are the upper and lower halves of one picture).
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/pictures/paint/canvas.h"
#include "content/pictures/paint/kit.h"

namespace paint {

namespace {

constexpr int W = 624, H = 328;

void addHalves(Outputs& out, const std::string& stem, const Canvas& c) {
    out.push_back({stem + "1", c.crop(0, 0, W, H / 2)});
    out.push_back({stem + "2", c.crop(0, H / 2, W, H / 2)});
}

// ------------------------------------------------------------------ home

namespace home {
// The windows drawn over the home take colour 5 as the background of the
// people's words (white text): it is the dark blue of the cardigan. The
// secretary wears colours 0, 3, 5, 6, 9, 14 and 15, which every scene she
// speaks over holds at those numbers: exactly so here and at the market.
enum { K, DWOOD, WOOD, LWOOD, WALL, BLUE, RED, LTATAMI, HERI, SKIN, LSKY, TATAMI, SKY, CREAM, GREY, WHITE };
const Palette kPal = palette(
    {0x211, 0x432, 0x753, 0xb96, 0xdc9, 0x36a, 0xc43, 0xbc6, 0x574, 0xfca, 0xbde, 0x9a4, 0x69c, 0xfeb, 0x999, 0xfff});

// Each colour's shadow, by name, for the owner's shadow on the tatami.
std::array<int, 16> darker() {
    std::array<int, 16> d{};
    const std::pair<int, int> pairs[] = {{K, K},        {DWOOD, K},   {WOOD, DWOOD},  {LWOOD, WOOD},
                                         {WALL, LWOOD}, {BLUE, WALL}, {TATAMI, HERI}, {LTATAMI, TATAMI},
                                         {HERI, K},     {SKY, BLUE},  {LSKY, SKY},    {RED, DWOOD},
                                         {SKIN, LWOOD}, {CREAM, K},   {GREY, GREY},   {WHITE, GREY}};
    for (auto [colour, shadow] : pairs) d[size_t(colour)] = shadow;
    return d;
}

// The owner, standing by the shelves: reading the paper, or stretching.
void owner(Canvas& c, bool stretching) {
    const int cx = 391;
    // Legs and feet (the same in both poses, below the figure's area).
    c.box(cx - 9, 150, cx - 1, 204, GREY, K);
    c.box(cx + 1, 150, cx + 9, 204, GREY, K);
    c.box(cx - 12, 204, cx - 1, 208, WHITE, K);
    c.box(cx + 1, 204, cx + 12, 208, WHITE, K);
    // Cardigan body, from the shoulders down past the area's foot.
    c.poly({{cx - 12, 112}, {cx + 12, 112}, {cx + 13, 152}, {cx - 13, 152}}, BLUE, K);
    c.vline(cx, 113, 151, K);
    c.rect(cx - 3, 112, cx + 3, 116, WHITE);
    if (!stretching) {
        // Head a little down over the paper held at the chest.
        c.ellipse(cx, 101, 7, 8, SKIN, K);
        c.poly({{cx - 7, 98}, {cx - 6, 93}, {cx, 92}, {cx + 6, 93}, {cx + 7, 98}, {cx + 3, 96}, {cx - 3, 96}}, K);
        c.hline(cx - 4, cx - 2, 102, K);
        c.hline(cx + 2, cx + 4, 102, K);
        c.hline(cx - 2, cx + 2, 106, DWOOD);
        c.line(cx - 12, 114, cx - 14, 128, K);
        c.line(cx + 12, 114, cx + 14, 128, K);
        c.box(cx - 15, 117, cx + 15, 133, WHITE, K);  // the racing paper
        c.hline(cx - 12, cx + 12, 120, RED);
        for (int y = 123; y < 132; y += 3) {
            c.hline(cx - 12, cx - 2, y, GREY);
            c.hline(cx + 2, cx + 12, y, GREY);
        }
        c.vline(cx, 117, 133, GREY);
        c.rect(cx - 15, 124, cx - 13, 130, SKIN);
        c.rect(cx + 13, 124, cx + 15, 130, SKIN);
    } else {
        // Head back, eyes shut, both arms up.
        c.ellipse(cx, 103, 7, 8, SKIN, K);
        c.poly({{cx - 7, 100}, {cx - 6, 95}, {cx, 94}, {cx + 6, 95}, {cx + 7, 100}, {cx + 3, 98}, {cx - 3, 98}}, K);
        c.line(cx - 4, 104, cx - 2, 103, K);
        c.line(cx + 2, 103, cx + 4, 104, K);
        c.ellipse(cx, 108, 2, 2, DWOOD, K);  // a yawn
        c.line(cx - 10, 114, cx - 12, 97, BLUE, 4);
        c.line(cx + 10, 114, cx + 12, 97, BLUE, 4);
        c.ellipse(cx - 12, 94, 2, 2, SKIN, K);
        c.ellipse(cx + 12, 94, 2, 2, SKIN, K);
    }
}

Canvas draw(bool stretching) {
    Canvas c(W, H, kPal, WALL);
    // Walls with beams and pillars, warm lamp light falling off to the sides.
    c.rect(0, 0, W - 1, 12, WOOD);
    c.hline(0, W - 1, 12, K);
    c.rect(0, 58, W - 1, 64, WOOD);
    c.frame(-1, 58, W, 64, K);
    c.dither(0, 13, 100, 57, WALL, LWOOD, 5);
    c.dither(520, 13, W - 1, 57, WALL, LWOOD, 5);
    c.box(0, 0, 12, 190, WOOD, K);
    c.box(W - 13, 0, W - 1, 190, WOOD, K);
    // Window on the town.
    c.box(30, 74, 206, 176, DWOOD, K);
    c.gradient(36, 80, 200, 170, {SKY, SKY, LSKY});
    c.ellipse(70, 96, 16, 5, WHITE);
    c.ellipse(150, 90, 20, 5, WHITE);
    for (int i = 0; i < 8; ++i) {
        int x = 36 + i * 22, top = 130 + (i * 37 % 5) * 6;
        c.box(x, top, x + 20, 170, i % 2 ? GREY : LTATAMI, K);
        for (int y = top + 5; y < 166; y += 9) c.rect(x + 4, y, x + 7, y + 3, CREAM);
    }
    c.box(130, 104, 138, 170, WHITE, K);  // the tower of the town
    c.rect(128, 100, 140, 104, RED);
    c.rect(117, 80, 120, 170, DWOOD);  // window bars
    c.rect(36, 124, 200, 126, DWOOD);
    c.frame(36, 80, 200, 170, K);
    c.poly({{26, 70}, {60, 70}, {50, 182}, {22, 182}}, RED, K);  // curtain
    c.line(34, 80, 30, 178, DWOOD);
    // Pendant lamp.
    c.vline(300, 13, 30, K);
    c.poly({{284, 44}, {292, 30}, {308, 30}, {316, 44}}, CREAM, K);
    c.dither(240, 13, 360, 57, WALL, CREAM, 4);
    // Calendar with a race day circled.
    c.box(240, 74, 282, 124, WHITE, K);
    c.rect(241, 75, 281, 84, RED);
    for (int y = 88; y < 120; y += 8)
        for (int x = 244; x < 278; x += 6) c.rect(x, y, x + 2, y + 2, GREY);
    c.ellipse(268, 105, 4, 4, -1, RED);
    // Shelves of racing papers.
    c.box(430, 70, 604, 200, DWOOD, K);
    for (int s = 0; s < 3; ++s) {
        int y0 = 76 + s * 42;
        c.rect(436, y0, 598, y0 + 34, K);
        for (int x = 438; x < 596;) {
            int w = 4 + (x * 7 + s * 3) % 6, h = 22 + (x * 13 + s) % 11;
            int col = (x / 5 + s) % 5 == 0 ? RED : (x / 5 + s) % 5 == 1 ? LTATAMI : (x / 5 + s) % 5 == 2 ? BLUE : WHITE;
            if (s == 1 && x > 520 && x < 560) {  // a small trophy
                c.poly({{530, y0 + 10}, {546, y0 + 10}, {542, y0 + 22}, {534, y0 + 22}}, CREAM, K);
                c.box(535, y0 + 22, 541, y0 + 30, LWOOD, K);
                c.box(531, y0 + 30, 545, y0 + 34, WOOD, K);
                x = 560;
                continue;
            }
            c.box(x, y0 + 34 - h, x + w, y0 + 34, col, K);
            x += w + 1;
        }
        c.rect(432, y0 + 35, 602, y0 + 40, WOOD);
        c.hline(432, 602, y0 + 41, K);
    }
    // Tatami floor in perspective, lit from the window.
    c.rect(0, 191, W - 1, H - 1, TATAMI);
    c.hline(0, W - 1, 190, K);
    for (int y = 192; y < H; y += 3) c.hline(0, W - 1, y, (y / 3) % 2 ? TATAMI : LTATAMI);
    for (int yb : {232, 290}) c.rect(0, yb, W - 1, yb + 3, HERI);
    for (int x : {-60, 140, 340, 540, 740}) {
        for (int y = 191; y < H; ++y) {
            int xx = 312 + (x - 312) * (y - 100) / 91;
            c.rect(xx - 1, y, xx + 1, y, HERI);
        }
    }
    c.shade(380, 200, 470, 214, darker(), 8);
    // Television on a low stand, showing a race.
    c.box(236, 158, 352, 196, WOOD, K);
    c.rect(240, 170, 348, 172, DWOOD);
    c.box(250, 102, 338, 158, GREY, K);
    c.box(256, 108, 324, 152, HERI, K);
    c.rect(257, 109, 323, 118, SKY);
    c.rect(257, 130, 323, 140, LTATAMI);
    for (int i = 0; i < 5; ++i) {
        c.rect(270 + i * 10, 128 - i % 2, 273 + i * 10, 131 - i % 2, i == 2 ? RED : WHITE);
    }
    c.ellipse(331, 118, 3, 3, K);
    c.ellipse(331, 130, 3, 3, K);
    c.line(280, 102, 270, 84, K);
    c.line(310, 102, 322, 86, K);
    // Low table with tea and a marked-up paper, right of the home menu.
    const int tx = 330;
    c.ellipse(tx, 278, 100, 26, WOOD, K);
    c.ellipse(tx, 272, 96, 22, LWOOD, K);
    c.rect(tx - 70, 290, tx - 64, 322, DWOOD);
    c.rect(tx + 64, 290, tx + 70, 322, DWOOD);
    c.box(tx - 50, 260, tx + 10, 280, WHITE, K);
    for (int y = 264; y < 278; y += 3) c.hline(tx - 46, tx + 6, y, GREY);
    c.ellipse(tx - 20, 269, 5, 3, -1, RED);
    c.box(tx + 30, 260, tx + 40, 272, CREAM, K);
    c.rect(tx + 30, 260, tx + 40, 262, SKY);
    // Cushion.
    c.ellipse(540, 304, 40, 12, RED, K);
    c.ellipse(540, 302, 30, 8, RED, -1);
    owner(c, stretching);
    return c;
}
}  // namespace home

// ------------------------------------------------------------------ town map

namespace town {
enum { K, LROAD, GRASS, ROAD, LGRASS, WATER, BROWN, LWATER, ROOF, WALL, DGREEN, LROOF, YELLOW, BLUE, GREY, WHITE };
const Palette kPal = palette(
    {0x222, 0xccb, 0x6a4, 0x998, 0x9c6, 0x47b, 0x853, 0x8ce, 0xb43, 0xedc, 0x363, 0xe86, 0xfd4, 0x35a, 0x889, 0xfff});

// Place of a button (84 x 20): the building drawn around it.
struct Place {
    int x, y;
};

Canvas draw() {
    Canvas c(W, H, kPal, GRASS);
    c.dither(0, 0, W - 1, H - 1, GRASS, LGRASS, 3);
    // River from the top right to the bottom, bridges on the streets.
    std::vector<Pt> river;
    for (int y = 0; y <= H; y += 8) river.push_back({360 + int(30 * std::sin(y / 50.0)) - y / 6, y});
    for (int y = H; y >= 0; y -= 8) river.push_back({390 + int(30 * std::sin(y / 50.0)) - y / 6, y});
    c.poly(river, WATER, BLUE);
    for (int y = 6; y < H; y += 18) {
        int x = 372 + int(30 * std::sin(y / 50.0)) - y / 6;
        c.hline(x, x + 8, y, LWATER);
    }
    // Streets.
    auto street = [&](int x0, int y0, int x1, int y1) {
        c.rect(x0, y0, x1, y1, ROAD);
        c.frame(x0, y0, x1, y1, GREY);
    };
    street(0, 150, W - 1, 162);
    street(0, 246, W - 1, 256);
    street(222, 0, 234, H - 1);
    street(148, 0, 158, 150);
    street(530, 0, 540, H - 1);
    for (int x = 4; x < W; x += 14) {
        c.hline(x, x + 6, 156, LROAD);
        c.hline(x, x + 6, 251, LROAD);
    }
    for (int y = 4; y < H; y += 14) c.vline(228, y, y + 6, LROAD);
    // Bridges where the streets cross the river.
    for (int y : {150, 246}) {
        int x = 340 + int(30 * std::sin(y / 50.0)) - y / 6;
        c.box(x, y - 2, x + 80, (y == 150 ? 164 : 258), LROAD, K);
    }
    // Trees along the river and in the park.
    Rng r(11);
    for (int i = 0; i < 46; ++i) {
        int x = r.range(0, W - 1), y = r.range(8, H - 4);
        bool clear = true;
        const Place places[7] = {{256, 47}, {427, 176}, {55, 32}, {33, 300}, {468, 260}, {255, 265}, {445, 75}};
        for (const Place& p : places)
            if (x > p.x - 30 && x < p.x + 114 && y > p.y - 40 && y < p.y + 60) clear = false;
        if (y > 140 && y < 172) clear = false;
        if (y > 236 && y < 266) clear = false;
        if ((x > 214 && x < 242) || (x > 140 && x < 166 && y < 150) || (x > 522 && x < 548)) clear = false;
        int rx = 360 + int(30 * std::sin(y / 50.0)) - y / 6;
        if (x > rx - 8 && x < rx + 40) clear = false;
        if (clear) {
            c.ellipse(x + 2, y + 3, 7, 5, DGREEN);
            c.ellipse(x, y, 7, 6, LGRASS, DGREEN);
            c.set(x - 2, y - 2, WHITE);
        }
    }
    // The seven places, each under its button.
    // Market (55, 32): a long auction hall with a ring beside it.
    c.box(40, 18, 150, 80, WALL, K);
    c.poly({{34, 22}, {95, 4}, {156, 22}}, ROOF, K);
    c.ellipse(98, 110, 36, 18, LROAD, BROWN);
    c.ellipse(98, 110, 24, 10, GRASS, BROWN);
    c.rect(92, 104, 100, 108, BROWN);
    // Lounge (256, 47): the tall hotel.
    c.box(246, 10, 350, 100, WALL, K);
    c.rect(246, 10, 350, 22, BLUE);
    c.frame(246, 10, 350, 22, K);
    for (int y = 74; y < 98; y += 10)
        for (int x = 252; x < 346; x += 10) c.rect(x, y, x + 5, y + 5, YELLOW);
    c.box(286, 100, 310, 110, LROAD, K);
    // Ranch (445, 75): pastures behind white fences, a red barn.
    c.box(430, 30, 522, 140, LGRASS, WHITE);
    c.frame(431, 31, 521, 139, K);
    c.hline(430, 522, 110, WHITE);
    c.box(436, 36, 474, 70, ROOF, K);
    c.poly({{432, 40}, {455, 26}, {478, 40}}, LROOF, K);
    for (int i = 0; i < 3; ++i) {
        c.ellipse(480 + i * 14, 120 + (i % 2) * 6, 5, 3, BROWN, K);
        c.set(476 + i * 14, 119 + (i % 2) * 6, K);
    }
    // Off-track hall (427, 176): a city block with its sign.
    c.box(414, 168, 524, 240, GREY, K);
    c.box(420, 200, 518, 212, YELLOW, K);
    for (int x = 424; x < 516; x += 12) {
        c.rect(x, 216, x + 6, 222, WALL);
        c.rect(x, 228, x + 6, 234, WALL);
    }
    // Stable (468, 260): long stable rows.
    c.box(456, 262, 570, 316, BROWN, K);
    c.poly({{450, 270}, {513, 258}, {576, 270}}, ROOF, K);
    for (int x = 462; x < 566; x += 12) c.box(x, 296, x + 8, 314, WALL, K);
    // Racecourse (255, 265): the oval and its stand.
    c.ellipse(300, 300, 64, 24, BROWN, K);
    c.ellipse(300, 300, 56, 18, GRASS, K);
    c.ellipse(300, 300, 42, 10, LGRASS, -1);
    c.box(240, 258, 350, 270, WALL, K);
    c.rect(240, 258, 350, 261, ROOF);
    // Home (33, 300): a small house at the bottom left.
    c.box(20, 282, 124, 326, WALL, K);
    c.poly({{14, 290}, {72, 272}, {130, 290}}, LROOF, K);
    c.box(100, 300, 112, 326, BROWN, K);
    // Compass rose in a free corner.
    c.ellipse(596, 22, 12, 12, WALL, K);
    c.poly({{596, 10}, {600, 22}, {592, 22}}, ROOF, K);
    c.poly({{596, 34}, {600, 22}, {592, 22}}, GREY, K);
    return c;
}
}  // namespace town

// ------------------------------------------------------------------ racecourse

namespace course {
// The people's words here are ground in the stands' navy (1) and slate (10),
// edged in yellow (12), lines in white (15).
enum { K, BLUE, LSKY, DIRT, TURF, SKY, RED, LDIRT, DGREEN, SKIN, DGREY, LTURF, YELLOW, ROOF, GREY, WHITE };
const Palette kPal = palette(
    {0x111, 0x338, 0xacd, 0xa74, 0x4a3, 0x68c, 0xc33, 0xca8, 0x253, 0xfb9, 0x556, 0x7c5, 0xfd3, 0x844, 0x999, 0xfff});

Canvas draw() {
    Canvas c(W, H, kPal, SKY);
    c.gradient(0, 0, W - 1, 80, {SKY, SKY, LSKY});
    c.ellipse(120, 30, 40, 8, WHITE);
    c.ellipse(150, 24, 24, 8, WHITE);
    c.ellipse(470, 40, 50, 7, WHITE);
    // Hills and trees far away.
    c.poly({{0, 86}, {80, 66}, {200, 78}, {330, 60}, {460, 76}, {560, 64}, {W - 1, 74}, {W - 1, 92}, {0, 92}}, DGREEN,
           K);
    for (int x = 0; x < W; x += 12) c.ellipse(x + 6, 90, 7, 4, DGREEN, K);
    // The ovals: outer turf, inner dirt, infield.
    c.rect(0, 92, W - 1, H - 1, LTURF);
    c.poly({{0, 100}, {W - 1, 100}, {W - 1, 150}, {0, 150}}, TURF);
    c.dither(0, 100, W - 1, 150, TURF, LTURF, 3);
    c.rect(0, 150, W - 1, 184, TURF);
    for (int x = 0; x < W; x += 20) c.rect(x, 150, x + 9, 184, LTURF);  // mown stripes
    c.rect(0, 184, W - 1, 212, DIRT);
    c.dither(0, 186, W - 1, 210, DIRT, LDIRT, 3);
    for (int y : {150, 184, 212}) {
        c.rect(0, y - 2, W - 1, y - 1, WHITE);
        c.hline(0, W - 1, y, GREY);
    }
    for (int x = 6; x < W; x += 24)
        for (int y : {148, 182, 210}) c.rect(x, y - 1, x + 1, y + 4, WHITE);
    // Tote board in the infield.
    c.box(360, 96, 560, 144, DGREY, K);
    c.rect(366, 102, 554, 116, K);
    for (int i = 0; i < 8; ++i) c.text(370 + i * 23, 105, std::to_string(i + 1), YELLOW);
    c.rect(366, 120, 554, 138, K);
    for (int i = 0; i < 8; ++i)
        c.text(368 + i * 23, 126, std::to_string((i * 37 + 12) % 90 + 10), i == 3 ? RED : WHITE);
    c.rect(440, 144, 446, 150, GREY);
    c.rect(474, 144, 480, 150, GREY);
    // The big screen beside the board, showing the leader close up.
    c.box(190, 88, 330, 146, DGREY, K);
    c.gradient(196, 94, 324, 140, {SKY, LSKY});
    c.rect(196, 124, 324, 140, TURF);
    c.rect(250, 146, 256, 150, GREY);
    c.rect(264, 146, 270, 150, GREY);
    // The winning post at the line.
    c.box(584, 118, 590, 212, WHITE, K);
    c.ellipse(587, 112, 9, 9, WHITE, K);
    c.ellipse(587, 112, 5, 5, RED);
    // Flags along the top of the stands.
    for (int x = 40; x < W; x += 160) {
        c.vline(x + 2, 8, 30, K);
        c.poly({{x + 3, 8}, {x + 20, 12}, {x + 3, 17}}, (x / 160) % 2 ? RED : YELLOW, K);
    }
    // Horses in the back straight.
    const std::array<int, 16> map = {K,     BLUE, RED,    SKIN, TURF, LTURF, DIRT,   GREY,
                                     DGREY, SKY,  YELLOW, BLUE, ROOF, LSKY,  YELLOW, WHITE};
    for (int i = 0; i < 4; ++i) horse(c, 150 + i * 40, 156 + (i % 2) * 4, i % 3, i * 3, 1, map);
    {
        Canvas big(W, H, kPal, 16);
        horse(big, 0, 0, 0, 0, 1, map);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                int v = big.get(x, y);
                if (v != 16) c.set(236 + x, 104 + y, v);
            }
    }
    // The stands in front: roof, rows of the crowd, the rail.
    c.rect(0, 226, W - 1, H - 1, GREY);
    c.hline(0, W - 1, 226, K);
    c.rect(0, 214, W - 1, 226, WHITE);
    c.hline(0, W - 1, 220, DGREY);
    for (int x = 0; x < W; x += 16) c.vline(x, 214, 226, DGREY);
    Rng r(5);
    const int tops[5] = {RED, BLUE, WHITE, YELLOW, DGREY};
    for (int row = 0; row < 5; ++row) {
        int y = 236 + row * 18;
        c.rect(0, y + 12, W - 1, y + 14, DGREY);
        for (int x = 160 + (row % 2) * 7; x < W; x += 14)
            spectator(c, x + r.range(-2, 2), y, {SKIN, r.range(0, 3) ? K : ROOF, tops[r.range(0, 4)], K, K});
    }
    // The left of the stands is the aisle where the menu stands: calm.
    c.rect(0, 228, 150, H - 1, GREY);
    c.dither(0, 228, 150, H - 1, GREY, LSKY, 3);
    c.vline(151, 228, H - 1, DGREY);
    // Roof edge of the stand above.
    c.rect(0, 0, W - 1, 6, ROOF);
    c.hline(0, W - 1, 7, K);
    for (int x = 120; x < W; x += 160) c.rect(x, 8, x + 5, 60, DGREY);
    return c;
}
}  // namespace course

// ------------------------------------------------------------------ off-track hall

namespace hall {
// The tipsters speak here on a ground of colours 10 and 13 with lines in 15:
// the navy and the slate of the doors stay dark. The tipsters' portraits are
// painted in these colours: the cream (14) lights their faces, the skin
// shadow (2) is theirs alone.
enum { K, WALL, LWALL, SKIN_D, YELLOW, SKY, BROWN, GLASS, RED, SKIN, BLUE, GREEN, CREAM, DGREY, GREY, WHITE };
const Palette kPal = palette(
    {0x111, 0xa98, 0xcbb, 0xc86, 0xfd3, 0x69c, 0x743, 0x7ab, 0xc22, 0xfb9, 0x339, 0x395, 0xfdc, 0x556, 0x888, 0xfff});

Canvas entrance() {
    Canvas c(W, H, kPal, SKY);
    // Neighbouring buildings.
    c.box(0, 30, 90, 250, GREY, K);
    c.box(534, 20, W - 1, 250, LWALL, K);
    for (int y = 40; y < 240; y += 20) {
        for (int x = 8; x < 84; x += 18) c.rect(x, y, x + 10, y + 10, GLASS);
        for (int x = 542; x < 616; x += 18) c.rect(x, y, x + 10, y + 10, GLASS);
    }
    // The hall: a tall facade with the big sign.
    c.box(90, 10, 534, 250, WALL, K);
    c.box(120, 24, 504, 84, RED, K);
    c.frame(124, 28, 500, 80, YELLOW);
    kana(c, 196, 32, "ウインズ", WHITE, 5);
    for (int y = 96; y < 180; y += 26)
        for (int x = 110; x < 520; x += 34) c.box(x, y, x + 24, y + 18, GLASS, K);
    // Entrance doors with the crowd going in.
    c.box(210, 186, 414, 250, DGREY, K);
    for (int x = 214; x < 410; x += 40) c.box(x, 190, x + 36, 250, GLASS, K);
    c.rect(90, 182, 534, 186, GREY);
    // Pavement.
    c.rect(0, 250, W - 1, H - 1, LWALL);
    for (int y = 262; y < H; y += 16) c.hline(0, W - 1, y, GREY);
    for (int x = 0; x < W; x += 32) c.line(x, 250, x - 40 + (x - 312) / 4, H - 1, GREY);
    // Tipsters' booths at the left, with their boards.
    for (int i = 0; i < 3; ++i) {
        int x = 20 + i * 60;
        c.box(x, 214, x + 48, 262, i == 1 ? BLUE : GREEN, K);
        c.box(x + 4, 220, x + 44, 236, CREAM, K);
        c.text(x + 8, 225, i == 0 ? "1-5" : i == 1 ? "3-7" : "2-8", RED);
        c.box(x - 2, 262, x + 50, 272, BROWN, K);
    }
    // People with their papers.
    const Look looks[6] = {{SKIN, K, BLUE, DGREY, K},      {SKIN, BROWN, GREY, BLUE, K}, {SKIN, K, BROWN, DGREY, K},
                           {SKIN, DGREY, GREEN, DGREY, K}, {SKIN, K, CREAM, BROWN, K},   {SKIN, K, RED, DGREY, K}};
    const int px[7] = {240, 280, 330, 372, 420, 206, 460};
    for (int i = 0; i < 7; ++i) person(c, px[i], 300 + (i % 3) * 6, 62 + (i % 2) * 6, looks[i % 6], WHITE);
    // Calm pavement by the menu (right).
    return c;
}

Canvas inside() {
    Canvas c(W, H, kPal, LWALL);
    c.rect(0, 0, W - 1, 40, DGREY);
    for (int x = 20; x < W; x += 80) c.box(x, 12, x + 40, 18, CREAM, K);  // ceiling lights
    c.hline(0, W - 1, 40, K);
    // Odds monitors.
    for (int i = 0; i < 6; ++i) {
        int x = 14 + i * 102;
        c.box(x, 50, x + 92, 118, DGREY, K);
        c.rect(x + 4, 54, x + 88, 114, K);
        for (int r = 0; r < 5; ++r) {
            c.text(x + 8, 58 + r * 11, std::to_string(r + 1 + i % 3), YELLOW);
            c.text(x + 40, 58 + r * 11, std::to_string((r * 17 + i * 29) % 97 + 2) + "." + std::to_string((r + i) % 10),
                   (r + i) % 4 ? GREEN : RED);
        }
    }
    // Ticket windows.
    c.rect(0, 128, W - 1, 230, WALL);
    c.hline(0, W - 1, 128, K);
    for (int i = 0; i < 7; ++i) {
        int x = 12 + i * 88;
        c.box(x, 140, x + 72, 198, CREAM, K);
        c.box(x + 8, 150, x + 64, 186, GLASS, K);
        c.ellipse(x + 36, 172, 8, 9, SKIN, K);  // the clerk
        c.rect(x + 28, 180, x + 44, 186, BLUE);
        c.box(x + 20, 186, x + 52, 192, DGREY, K);
        c.box(x + 20, 130, x + 52, 138, i % 2 ? RED : BLUE, K);
        c.text(x + 26, 131, i % 2 ? "WIN" : "PAY", WHITE);
    }
    c.rect(0, 198, W - 1, 230, BROWN);
    c.hline(0, W - 1, 198, K);
    // Floor and the queue.
    c.rect(0, 230, W - 1, H - 1, GREY);
    c.dither(0, 230, W - 1, H - 1, GREY, LWALL, 4);
    for (int y = 240; y < H; y += 20) c.hline(0, W - 1, y, DGREY);
    const Look looks[4] = {{SKIN, K, BLUE, DGREY, K},
                           {SKIN, BROWN, GREY, BLUE, K},
                           {SKIN, K, BROWN, DGREY, K},
                           {SKIN, K, GREEN, DGREY, K}};
    for (int i = 0; i < 6; ++i) person(c, 60 + i * 64, 290 + (i % 2) * 10, 70, looks[i % 4], i % 2 ? WHITE : -1);
    return c;
}
}  // namespace hall

// ------------------------------------------------------------------ market

namespace market {
// The people's text boxes here are ground in colours 4 and 11, lines in 15:
// those stay dark, dark and white; the windows' shadow edge (8) is the dark
// brown of the stalls. The secretary's colours (see the home) are the home's
// own: 5 is her suit.
enum { K, WOOD, LWOOD, SAND, BLUE, NAVY, RED, YELLOW, BROWN, SKIN, GREEN, DGREY, WALL, LSAND, GREY, WHITE };
const Palette kPal = palette(
    {0x211, 0x643, 0x975, 0xb96, 0x447, 0x36a, 0xc43, 0xfc4, 0x853, 0xfca, 0x483, 0x555, 0xdcb, 0xedb, 0x999, 0xfff});

Canvas draw() {
    Canvas c(W, H, kPal, WALL);
    c.rect(0, 0, W - 1, 24, WOOD);
    for (int x = 0; x < W; x += 48) c.line(x, 24, x + 24, 0, DGREY);
    c.hline(0, W - 1, 24, K);
    // Tiers of buyers around the ring.
    for (int row = 0; row < 4; ++row) {
        int y = 40 + row * 22;
        c.rect(0, y + 10, W - 1, y + 14, LWOOD);
        c.hline(0, W - 1, y + 15, K);
        Rng r(row + 3);
        for (int x = 10 + (row % 2) * 8; x < W; x += 16)
            spectator(c, x, y,
                      {SKIN, r.range(0, 3) ? K : GREY,
                       r.range(0, 2) == 0 ? BLUE
                       : r.range(0, 1)    ? DGREY
                                          : BROWN,
                       K, K});
    }
    // The auctioneer's podium and the price board.
    c.box(260, 30, 364, 58, K, YELLOW);
    c.text(272, 38, "8500", YELLOW);
    c.text(322, 38, "000", RED);
    // The ring.
    c.ellipse(312, 250, 300, 80, LWOOD, K);
    c.ellipse(312, 254, 284, 70, SAND, K);
    c.ditherIn(c.ellipseMask(312, 254, 283, 69), SAND, LSAND, 2);
    c.ellipse(312, 254, 284, 70, -1, K);
    for (int a = 0; a < 24; ++a) {
        double t = a * 3.14159 / 12;
        int x = 312 + int(300 * std::cos(t)), y = 250 + int(80 * std::sin(t));
        if (y > 200) c.rect(x - 2, y - 16, x + 1, y, WHITE);
    }
    c.ellipse(312, 172, 300, 4, WHITE, -1);
    // A horse led round the ring by its lad.
    const std::array<int, 16> map = {K,     BLUE, RED,    SKIN, GREEN, GREEN, BROWN,  GREY,
                                     DGREY, BLUE, YELLOW, BLUE, WOOD,  GREY,  YELLOW, WHITE};
    // Bare horse: the jockey colours turn into the lead rope and the rug.
    bareHorse(c, 250, 196, 1, 3, map, BROWN);
    c.box(318, 236, 346, 250, RED, K);  // the lot number on the rug
    c.text(322, 240, "12", WHITE);
    person(c, 232, 300, 60, {SKIN, K, GREEN, DGREY, K});
    c.line(236, 262, 258, 240, K);
    return c;
}
}  // namespace market

// ------------------------------------------------------------------ stable

namespace stable {
// The windows drawn over the stable take colours 10 and 11 as the ground of
// the people's words (white text): the dark woods of the boxes.
enum { K, SKY, LSKY, LWOOD, WOOD, BLUE, ROOF, GROUND, LGROUND, LHAY, DWOOD, BROWN, HAY, GREEN, GREY, WHITE };
const Palette kPal = palette(
    {0x211, 0x7ad, 0xcde, 0xc96, 0x964, 0x36b, 0x834, 0xa96, 0xcb9, 0xfe8, 0x532, 0x743, 0xdb4, 0x594, 0x888, 0xfff});

Canvas draw() {
    Canvas c(W, H, kPal, SKY);
    c.gradient(0, 0, W - 1, 70, {SKY, LSKY});
    c.ellipse(500, 30, 40, 8, WHITE);
    // The stable block: roof, boxes with half doors.
    c.poly({{-10, 110}, {40, 40}, {664, 40}, {640, 110}}, ROOF, K);
    for (int x = 40; x < W; x += 30) c.line(x, 42, x - 24, 108, DWOOD);
    c.box(0, 110, W - 1, 250, WOOD, K);
    for (int x = 0; x < W; x += 6) c.vline(x, 111, 249, LWOOD);
    for (int i = 0; i < 6; ++i) {
        int x = 20 + i * 102;
        c.box(x, 130, x + 70, 250, DWOOD, K);
        c.rect(x + 4, 134, x + 66, 180, K);
        c.box(x, 180, x + 70, 250, LWOOD, K);
        c.line(x, 180, x + 70, 250, DWOOD, 2);
        c.line(x + 70, 180, x, 250, DWOOD, 2);
        c.box(x + 18, 116, x + 52, 126, WHITE, K);  // name plate
        c.hline(x + 22, x + 48, 121, GREY);
    }
    // Horses looking out over the half doors of three boxes.
    horseHead(c, 20 + 1 * 102 + 14, 140, BROWN, K, WHITE, K);
    horseHead(c, 20 + 3 * 102 + 16, 138, LWOOD, DWOOD, WHITE, K);
    horseHead(c, 20 + 4 * 102 + 12, 141, DWOOD, K, DWOOD, K);
    c.box(20 + 1 * 102, 180, 20 + 1 * 102 + 70, 188, LWOOD, K);
    c.box(20 + 3 * 102, 180, 20 + 3 * 102 + 70, 188, LWOOD, K);
    c.box(20 + 4 * 102, 180, 20 + 4 * 102 + 70, 188, LWOOD, K);
    // Yard ground, hay bales, a bucket and the hose.
    c.rect(0, 251, W - 1, H - 1, GROUND);
    c.dither(0, 251, W - 1, H - 1, GROUND, LGROUND, 4);
    for (int i = 0; i < 3; ++i) {
        int x = 430 + i * 52, y = 270 - (i == 2 ? 30 : 0);
        c.box(x, y, x + 48, y + 30, HAY, K);
        for (int yy = y + 4; yy < y + 28; yy += 4) c.hline(x + 2, x + 46, yy, LHAY);
        c.vline(x + 16, y, y + 30, BROWN);
        c.vline(x + 32, y, y + 30, BROWN);
    }
    c.box(360, 280, 384, 306, GREY, K);
    c.ellipse(372, 280, 12, 3, BLUE, K);
    std::vector<Pt> hose;
    for (int t = 0; t < 60; ++t)
        hose.push_back({170 + int(70 * std::cos(t / 9.0)) + t * 2, 292 + int(18 * std::sin(t / 9.0))});
    for (size_t i = 1; i < hose.size(); ++i) c.line(hose[i - 1].x, hose[i - 1].y, hose[i].x, hose[i].y, GREEN, 3);
    c.line(170 + 70, 292, 150, 250, GREEN, 3);
    c.box(146, 236, 156, 250, GREY, K);
    return c;
}
}  // namespace stable

// ------------------------------------------------------------------ ranch

namespace ranch {
// The windows here have a light green face (7) with a dark green shadow edge
// (8); the people's words are ground in the barn's brown (1) and dark red
// (10), edged in the dark hill (4), lines in the cream (15).
enum { K, BROWN, LSKY, CHESTNUT, DHILL, SKY, RED, LGRASS, DGREEN, YELLOW, DRED, HILL, GRASS, WHITE, GREY, CREAM };
const Palette kPal = palette(
    {0x122, 0x643, 0xcef, 0xb74, 0x587, 0x6ae, 0xc43, 0x9d6, 0x363, 0xfdb, 0x822, 0x7a6, 0x6b4, 0xfff, 0x999, 0xfed});

Canvas draw() {
    Canvas c(W, H, kPal, SKY);
    c.gradient(0, 0, W - 1, 90, {SKY, SKY, LSKY});
    c.ellipse(90, 30, 34, 8, WHITE);
    c.ellipse(110, 24, 20, 7, WHITE);
    c.ellipse(420, 50, 44, 7, WHITE);
    // Rolling hills, far and near.
    std::vector<Pt> far{{0, H}, {0, 100}};
    for (int x = 0; x <= W; x += 16)
        far.push_back({x, 100 - int(24 * std::sin(x / 90.0)) - int(10 * std::sin(x / 31.0))});
    far.push_back({W, H});
    c.poly(far, DHILL, K);
    std::vector<Pt> near{{0, H}, {0, 150}};
    for (int x = 0; x <= W; x += 16) near.push_back({x, 140 + int(16 * std::sin(x / 70.0 + 2))});
    near.push_back({W, H});
    c.poly(near, GRASS, K);
    c.dither(0, 180, W - 1, H - 1, GRASS, LGRASS, 4);
    for (int x = 10; x < W; x += 40) c.ellipse(x, 110 - int(20 * std::sin(x / 90.0)), 10, 8, DGREEN, K);
    // Barn with its red roof, silo.
    c.box(440, 96, 560, 180, RED, K);
    c.poly({{432, 100}, {500, 60}, {568, 100}}, DRED, K);
    c.box(480, 130, 520, 180, CREAM, K);
    c.line(480, 130, 520, 180, RED, 2);
    c.line(520, 130, 480, 180, RED, 2);
    c.box(568, 70, 596, 180, GREY, K);
    c.ellipse(582, 70, 14, 8, GREY, K);
    // White fences across the pasture.
    for (int y : {196, 300}) {
        c.rect(0, y, W - 1, y + 2, WHITE);
        c.rect(0, y + 10, W - 1, y + 12, WHITE);
        for (int x = 6; x < W; x += 40) c.box(x, y - 4, x + 4, y + 20, WHITE, K);
    }
    // Mares and foals grazing.
    const std::array<int, 16> map = {K,    GREY, BROWN,  CREAM, GRASS, LGRASS, CHESTNUT, GREY,
                                     GREY, SKY,  YELLOW, GREY,  BROWN, LSKY,   YELLOW,   WHITE};
    auto grazing = [&](int x, int y, int scale, int variant, bool mirror) {
        bareHorse(c, x, y, variant, scale, map, variant % 2 ? CHESTNUT : BROWN, mirror);
    };
    grazing(90, 210, 2, 1, false);
    grazing(190, 232, 1, 0, false);
    grazing(330, 214, 2, 0, true);
    grazing(300, 246, 1, 1, true);
    // Flowers in the grass.
    Rng r(9);
    for (int i = 0; i < 60; ++i) {
        int x = r.range(0, W - 1), y = r.range(190, H - 1);
        c.set(x, y, i % 3 ? YELLOW : WHITE);
    }
    return c;
}
}  // namespace ranch

// ------------------------------------------------------------------ lounge

namespace lounge {
// The people's text boxes here are ground in colours 10 and 13, lines in 15:
// those stay dark, dark and white; the windows' face (7) stays light.
enum { K, DRED, LGOLD, GOLD, DWOOD, GREY, RED, SMOKE, SKIN, CREAM, SUIT, GREEN, CARPET, BLUE, WOOD, WHITE };
const Palette kPal = palette(
    {0x111, 0x612, 0xfd6, 0xc92, 0x421, 0x888, 0x934, 0xbbb, 0xfb9, 0xfeb, 0x334, 0x354, 0x723, 0x248, 0x853, 0xfff});

Canvas draw() {
    Canvas c(W, H, kPal, DRED);
    // Wall panels in lamp light.
    c.gradient(0, 0, W - 1, 200, {DRED, RED, DRED});
    for (int x = 20; x < W; x += 100) {
        c.frame(x, 60, x + 80, 190, GOLD);
        c.frame(x + 3, 63, x + 77, 187, DWOOD);
    }
    // Chandelier.
    c.vline(312, 0, 20, GOLD);
    c.ellipse(312, 36, 60, 14, -1, GOLD);
    c.ellipse(312, 36, 40, 9, -1, GOLD);
    for (int i = -3; i <= 3; ++i) {
        int x = 312 + i * 18;
        c.line(312, 20, x, 36, GOLD);
        c.rect(x - 1, 28, x + 1, 34, CREAM);
        c.set(x, 26, LGOLD);
        c.vline(x, 38, 46, LGOLD);
    }
    c.dither(200, 0, 424, 60, DRED, RED, 6);
    // Window with the night city.
    c.box(450, 70, 590, 180, DWOOD, K);
    c.rect(456, 76, 584, 174, BLUE);
    Rng r(4);
    for (int i = 0; i < 50; ++i) c.set(r.range(458, 582), r.range(110, 172), r.range(0, 2) ? LGOLD : WHITE);
    for (int x = 458; x < 584; x += 18) c.rect(x, 120 + (x * 7) % 30, x + 12, 174, K);
    for (int i = 0; i < 30; ++i) c.set(r.range(458, 582), r.range(130, 172), LGOLD);
    // Carpet floor.
    c.rect(0, 200, W - 1, H - 1, CARPET);
    c.dither(0, 200, W - 1, H - 1, CARPET, DRED, 6);
    for (int x = -200; x < W; x += 60) c.line(x, H - 1, x + 120, 200, DRED);
    c.hline(0, W - 1, 200, K);
    // Sofas and a low table with glasses.
    auto sofa = [&](int x0, int y0, int w) {
        c.box(x0, y0, x0 + w, y0 + 40, GREEN, K);
        c.box(x0 - 8, y0 + 30, x0 + w + 8, y0 + 70, GREEN, K);
        c.box(x0 - 14, y0 + 24, x0 - 2, y0 + 74, GREEN, K);
        c.box(x0 + w + 2, y0 + 24, x0 + w + 14, y0 + 74, GREEN, K);
        c.hline(x0 - 6, x0 + w + 6, y0 + 44, K);
    };
    sofa(60, 170, 150);
    sofa(420, 190, 150);
    c.ellipse(320, 280, 70, 16, DWOOD, K);
    c.ellipse(320, 276, 66, 12, WOOD, K);
    c.rect(316, 290, 324, 320, DWOOD);
    for (int i = 0; i < 3; ++i) {
        c.box(290 + i * 24, 262, 298 + i * 24, 274, CREAM, K);
        c.rect(291 + i * 24, 268, 297 + i * 24, 273, GOLD);
    }
    // Men in suits with cigars, smoke curling up.
    auto man = [&](int x, int y, bool cigar, int hair) {
        c.poly({{x - 20, y + 24}, {x + 20, y + 24}, {x + 24, y + 70}, {x - 24, y + 70}}, SUIT, K);
        c.poly({{x - 5, y + 24}, {x + 5, y + 24}, {x, y + 40}}, WHITE);
        c.line(x, y + 28, x, y + 40, DRED);
        c.ellipse(x, y + 8, 11, 13, SKIN, K);
        c.ellipse(x, y - 1, 11, 6, hair, K);
        c.rect(x - 10, y + 1, x + 10, y + 2, SKIN);
        c.set(x - 4, y + 8, K);
        c.set(x + 4, y + 8, K);
        c.hline(x - 3, x + 3, y + 15, DWOOD);
        if (cigar) {
            c.line(x + 3, y + 15, x + 14, y + 13, DWOOD, 2);
            c.set(x + 15, y + 13, LGOLD);
            for (int k = 0; k < 8; ++k) c.set(x + 16 + int(4 * std::sin(k)), y + 10 - k * 4, SMOKE);
        }
    };
    man(110, 150, true, GREY);
    man(170, 156, false, K);
    man(470, 170, true, K);
    man(530, 166, true, GREY);
    return c;
}
}  // namespace lounge

// ------------------------------------------------------------------ bankruptcy

namespace ruin {
enum { K, DBLUE, BLUE, GREY, LGREY, WALL, DWALL, TATAMI, DTATAMI, RAIN, WHITE, WOOD, DWOOD, LAMP, SKIN, SUIT };
const Palette kPal = palette(
    {0x011, 0x124, 0x346, 0x667, 0x99a, 0x887, 0x555, 0x775, 0x554, 0xabd, 0xddd, 0x654, 0x432, 0xcc9, 0xb98, 0x223});

Canvas draw() {
    Canvas c(W, H, kPal, DWALL);
    c.dither(0, 0, W - 1, 190, DWALL, WALL, 4);
    c.rect(0, 0, W - 1, 12, DWOOD);
    c.rect(0, 58, W - 1, 64, DWOOD);
    // Lighter squares where the shelves and calendar used to hang.
    c.frame(430, 70, 604, 190, WALL);
    c.dither(431, 71, 603, 189, DWALL, WALL, 10);
    c.frame(240, 74, 282, 124, WALL);
    // The window with the rain.
    c.box(30, 74, 206, 176, DWOOD, K);
    c.gradient(36, 80, 200, 170, {DBLUE, BLUE, GREY});
    for (int i = 0; i < 8; ++i) {
        int x = 36 + i * 22, top = 130 + (i * 37 % 5) * 6;
        c.box(x, top, x + 20, 170, DBLUE, K);
    }
    Rng r(21);
    for (int i = 0; i < 90; ++i) {
        int x = r.range(38, 196), y = r.range(82, 164);
        c.line(x, y, x - 2, y + 6, RAIN);
    }
    for (int i = 0; i < 12; ++i) {
        int x = r.range(40, 196), y = r.range(84, 160);
        c.ellipse(x, y, 1, 2, RAIN, WHITE);
    }
    c.rect(117, 80, 120, 170, DWOOD);
    c.rect(36, 124, 200, 126, DWOOD);
    // Bare floor.
    c.rect(0, 191, W - 1, H - 1, DTATAMI);
    for (int y = 192; y < H; y += 3) c.hline(0, W - 1, y, (y / 3) % 2 ? DTATAMI : TATAMI);
    for (int yb : {232, 290}) c.rect(0, yb, W - 1, yb + 3, DWOOD);
    c.hline(0, W - 1, 190, K);
    // A bare bulb, an empty box, unpaid bills on the floor.
    c.vline(312, 13, 40, K);
    c.ellipse(312, 46, 6, 7, LAMP, K);
    c.box(380, 230, 470, 290, WOOD, K);
    c.poly({{380, 230}, {400, 214}, {440, 222}, {470, 230}}, DWOOD, K);
    c.rect(420, 230, 430, 290, LGREY);  // packing tape
    c.frame(420, 230, 430, 290, K);
    for (int i = 0; i < 5; ++i) {
        int x = 150 + i * 38, y = 270 + (i % 2) * 16;
        c.box(x, y, x + 26, y + 18, WHITE, K);
        c.rect(x + 3, y + 3, x + 23, y + 5, i % 2 ? K : GREY);
        c.ellipse(x + 18, y + 12, 3, 3, -1, i % 2 ? DBLUE : K);  // the creditor's stamp
    }
    // The owner, sitting hunched against the wall.
    c.ellipse(560, 250, 28, 36, SUIT, K);
    c.ellipse(560, 206, 14, 15, SKIN, K);
    c.ellipse(560, 196, 14, 8, GREY, K);
    c.hline(553, 558, 210, K);
    c.hline(562, 567, 210, K);
    c.line(536, 262, 584, 262, K);
    c.ellipse(548, 286, 20, 8, SUIT, K);
    c.ellipse(574, 286, 20, 8, SUIT, K);
    return c;
}
}  // namespace ruin

// ------------------------------------------------------------------ triumph

namespace triumph {
enum { K, NAVY, BLUE, GOLD, LGOLD, WHITE, RED, PINK, GREEN, LGREEN, SKIN, BROWN, CHESTNUT, GREY, PURPLE, CREAM };
const Palette kPal = palette(
    {0x111, 0x126, 0x35a, 0xc90, 0xfe4, 0xfff, 0xd23, 0xf8a, 0x393, 0x7c5, 0xfb9, 0x532, 0xa63, 0x999, 0x84c, 0xfed});

Canvas draw() {
    Canvas c(W, H, kPal, NAVY);
    c.gradient(0, 0, W - 1, H - 1, {NAVY, BLUE, PURPLE});
    // The winner's photo: a framed picture on the left.
    c.box(30, 40, 330, 290, GOLD, K);
    c.box(40, 50, 320, 280, LGOLD, K);
    c.gradient(46, 56, 314, 200, {BLUE, WHITE});
    c.rect(46, 200, 314, 274, GREEN);
    c.dither(46, 230, 314, 274, GREEN, LGREEN, 5);
    const std::array<int, 16> map = {K,    NAVY, RED,   PINK,   GREEN, LGREEN, CHESTNUT, GREY,
                                     GREY, BLUE, LGOLD, PURPLE, BROWN, WHITE,  GOLD,     WHITE};
    horse(c, 90, 146, 3, 0, 3, map);
    // The owner beside his horse, holding the cup high.
    person(c, 280, 272, 100, {SKIN, K, NAVY, NAVY, K});
    c.line(290, 196, 300, 170, NAVY, 5);
    c.poly({{292, 150}, {312, 150}, {308, 166}, {296, 166}}, GOLD, K);
    c.rect(300, 166, 304, 172, GOLD);
    person(c, 70, 272, 84, {SKIN, BROWN, GREY, NAVY, K});  // trainer
    c.frame(46, 56, 314, 274, K);
    // The great trophy on the right.
    c.poly({{400, 60}, {540, 60}, {520, 160}, {420, 160}}, GOLD, K);
    c.poly({{414, 70}, {440, 70}, {432, 150}, {424, 150}}, LGOLD);
    c.ellipse(392, 100, 16, 26, -1, GOLD);
    c.ellipse(548, 100, 16, 26, -1, GOLD);
    c.ellipse(392, 100, 15, 25, -1, K);
    c.ellipse(548, 100, 15, 25, -1, K);
    c.box(456, 160, 484, 206, GOLD, K);
    c.box(420, 206, 520, 226, BROWN, K);
    c.box(400, 226, 540, 260, BROWN, K);
    c.box(430, 234, 510, 252, LGOLD, K);
    c.ellipse(470, 60, 70, 8, LGOLD, K);
    // Confetti and ribbons everywhere.
    Rng r(17);
    const int colours[6] = {RED, LGOLD, WHITE, PINK, LGREEN, CREAM};
    for (int i = 0; i < 260; ++i) {
        int x = r.range(0, W - 1), y = r.range(0, H - 1);
        if (x > 40 && x < 320 && y > 50 && y < 280) continue;
        int col = colours[r.range(0, 5)];
        if (i % 3) c.rect(x, y, x + 2, y + 1, col);
        else c.line(x, y, x + 2, y + 3, col);
    }
    for (int i = 0; i < 5; ++i) {
        std::vector<Pt> pts;
        for (int t = 0; t < 40; ++t) pts.push_back({350 + i * 60 + int(8 * std::sin(t / 4.0 + i)), t * 8});
        for (size_t k = 1; k < pts.size(); ++k)
            c.line(pts[k - 1].x, pts[k - 1].y, pts[k].x, pts[k].y, i % 2 ? RED : LGOLD, 2);
    }
    return c;
}
}  // namespace triumph

}  // namespace

const Palette& stablePalette() { return stable::kPal; }
const Palette& marketPalette() { return market::kPal; }
const Palette& loungePalette() { return lounge::kPal; }
const Palette& hallPalette() { return hall::kPal; }
const Palette& homePalette() { return home::kPal; }
const Palette& ranchPalette() { return ranch::kPal; }

void paintScenes(Outputs& out) {
    Canvas heya = home::draw(false);
    Canvas stretching = home::draw(true);
    // The two poses may differ only inside the figure's area, where the game
    // draws "ken" over the home picture.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((x < 376 || x > 407 || y < 91 || y > 135) && heya.get(x, y) != stretching.get(x, y)) {
                std::fprintf(stderr, "turfpaint: the owner's poses differ outside the figure at (%d, %d)\n", x, y);
                std::exit(1);
            }
    out.push_back({"HEYA", heya});
    // The other pose, cut to the figure's area; it shares the home palette.
    out.push_back({"ken", stretching.crop(376, 91, 32, 45)});
    out.push_back({"MAPP", town::draw()});
    addHalves(out, "KEIBA", course::draw());
    out.push_back({"JOGAI", hall::entrance()});
    out.push_back({"URIBA", hall::inside()});
    addHalves(out, "ichiba", market::draw());
    addHalves(out, "kyusha", stable::draw());
    addHalves(out, "bokujo", ranch::draw());
    out.push_back({"LOUNGE", lounge::draw()});
    out.push_back({"HASAN", ruin::draw()});
    out.push_back({"CLEAR", triumph::draw()});
}

}  // namespace paint
