// Pictures of training, rest and the exclusive jockey's free time
// (160 x 112), shown in the confirmation dialogs.
#include <array>
#include <cmath>

#include "content/pictures/paint/canvas.h"
#include "content/pictures/paint/kit.h"

namespace paint {

namespace {

// Builds fifteen small pictures out of canvas shapes and hands them over under their names. Each
// picture function fills a fresh canvas from back to front, so a later call covers an earlier one
// and the order of the calls is part of the drawing. The outdoor and indoor scenes share two
// palettes with named colours, while four scenes bring a palette of their own and use bare
// indices. Human figures mostly go through jockeyFigure, which takes a pose as a list of joints.
// At the end paintActivities converts each canvas to the stable's palette, so the colours chosen
// here are only wishes until then.
constexpr int AW = 160, AH = 112;

// Outdoor colours shared by the horse pictures.
enum { K, SKY, LSKY, GRASS, LGRASS, DGREEN, DIRT, LDIRT, BROWN, WHITE, GREY, RED, YELLOW, BLUE, SKIN, CHEST };
// The entries stand in the order of the enum above, whose names are used as indices: K is entry 0,
// CHEST entry 15. Moving a name or a colour alone recolours every outdoor picture.
const Palette kOutdoor = palette(
    {0x211, 0x69d, 0xbdf, 0x4a3, 0x8c5, 0x263, 0xa74, 0xca8, 0x643, 0xfff, 0x999, 0xd33, 0xfd4, 0x37b, 0xfb9, 0xb63});
// Each of the 16 entries is an index into kOutdoor, so this table suits only canvases made with
// that palette. The pool and the hot spring number their colours differently and don't use it.
const std::array<int, 16> kHorseMap = {K,    BLUE, RED,    SKIN, GRASS, LGRASS, CHEST,  GREY,
                                       GREY, SKY,  YELLOW, BLUE, BROWN, LSKY,   YELLOW, WHITE};

// Naming SKY twice keeps the upper part plain: the first of the two bands runs from SKY to SKY.
// With bottom 40, rows 0 to 30 are solid and rows 31 to 40 dither towards LSKY. The clouds have
// fixed places and don't move with bottom.
void sky(Canvas& c, int bottom) {
    c.gradient(0, 0, AW - 1, bottom, {SKY, SKY, LSKY});
    c.ellipse(30, 14, 16, 4, WHITE);
    c.ellipse(120, 22, 20, 4, WHITE);
}

// y is the top row of the bar, and the posts reach down to y + 9. They come after the grey shadow
// line so that they cut through it. Callers draw the rail before the horse, which puts the horse
// in front of it.
void rail(Canvas& c, int y) {
    c.rect(0, y, AW - 1, y + 1, WHITE);
    c.hline(0, AW - 1, y + 2, GREY);
    for (int x = 4; x < AW; x += 20) {
        c.rect(x, y, x + 1, y + 9, WHITE);
        c.vline(x + 2, y + 1, y + 9, GREY);
    }
}

// The hedge is laid before the dirt, so the dirt covers whatever would hang below row 51. The
// horse comes after the rail and the ground.
Canvas dirtCourse() {
    Canvas c(AW, AH, kOutdoor, SKY);
    sky(c, 40);
    c.rect(0, 40, AW - 1, 52, DGREEN);
    for (int x = 0; x < AW; x += 10) c.ellipse(x + 5, 42, 6, 4, DGREEN, K);
    c.rect(0, 52, AW - 1, AH - 1, DIRT);
    c.dither(0, 52, AW - 1, AH - 1, DIRT, LDIRT, 4);
    rail(c, 50);
    horse(c, 32, 46, 0, 0, 2, kHorseMap);
    // Kicked-up dirt behind.
    Rng r(1);
    // The constant seed keeps the specks the same each time the picture is painted. They stay
    // behind the horse's column range start, between x 120 and 156, and above the lower border.
    for (int i = 0; i < 30; ++i) c.set(120 + r.range(0, 36), 90 + r.range(0, 18), BROWN);
    return c;
}

// The stands reach down to row 40 and the grass starts on that same row, so the grass hides their
// bottom outline and they seem to rise from behind it.
Canvas mainTrack() {
    Canvas c(AW, AH, kOutdoor, SKY);
    sky(c, 36);
    c.box(90, 16, 158, 40, GREY, K);  // the stands
    c.poly({{86, 16}, {124, 8}, {160, 16}}, RED, K);
    for (int x = 94; x < 156; x += 6) c.rect(x, 24, x + 3, 27, WHITE);
    c.rect(0, 40, AW - 1, AH - 1, GRASS);
    // Light stripes 8 pixels wide alternate with 8 pixels of plain grass: columns 0 to 7 are
    // light, 8 to 15 are not. They begin at row 56, before the rail is drawn over them.
    for (int x = 0; x < AW; x += 16) c.rect(x, 56, x + 7, AH - 1, LGRASS);
    rail(c, 48);
    horse(c, 30, 46, 2, 7, 2, kHorseMap);
    return c;
}

Canvas slope() {
    Canvas c(AW, AH, kOutdoor, SKY);
    sky(c, 60);
    c.poly({{0, AH}, {0, 100}, {AW, 30}, {AW, AH}}, DGREEN, K);
    c.poly({{0, AH}, {0, 108}, {AW, 46}, {AW, AH}}, LDIRT, K);
    c.dither(0, 60, AW - 1, AH - 1, LDIRT, DIRT, 3);
    // The dither above fills its whole rectangle and wipes out the outlines below row 60. Fill -1
    // draws only the edge again and leaves the ground as it is.
    c.poly({{0, AH}, {0, 108}, {AW, 46}, {AW, 30}, {0, 100}}, -1, K);
    // The subtraction follows the upper edge of the hill, which climbs from row 100 at the left to
    // row 30 at the right. At x = 80 it gives 100 - 35 = 65.
    for (int x = 8; x < AW; x += 24) tree(c, x, 100 - x * 70 / 160, 6, DGREEN, GRASS, BROWN, K);
    // The horse climbing, leaning into the hill.
    Canvas h(AW, AH, kOutdoor, 16);
    horse(h, 0, 0, 0, 4, 2, kHorseMap, true);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            int v = h.get(x, y);
            // Taking x / 3 from the row shears the horse upwards to the right, one row for every
            // three columns. Pixel (48, 30) of h lands at (88, 36), 16 rows higher than without
            // the shear. Columns stay unchanged, so its length doesn't shrink.
            if (v != 16) c.set(40 + x, 22 + y - x / 3, v);
        }
    return c;
}

// The numbers are indices into the palette given here: 3, 4 and 5 are the blues of the water, 15
// the ropes. Walls, pool edge and water go first, then horse and lad.
Canvas pool() {
    Canvas c(AW, AH,
             palette({0x211, 0x8ab, 0xcde, 0x38c, 0x6be, 0xaef, 0xfff, 0x999, 0xb63, 0x643, 0xfb9, 0xd33, 0x37b, 0xccc,
                      0x555, 0xfd4}),
             2);
    c.rect(0, 0, AW - 1, 30, 1);
    for (int x = 0; x < AW; x += 20) c.vline(x, 0, 30, 7);
    c.rect(0, 30, AW - 1, 40, 13);
    c.hline(0, AW - 1, 40, 0);
    c.rect(0, 41, AW - 1, AH - 1, 3);
    c.dither(0, 41, AW - 1, AH - 1, 3, 4, 4);
    for (int y = 50; y < AH; y += 10)
        for (int x = (y * 3) % 20; x < AW; x += 24) c.hline(x, x + 8, y, 5);
    for (int y = 46; y < AH; y += 22) {
        c.hline(0, AW - 1, y, 15);
    }  // lane ropes
    // The horse swimming: head and neck above the water, ripples round it.
    c.poly({{70, 60}, {56, 34}, {48, 36}, {42, 44}, {46, 48}, {56, 46}, {62, 64}}, 8, 0);
    c.poly({{56, 34}, {60, 28}, {62, 36}}, 8, 0);
    c.set(50, 40, 6);
    // Fill -1 leaves only the rings, so the horse and water inside them stay visible.
    c.ellipse(80, 64, 24, 4, -1, 5);
    c.ellipse(80, 66, 30, 5, -1, 6);
    // The lad walking along the edge with the lead rope.
    c.line(48, 44, 120, 24, 9);
    person(c, 124, 38, 30, {10, 0, 12, 14, 0});
    return c;
}

// The trees start left of the picture so that no gap shows at the border. The track then covers
// everything from row 52 down, and the horse comes last so that no chips lie on it.
Canvas woodchip() {
    Canvas c(AW, AH, kOutdoor, SKY);
    sky(c, 30);
    for (int x = -4; x < AW; x += 14) tree(c, x, 52, 9, DGREEN, GRASS, BROWN, K);
    c.rect(0, 52, AW - 1, AH - 1, CHEST);
    Rng r(3);
    for (int i = 0; i < 500; ++i) {
        // x stops at AW - 2 because a chip is two pixels wide. The x is drawn from the generator
        // before the y; swapping the two would change the whole pattern.
        int x = r.range(0, AW - 2), y = r.range(54, AH - 1);
        // Every third chip is light: i = 0 gives LDIRT, 1 and 2 give BROWN.
        c.rect(x, y, x + 1, y, i % 3 ? BROWN : LDIRT);
    }
    horse(c, 40, 44, 1, 10, 2, kHorseMap);
    return c;
}

Canvas pasture() {
    Canvas c(AW, AH, kOutdoor, SKY);
    sky(c, 40);
    c.poly({{0, 60}, {50, 36}, {110, 46}, {160, 34}, {160, 70}, {0, 70}}, DGREEN, K);
    // The grass starts at row 56 and covers the lower part of the hills, which were drawn down to
    // row 70, so their flat bottom edge never shows.
    c.rect(0, 56, AW - 1, AH - 1, GRASS);
    c.dither(0, 70, AW - 1, AH - 1, GRASS, LGRASS, 5);
    for (int x = 0; x < AW; x += 24) {
        c.box(x, 58, x + 2, 72, WHITE, K);
    }
    // The rail follows the posts so that it runs unbroken across their outlines.
    c.rect(0, 62, AW - 1, 63, WHITE);
    // A mare free in the field with her foal.
    bareHorse(c, 20, 40, 1, 2, kHorseMap, CHEST, true);
    bareHorse(c, 104, 66, 0, 1, kHorseMap, BROWN, false);
    Rng r(2);
    // The flowers come last and alternate in colour. They are scattered over the whole width, so
    // one may also fall on a horse.
    for (int i = 0; i < 40; ++i) c.set(r.range(0, AW - 1), r.range(76, AH - 1), i % 2 ? YELLOW : WHITE);
    return c;
}

Canvas hotSpring() {
    Canvas c(AW, AH,
             palette({0x211, 0x558, 0x88b, 0x364, 0x596, 0x777, 0xaaa, 0xddd, 0xb63, 0x643, 0x6ab, 0x9cd, 0xfff, 0xfb9,
                      0xd33, 0xfd4}),
             1);
    c.gradient(0, 0, AW - 1, 50, {1, 2});
    c.poly({{0, 40}, {40, 20}, {80, 34}, {130, 16}, {160, 30}, {160, 60}, {0, 60}}, 3, 0);
    for (int i = 0; i < 9; ++i) c.ellipse(10 + i * 18, 58, 12, 8, i % 2 ? 5 : 6, 0);  // rocks
    c.ellipse(80, 88, 78, 22, 10, 0);
    c.dither(10, 72, 150, 104, 10, 11, 5);
    // The horse soaking up to its neck, a folded towel on its head.
    horseHead(c, 52, 40, 8, 9, 12, 0);
    // This second layer of water must follow the horse's head: ditherIn replaces every pixel
    // inside the ellipse, and that is what makes the neck vanish below the surface. Drawn earlier,
    // it would leave the neck standing on top of the water.
    c.ditherIn(c.ellipseMask(80, 92, 70, 16), 10, 11, 5);
    c.ellipse(80, 84, 34, 4, -1, 11);
    // The towel comes after the head and the water so that neither covers it.
    c.box(70, 38, 82, 43, 12, 0);
    // Steam.
    for (int i = 0; i < 6; ++i) {
        int x = 20 + i * 24;
        // Each wisp climbs from row 70 to row 34 in steps of four and sways by up to two pixels,
        // since the cast cuts off the fraction. Adding i shifts the wave, so neighbouring wisps
        // don't move alike.
        for (int k = 0; k < 10; ++k) c.set(x + int(3 * std::sin(k * 0.9 + i)), 70 - k * 4, 12);
    }
    return c;
}

Canvas acupuncture() {
    Canvas c(AW, AH,
             palette({0x211, 0xdcb, 0xeed, 0x853, 0xb74, 0xd96, 0x999, 0xfff, 0x4a3, 0x37b, 0xfb9, 0xd33, 0xccc, 0x555,
                      0x642, 0xfd4}),
             1);
    c.rect(0, 70, AW - 1, AH - 1, 3);
    c.dither(0, 70, AW - 1, AH - 1, 3, 14, 6);
    c.hline(0, AW - 1, 70, 0);
    for (int x = 0; x < AW; x += 8) c.vline(x, 0, 69, 2);
    // The horse's neck and shoulder, close up, with the needles in.
    c.poly({{0, 112}, {0, 30}, {40, 12}, {100, 20}, {150, 60}, {160, 112}}, 4, 0);
    c.poly({{20, 26}, {40, 12}, {60, 16}, {40, 26}}, 3, 0);  // the mane
    c.ellipse(70, 70, 40, 20, 5, -1);
    for (int i = 0; i < 7; ++i) {
        // The height cycles through rows 44, 54 and 64, so the needles stand in a zigzag. For i =
        // 4 the point is at (96, 54), the shaft ends at (92, 40) and the handle covers the 3 x 3
        // pixels around (92, 39).
        int x = 40 + i * 14, y = 44 + (i % 3) * 10;
        c.line(x, y, x - 4, y - 14, 12);
        c.rect(x - 5, y - 16, x - 3, y - 14, 15);
    }
    // The vet's hand placing another needle.
    c.poly({{130, 8}, {156, 0}, {160, 20}, {140, 26}}, 10, 0);
    c.line(130, 20, 120, 36, 12);
    // The sleeve follows the hand so that it overlaps the wrist.
    c.poly({{136, 0}, {160, 0}, {160, 10}}, 7, 0);
    return c;
}

// The jockey as a puppet of thick limbs (outline drawn first).
struct Body {
    // Poses are written as bare lists of points, so this order is what gives each pair its
    // meaning; reordering the members would scramble every figure without an error. All points are
    // picture coordinates, not offsets from the body.
    Pt head, neck, hip, elbowL, handL, elbowR, handR, kneeL, footL, kneeR, footR;
};
// The wider line in the edge colour goes first and the narrower one on top leaves a one-pixel rim,
// also round the ends. Width 5 paints a rim line of 7, that is 3 pixels either way of the centre,
// and then 2 either way in colour.
void limb(Canvas& c, Pt a, Pt b, int colour, int edge, int width) {
    c.line(a.x, a.y, b.x, b.y, edge, width + 2);
    c.line(a.x, a.y, b.x, b.y, colour, width);
}
// The order decides what lies in front: legs, trunk, arms, then the head over the neck. The R
// limbs are drawn after their L partners and cover them where they cross. Sleeves take the top's
// colour, while the forearms are bare skin. Extras such as a headband or cheeks must be added
// after this call, or the figure would hide them.
void jockeyFigure(Canvas& c, const Body& b, int skin, int top, int bottom, int hair, int edge) {
    limb(c, b.hip, b.kneeL, bottom, edge, 5);
    limb(c, b.kneeL, b.footL, bottom, edge, 5);
    limb(c, b.hip, b.kneeR, bottom, edge, 5);
    limb(c, b.kneeR, b.footR, bottom, edge, 5);
    limb(c, b.neck, b.hip, top, edge, 9);
    limb(c, b.neck, b.elbowL, top, edge, 4);
    limb(c, b.elbowL, b.handL, skin, edge, 3);
    limb(c, b.neck, b.elbowR, top, edge, 4);
    limb(c, b.elbowR, b.handR, skin, edge, 3);
    c.ellipse(b.head.x, b.head.y, 7, 7, skin, edge);
    c.ellipse(b.head.x, b.head.y - 4, 7, 4, hair, edge);
    // The hair reaches from 8 rows above the centre of the head down to the centre itself. This
    // strip brings the skin back on the row above the centre, and the eyes go two rows lower.
    c.rect(b.head.x - 6, b.head.y - 1, b.head.x + 6, b.head.y - 1, skin);
    c.set(b.head.x - 3, b.head.y + 1, edge);
    c.set(b.head.x + 3, b.head.y + 1, edge);
}

// Indoor colours for the jockey's pictures.
enum {
    IK,
    IWALL,
    IWALL2,
    IFLOOR,
    IFLOOR2,
    ISKIN,
    IRED,
    IWHITE,
    IHAIR,
    IBLUE,
    IYELLOW,
    IGREEN,
    IBROWN,
    IGREY,
    IPINK,
    IORANGE
};
// The order follows the enum above, from IK at 0 to IORANGE at 15; the two must be changed
// together.
const Palette kIndoor = palette(
    {0x211, 0xdca, 0xeed, 0x975, 0xb97, 0xfb9, 0xd22, 0xfff, 0x321, 0x37b, 0xfd4, 0x4a3, 0x643, 0x999, 0xf9b, 0xf82});

Canvas situps() {
    Canvas c(AW, AH, kIndoor, IWALL);
    c.rect(0, 76, AW - 1, AH - 1, IFLOOR);
    for (int x = 0; x < AW; x += 20) c.vline(x, 76, AH - 1, IFLOOR2);
    c.hline(0, AW - 1, 76, IK);
    c.box(20, 88, 140, 98, IBLUE, IK);  // mat
    c.box(100, 20, 150, 50, IWHITE, IK);
    c.text(104, 30, "100X", IRED);
    jockeyFigure(c,
                 {{56, 56},
                  {64, 66},
                  {84, 86},
                  {58, 58},
                  {52, 52},
                  {62, 58},
                  {56, 50},
                  {98, 68},
                  {112, 88},
                  {100, 70},
                  {114, 90}},
                 ISKIN, IRED, IBLUE, IHAIR, IK);
    // The three drops trail away from the head to the lower left: (44, 44), (41, 46), (38, 48).
    for (int k = 0; k < 3; ++k) c.set(44 - k * 3, 44 + k * 2, IBLUE);  // sweat drops
    return c;
}

Canvas hellTraining() {
    Canvas c(AW, AH, kIndoor, IORANGE);
    c.gradient(0, 0, AW - 1, 60, {IRED, IORANGE, IYELLOW});
    // Flames at the horizon.
    for (int x = 0; x < AW; x += 12) c.poly({{x, 62}, {x + 6, 40 + (x * 7) % 14}, {x + 12, 62}}, IRED, IK);
    c.poly({{0, AH}, {0, 90}, {AW, 62}, {AW, AH}}, IBROWN, IK);
    c.dither(0, 80, AW - 1, AH - 1, IBROWN, IFLOOR, 3);
    // The jockey dragging a tyre uphill on a rope.
    jockeyFigure(c,
                 {{96, 42},
                  {92, 52},
                  {84, 70},
                  {102, 56},
                  {108, 60},
                  {100, 58},
                  {108, 62},
                  {96, 76},
                  {104, 84},
                  {76, 78},
                  {68, 92}},
                 ISKIN, IWHITE, IBLUE, IHAIR, IK);
    c.rect(90, 38, 102, 40, IWHITE);  // headband
    // The rope ends at (30, 90), inside the tyre, and the tyre drawn next hides the loose end. The
    // small brown ellipse then makes its hole.
    c.line(80, 62, 30, 90, IK);
    c.ellipse(24, 94, 14, 7, IK, IGREY);
    c.ellipse(24, 94, 6, 3, IBROWN, IK);
    c.text(120, 10, "!!", IWHITE, 2);
    return c;
}

Canvas meditation() {
    Canvas c(AW, AH,
             palette({0x122, 0x364, 0x596, 0x8b8, 0x777, 0x999, 0xbbb, 0x9cf, 0xcef, 0xfff, 0xfb9, 0x321, 0x37b, 0x555,
                      0x6ad, 0xd22}),
             1);
    c.rect(0, 0, 40, AH - 1, 4);
    c.rect(120, 0, AW - 1, AH - 1, 5);
    for (int y = 0; y < AH; y += 10) {
        c.hline(0, 40, y, 13);
        // The right wall's joints sit five rows below those of the left wall, so the two sides
        // don't mirror each other.
        c.hline(120, AW - 1, y + 5, 4);
    }
    // The waterfall.
    c.rect(41, 0, 119, AH - 1, 7);
    // Every third streak is the brightest: 42 divides by 3 and gets colour 9, 47 and 52 don't and
    // get 8, then 57 gets 9 again.
    for (int x = 42; x < 119; x += 5) c.vline(x, 0, AH - 1, x % 3 ? 8 : 9);
    c.ellipse(80, 100, 60, 12, 14, 0);
    for (int i = 0; i < 12; ++i) c.set(30 + i * 9, 94 + (i % 3) * 2, 9);
    c.ellipse(80, 88, 12, 6, 6, 0);  // the rock he sits on
    // The jockey sitting still under the falling water, hands together.
    c.poly({{64, 86}, {96, 86}, {92, 74}, {68, 74}}, 9, 0);  // white robe, crossed legs
    c.poly({{70, 74}, {90, 74}, {88, 54}, {72, 54}}, 9, 0);
    c.ellipse(80, 46, 7, 7, 10, 0);
    c.line(76, 47, 78, 47, 0);
    c.line(82, 47, 84, 47, 0);                              // eyes closed
    c.line(80, 56, 80, 64, 10, 3);                          // hands together
    // The streaks end at row 38 because the head, centred on row 46 with radius 7, begins at row
    // 39. They fall on it without crossing the face.
    for (int x = 68; x < 94; x += 4) c.vline(x, 0, 38, 9);  // water over his head
    return c;
}

Canvas relax() {
    Canvas c(AW, AH, kIndoor, IWALL2);
    c.rect(0, 80, AW - 1, AH - 1, IFLOOR2);
    c.hline(0, AW - 1, 80, IK);
    c.box(10, 12, 60, 50, IBLUE, IK);  // a window with the evening
    // The orange covers only the upper part of the window, so the blue of the box remains as the
    // lower sky. The bar comes afterwards to run through both.
    c.rect(11, 13, 59, 30, IORANGE);
    c.vline(35, 12, 50, IK);
    // Sofa, the jockey stretched out with headphones, a cat on his chest.
    c.box(30, 60, 150, 94, IGREEN, IK);
    c.box(24, 50, 40, 96, IGREEN, IK);
    c.box(140, 50, 156, 96, IGREEN, IK);
    // The sofa is finished before the figure, so head and feet lie over its arms. Headphones and
    // cat come after it for the same reason.
    jockeyFigure(c,
                 {{44, 52},
                  {54, 62},
                  {90, 66},
                  {60, 52},
                  {50, 44},
                  {62, 50},
                  {54, 42},
                  {110, 60},
                  {138, 58},
                  {112, 64},
                  {140, 64}},
                 ISKIN, IYELLOW, IBLUE, IHAIR, IK);
    c.ellipse(44, 44, 9, 4, -1, IK);
    c.box(35, 48, 38, 54, IRED, IK);
    c.box(51, 48, 54, 54, IRED, IK);
    c.ellipse(76, 58, 8, 5, IORANGE, IK);  // the cat
    c.poly({{70, 54}, {72, 50}, {74, 54}}, IORANGE, IK);
    c.text(100, 20, "Z", IBLUE, 2);
    c.text(120, 10, "Z", IBLUE, 1);
    return c;
}

Canvas date() {
    Canvas c(AW, AH, kOutdoor, SKY);
    sky(c, 50);
    c.rect(0, 50, AW - 1, AH - 1, LGRASS);
    c.dither(0, 70, AW - 1, AH - 1, LGRASS, GRASS, 5);
    tree(c, 20, 70, 14, DGREEN, GRASS, BROWN, K);
    c.box(70, 18, 94, 42, WHITE, K);  // a ferris wheel far away
    c.ellipse(140, 30, 18, 18, -1, GREY);
    c.line(122, 30, 158, 30, GREY);
    c.line(140, 12, 140, 48, GREY);
    c.rect(70, 18, 94, 42, SKY);
    // Two on a bench, an ice cream each, a heart above.
    c.box(40, 84, 130, 90, BROWN, K);
    c.rect(44, 90, 48, 104, BROWN);
    c.rect(122, 90, 126, 104, BROWN);
    jockeyFigure(c,
                 {{66, 52},
                  {66, 62},
                  {66, 82},
                  {58, 72},
                  {60, 78},
                  {74, 70},
                  {82, 66},
                  {76, 84},
                  {78, 100},
                  {70, 84},
                  {72, 100}},
                 SKIN, BLUE, GREY, K, K);
    // Her L hand at (86, 68) ends four pixels from his R hand at (82, 66). With their rims both
    // are five pixels wide and overlap, so the two appear to hold hands. Moving one figure breaks
    // this.
    jockeyFigure(c,
                 {{100, 54},
                  {100, 64},
                  {100, 82},
                  {92, 70},
                  {86, 68},
                  {108, 72},
                  {106, 78},
                  {106, 84},
                  {106, 100},
                  {98, 84},
                  {98, 100}},
                 SKIN, RED, WHITE, BROWN, K);
    c.poly({{93, 52}, {92, 70}, {96, 62}}, BROWN, K);  // her long hair
    c.poly({{107, 52}, {108, 70}, {104, 62}}, BROWN, K);
    c.ellipse(78, 34, 4, 4, RED);
    c.ellipse(86, 34, 4, 4, RED);
    // The triangle starts one row below the centres of the two discs and has their colour, so the
    // three merge into one heart.
    c.poly({{74, 35}, {90, 35}, {82, 44}}, RED);
    return c;
}

Canvas bearers() {
    Canvas c(AW, AH, kOutdoor, SKY);
    sky(c, 50);
    c.rect(0, 50, AW - 1, AH - 1, LGRASS);
    c.dither(0, 70, AW - 1, AH - 1, LGRASS, GRASS, 5);
    for (int x = 0; x < AW; x += 20) tree(c, x + 6, 58, 8, DGREEN, GRASS, BROWN, K);
    c.box(40, 84, 150, 90, BROWN, K);
    c.rect(44, 90, 48, 104, BROWN);
    c.rect(144, 90, 148, 104, BROWN);
    // The jockey, stiff with fright, and his date: a big bear with a bow.
    jockeyFigure(c,
                 {{58, 52},
                  {58, 62},
                  {58, 82},
                  {50, 70},
                  {48, 80},
                  {66, 70},
                  {68, 80},
                  {66, 84},
                  {66, 100},
                  {52, 84},
                  {52, 100}},
                 SKIN, BLUE, GREY, K, K);
    // The open mouth is laid over the finished face, as jockeyFigure itself draws none.
    c.ellipse(58, 54, 2, 2, WHITE, K);  // mouth wide open
    c.line(50, 38, 54, 44, BLUE);
    c.line(64, 38, 62, 44, BLUE);          // sweat
    c.ellipse(110, 70, 26, 24, BROWN, K);  // bear body
    c.ellipse(110, 74, 14, 14, CHEST, -1);
    c.ellipse(110, 38, 18, 16, BROWN, K);  // head
    c.ellipse(96, 24, 6, 6, BROWN, K);
    c.ellipse(124, 24, 6, 6, BROWN, K);
    c.ellipse(96, 24, 3, 3, CHEST, -1);
    c.ellipse(124, 24, 3, 3, CHEST, -1);
    c.ellipse(110, 44, 7, 5, CHEST, K);
    c.ellipse(110, 41, 2, 2, K);
    c.set(104, 34, K);
    c.set(116, 34, K);
    c.rect(106, 47, 114, 48, RED);                      // lipstick
    c.poly({{114, 20}, {126, 16}, {124, 26}}, RED, K);  // the bow
    c.poly({{130, 20}, {126, 16}, {124, 26}}, RED, K);
    // The arm has to follow both bodies: it starts on the bear and ends over the jockey's R arm,
    // which would otherwise lie on top.
    limb(c, {90, 60}, {70, 70}, BROWN, K, 6);  // arm round his shoulders
    c.ellipse(40, 20, 4, 4, RED);
    c.ellipse(48, 20, 4, 4, RED);
    // This is the heart of the date picture, moved 38 pixels left and 14 up.
    c.poly({{36, 21}, {52, 21}, {44, 30}}, RED);
    c.text(6, 8, "?!", RED, 2);
    return c;
}

Canvas drink() {
    Canvas c(AW, AH,
             palette({0x211, 0x421, 0x632, 0x853, 0xb75, 0xfb9, 0xe76, 0xfff, 0x321, 0x37b, 0xfd4, 0xdb4, 0x999, 0x6ab,
                      0xc33, 0xfe9}),
             1);
    c.rect(0, 0, AW - 1, 60, 2);
    for (int x = 0; x < AW; x += 40) c.box(x + 6, 8, x + 34, 44, 1, 0);  // shelves
    for (int x = 0; x < AW; x += 40)
        for (int i = 0; i < 5; ++i)
            c.box(x + 9 + i * 5, 20 + (i % 2) * 6, x + 12 + i * 5, 42, i % 3 == 0 ? 13 : i % 3 == 1 ? 14 : 11, 0);
    c.ellipse(30, 4, 10, 3, 15, 0);  // a lamp
    // The counter and the jockey with a big mug, cheeks red.
    c.rect(0, 76, AW - 1, AH - 1, 3);
    c.box(0, 70, AW - 1, 78, 4, 0);
    // The counter is already drawn, so the figure sits in front of it with its legs visible.
    jockeyFigure(c,
                 {{70, 44},
                  {70, 54},
                  {70, 80},
                  {84, 62},
                  {94, 56},
                  {58, 64},
                  {54, 72},
                  {76, 86},
                  {80, 104},
                  {64, 86},
                  {62, 104}},
                 5, 9, 8, 8, 0);
    c.rect(65, 46, 67, 47, 6);
    c.rect(73, 46, 75, 47, 6);
    c.line(66, 43, 68, 42, 0);
    c.line(72, 42, 74, 43, 0);      // eyes happily shut
    // The mug follows the figure and covers part of the hand at (94, 56), which then seems to hold
    // it. The foam goes over its rim, and the handle is only a frame, so the background shows
    // through.
    c.box(94, 44, 108, 68, 10, 0);  // the mug
    c.rect(95, 42, 107, 48, 7);
    c.frame(108, 50, 112, 62, 0);
    c.box(120, 60, 126, 70, 11, 0);
    c.text(120, 26, "~", 7);
    return c;
}

}  // namespace

// Every picture is painted in its own colours first and converted last, so nothing may be drawn on
// it afterwards with the old indices. Two colours of a picture can fall on the same stable colour,
// which costs contrast. The names are passed on exactly as written, including their mixed case.
void paintActivities(Outputs& out) {
    // Shown over the stable's picture, in its colours.
    const Palette& stable = stablePalette();
    out.push_back({"dart", inPalette(dirtCourse(), stable)});
    out.push_back({"honbaba", inPalette(mainTrack(), stable)});
    out.push_back({"sakamiti", inPalette(slope(), stable)});
    out.push_back({"pool", inPalette(pool(), stable)});
    out.push_back({"woodchip", inPalette(woodchip(), stable)});
    out.push_back({"hoboku", inPalette(pasture(), stable)});
    out.push_back({"onsen", inPalette(hotSpring(), stable)});
    out.push_back({"sasabari", inPalette(acupuncture(), stable)});
    out.push_back({"FUKKIN", inPalette(situps(), stable)});
    out.push_back({"HELL", inPalette(hellTraining(), stable)});
    out.push_back({"SHUGYO", inPalette(meditation(), stable)});
    out.push_back({"RELAX", inPalette(relax(), stable)});
    out.push_back({"DATE", inPalette(date(), stable)});
    out.push_back({"BEARERS", inPalette(bearers(), stable)});
    out.push_back({"DRINK", inPalette(drink(), stable)});
}

}  // namespace paint
