// The race view: the two backgrounds, the items sheet and the six runner
// sheets. Their cells sit exactly where the race view cuts them out; the
// layout helpers below are shared with the tests through race_layout.h.
#include <cmath>
#include <functional>

#include "content/pictures/paint/canvas.h"
#include "content/pictures/paint/race_layout.h"

namespace paint {

namespace {

// One palette for every race sheet: the runner sheet's palette is the view's
// palette, so the backgrounds and items are drawn in the same numbers.
enum : int {
    K = 0,
    NAVY = 1,
    RED = 2,
    PINK = 3,
    GREEN = 4,
    LGREEN = 5,
    CHESTNUT = 6,
    GREY = 7,
    DGREY = 8,
    SKY = 9,
    YELLOW = 10,
    PURPLE = 11,
    BROWN = 12,
    PALE = 13,
    ORANGE = 14,
    WHITE = 15
};
const Palette kRacePalette = palette(
    {0x000, 0x239, 0xd22, 0xf9b, 0x3a3, 0x7d5, 0xb73, 0xbbb, 0x555, 0x59e, 0xfe3, 0x84c, 0x742, 0xace, 0xf82, 0xfff});
constexpr int kEmpty = 16;  // not yet drawn, in sprite work canvases

struct Silks {
    int body, trim;
};
const Silks kSilks[16] = {{RED, WHITE},   {NAVY, YELLOW},   {YELLOW, RED},  {WHITE, NAVY},
                          {GREEN, WHITE}, {PURPLE, YELLOW}, {ORANGE, NAVY}, {SKY, WHITE},
                          {PINK, PURPLE}, {K, RED},         {WHITE, GREEN}, {NAVY, RED},
                          {YELLOW, K},    {RED, GREEN},     {LGREEN, PINK}, {PURPLE, WHITE}};
const int kCoats[4] = {BROWN, CHESTNUT, DGREY, BROWN};

// A leg from a joint, as two segments (thigh, shin) given by their ends.
void leg(Canvas& c, Pt top, Pt knee, Pt hoof, int colour) {
    c.line(top.x, top.y, knee.x, knee.y, colour, 2);
    c.line(knee.x, knee.y, hoof.x, hoof.y, colour, 2);
    c.set(hoof.x - 1, hoof.y, K);
    c.set(hoof.x, hoof.y, K);
}

// Leg sets: front near, front far, hind near, hind far, as knee and hoof
// offsets from the shoulder (front) or hip (hind).
struct LegSet {
    Pt k[4], h[4];
};

// Poses of a galloping four-legged runner facing left: 0 reach, 1 gather,
// 2 push, 3 standing; air poses: 0 take-off, 1 over, 2 landing.
LegSet quadLegs(int pose, bool air) {
    if (air) {
        switch (pose) {
            case 0: return {{{-5, 2}, {-4, 3}, {5, 4}, {6, 5}}, {{-7, -1}, {-6, 0}, {9, 8}, {10, 9}}};
            case 1: return {{{-5, 2}, {-4, 3}, {5, 3}, {6, 3}}, {{-2, -1}, {-1, 0}, {1, 5}, {2, 6}}};
            default: return {{{-4, 5}, {-3, 5}, {4, 4}, {5, 4}}, {{-6, 10}, {-4, 10}, {8, 3}, {9, 4}}};
        }
    }
    switch (pose) {
        case 0: return {{{-5, 4}, {-4, 5}, {5, 4}, {6, 5}}, {{-10, 7}, {-8, 9}, {11, 8}, {9, 9}}};
        case 1: return {{{1, 5}, {2, 5}, {-2, 5}, {-1, 5}}, {{4, 9}, {5, 10}, {-5, 9}, {-4, 10}}};
        case 2: return {{{-2, 5}, {1, 5}, {2, 5}, {4, 4}}, {{-1, 10}, {5, 9}, {0, 10}, {9, 8}}};
        default: return {{{0, 5}, {1, 5}, {0, 5}, {1, 5}}, {{0, 10}, {1, 10}, {1, 10}, {2, 10}}};
    }
}

// The horse and its jockey, in a 48 x 32 work canvas.
void drawHorse(Canvas& c, int pose, int variant, bool air) {
    const Silks s = kSilks[variant];
    const int coat = kCoats[variant % 4];
    const int lift = air && pose == 1 ? -2 : 0;
    if (air && pose == 3) {
        // Fallen: the horse on its side, legs up, the jockey thrown ahead.
        c.ellipse(27, 24, 14, 5, coat, K);
        leg(c, {20, 21}, {18, 15}, {20, 11}, coat);
        leg(c, {23, 21}, {24, 15}, {22, 11}, coat);
        leg(c, {33, 21}, {35, 16}, {33, 12}, coat);
        leg(c, {36, 21}, {39, 15}, {40, 12}, coat);
        c.poly({{13, 23}, {6, 27}, {4, 30}, {9, 30}, {15, 27}}, coat, K);
        c.line(41, 23, 46, 27, K, 2);
        c.ellipse(6, 16, 3, 3, s.trim, K);  // the jockey's cap
        c.poly({{8, 18}, {13, 15}, {14, 19}, {9, 21}}, s.body, K);
        c.line(9, 13, 12, 10, K);  // stars of the fall
        c.set(3, 10, YELLOW);
        c.set(12, 7, YELLOW);
        c.set(16, 12, YELLOW);
        return;
    }
    int tilt = air ? (pose == 0 ? -2 : pose == 2 ? 2 : 0) : 0;  // front higher on take-off
    const Pt shoulder{17, 19 + lift + tilt}, hip{33, 19 + lift - tilt};
    const LegSet L = quadLegs(pose, air);
    const int far = coat == DGREY ? K : DGREY;
    // Far legs behind the body, near legs in front.
    leg(c, shoulder, {shoulder.x + L.k[1].x, shoulder.y + L.k[1].y}, {shoulder.x + L.h[1].x, shoulder.y + L.h[1].y},
        far);
    leg(c, hip, {hip.x + L.k[3].x, hip.y + L.k[3].y}, {hip.x + L.h[3].x, hip.y + L.h[3].y}, far);
    // Tail streaming behind.
    int ty = pose == 1 ? 10 : 12;
    c.poly({{38, 14 + lift}, {46, ty + lift}, {47, ty + 3 + lift}, {39, 18 + lift}}, K);
    // Body, neck, head.
    c.poly({{15, 13 + lift + tilt},
            {37, 12 + lift - tilt},
            {41, 16 + lift - tilt},
            {38, 22 + lift - tilt},
            {18, 23 + lift + tilt},
            {13, 19 + lift + tilt}},
           coat, K);
    const int headUp = pose == 3 ? -3 : 0;
    c.poly(
        {{15, 15 + lift + tilt}, {9, 7 + headUp + lift + tilt}, {13, 5 + headUp + lift + tilt}, {20, 14 + lift + tilt}},
        coat, K);
    c.poly({{9, 6 + headUp + lift + tilt},
            {3, 9 + headUp + lift + tilt},
            {2, 12 + headUp + lift + tilt},
            {5, 13 + headUp + lift + tilt},
            {12, 10 + headUp + lift + tilt},
            {13, 6 + headUp + lift + tilt}},
           coat, K);
    c.set(11, 6 + headUp + lift + tilt, K);     // ear
    c.set(8, 9 + headUp + lift + tilt, WHITE);  // eye
    leg(c, shoulder, {shoulder.x + L.k[0].x, shoulder.y + L.k[0].y}, {shoulder.x + L.h[0].x, shoulder.y + L.h[0].y},
        coat);
    leg(c, hip, {hip.x + L.k[2].x, hip.y + L.k[2].y}, {hip.x + L.h[2].x, hip.y + L.h[2].y}, coat);
    // Saddle cloth and jockey crouched forward (upright when standing).
    c.rect(24, 13 + lift, 31, 17 + lift, WHITE);
    c.frame(24, 13 + lift, 31, 17 + lift, K);
    if (pose == 3 && !air) {
        c.poly({{23, 6}, {30, 6}, {31, 13}, {23, 13}}, s.body, K);
        c.rect(26, 8, 28, 11, s.trim);
        c.ellipse(26, 3, 3, 3, PINK, K);
        c.rect(23, 0, 29, 2, s.trim);
        c.hline(22, 29, 2, K);
        c.line(23, 10, 19, 13, K);
    } else {
        c.poly({{19, 8 + lift}, {30, 6 + lift}, {32, 12 + lift}, {22, 13 + lift}}, s.body, K);
        c.line(22, 9 + lift, 29, 8 + lift, s.trim);
        c.ellipse(18, 6 + lift, 3, 3, s.trim, K);
        c.set(16, 7 + lift, WHITE);
        c.line(20, 11 + lift, 15, 13 + lift, K);  // arms to the reins
    }
}

// A cat sprinting on four paws.
void drawCat(Canvas& c, int pose, int variant, bool air) {
    const int coats[8] = {ORANGE, K, WHITE, DGREY, BROWN, GREY, YELLOW, CHESTNUT};
    const int coat = coats[variant % 8];
    const int collar = kSilks[variant].body == coat ? kSilks[variant].trim : kSilks[variant].body;
    const int edge = coat == K ? DGREY : K;
    if (air && pose == 3) {  // rolled over, paws up, dizzy
        c.ellipse(24, 24, 11, 6, coat, edge);
        for (int i = 0; i < 4; ++i) c.line(17 + i * 4, 19, 16 + i * 5, 14, coat, 2);
        c.ellipse(10, 25, 6, 5, coat, edge);
        c.set(8, 24, K);
        c.set(11, 24, K);
        c.line(35, 24, 44, 28, coat, 2);
        c.text(4, 8, "?", YELLOW);
        return;
    }
    const int up = air ? (pose == 1 ? -6 : -3) : 0;
    const int bob = pose == 1 ? -1 : 0;
    // Tail up behind.
    c.line(35, 16 + up, 42, 8 + up + (pose % 2), coat, 3);
    c.ellipse(25, 19 + up + bob, 11, 5, coat, edge);
    LegSet L = quadLegs(pose == 3 ? 3 : pose, air);
    for (int i = 0; i < 4; ++i) {
        Pt top = i < 2 ? Pt{17, 21 + up + bob} : Pt{32, 21 + up + bob};
        Pt hoof{top.x + L.h[i].x * 2 / 3, top.y + std::max(4, L.h[i].y * 2 / 3)};
        c.line(top.x, top.y, hoof.x, hoof.y, i % 2 ? edge : coat, 2);
    }
    c.ellipse(12, 13 + up + bob, 7, 6, coat, edge);
    c.poly({{6, 9 + up + bob}, {7, 3 + up + bob}, {10, 7 + up + bob}}, coat, edge);
    c.poly({{13, 7 + up + bob}, {16, 3 + up + bob}, {17, 9 + up + bob}}, coat, edge);
    c.set(9, 12 + up + bob, coat == K ? YELLOW : K);
    c.set(13, 12 + up + bob, coat == K ? YELLOW : K);
    c.set(11, 15 + up + bob, PINK);
    c.line(14, 18 + up + bob, 18, 18 + up + bob, collar, 2);  // collar in racing colours
    c.line(3, 14 + up + bob, 6, 15 + up + bob, edge);         // whiskers
}

// A two-legged runner (ninja, mummy): leaning forward, arms and legs swing.
void drawBiped(Canvas& c, int pose, int variant, bool air, bool mummy) {
    const Silks s = kSilks[variant];
    const int skin = mummy ? WHITE : K;
    const int edge = mummy ? DGREY : DGREY;
    if (air && pose == 3) {  // fallen flat
        c.poly({{6, 26}, {38, 24}, {40, 29}, {6, 30}}, skin, edge);
        c.ellipse(6, 26, 5, 4, skin, edge);
        if (mummy) {
            c.line(10, 27, 36, 26, GREY);
            c.set(4, 25, RED);
        } else {
            c.line(2, 24, 9, 24, s.body, 2);
            c.line(9, 24, 14, 20, s.body);
        }
        c.line(40, 27, 46, 22, skin, 3);
        c.text(10, 12, "X", YELLOW);
        return;
    }
    const int up = air ? (pose == 1 ? -7 : -3) : 0;
    // Legs: stride by pose.
    const int strides[4][4] = {{-8, 30, 9, 29}, {-2, 30, 3, 27}, {4, 30, -5, 28}, {-2, 30, 2, 30}};
    const int* st = strides[pose];
    int hipx = 24, hipy = 19 + up;
    if (air) {
        c.line(hipx, hipy, hipx - 6, hipy + 6, skin, 3);
        c.line(hipx, hipy, hipx + 6, hipy + 7, skin, 3);
    } else {
        c.line(hipx, hipy, hipx + st[0] / 2, hipy + 6, skin, 3);
        c.line(hipx + st[0] / 2, hipy + 6, hipx + st[0], st[1], skin, 3);
        c.line(hipx, hipy, hipx + st[2] / 2, hipy + 5, skin, 3);
        c.line(hipx + st[2] / 2, hipy + 5, hipx + st[2], st[3], skin, 3);
    }
    // Torso leaning left.
    const int lean = pose == 3 && !air ? 0 : 4;
    c.poly({{hipx - 4, hipy}, {hipx + 4, hipy}, {hipx + 2 - lean, hipy - 11}, {hipx - 5 - lean, hipy - 11}}, skin,
           edge);
    const int hx = hipx - 2 - lean, hy = hipy - 15;
    c.ellipse(hx, hy, 4, 4, skin, edge);
    if (mummy) {
        for (int y = hipy - 10; y < hipy; y += 3) c.line(hipx - 5 - lean / 2, y, hipx + 3 - lean / 2, y + 1, GREY);
        c.line(hx - 3, hy - 1, hx + 3, hy + 1, GREY);
        c.set(hx - 2, hy, RED);
        c.set(hx, hy, RED);
        // Arms straight out in front, a loose bandage flying behind.
        c.line(hx + 1, hy + 5, hx - 10, hy + 4, skin, 2);
        c.line(hipx + 2, hipy - 9, hipx + 12, hipy - 12 + pose * 2, s.body, 1);
        c.line(hipx + 12, hipy - 12 + pose * 2, hipx + 18, hipy - 9 + pose, s.trim, 1);
    } else {
        c.rect(hx - 3, hy - 1, hx + 2, hy, WHITE);  // eye slit
        c.set(hx - 2, hy, K);
        c.set(hx, hy, K);
        // Headband tails stream behind in the runner's colours.
        c.line(hx + 3, hy - 2, hx + 13, hy - 4 + pose, s.body, 2);
        c.line(hx + 13, hy - 4 + pose, hx + 19, hy - 1 + pose, s.trim, 2);
        // Arms swept back, ninja style.
        c.line(hx + 2, hy + 6, hx + 14, hy + 9, skin, 2);
    }
}

// A mole scurrying, helmet lamp in the runner's colours.
void drawMole(Canvas& c, int pose, int variant, bool air) {
    const Silks s = kSilks[variant];
    if (air && pose == 3) {  // dived into the ground: only a heap and a tail
        c.ellipse(24, 28, 14, 4, CHESTNUT, K);
        c.ellipse(20, 25, 4, 3, s.body, K);
        c.line(33, 24, 38, 20, BROWN, 2);
        return;
    }
    const int up = air ? (pose == 1 ? -6 : -3) : 0;
    const int feet[4] = {-3, 2, 4, 0};
    c.ellipse(26, 21 + up, 13, 8, BROWN, K);
    c.line(38, 23 + up, 44, 21 + up, BROWN, 2);
    c.rect(14 + feet[pose], 27 + up, 18 + feet[pose], 29 + up, PINK);
    c.rect(30 - feet[pose], 27 + up, 34 - feet[pose], 29 + up, PINK);
    c.ellipse(11, 19 + up, 4, 3, PINK, K);  // snout
    c.set(14, 16 + up, K);
    c.ellipse(21, 13 + up, 7, 4, s.body, K);  // helmet
    c.ellipse(15, 12 + up, 2, 2, YELLOW, K);  // lamp
    c.line(22, 10 + up, 27, 10 + up, s.trim);
    c.rect(7, 9 + up, 11, 10 + up, YELLOW);  // beam
    c.rect(16, 19 + up, 19, 22 + up, PINK);  // a clawed hand forward
}

// A biker on a low motorbike, pompadour and long coat.
void drawBiker(Canvas& c, int pose, int variant, bool air) {
    const Silks s = kSilks[variant];
    if (air && pose == 3) {  // spill: bike on its side, rider tumbling
        c.ellipse(14, 26, 5, 5, K, DGREY);
        c.ellipse(36, 26, 5, 5, K, DGREY);
        c.poly({{14, 22}, {36, 21}, {34, 26}, {16, 27}}, s.body, K);
        c.ellipse(8, 10, 4, 3, K);  // pompadour flying
        c.poly({{8, 12}, {16, 10}, {18, 16}, {10, 18}}, s.trim, K);
        c.text(22, 4, "!", YELLOW);
        return;
    }
    const int up = air ? (pose == 1 ? -6 : -3) : 0;
    const int tilt = air ? (pose == 0 ? -2 : pose == 2 ? 2 : 0) : 0;
    for (int wx : {11, 37}) {
        int wy = 26 + up + (wx == 11 ? tilt : -tilt);
        c.ellipse(wx, wy, 5, 5, K, DGREY);
        c.set(wx, wy, GREY);
        double a = pose * 1.05 + (wx == 37 ? 0.5 : 0);
        c.line(wx, wy, wx + int(std::lround(4 * std::cos(a))), wy + int(std::lround(4 * std::sin(a))), GREY);
    }
    c.poly({{10, 20 + up + tilt}, {38, 20 + up - tilt}, {34, 25 + up}, {14, 25 + up}}, s.body, K);  // tank and body
    c.line(6, 14 + up + tilt, 11, 21 + up + tilt, GREY, 2);                                         // front fork
    c.line(34, 24 + up, 46, 24 + up + (pose % 2), DGREY, 1);                                        // exhaust
    if (!air && pose != 3) c.set(46 - pose, 22 + up, GREY);                                         // a puff
    // Rider: long coat in the trim colour, fists on bars, pompadour forward.
    c.poly({{18, 8 + up}, {28, 8 + up}, {31, 20 + up}, {19, 20 + up}}, s.trim == WHITE ? WHITE : s.trim, K);
    c.line(19, 12 + up, 8, 14 + up + tilt, K, 2);
    c.ellipse(20, 5 + up, 4, 4, PINK, K);
    c.poly({{15, 1 + up}, {24, 0 + up}, {24, 4 + up}, {16, 4 + up}, {12, 3 + up}}, K);
    c.rect(17, 5 + up, 21, 5 + up, K);  // sunglasses
}

using RunnerFn = std::function<void(Canvas&, int pose, int variant, bool air)>;

// A runner sheet: 64 running cells, their four masks, 64 air cells and their
// four masks, the sixteen furlong markers and their shared mask.
Canvas runnerSheet(const RunnerFn& draw) {
    Canvas sheet(640, race::kRunnerSheetRows, kRacePalette, K);
    auto sprite = [&](int pose, int variant, bool air) {
        Canvas cell(48, 32, kRacePalette, kEmpty);
        draw(cell, pose, variant, air);
        return cell;
    };
    // Masks of every pose: the union of all runners' shapes.
    Mask runMask[4], airMask[4];
    for (int t = 0; t < 4; ++t) {
        runMask[t] = Mask(48, 32);
        airMask[t] = Mask(48, 32);
    }
    for (int k = 0; k < 64; ++k) {
        const int t = race::kRunningMaskTable[k];
        Canvas cell = sprite(t, k / 4, false);
        Pt at = race::runningCell(k);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                int v = cell.get(x, y);
                if (v != kEmpty) runMask[t].set(x, y);
                sheet.set(at.x + x, at.y + y, v == kEmpty ? K : v);
            }
        Canvas air = sprite(k % 4, k / 4, true);
        at = race::airCell(k);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                int v = air.get(x, y);
                if (v != kEmpty) airMask[k % 4].set(x, y);
                sheet.set(at.x + x, at.y + y, v == kEmpty ? K : v);
            }
    }
    auto putMask = [&](const Mask& m, Pt at) {
        // Transparent pixels carry plane 2 (white); the shape is colour 0.
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) sheet.set(at.x + x, at.y + y, m.at(x, y) ? K : WHITE);
    };
    for (int t = 0; t < 4; ++t) putMask(runMask[t], race::runningMask(t));
    for (int s = 0; s < 4; ++s) putMask(airMask[s], race::airMask(s));
    // Furlong markers: a post with a round board and its number.
    Mask markerMask(32, 32);
    for (int n = 0; n < 16; ++n) {
        Canvas m(32, 32, kRacePalette, kEmpty);
        m.rect(15, 16, 16, 31, WHITE);
        m.frame(14, 16, 17, 31, K);
        m.ellipse(15, 9, 11, 8, n == 0 ? RED : WHITE, K);
        std::string label = std::to_string(n);
        int tx = 16 - int(label.size()) * 3;
        m.text(tx, 6, label, n == 0 ? WHITE : K);
        Pt at = race::markerCell(n);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                int v = m.get(x, y);
                if (v != kEmpty) markerMask.set(x, y);
                sheet.set(at.x + x, at.y + y, v == kEmpty ? K : v);
            }
    }
    putMask(markerMask, race::markerMask());
    return sheet;
}

// Ground of one surface and going: texture colours and mix.
struct Ground {
    int a, b, level;
};
Ground groundOf(int surface, int going) {
    static const Ground turf[4] = {{LGREEN, GREEN, 6}, {GREEN, LGREEN, 4}, {GREEN, BROWN, 4}, {GREEN, BROWN, 9}};
    static const Ground dirt[4] = {
        {CHESTNUT, ORANGE, 4}, {CHESTNUT, BROWN, 3}, {CHESTNUT, BROWN, 8}, {BROWN, DGREY, 6}};
    return surface == 0 ? turf[going] : dirt[going];
}

Canvas background(bool evening) {
    Canvas c(640, 400, kRacePalette, GREY);
    // Sky, rows 0..49.
    if (evening) {
        c.gradient(0, 0, 639, 36, {NAVY, PURPLE, PINK, ORANGE});
    } else {
        c.gradient(0, 0, 639, 36, {SKY, SKY, PALE});
    }
    Rng r(evening ? 7 : 3);
    if (!evening) {
        for (int i = 0; i < 7; ++i) {
            int x = r.range(0, 600), y = r.range(6, 20);
            c.ellipse(x, y, 18, 5, WHITE);
            c.ellipse(x + 12, y - 4, 10, 5, WHITE);
            c.hline(x - 14, x + 18, y + 4, PALE);
        }
    } else {
        for (int i = 0; i < 40; ++i) c.set(r.range(0, 639), r.range(0, 14), WHITE);
    }
    // Distant stands and trees at the horizon, rows 28..49.
    for (int x = 0; x < 640; x += 160) {
        c.box(x + 10, 28, x + 110, 49, GREY, DGREY);
        c.poly({{x + 6, 28}, {x + 60, 21}, {x + 114, 28}}, evening ? DGREY : RED, K);
        for (int w = x + 16; w < x + 104; w += 8) c.rect(w, 33, w + 4, 36, evening ? YELLOW : PALE);
        c.dither(x + 12, 40, x + 108, 48, GREY, DGREY, 8);
        c.ellipse(x + 135, 42, 18, 9, GREEN, K);
        c.ellipse(x + 150, 45, 12, 6, GREEN, K);
        if (evening) {  // floodlight tower
            c.vline(x + 124, 8, 49, DGREY);
            c.box(x + 117, 4, x + 131, 9, YELLOW, K);
        } else {
            c.vline(x + 60, 12, 21, K);
            c.poly({{x + 61, 12}, {x + 70, 14}, {x + 61, 16}}, YELLOW);
        }
    }
    // Ground tiles, 64 pixels wide, every 72 pixels: rows 50..399.
    for (int surface = 0; surface < 2; ++surface)
        for (int going = 0; going < 4; ++going) {
            const int x0 = race::groundTileX(surface, going);
            const Ground g = groundOf(surface, going);
            // Grass band: hedge, outer rail and the apron of turf.
            c.rect(x0, 50, x0 + 63, 80, GREEN);
            c.dither(x0, 50, x0 + 63, 58, GREEN, BROWN, 5);
            for (int x = x0; x < x0 + 64; x += 16) c.ellipse(x + 8, 53, 9, 4, GREEN, K);
            c.dither(x0, 59, x0 + 63, 63, GREEN, LGREEN, 4);
            c.rect(x0, 66, x0 + 63, 67, WHITE);
            c.hline(x0, x0 + 63, 68, DGREY);
            for (int x = x0 + 4; x < x0 + 64; x += 32) {
                c.rect(x, 66, x + 1, 75, WHITE);
                c.vline(x + 2, 67, 75, DGREY);
            }
            c.dither(x0, 76, x0 + 63, 80, LGREEN, GREEN, 6);
            // Track body: each row one 8-pixel pattern, the going's texture with
            // faint lane lines every 16 rows.
            for (int y = 81; y <= 382; ++y) {
                for (int x = x0; x < x0 + 64; ++x) {
                    int lvl = ((y - 78) % 16 == 15) ? g.level + 4 : g.level;
                    c.set(x, y, bayer(x, y) < lvl ? g.b : g.a);
                }
            }
            // Bottom band: the inner rail and the infield.
            c.rect(x0, 383, x0 + 63, 399, surface == 0 ? GREEN : LGREEN);
            c.dither(x0, 392, x0 + 63, 399, GREEN, LGREEN, 8);
            c.rect(x0, 385, x0 + 63, 386, WHITE);
            c.hline(x0, x0 + 63, 387, DGREY);
            for (int x = x0 + 20; x < x0 + 64; x += 32) {
                c.rect(x, 385, x + 1, 395, WHITE);
                c.vline(x + 2, 386, 395, DGREY);
            }
        }
    return c;
}

Canvas itemSheet() {
    Canvas c(640, race::kItemSheetRows, kRacePalette, K);
    auto withMask = [&](int x0, int y0, int w, int h, const std::function<void(Canvas&)>& draw) {
        Canvas s(w, h, kRacePalette, kEmpty);
        draw(s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int v = s.get(x, y);
                c.set(x0 + x, y0 + y, v == kEmpty ? K : v);
                c.set(x0 + w + x, y0 + y, v == kEmpty ? WHITE : K);  // mask right of the picture
            }
    };
    // Gates: sixteen stalls over all lanes; closed doors or swung open.
    for (int open = 0; open < 2; ++open)
        withMask(race::itemX(open), 0, 64, 304, [open](Canvas& s) {
            s.rect(44, 0, 55, 303, GREY);
            s.frame(44, 0, 55, 303, K);
            for (int h = 0; h < 16; ++h) {
                int y = 8 + h * 16;
                s.box(40, y, 59, y + 3, GREEN, K);  // stall top bar
                s.text(h + 1 < 10 ? 47 : 44, y + 5, std::to_string(h + 1), K);
                if (!open) s.box(4, y + 4, 11, y + 19, GREEN, K);  // closed front door
                else {
                    s.poly({{4, y + 4}, {14, y + 1}, {14, y + 16}, {4, y + 19}}, LGREEN, K);
                    s.poly({{0, y + 7}, {4, y + 4}, {4, y + 19}, {0, y + 18}}, GREEN, K);
                }
                s.line(11, y + 4, 44, y + 2, DGREY);  // stall side
            }
            s.rect(2, 0, 5, 303, DGREY);
        });
    // Hedge.
    withMask(race::itemX(2), 0, 64, 304, [](Canvas& s) {
        for (int y = 0; y < 304; y += 8) {
            int x = 20 + (y * 12) / 304;
            s.ellipse(x + 8, y + 4, 10, 6, GREEN, K);
            s.ellipse(x + 6, y + 3, 4, 2, LGREEN);
        }
        for (int y = 6; y < 304; y += 16) s.hline(14 + (y * 12) / 304, 40 + (y * 12) / 304, y, BROWN);
    });
    // Rail: white poles and two bars.
    withMask(race::itemX(3), 0, 64, 304, [](Canvas& s) {
        s.rect(28, 0, 31, 303, WHITE);
        s.frame(27, 0, 32, 303, K);
        s.rect(34, 0, 37, 303, RED);
        s.frame(33, 0, 38, 303, K);
        for (int y = 0; y < 304; y += 16) s.box(24, y + 10, 42, y + 13, WHITE, K);
    });
    // Water: a low brush fence and the pool behind it.
    withMask(race::itemX(4), 0, 64, 304, [](Canvas& s) {
        s.rect(26, 0, 62, 303, SKY);
        s.dither(30, 0, 62, 303, SKY, PALE, 3);
        s.frame(26, 0, 62, 303, NAVY);
        for (int y = 4; y < 304; y += 16) s.hline(34, 50, y + 6, WHITE);
        for (int y = 0; y < 304; y += 6) s.ellipse(20, y + 3, 6, 4, GREEN, K);
    });
    // Goal post with its round board, and the goal's foot.
    withMask(race::kGoalTop.x, race::kGoalTop.y, 16, 87, [](Canvas& s) {
        s.ellipse(7, 7, 7, 7, WHITE, K);
        s.ellipse(7, 7, 4, 4, RED);
        s.rect(6, 15, 9, 86, WHITE);
        s.frame(5, 15, 10, 86, K);
        for (int y = 20; y < 86; y += 12) s.rect(6, y, 9, y + 5, RED);
    });
    withMask(race::kGoalLine.x, race::kGoalLine.y, 16, 80, [](Canvas& s) {
        s.rect(6, 0, 9, 79, WHITE);
        s.frame(5, 0, 10, 79, K);
        s.rect(2, 74, 13, 79, DGREY);
    });
    return c;
}

}  // namespace

Canvas raceHorse(int pose, int variant, bool air) {
    Canvas cell(48, 32, kRacePalette, kEmpty);
    drawHorse(cell, pose, variant, air);
    return cell;
}

void paintRaceView(Outputs& out) {
    out.push_back({"BABA", background(true)});
    out.push_back({"BABA2", background(false)});
    out.push_back({"ITEM", itemSheet()});
    out.push_back({"UMA", runnerSheet(drawHorse)});
    out.push_back({"NYAKE", runnerSheet(drawCat)});
    out.push_back({"KAGENIN", runnerSheet([](Canvas& c, int p, int v, bool a) { drawBiped(c, p, v, a, false); })});
    out.push_back({"MIIRA", runnerSheet([](Canvas& c, int p, int v, bool a) { drawBiped(c, p, v, a, true); })});
    out.push_back({"MOGURA", runnerSheet(drawMole)});
    out.push_back({"YANK", runnerSheet(drawBiker)});
}

}  // namespace paint
