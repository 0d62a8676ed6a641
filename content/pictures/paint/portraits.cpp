// Portraits of the people the player talks to (96 x 112, head and
// shoulders), drawn from one template with each person's features.
#include <array>
#include <cmath>

#include "content/pictures/paint/canvas.h"
#include "content/pictures/paint/kit.h"

namespace paint {

namespace {

// Many coordinates below are plain numbers chosen for this size, so changing it means moving the
// shapes as well.
constexpr int PW = 96, PH = 112;

// Colour numbers of every portrait; each person fills them with its own.
enum { K, SKIN_D, SKIN, SKIN_L, HAIR, HAIR_L, CLOTH, CLOTH_D, ACCENT, BG, BG2, WHITE, ACC1, ACC2, ACC3, LIP };

enum class Hair { None, Short, Neat, Bald, Bun, Pompadour, Wild, Long, Parted };
enum class Hat { None, Cap, Straw, Helmet, Turban, Bandana, Hood };
enum class Back { Plain, Office, Stripes, Sky, Curtain, Stars, Dots };
enum class Collar { Suit, Shirt, Towel, Silks, Robe, Jacket, Tee };

// The colours must stay the first member: each person is made by listing only them in braces, and
// the features left out keep the defaults given here.
struct Person {
    std::array<int, 16> colours;  // 0xRGB for each colour number
    Hair hair = Hair::Short;
    Hat hat = Hat::None;
    Back back = Back::Plain;
    Collar collar = Collar::Suit;
    bool glasses = false, moustache = false, beard = false, wrinkles = false, cigar = false;
    bool stopwatch = false, earring = false, scar = false, sunglasses = false;
    // Used as a switch value without a default, so a number outside 0..3 draws no eyes.
    int eyes = 0;   // 0 round, 1 narrow, 2 wide, 3 closed smile
    // As with the eyes, a number outside 0..3 draws no mouth.
    int mouth = 0;  // 0 smile, 1 flat, 2 open grin, 3 frown
    // This is half the width, the horizontal radius of the face ellipse: 22 spans columns 26 to 70
    // around the centre at 48. Ears, hair and hats are placed from it, so they follow a wider
    // face.
    int faceWidth = 22;
    int brows = 0;  // 0 plain, 1 thick, 2 raised
    // 0 draws no sign.
    int prop = 0;   // tipsters' signs: 1 numbers, 2 loupe, 3 chart, 4 doubling, 5 long odds
};

// Paints strictly from back to front: background, shoulders, neck, collar, ears, face, hair, hat,
// then the features, and last the objects in front and in the corners. Moving a step changes what
// covers what. The colour numbers are the same for everyone; only the palette and the feature
// choices differ.
Canvas portrait(const Person& p) {
    Palette pal{};
    // Each literal is split into three 4-bit parts, so 0xfca becomes 15, 12, 10.
    for (int i = 0; i < 16; ++i) pal[size_t(i)] = rgb(p.colours[size_t(i)]);
    // The canvas starts filled with BG, which the striped and curtain backgrounds rely on, since
    // they paint only part of it.
    Canvas c(PW, PH, pal, BG);
    // Background.
    switch (p.back) {
        case Back::Plain: c.gradient(0, 0, PW - 1, PH - 1, {BG2, BG}); break;
        case Back::Office:
            c.rect(0, 0, PW - 1, PH - 1, BG);
            c.box(6, 8, 36, 50, BG2, K);  // window
            c.vline(21, 8, 50, K);
            c.hline(6, 36, 29, K);
            c.box(62, 14, 92, 60, BG2, K);  // filing shelf
            // Shelf lines fall at rows 24, 36 and 48; the box's own edge closes the bottom at 60.
            for (int y = 24; y < 60; y += 12) c.hline(62, 92, y, K);
            break;
        case Back::Stripes:
            // Stripes six columns wide repeat every twelve, with BG showing between them.
            for (int x = 0; x < PW; x += 12) c.rect(x, 0, x + 5, PH - 1, BG2);
            break;
        case Back::Sky:
            c.gradient(0, 0, PW - 1, 70, {BG, BG2});
            // The ground uses ACC3, so a person before the sky shares that number with whatever
            // else they wear or hold in ACC3, such as goggles.
            c.rect(0, 70, PW - 1, PH - 1, ACC3);
            c.ellipse(20, 20, 12, 4, WHITE);
            break;
        case Back::Curtain:
            // Each fold of eight columns is four of BG2, one dark line and three of the BG
            // underneath.
            for (int x = 0; x < PW; x += 8) {
                c.rect(x, 0, x + 3, PH - 1, BG2);
                c.vline(x + 4, 0, PH - 1, K);
            }
            break;
        case Back::Stars: {
            c.gradient(0, 0, PW - 1, PH - 1, {BG, BG2});
            // A fixed seed makes the stars fall in the same places for everyone who has this
            // background.
            Rng r(5);
            for (int i = 0; i < 30; ++i) c.set(r.range(0, PW - 1), r.range(0, PH - 1), WHITE);
            break;
        }
        // Level 4 of 16 gives BG2 about a quarter of the pixels.
        case Back::Dots: c.dither(0, 0, PW - 1, PH - 1, BG, BG2, 4); break;
    }
    // The face spans rows 23 to 77 around cy. Only its width varies between people, so the
    // vertical positions of the features hold for all of them.
    const int cx = 48, cy = 50, fw = p.faceWidth, fh = 27;
    // Shoulders and collar.
    c.poly({{2, PH + 2}, {8, 92}, {28, 80}, {68, 80}, {88, 92}, {94, PH + 2}}, CLOTH, K);
    // The neck begins at row 70, above the chin, so that the face painted later covers its upper
    // end and leaves no gap.
    c.rect(cx - 8, 70, cx + 8, 84, SKIN_D);  // neck
    c.frame(cx - 8, 70, cx + 8, 84, K);
    switch (p.collar) {
        case Collar::Suit:
            c.poly({{cx - 12, 80}, {cx + 12, 80}, {cx, 104}}, WHITE, K);
            // The tie goes over the white shirt front, and the dark lines after it mark the
            // jacket's opening on both sides.
            c.poly({{cx - 3, 84}, {cx + 3, 84}, {cx + 4, 104}, {cx, 110}, {cx - 4, 104}}, ACCENT, K);
            c.line(cx - 12, 80, cx - 2, PH - 1, K);
            c.line(cx + 12, 80, cx + 2, PH - 1, K);
            c.line(cx - 22, 84, cx - 12, 100, CLOTH_D, 2);
            c.line(cx + 22, 84, cx + 12, 100, CLOTH_D, 2);
            break;
        case Collar::Shirt:
            c.poly({{cx - 12, 80}, {cx, 92}, {cx - 6, 96}, {cx - 16, 84}}, WHITE, K);
            c.poly({{cx + 12, 80}, {cx, 92}, {cx + 6, 96}, {cx + 16, 84}}, WHITE, K);
            // Buttons at rows 96, 102 and 108.
            for (int y = 96; y < PH; y += 6) c.set(cx, y, K);
            break;
        case Collar::Towel:
            c.poly({{cx - 24, 80}, {cx + 24, 80}, {cx + 18, 94}, {cx - 18, 94}}, WHITE, K);
            // The hanging end of the towel runs to the last row and overlaps the part around the
            // neck, so it is painted and framed after it.
            c.rect(cx + 10, 90, cx + 20, 111, WHITE);
            c.frame(cx + 10, 90, cx + 20, 111, K);
            c.hline(cx + 11, cx + 19, 104, ACCENT);
            break;
        case Collar::Silks:
            // The plain body and the stripes run over the edge of the shoulders drawn earlier. The
            // polygon after them has the shoulders' points again with no fill, which brings the
            // outline back on top.
            c.rect(8, 92, 88, PH - 1, CLOTH);
            for (int x = 14; x < 90; x += 20) c.rect(x, 86, x + 8, PH - 1, ACCENT);
            c.poly({{2, PH + 2}, {8, 92}, {28, 80}, {68, 80}, {88, 92}, {94, PH + 2}}, -1, K);
            c.rect(cx - 10, 80, cx + 10, 86, WHITE);
            c.frame(cx - 10, 80, cx + 10, 86, K);
            break;
        case Collar::Robe:
            c.poly({{cx - 14, 80}, {cx + 4, 111}, {cx - 4, 111}, {cx - 22, 84}}, ACCENT, K);
            c.poly({{cx + 14, 80}, {cx - 4, 111}, {cx + 4, 111}, {cx + 22, 84}}, ACCENT, K);
            break;
        case Collar::Jacket:
            c.poly({{cx - 10, 80}, {cx + 10, 80}, {cx + 4, 111}, {cx - 4, 111}}, ACCENT, K);
            c.rect(cx - 1, 84, cx + 1, 111, K);
            for (int y = 88; y < PH; y += 8) c.set(cx + 3, y, WHITE);
            break;
        case Collar::Tee:
            // The neckline is an ellipse of shaded skin over the foot of the neck, so neck and
            // shirt opening run together.
            c.ellipse(cx, 82, 12, 5, SKIN_D, K);
            c.text(cx - 8, 96, "GO", ACCENT);
            break;
    }
    // Ears, face, shading.
    c.ellipse(cx - fw - 1, cy + 4, 5, 7, SKIN, K);
    c.ellipse(cx + fw + 1, cy + 4, 5, 7, SKIN, K);
    c.ellipse(cx, cy, fw, fh, SKIN, K);
    c.ellipse(cx - 6, cy - 10, fw / 2, 6, SKIN_L, -1);
    // Entry i of the list is what colour i turns into: SKIN becomes SKIN_D, SKIN_L becomes SKIN,
    // and the background colours map to themselves, so the rectangle's corners outside the face
    // don't show. With a half width of 22 it covers columns 55 to 69. Level 4 makes the pattern
    // sparser than the default 8.
    c.shade(cx + fw / 3, cy - fh + 4, cx + fw - 1, cy + fh - 2,
            {K, SKIN_D, SKIN_D, SKIN, HAIR, HAIR, CLOTH_D, CLOTH_D, ACCENT, BG, BG2, WHITE, ACC1, ACC2, ACC3, LIP}, 4);
    if (p.earring) c.ellipse(cx - fw - 2, cy + 12, 2, 2, -1, ACC2);
    // Hair.
    switch (p.hair) {
        case Hair::None: break;
        case Hair::Short:
            // The points climb one side, cross the top of the head and come down the other, then
            // return along the forehead at cy - 14. That inner edge keeps the face free; the other
            // polygon styles work the same way.
            c.poly({{cx - fw, cy - 4},
                    {cx - fw + 2, cy - 20},
                    {cx - 10, cy - fh - 2},
                    {cx + 12, cy - fh - 2},
                    {cx + fw - 2, cy - 20},
                    {cx + fw, cy - 4},
                    {cx + fw - 4, cy - 14},
                    {cx - fw + 4, cy - 14}},
                   HAIR, K);
            break;
        case Hair::Neat:
            c.poly({{cx - fw - 1, cy},
                    {cx - fw, cy - 22},
                    {cx - 6, cy - fh - 3},
                    {cx + 14, cy - fh - 1},
                    {cx + fw, cy - 18},
                    {cx + fw + 1, cy},
                    {cx + fw - 3, cy - 12},
                    {cx - 2, cy - 18},
                    {cx - fw + 3, cy - 10}},
                   HAIR, K);
            c.line(cx - 6, cy - fh, cx + 8, cy - 20, HAIR_L);
            break;
        case Hair::Bald:
            // Two tufts at the temples and a bright spot on the bare crown, with the skin of the
            // face left showing between them.
            c.ellipse(cx - fw + 2, cy - 6, 4, 8, HAIR, K);
            c.ellipse(cx + fw - 2, cy - 6, 4, 8, HAIR, K);
            c.ellipse(cx - 4, cy - 20, 6, 3, SKIN_L, -1);
            break;
        case Hair::Bun:
            // The knot is painted first so that the hair on the head covers its base.
            c.ellipse(cx, cy - fh - 4, 10, 7, HAIR, K);
            c.poly({{cx - fw - 1, cy + 8},
                    {cx - fw, cy - 20},
                    {cx - 8, cy - fh - 1},
                    {cx + 8, cy - fh - 1},
                    {cx + fw, cy - 20},
                    {cx + fw + 1, cy + 8},
                    {cx + fw - 4, cy - 10},
                    {cx - fw + 4, cy - 10}},
                   HAIR, K);
            c.line(cx - 8, cy - fh + 1, cx - 16, cy - 12, HAIR_L);
            break;
        case Hair::Pompadour:
            c.poly({{cx - fw, cy - 8},
                    {cx - fw - 2, cy - 24},
                    {cx - 18, cy - fh - 10},
                    {cx + 20, cy - fh - 12},
                    {cx + fw + 4, cy - 22},
                    {cx + fw, cy - 8},
                    {cx + fw - 4, cy - 16},
                    {cx - fw + 4, cy - 16}},
                   HAIR, K);
            c.line(cx - 14, cy - fh - 6, cx + 16, cy - fh - 8, HAIR_L);
            break;
        case Hair::Wild:
            // Nine tufts stand on a half circle from the left temple over the top to the right.
            // With a half width of 21 the first is centred at (21, 42) and the fifth at (48, 12).
            for (int i = 0; i < 9; ++i) {
                double a = 3.14159 * (i / 8.0);
                int x = cx - int((fw + 6) * std::cos(a)), y = cy - 8 - int((fh + 4) * std::sin(a));
                c.ellipse(x, y, 8, 7, HAIR, K);
            }
            // Filled without an edge, to hide the tufts' outlines where they overlap on the head.
            c.ellipse(cx, cy - fh + 8, fw - 4, 8, HAIR, -1);
            // The tufts also reach into the face, so it is cleared with plain skin. This must come
            // before the eyes and mouth, and it removes the light and shading it covers.
            c.ellipse(cx, cy + 2, fw - 1, fh - 11, SKIN, -1);
            break;
        case Hair::Long:
            // The strands fall to row 80 on both sides, level with the top of the shoulders.
            c.poly({{cx - fw - 4, cy + 30},
                    {cx - fw - 3, cy - 18},
                    {cx - 8, cy - fh - 4},
                    {cx + 8, cy - fh - 4},
                    {cx + fw + 3, cy - 18},
                    {cx + fw + 4, cy + 30},
                    {cx + fw - 2, cy + 30},
                    {cx + fw - 3, cy - 12},
                    {cx - fw + 3, cy - 12},
                    {cx - fw + 2, cy + 30}},
                   HAIR, K);
            break;
        case Hair::Parted:
            // The two points at cx - 4 and cx - 6 cut a notch into the fringe, and the light line
            // above it carries the parting up to the crown.
            c.poly({{cx - fw, cy - 2},
                    {cx - fw, cy - 20},
                    {cx - 8, cy - fh - 2},
                    {cx + 10, cy - fh - 2},
                    {cx + fw, cy - 20},
                    {cx + fw, cy - 2},
                    {cx + fw - 4, cy - 14},
                    {cx - 4, cy - 16},
                    {cx - 6, cy - 20},
                    {cx - fw + 4, cy - 12}},
                   HAIR, K);
            c.line(cx - 6, cy - fh, cx - 6, cy - 18, HAIR_L);
            break;
    }
    // Hats.
    switch (p.hat) {
        case Hat::None: break;
        case Hat::Cap:
            c.ellipse(cx, cy - 20, fw + 1, 12, ACC1, K);
            // This rectangle squares off the sides of the dome and wipes the ellipse's lower
            // outline, so the line above the peak is drawn again afterwards.
            c.rect(cx - fw - 1, cy - 20, cx + fw + 1, cy - 12, ACC1);
            c.poly({{cx - fw - 2, cy - 12}, {cx + fw + 2, cy - 12}, {cx + fw + 14, cy - 8}, {cx - fw, cy - 8}}, ACC2,
                   K);
            c.hline(cx - fw - 1, cx + fw + 1, cy - 12, K);
            c.ellipse(cx, cy - 22, 5, 4, ACC2, K);
            break;
        case Hat::Straw:
            // The brim goes first, so that the crown stands in front of it; the band then crosses
            // the crown.
            c.ellipse(cx, cy - 18, fw + 22, 7, ACC1, K);
            c.poly({{cx - fw + 2, cy - 18},
                    {cx - fw + 6, cy - fh - 10},
                    {cx + fw - 6, cy - fh - 10},
                    {cx + fw - 2, cy - 18}},
                   ACC1, K);
            c.rect(cx - fw + 3, cy - 24, cx + fw - 3, cy - 20, ACC2);
            // Single specks every five columns suggest the weave of the brim.
            for (int x = cx - fw - 18; x < cx + fw + 20; x += 5) c.set(x, cy - 18, ACC3);
            break;
        case Hat::Helmet: {
            // The helmet is the upper part of an ellipse. Clearing the mask from row cy - 9 down
            // before painting lets paint() put the outline along the cut as well. The index below
            // relies on the mask being as wide and as high as the portrait.
            Mask m = c.ellipseMask(cx, cy - 10, fw + 3, fh - 2);
            for (int y = cy - 9; y < PH; ++y)
                for (int x = 0; x < PW; ++x) m.on[size_t(y) * PW + x] = 0;
            c.paint(m, ACC1, K);
        }
            c.hline(cx - fw - 2, cx + fw + 2, cy - 10, K);
            // The stripe is nine columns wide and starts one row below the helmet's top, which
            // keeps the outline there.
            for (int x = cx - 4; x <= cx + 4; ++x) c.vline(x, cy - fh - 7, cy - 11, ACC2);
            c.rect(cx - fw + 4, cy - fh - 2, cx - fw + 12, cy - fh + 2, ACC2);
            c.box(cx - fw + 2, cy - 24, cx + fw - 2, cy - 17, ACC3, K);  // goggles pushed up
            c.rect(cx - 12, cy - 23, cx - 4, cy - 18, WHITE);
            c.rect(cx + 4, cy - 23, cx + 12, cy - 18, WHITE);
            c.poly({{cx - fw - 2, cy - 10}, {cx + fw + 2, cy - 10}, {cx + fw + 10, cy - 6}, {cx - fw + 4, cy - 6}},
                   ACC1, K);
            c.line(cx - fw + 1, cy - 6, cx - fw + 4, cy + 20, K);
            c.line(cx + fw - 1, cy - 6, cx + fw - 4, cy + 20, K);  // chin strap
            break;
        case Hat::Turban:
            c.ellipse(cx, cy - fh + 2, fw + 4, 14, ACC1, K);
            // Five parallel slanted lines, four rows apart, make the folds; the jewel then covers
            // the middle of them.
            for (int i = -2; i <= 2; ++i)
                c.line(cx - fw + 2, cy - fh + 2 + i * 4, cx + fw - 2, cy - fh - 4 + i * 4, ACC2);
            c.ellipse(cx, cy - fh + 4, 4, 5, ACC3, K);
            break;
        case Hat::Bandana:
            c.poly({{cx - fw - 1, cy - 14},
                    {cx - fw + 2, cy - 24},
                    {cx, cy - fh - 4},
                    {cx + fw - 2, cy - 24},
                    {cx + fw + 1, cy - 14}},
                   ACC1, K);
            for (int x = cx - fw + 4; x < cx + fw - 2; x += 6) c.set(x, cy - 18, WHITE);
            // The knotted end sticks out past the face on the right.
            c.poly({{cx + fw, cy - 16}, {cx + fw + 12, cy - 20}, {cx + fw + 10, cy - 10}}, ACC1, K);
            break;
        case Hat::Hood:
            // The outer edge runs down to the bottom of the picture and the inner edge comes back
            // up beside the face. As it is painted after hair and collar, it hides the hair at the
            // sides and much of the shoulders.
            c.poly({{cx - fw - 8, PH},
                    {cx - fw - 8, cy - 14},
                    {cx - 10, cy - fh - 8},
                    {cx + 10, cy - fh - 8},
                    {cx + fw + 8, cy - 14},
                    {cx + fw + 8, PH},
                    {cx + fw - 2, 84},
                    {cx + fw - 1, cy - 12},
                    {cx - fw + 1, cy - 12},
                    {cx - fw + 2, 84}},
                   ACC1, K);
            break;
    }
    // Brows and eyes.
    const int ey = cy + 2, ex = 9;
    // s is -1 for the eye on the left and 1 for the one on the right; multiplying an offset by s
    // turns it outwards on both sides.
    for (int s : {-1, 1}) {
        const int x = cx + s * ex;
        int by = ey - 7 - (p.brows == 2 ? 2 : 0);
        // Plain and thick brows slope one row, with the inner ends higher. Raised brows sit two
        // rows further up and are level.
        c.line(x - 5,
               by + (p.brows == 2 ? 0
                     : s > 0      ? 0
                                  : 1),
               x + 5,
               by + (p.brows == 2 ? 0
                     : s > 0      ? 1
                                  : 0),
               HAIR, p.brows == 1 ? 3 : 2);
        switch (p.eyes) {
            case 0:
                c.rect(x - 3, ey - 2, x + 3, ey + 2, WHITE);
                c.frame(x - 3, ey - 2, x + 3, ey + 2, K);
                c.rect(x - 1, ey - 1, x + 1, ey + 2, ACC3 == ACC3 ? K : K);
                // The glint is set after the pupil, which would otherwise cover it.
                c.set(x, ey - 1, WHITE);
                break;
            case 1:
                c.hline(x - 4, x + 4, ey, K);
                c.hline(x - 2, x + 2, ey + 1, K);
                break;
            case 2:
                c.ellipse(x, ey, 4, 4, WHITE, K);
                // The pupils are moved one column outwards and one row down within the white.
                c.ellipse(x + s, ey + 1, 2, 2, K);
                c.set(x + s - 1, ey, WHITE);
                break;
            case 3:
                // Two lines meeting two rows above ey form an arch, the closed eye of a laughing
                // face.
                c.line(x - 4, ey + 1, x, ey - 2, K);
                c.line(x, ey - 2, x + 4, ey + 1, K);
                break;
        }
        if (p.wrinkles) {
            // Two short strokes fan out from the outer corner of each eye.
            c.line(x + s * 6, ey + 1, x + s * 8, ey + 3, SKIN_D);
            c.line(x + s * 6, ey - 1, x + s * 8, ey - 2, SKIN_D);
        }
    }
    if (p.glasses) {
        // Only the rims are drawn, so the eyes already painted stay visible. The side pieces end
        // at the edge of the face whatever its width.
        c.frame(cx - 15, ey - 5, cx - 3, ey + 4, ACC2);
        c.frame(cx + 3, ey - 5, cx + 15, ey + 4, ACC2);
        c.hline(cx - 3, cx + 3, ey - 3, ACC2);
        c.line(cx - 15, ey - 3, cx - fw, ey - 4, ACC2);
        c.line(cx + 15, ey - 3, cx + fw, ey - 4, ACC2);
    }
    if (p.sunglasses) {
        // Filled, unlike the glasses, so they cover whichever eyes were painted; the two short
        // white lines are reflections.
        c.rect(cx - 16, ey - 4, cx - 2, ey + 3, K);
        c.rect(cx + 2, ey - 4, cx + 16, ey + 3, K);
        c.hline(cx - 2, cx + 2, ey - 3, K);
        c.line(cx - 14, ey - 3, cx - 10, ey - 3, WHITE);
        c.line(cx + 4, ey - 3, cx + 8, ey - 3, WHITE);
    }
    if (p.scar) c.line(cx + 12, ey - 10, cx + 17, ey + 8, SKIN_D, 2);
    // Nose and mouth.
    c.line(cx, ey + 2, cx - 3, ey + 10, SKIN_D);
    c.hline(cx - 3, cx + 1, ey + 11, SKIN_D);
    const int my = cy + 17;
    // Painted before the mouth, whose lines then stay visible where the two touch.
    if (p.moustache)
        c.poly({{cx - 10, my - 1}, {cx, my - 4}, {cx + 10, my - 1}, {cx + 6, my + 1}, {cx, my - 1}, {cx - 6, my + 1}},
               HAIR, K);
    switch (p.mouth) {
        case 0:
            // The ends lie two rows above the middle for a smile; the frown below does the
            // opposite.
            c.line(cx - 6, my, cx - 3, my + 2, K);
            c.hline(cx - 3, cx + 3, my + 2, K);
            c.line(cx + 3, my + 2, cx + 6, my, K);
            break;
        case 1: c.hline(cx - 5, cx + 5, my + 1, K); break;
        case 2:
            c.poly({{cx - 8, my}, {cx + 8, my}, {cx + 5, my + 6}, {cx - 5, my + 6}}, LIP, K);
            // A row of teeth just under the upper edge of the open mouth.
            c.hline(cx - 6, cx + 6, my + 1, WHITE);
            break;
        case 3:
            c.line(cx - 6, my + 3, cx - 3, my + 1, K);
            c.hline(cx - 3, cx + 3, my + 1, K);
            c.line(cx + 3, my + 1, cx + 6, my + 3, K);
            break;
    }
    if (p.beard) {
        // The top edge dips to my + 4 between the cheeks to leave room for the lips. The shape
        // drawn after it stands in for the mouth chosen above and covers its middle.
        c.poly({{cx - fw + 2, cy + 6},
                {cx - 8, my + 4},
                {cx + 8, my + 4},
                {cx + fw - 2, cy + 6},
                {cx + fw - 6, cy + 20},
                {cx, cy + fh + 6},
                {cx - fw + 6, cy + 20}},
               HAIR, K);
        c.poly({{cx - 6, my - 1}, {cx + 6, my - 1}, {cx + 4, my + 4}, {cx - 4, my + 4}}, LIP, K);
    }
    if (p.cigar) {
        c.line(cx + 4, my + 2, cx + 22, my - 2, ACC2, 3);
        c.rect(cx + 22, my - 3, cx + 24, my - 1, ACC3);
        // The smoke rises five rows per dot and sways by up to three columns. The sine is cut to
        // whole pixels, so the dots start at (74, 61), (76, 56) and (75, 51).
        for (int k = 0; k < 6; ++k) c.set(cx + 26 + int(3 * std::sin(k * 1.3)), my - 6 - k * 5, WHITE);
    }
    if (p.stopwatch) {
        // The watch keeps a fixed place at the lower right, in front of the shoulder. The hands
        // and the button go over its two discs, and the thumb beside it comes last.
        c.ellipse(80, 96, 10, 10, ACC2, K);
        c.ellipse(80, 96, 7, 7, WHITE, K);
        c.line(80, 96, 80, 91, K);
        c.line(80, 96, 84, 98, ACCENT);
        c.rect(78, 84, 82, 86, ACC2);
        c.rect(66, 98, 72, 108, SKIN);
        c.frame(66, 98, 72, 108, K);
    }
    // The tipsters' signs of their trade, in the background's corners.
    switch (p.prop) {
        case 1:
            c.text(4, 4, "7", ACC2 == WHITE ? WHITE : ACCENT);
            c.text(80, 10, "3", ACCENT);
            c.text(6, 60, "8", WHITE);
            c.text(84, 56, "1", WHITE);
            break;
        case 2:
            // A ring of BG2 with a white lens inside; the handle starts at the ring's lower right.
            c.ellipse(80, 70, 9, 9, BG2, K);
            c.ellipse(80, 70, 6, 6, WHITE, ACC2);
            c.line(86, 77, 92, 86, K, 3);
            break;
        case 3:
            c.box(2, 4, 26, 28, WHITE, K);
            // The three strokes share their end points and form one curve. Rows count downwards,
            // so the last stroke, from row 20 to row 8, is a rise.
            c.line(4, 24, 10, 16, ACC1);
            c.line(10, 16, 16, 20, ACC1);
            c.line(16, 20, 24, 8, ACC1);
            c.ellipse(84, 12, 6, 6, -1, ACC2);
            break;
        case 4:
            c.box(2, 4, 26, 16, WHITE, K);
            c.text(4, 6, "X2", ACCENT);
            break;
        case 5:
            c.box(66, 2, 94, 14, WHITE, K);
            c.text(68, 5, "100X", ACCENT);
            break;
    }
    return c;
}

// Colours: K, skin dark, skin, skin light, hair, hair light, clothes, clothes
// dark, accent, background, background 2, white, accessory 1..3, lip.
// The secretary wears only the colours that every scene she speaks over
// holds at the same numbers (see the home's palette): black hair, a navy
// suit, a red scarf, a grey office wall.
Person secretary() {
    Person p{{0x211, 0xb96, 0xfca, 0xfca, 0x211, 0x999, 0x36a, 0x211, 0xc43, 0x999, 0xfff, 0xfff, 0x999, 0x211, 0x999,
              0xc43}};
    p.hair = Hair::Bun;
    // BG2 equals WHITE in her colours, so the window and the shelf come out white against the grey
    // wall.
    p.back = Back::Office;
    p.collar = Collar::Suit;
    // The rims use ACC2, which is the same dark tone as the outlines here.
    p.glasses = true;
    p.faceWidth = 20;
    p.mouth = 0;
    return p;
}
Person trainer() {
    Person p{{0x211, 0x964, 0xc97, 0xdb8, 0x777, 0xaaa, 0x574, 0x353, 0xdb5, 0x9bd, 0xbde, 0xfff, 0x358, 0xeed, 0xcb6,
              0xb65}};
    p.hair = Hair::Short;
    p.hat = Hat::Cap;
    p.back = Back::Sky;
    p.collar = Collar::Jacket;
    p.wrinkles = true;
    // The watch case shares ACC2 with the cap's peak, so changing that colour alters both.
    p.stopwatch = true;
    p.eyes = 1;
    p.mouth = 1;
    p.brows = 1;
    // The moustache and the brows take the hair colour, grey in this case.
    p.moustache = true;
    p.faceWidth = 23;
    return p;
}
Person stableLad() {
    Person p{{0x211, 0xc86, 0xfb9, 0xfdc, 0x432, 0x765, 0x37b, 0x259, 0x38c, 0xa86, 0xcb9, 0xfff, 0x853, 0xa96, 0x6a4,
              0xd66}};
    p.hair = Hair::Wild;
    p.back = Back::Stripes;
    // The band across the towel's end is in ACCENT, a blue close to that of the clothes.
    p.collar = Collar::Towel;
    p.eyes = 2;
    p.mouth = 2;
    p.faceWidth = 21;
    return p;
}
Person ranchManager() {
    Person p{{0x211, 0x843, 0xb75, 0xc96, 0x555, 0x888, 0xa53, 0x732, 0xec6, 0x7be, 0xcef, 0xfff, 0xdc6, 0xa33, 0x9a7,
              0xb54}};
    p.hair = Hair::Short;
    p.hat = Hat::Straw;
    p.back = Back::Sky;
    p.collar = Collar::Shirt;
    p.eyes = 3;
    p.mouth = 2;
    p.wrinkles = true;
    p.faceWidth = 24;
    // Replaces the value from the list above. It colours both the ground under the sky and the
    // specks on the hat's brim.
    p.colours[ACC3] = 0x6a4;
    p.colours[ACC1] = 0xfdb;  // the straw of the hat, in the ranch's light yellow
    return p;
}
Person otherOwner() {
    Person p{{0x211, 0xd97, 0xfca, 0xfed, 0x333, 0x777, 0x512, 0x301, 0xeb3, 0x934, 0xb56, 0xfff, 0x888, 0x653, 0xf80,
              0xc66}};
    p.hair = Hair::Neat;
    p.back = Back::Curtain;
    p.collar = Collar::Suit;
    // The cigar is in ACC2 and its glowing tip in ACC3. The curtain background uses neither, so
    // both are free for it.
    p.cigar = true;
    p.eyes = 1;
    p.mouth = 0;
    p.faceWidth = 25;
    p.moustache = true;
    p.brows = 1;
    return p;
}
Person exclusiveJockey() {
    Person p{{0x211, 0xd97, 0xfcb, 0xfed, 0x321, 0x654, 0xd22, 0x911, 0xfff, 0x5ad, 0xbde, 0xfff, 0xd22, 0xfff, 0x444,
              0xd66}};
    p.hair = Hair::None;
    // The helmet and its stripe have the same red and white as the silks: ACC1 equals CLOTH and
    // ACC2 equals ACCENT.
    p.hat = Hat::Helmet;
    p.back = Back::Sky;
    p.collar = Collar::Silks;
    p.eyes = 2;
    p.mouth = 0;
    p.faceWidth = 20;
    // Turns the ground under the sky green. The frame of the goggles is in ACC3 too and changes
    // with it.
    p.colours[ACC3] = 0x4a3;
    return p;
}

// The six tipsters: numerologist, horse face-reader, fortune-teller with
// charts, doubling-system gambler, long-shot lover, inside-information man.
Person tipster(int t) {
    // Each case first assigns a whole Person, which resets all the features to their defaults, so
    // the features have to be set after that assignment.
    Person p;
    switch (t) {
        case 0:
            p = Person{{0x211, 0xc97, 0xfcb, 0xfed, 0x444, 0x888, 0x347, 0x125, 0xfd4, 0x225, 0x447, 0xfff, 0xeee,
                        0x222, 0x666, 0xc66}};
            p.prop = 1;
            p.hair = Hair::Bald;
            p.back = Back::Stars;
            p.collar = Collar::Shirt;
            p.glasses = true;
            p.eyes = 2;
            p.mouth = 1;
            p.brows = 2;
            break;
        case 1:
            p = Person{{0x211, 0xa75, 0xda8, 0xec9, 0x222, 0x555, 0x763, 0x542, 0xca5, 0x9b6, 0xbd8, 0xfff, 0x765,
                        0x963, 0x6a4, 0xb65}};
            p.prop = 2;
            p.hair = Hair::Short;
            p.hat = Hat::Bandana;
            p.back = Back::Stripes;
            p.collar = Collar::Jacket;
            p.eyes = 1;
            p.mouth = 0;
            p.beard = true;
            // Recolours the bandana, which is the one thing this person has in ACC1.
            p.colours[ACC1] = 0x359;
            break;
        case 2:
            // A crimson robe and a green turban against the night sky.
            p = Person{{0x211, 0xc97, 0xfcb, 0xfed, 0x222, 0x555, 0xc22, 0x743, 0xfd4, 0x306, 0x529, 0xfff, 0x395,
                        0xfd4, 0x4cd, 0xc36}};
            p.prop = 3;
            // The turban, painted later, hides the top of the hair and leaves the long strands at
            // the sides.
            p.hair = Hair::Long;
            p.hat = Hat::Turban;
            p.back = Back::Stars;
            p.collar = Collar::Robe;
            p.eyes = 1;
            p.mouth = 0;
            p.earring = true;
            break;
        case 3:
            p = Person{{0x211, 0xc86, 0xeb9, 0xfdc, 0x111, 0x444, 0x333, 0x111, 0xd22, 0x474, 0x696, 0xfff, 0x888,
                        0xfd4, 0x666, 0xc55}};
            p.prop = 4;
            p.hair = Hair::Parted;
            p.back = Back::Dots;
            p.collar = Collar::Suit;
            p.eyes = 2;
            p.mouth = 2;
            p.brows = 2;
            p.sunglasses = false;
            // The scar lies at the outer side of the right-hand eye and is painted over it in the
            // dark skin tone.
            p.scar = true;
            break;
        case 4:
            p = Person{{0x211, 0xc86, 0xfb9, 0xfdc, 0x321, 0x654, 0xe83, 0xb52, 0x38c, 0xfe8, 0xfc6, 0xfff, 0xe83,
                        0xfff, 0x6a4, 0xd55}};
            p.prop = 5;
            p.hair = Hair::Pompadour;
            p.back = Back::Dots;
            p.collar = Collar::Tee;
            p.eyes = 3;
            p.mouth = 2;
            p.faceWidth = 23;
            break;
        // Takes t = 5 and any other number. No prop is set, so the corners stay empty.
        default:
            p = Person{{0x211, 0xc86, 0xfb9, 0xfdc, 0x222, 0x555, 0x443, 0x221, 0x778, 0x334, 0x556, 0xfff, 0x443,
                        0x333, 0x666, 0xa55}};
            p.hair = Hair::Neat;
            // The hood's ACC1 equals CLOTH, so hood and clothes look like one garment.
            p.hat = Hat::Hood;
            p.back = Back::Plain;
            p.collar = Collar::Suit;
            // These cover the round eyes that the defaults would otherwise show.
            p.sunglasses = true;
            p.mouth = 1;
            p.faceWidth = 21;
            break;
    }
    return p;
}

// Fifteen jockeys of the booking table: varied faces, helmets in their own colours.
Person jockey(int j) {
    // Each row holds dark, middle and light skin and then the lip colour, which goes into the last
    // of the sixteen places.
    static const int skins[5][4] = {{0xd97, 0xfcb, 0xfed, 0xd66},
                                    {0xc86, 0xeb9, 0xfdc, 0xc55},
                                    {0xa75, 0xda8, 0xec9, 0xb65},
                                    {0xb86, 0xdb9, 0xecb, 0xa55},
                                    {0x964, 0xc97, 0xdb8, 0xb65}};
    // Picked with (j * 3) % 5, which reaches all five colours. Skin repeats every five jockeys
    // too, so each skin tone keeps one hair colour.
    static const int hairs[5] = {0x222, 0x432, 0x111, 0x654, 0x555};
    // The main colour and the stripe, used for both helmet and silks. There is one row per jockey
    // and no wrapping, so j must stay within 0..14.
    static const int helmets[15][2] = {{0x23a, 0xfd3}, {0xd22, 0xfff}, {0x3a3, 0xfff}, {0xfd3, 0x222}, {0x84c, 0xfd3},
                                       {0xf82, 0x23a}, {0xfff, 0xd22}, {0x222, 0xf82}, {0x5ad, 0xfff}, {0xf9b, 0x84c},
                                       {0x742, 0xfd3}, {0xd22, 0x23a}, {0x3a3, 0xfd3}, {0x23a, 0xfff}, {0xfd3, 0xd22}};
    static const int backs[3][2] = {{0x5ad, 0xbde}, {0x9b6, 0xce9}, {0xcbb, 0xeed}};
    const int* s = skins[j % 5];
    // For j = 7 this takes skin row 2, hair 0x432, the helmet pair 0x222 and 0xf82, and background
    // row 1.
    Person p{{0x211, s[0], s[1], s[2], hairs[(j * 3) % 5], 0x777, helmets[j][0], 0x111, helmets[j][1], backs[j % 3][0],
              backs[j % 3][1], 0xfff, helmets[j][0], helmets[j][1], 0x444, s[3]}};
    p.hat = Hat::Helmet;
    p.hair = Hair::None;
    // Odd numbers stand before the sky and even ones before a plain background.
    p.back = j % 2 ? Back::Sky : Back::Plain;
    // Before the sky ACC3 is also the ground, so these jockeys get green there and on the goggles'
    // frame, while the others keep 0x444.
    if (p.back == Back::Sky) p.colours[ACC3] = 0x4a3;
    p.collar = Collar::Silks;
    // The features cycle with different steps and lengths so that neighbours differ. For j = 7 the
    // eyes are 3, the mouth 49 % 4 = 1, the half width 19 + 35 % 6 = 24 and the brows 14 % 3 = 2,
    // all within the ranges portrait() knows.
    p.eyes = j % 4;
    p.mouth = (j * 7) % 4;
    p.faceWidth = 19 + (j * 5) % 6;
    p.brows = (j * 2) % 3;
    p.moustache = j == 3 || j == 11;
    p.wrinkles = j == 6 || j == 13;
    p.scar = j == 9;
    return p;
}

// The covering: a stallion brought to a mare in the covering barn.
Canvas covering() {
    // This picture has its own sixteen colours and doesn't use the portrait colour names; the
    // numbers below index this list.
    Canvas c(PW, PH,
             palette({0x211, 0x532, 0x854, 0xb86, 0xdb8, 0xeda, 0x643, 0xa63, 0x999, 0xfff, 0xd56, 0x4a3, 0x7c5, 0xfd4,
                      0xf9b, 0x36a}),
             4);
    c.rect(0, 0, PW - 1, 70, 2);
    for (int x = 0; x < PW; x += 8) c.vline(x, 0, 70, 1);
    c.rect(0, 71, PW - 1, PH - 1, 4);
    // Mixes colour 3 into about a quarter of the floor to break up the flat area.
    c.dither(0, 71, PW - 1, PH - 1, 4, 3, 4);
    c.hline(0, PW - 1, 70, 0);
    // Gives the colour number in this picture for each race colour. No entry is negative, so
    // horse() skips only the empty pixels.
    const std::array<int, 16> map = {0, 15, 10, 14, 11, 12, 7, 8, 8, 15, 13, 15, 1, 9, 13, 9};
    // Two heads nose to nose: the mare (left) and the stallion (right).
    auto head = [&](int x, int y, int variant, bool mirror) {
        // The horse is first drawn at its own size on a scratch canvas where 16 marks empty
        // pixels, so that just the front part can be copied from it.
        Canvas h(48, 32, c.pal, 16);
        horse(h, 0, 0, 3, variant, 1, map, mirror);
        for (int yy = 0; yy < 30; ++yy)
            for (int xx = 0; xx < 24; ++xx) {
                int v = h.get(mirror ? 47 - xx : xx, yy);
                if (v == 16) continue;
                // Copies the front 24 columns and 30 rows at double size. The mirrored horse has
                // its front on the right, so source column 47 lands at offset 46 and column 24 at
                // offset 0, which keeps the columns in order.
                int dx = mirror ? 47 - xx * 2 - 1 : xx * 2;
                c.rect(x + dx, y + yy * 2, x + dx + 1, y + yy * 2 + 1, v);
            }
    };
    // Each head is 48 wide: this one spans columns -4 to 43 and the other 54 to 101. The outer
    // ends fall off the picture and ten columns stay free between the noses.
    head(-4, 34, 1, true);
    head(54, 34, 0, false);
    // A heart between them.
    c.ellipse(44, 30, 4, 4, 10);
    c.ellipse(52, 30, 4, 4, 10);
    // The two discs and this triangle share one colour and have no edge, so their overlaps don't
    // show and they read as one heart.
    c.poly({{40, 31}, {56, 31}, {48, 40}}, 10);
    c.box(2, 2, 30, 14, 9, 0);
    c.text(4, 5, "STUD", 0);
    return c;
}

}  // namespace

// Appends 28 pictures to out: seven single ones, six tipsters and fifteen jockeys. The names
// become the PNG file names. Each picture is finished in its own colours first and then matched to
// the nearest ones of its scene, so two similar colours of a person can end up the same.
void paintPortraits(Outputs& out) {
    // Each person is painted in the colours of the scene they speak over:
    // the secretary at home (the other scenes hold her colours too), the
    // ranch's people at the ranch, the other owner in the lounge, the
    // tipsters in the off-track hall, the people of the stable in the stable.
    const Palette& stable = stablePalette();
    out.push_back({"hisho", inPalette(portrait(secretary()), homePalette())});
    out.push_back({"chokyosi", inPalette(portrait(trainer()), stable)});
    out.push_back({"kyumuin", inPalette(portrait(stableLad()), stable)});
    out.push_back({"bokjocho", inPalette(portrait(ranchManager()), ranchPalette())});
    out.push_back({"tanetuke", inPalette(covering(), ranchPalette())});
    out.push_back({"tabanus2", inPalette(portrait(otherOwner()), loungePalette())});
    out.push_back({"SENZOKU", inPalette(portrait(exclusiveJockey()), stable)});
    // t counts from 0 but the names from 1, giving yoso1 to yoso6.
    for (int t = 0; t < 6; ++t)
        out.push_back({"yoso" + std::to_string(t + 1), inPalette(portrait(tipster(t)), hallPalette())});
    // The limit must match the number of helmet rows in jockey().
    for (int j = 0; j < 15; ++j) {
        // Numbers below 10 get a leading zero, so the names run from kishu01 through kishu09 and
        // kishu10 to kishu15.
        std::string name = "kishu" + std::string(j + 1 < 10 ? "0" : "") + std::to_string(j + 1);
        out.push_back({name, inPalette(portrait(jockey(j)), stable)});
    }
}

}  // namespace paint
