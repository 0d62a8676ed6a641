/*
 * Draws people, trees, houses, horses and sign lettering onto a canvas that the caller passes in.
 * The built-up figures take their proportions from a few arguments and are painted back to front,
 * so each later shape hides the seams of earlier ones. Horses are instead copied pixel by pixel
 * from the race sheet through a colour map, and the riderless horse is made by editing such a copy
 * on a scratch canvas. Colours are numbers in the target canvas's palette, and nothing is kept
 * between calls.
 */
#include "content/pictures/paint/kit.h"

#include <algorithm>

namespace paint {

// For h = 42 the head radius is 6, the shoulders lie at y - 29, the hips at y - 18 and the half
// width is 7. The minimum of 3 keeps very small figures from collapsing.
void person(Canvas& c, int x, int y, int h, const Look& l, int paper) {
    const int head = std::max(3, h / 7);
    const int shoulders = y - h + head * 2 + 1;
    const int hips = y - h * 45 / 100;
    const int half = std::max(3, h / 6);
    // Legs.
    c.box(x - half + 1, hips, x - 1, y - 1, l.bottom, l.edge);
    c.box(x + 1, hips, x + half - 1, y - 1, l.bottom, l.edge);
    c.hline(x - half, x - 1, y, l.edge);
    c.hline(x + 1, x + half, y, l.edge);
    // Body and arms.
    c.poly({{x - half, shoulders}, {x + half, shoulders}, {x + half + 1, hips + 1}, {x - half - 1, hips + 1}}, l.top,
           l.edge);
    c.line(x - half - 1, shoulders + 2, x - half - 2, hips - 1, l.edge);
    c.line(x + half + 1, shoulders + 2, x + half + 2, hips - 1, l.edge);
    // Head.
    c.ellipse(x, y - h + head, head, head, l.skin, l.edge);
    c.ellipse(x, y - h + head - head / 2, head, head / 2 + 1, l.hair, l.edge);
    // The lower part of the hair ellipse overlaps the face, so this row is set back to skin.
    c.rect(x - head + 1, y - h + head, x + head - 1, y - h + head, l.skin);
    // Only figures of h = 28 or more have a head of radius 4, with room for eyes.
    if (head >= 4) {
        c.set(x - head / 2, y - h + head + 1, l.edge);
        c.set(x + head / 2, y - h + head + 1, l.edge);
    }
    // Drawn last so that the sheet lies over the body; a negative colour means no paper.
    if (paper >= 0) c.box(x - half + 1, shoulders + 3, x + half + 3, shoulders + 3 + h / 6, paper, l.edge);
}

void spectator(Canvas& c, int x, int y, const Look& l) {
    c.ellipse(x, y + 8, 6, 5, l.top, l.edge);
    c.ellipse(x, y, 4, 4, l.skin, l.edge);
    c.ellipse(x, y - 2, 4, 2, l.hair, -1);
}

void tree(Canvas& c, int x, int y, int r, int leaf, int light, int trunk, int edge) {
    c.box(x - r / 5, y - r, x + r / 5, y, trunk, edge);
    // With r = 15 the trunk's top is at y - 15 and the crown is centred at y - 25, so the crown
    // hides the trunk's upper end.
    c.ellipse(x, y - r - r * 2 / 3, r, r, leaf, edge);
    c.ellipse(x - r / 3, y - r - r, r / 3, r / 4, light, -1);
}

void house(Canvas& c, int x0, int y0, int x1, int y1, int roofHeight, int wall, int roof, int window, int edge) {
    c.box(x0, y0 + roofHeight, x1, y1, wall, edge);
    c.poly({{x0 - 4, y0 + roofHeight}, {x0 + 6, y0}, {x1 - 6, y0}, {x1 + 4, y0 + roofHeight}}, roof, edge);
    // Windows are 8 wide at a pitch of 16, and the test keeps wall to the right of the last one: a
    // house from 0 to 40 gets windows at 6 and 22.
    for (int wx = x0 + 6; wx + 8 < x1; wx += 16)
        for (int wy = y0 + roofHeight + 6; wy + 8 < y1 - 2; wy += 14) c.box(wx, wy, wx + 7, wy + 7, window, edge);
}

void horse(Canvas& c, int x, int y, int pose, int variant, int scale, const std::array<int, 16>& map, bool mirror) {
    Canvas h = raceHorse(pose, variant, false);
    for (int sy = 0; sy < h.h; ++sy)
        for (int sx = 0; sx < h.w; ++sx) {
            int v = h.get(mirror ? h.w - 1 - sx : sx, sy);
            // Testing for 16 first keeps the map index in range. A negative map entry also leaves
            // the target pixel as it was.
            if (v >= 16 || map[size_t(v)] < 0) continue;
            c.rect(x + sx * scale, y + sy * scale, x + sx * scale + scale - 1, y + sy * scale + scale - 1,
                   map[size_t(v)]);
        }
}

// Works on columns of the 48-wide sprite: a half-open range a..b mirrors to 48 - b..48 - a, so
// 18..33 becomes 15..30.
void bareHorse(Canvas& c, int x, int y, int variant, int scale, const std::array<int, 16>& map, int coat, bool mirror) {
    Canvas h(48 * scale, 32 * scale, c.pal, 16);
    horse(h, 0, 0, 3, variant, scale, map, mirror);
    // Clear the rider above the back, then the saddle cloth becomes coat.
    for (int yy = 0; yy < 13 * scale; ++yy)
        for (int xx = (mirror ? 48 - 33 : 18) * scale; xx < (mirror ? 48 - 18 : 33) * scale; ++xx) h.set(xx, yy, 16);
    // Only pixels already painted change, so the cloth's area gains no new pixels outside the
    // horse.
    for (int yy = 13 * scale; yy < 18 * scale; ++yy)
        for (int xx = (mirror ? 48 - 32 : 24) * scale; xx < (mirror ? 48 - 23 : 32) * scale; ++xx)
            if (h.get(xx, yy) != 16) h.set(xx, yy, coat);
    // The back line over the cleared part.
    for (int xx = (mirror ? 48 - 33 : 18) * scale; xx < (mirror ? 48 - 18 : 33) * scale; ++xx)
        for (int yy = 0; yy < 32 * scale; ++yy)
            if (h.get(xx, yy) != 16) {
                // Clearing the rider cut the outline open. The topmost remaining pixel of each
                // column takes the outline colour, then the break moves on to the next column.
                h.set(xx, yy, map[0]);
                break;
            }
    c.blit(h, x, y, 16);
}

void horseHead(Canvas& c, int x, int y, int coat, int mane, int blaze, int edge) {
    // Neck rising from the lower right, head bent down to the left.
    c.poly({{x + 40, y + 44}, {x + 24, y + 44}, {x + 18, y + 20}, {x + 24, y + 8}, {x + 36, y + 14}}, coat, edge);
    c.poly({{x + 24, y + 6}, {x + 8, y + 14}, {x + 0, y + 28}, {x + 4, y + 34}, {x + 12, y + 32}, {x + 28, y + 20}},
           coat, edge);
    c.poly({{x + 26, y + 8}, {x + 36, y + 14}, {x + 40, y + 30}, {x + 34, y + 16}}, mane, edge);  // mane
    c.poly({{x + 22, y + 6}, {x + 24, y + 0}, {x + 27, y + 7}}, coat, edge);                      // ears
    c.poly({{x + 18, y + 8}, {x + 19, y + 1}, {x + 22, y + 8}}, coat, edge);
    c.line(x + 16, y + 12, x + 4, y + 28, blaze, 2);  // blaze
    c.rect(x + 15, y + 15, x + 17, y + 16, edge);     // eye
    c.set(x + 4, y + 30, edge);
    c.set(x + 6, y + 31, edge);                   // nostril
    c.line(x + 4, y + 33, x + 10, y + 31, edge);  // mouth
}

namespace {
// The eight row strings join into one of 64 characters, read as rows[r * 8 + q], so a row of
// another length would shift all rows after it.
struct Kana {
    const char* utf8;
    const char* rows;
};  // 8 x 8
const Kana kKana[] = {
    {"ウ",
     "...##..."
     "########"
     "##....##"
     "##....##"
     "......##"
     ".....##."
     "...###.."
     ".###...."},
    {"イ",
     "......##"
     ".....##."
     "....###."
     "..##.##."
     "##...##."
     ".....##."
     ".....##."
     ".....##."},
    {"ン",
     ".##....."
     "..##..##"
     "......##"
     ".....##."
     "....##.."
     "...##..."
     ".###...."
     "##......"},
    {"ズ",
     "######.#"
     ".....##."
     "....##.#"
     "...##..."
     "..####.."
     ".##..##."
     "##....##"
     "........"},
    {"馬",
     "########"
     "#..#...."
     "######.."
     "#..#...."
     "######.."
     ".......#"
     "#.#.#.##"
     "......#."},
    {"券",
     "..#..#.."
     "########"
     "...##..."
     "########"
     ".##..##."
     "#.####.#"
     "..#..#.."
     ".#...##."},
};
}  // namespace

// Walks the word by bytes, since a sign takes several in UTF-8. A match skips its whole length; an
// unmatched byte, such as a space, just leaves a blank cell. Each cell is 9 * scale wide, 8 for
// the sign and 1 for the gap.
void kana(Canvas& c, int x, int y, const std::string& word, int colour, int scale) {
    for (size_t i = 0; i < word.size();) {
        bool found = false;
        for (const Kana& k : kKana) {
            std::string u = k.utf8;
            if (word.compare(i, u.size(), u) != 0) continue;
            for (int r = 0; r < 8; ++r)
                for (int q = 0; q < 8; ++q)
                    if (k.rows[r * 8 + q] == '#')
                        c.rect(x + q * scale, y + r * scale, x + q * scale + scale - 1, y + r * scale + scale - 1,
                               colour);
            i += u.size();
            found = true;
            break;
        }
        if (!found) ++i;
        x += 9 * scale;
    }
}

}  // namespace paint
