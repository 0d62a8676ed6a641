/*
 * Draws on a picture that holds one palette index per pixel, and converts such pictures from one
 * palette to another. Rectangles and dithers write straight into the pixels after clipping, while
 * ellipses and polygons first become a mask, which paint then fills and outlines. Shades between
 * two palette colours come from comparing a pattern value of the pixel's position with a level.
 * Where a shape takes a fill and an edge, a negative number leaves that part out.
 */
#include "content/pictures/paint/canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace paint {

// Colours after the sixteenth are ignored, and entries not given keep the zero value of the empty
// palette.
Palette palette(std::initializer_list<int> colours) {
    Palette p{};
    int i = 0;
    for (int c : colours)
        if (i < 16) p[size_t(i++)] = rgb(c);
    return p;
}

// Both corners belong to the rectangle and may come in either order. Clipping happens in the loop
// bounds, so a rectangle from x -5 to 3 fills columns 0 to 3.
void Canvas::rect(int x0, int y0, int x1, int y1, int c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) px[size_t(y) * w + x] = uint8_t(c);
}

void Canvas::frame(int x0, int y0, int x1, int y1, int c) {
    hline(x0, x1, y0, c);
    hline(x0, x1, y1, c);
    vline(x0, y0, y1, c);
    vline(x1, y0, y1, c);
}

// The edge lies on the outermost pixels of the box, so it must follow the fill, which would
// otherwise cover it.
void Canvas::box(int x0, int y0, int x1, int y1, int fill, int edge) {
    if (fill >= 0) rect(x0, y0, x1, y1, fill);
    if (edge >= 0) frame(x0, y0, x1, y1, edge);
}

// Bresenham's method for all directions, both ends included; equal ends give one dot. From (0, 0)
// to (3, 1) it sets (0, 0), (1, 0), (2, 1), (3, 1). Thick lines stamp a square at every step; an
// even thickness leans right and down, 4 covering offsets -1 to 2.
void Canvas::line(int x0, int y0, int x1, int y1, int c, int thickness) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (thickness <= 1) set(x0, y0, c);
        else rect(x0 - (thickness - 1) / 2, y0 - (thickness - 1) / 2, x0 + thickness / 2, y0 + thickness / 2, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests need the error from before this step, hence the copy; a diagonal step passes
        // both.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The pattern depends on the picture's coordinates, not on the corner, so adjoining areas join
// without a seam. Unlike rect, swapped corners draw nothing.
void Canvas::dither(int x0, int y0, int x1, int y1, int a, int b, int level) {
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x)
            px[size_t(y) * w + x] = uint8_t(bayer(x, y) < level ? b : a);
}

// Needs at least one colour; n colours make n - 1 bands of equal height.
void Canvas::gradient(int x0, int y0, int x1, int y1, const std::vector<int>& colours) {
    if (colours.size() == 1) {
        rect(x0, y0, x1, y1, colours[0]);
        return;
    }
    const int bands = int(colours.size()) - 1;
    const int height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y) {
        // Position along the bands in 1/16 steps; the middle of a band is solid.
        int t = (y - y0) * bands * 16 / std::max(1, height);
        int band = std::min(bands - 1, t / 16), f = t % 16;
        // The first half of a band is solid, then the next colour grows in odd steps. With two
        // colours over 16 rows, rows 0 to 7 have level 0, row 8 has 1 and row 15 has 15.
        int level = f < 8 ? 0 : (f - 8) * 2 + 1;
        dither(x0, y, x1, y, colours[size_t(band)], colours[size_t(band) + 1], level);
    }
}

Mask Canvas::ellipseMask(int cx, int cy, int rx, int ry) const {
    Mask m(w, h);
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            // The added half pixel avoids single-pixel tips: with both radii 3, the outermost
            // column is three pixels tall. It also keeps a radius of 0 from dividing by zero.
            double dx = (x - cx + 0.0) / (rx + 0.5), dy = (y - cy + 0.0) / (ry + 0.5);
            if (dx * dx + dy * dy <= 1.0) m.set(x, y);
        }
    return m;
}

// Scans each row through its middle and fills between pairs of crossings, so areas a polygon
// covers twice stay empty. Fewer than three points give an empty mask.
Mask Canvas::polyMask(const std::vector<Pt>& pts) const {
    Mask m(w, h);
    if (pts.size() < 3) return m;
    int ymin = pts[0].y, ymax = pts[0].y;
    for (const Pt& p : pts) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    for (int y = ymin; y <= ymax; ++y) {
        std::vector<double> xs;
        // Corners lie on whole rows, so a scan at the half never meets one and the crossings
        // always come in pairs. Level edges are never crossed, which rules out a division by zero.
        double sy = y + 0.5;
        for (size_t i = 0; i < pts.size(); ++i) {
            Pt a = pts[i], b = pts[(i + 1) % pts.size()];
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        // Crossings arrive in the order of the edges; only sorted do neighbours enclose the
        // inside. A concave shape can have four or more in a row.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x <= int(std::floor(xs[i + 1] - 0.5)); ++x) m.set(x, y);
    }
    // Edges themselves belong to the shape so thin parts never vanish.
    Canvas tmp(w, h, pal, 0);
    for (size_t i = 0; i < pts.size(); ++i) {
        Pt a = pts[i], b = pts[(i + 1) % pts.size()];
        tmp.line(a.x, a.y, b.x, b.y, 1);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (tmp.px[size_t(y) * w + x]) m.set(x, y);
    return m;
}

// A pixel is border when one of its four direct neighbours is outside the mask, so the outline
// lies within the shape and doesn't enlarge it. Parts up to two pixels thin are all border and
// show no fill. Without an edge colour the border is filled too.
void Canvas::paint(const Mask& m, int fill, int edge) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!m.at(x, y)) continue;
            bool border = !m.at(x - 1, y) || !m.at(x + 1, y) || !m.at(x, y - 1) || !m.at(x, y + 1);
            if (border && edge >= 0) set(x, y, edge);
            else if (fill >= 0) set(x, y, fill);
        }
}

// Overwrites everything inside the mask, whatever was drawn there before.
void Canvas::ditherIn(const Mask& m, int a, int b, int level) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.at(x, y)) px[size_t(y) * w + x] = uint8_t(bayer(x, y) < level ? b : a);
}

void Canvas::ellipse(int cx, int cy, int rx, int ry, int fill, int edge) {
    paint(ellipseMask(cx, cy, rx, ry), fill, edge);
}
void Canvas::poly(const std::vector<Pt>& pts, int fill, int edge) { paint(polyMask(pts), fill, edge); }

// Swapping two colours takes a spare third one, as after the first call both are the same.
void Canvas::recolour(int x0, int y0, int x1, int y1, int a, int b) {
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x)
            if (px[size_t(y) * w + x] == a) px[size_t(y) * w + x] = uint8_t(b);
}

void Canvas::flood(int x, int y, int c) {
    int from = get(x, y);
    // If the area already had the new colour, painted pixels would still match and the loop would
    // never end.
    if (from < 0 || from == c) return;
    std::vector<Pt> stack{{x, y}};
    while (!stack.empty()) {
        Pt p = stack.back();
        stack.pop_back();
        // A pixel can be pushed by several neighbours before its turn; this check drops the
        // repeats and stops at other colours.
        if (get(p.x, p.y) != from) continue;
        set(p.x, p.y, c);
        stack.push_back({p.x + 1, p.y});
        stack.push_back({p.x - 1, p.y});
        stack.push_back({p.x, p.y + 1});
        stack.push_back({p.x, p.y - 1});
    }
}

// A negative entry in darker keeps that colour. The pixel itself is the index into the 16 entries,
// so the area must not hold the marker value 16.
void Canvas::shade(int x0, int y0, int x1, int y1, const std::array<int, 16>& darker, int level) {
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x)
            if (bayer(x, y) < level) {
                uint8_t& p = px[size_t(y) * w + x];
                if (darker[p] >= 0) p = uint8_t(darker[p]);
            }
}

namespace {
struct Glyph {
    char c;
    // Row r, column k is character r * 5 + k, so every string needs 35 characters.
    const char* rows;
};  // 7 rows of 5
constexpr Glyph kFont[] = {
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "#####...#...#.....#.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
    {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...#####.#...##...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."}, {'E', "######....####.#....#....#....#####"},
    {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...#######...##...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'K', "#...##..#.###..#..#.#...##...##...#"},
    {'L', "#....#....#....#....#....#....#####"}, {'N', "#...###..##.#.##..###...##...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
    {'R', "####.#...##...#####.#.#..#..#.#...#"}, {'S', ".####.....#.....###.....#....#####."},
    {'T', "#####..#....#....#....#....#....#.."}, {'U', "#...##...##...##...##...##...#.###."},
    {'W', "#...##...##...##...##.#.###.###...#"}, {'Y', "#...#.#.#...#....#....#....#....#.."},
    {'V', "#...##...##...##...#.#.#..#.#...#.."}, {'D', "####.#...##...##...##...##...#####."},
    {'M', "#...###.###.#.##...##...##...##...#"}, {'F', "######....####.#....#....#....#...."},
    {'$', "..#...####.#...###...#.####...#...."}, {'!', "..#....#....#....#....#.........#.."},
    {'?', ".###.#...#...#...#....#.........#.."}, {'-', "...............###................."},
    {'+', ".......#....#..#####..#....#......."}, {'.', "..............................##..."},
    {'/', "....#...#...#...#...#...#...#......"}, {':', ".......##.......................##."},
    {'%', "##..###..#...#...#...#...#..###..##"}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
};
}  // namespace

void Canvas::text(int x, int y, const std::string& s, int c, int scale) {
    for (char raw : s) {
        // Lower case is drawn as capitals. The cast matters because toupper is undefined for
        // negative values other than EOF.
        char ch = char(std::toupper(static_cast<unsigned char>(raw)));
        for (const Glyph& g : kFont) {
            if (g.c != ch) continue;
            for (int r = 0; r < 7; ++r)
                for (int k = 0; k < 5; ++k) {
                    size_t i = size_t(r * 5 + k);
                    if (g.rows[i] == '#')
                        rect(x + k * scale, y + r * scale, x + k * scale + scale - 1, y + r * scale + scale - 1, c);
                }
        }
        // Five columns and a gap of one. A character without a glyph, such as a space, draws
        // nothing but still moves on.
        x += 6 * scale;
    }
}

// Copies indices, not colours, so both canvases must number their colours alike. A negative
// transparent copies everything.
void Canvas::blit(const Canvas& src, int x, int y, int transparent) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            int c = src.px[size_t(sy) * src.w + sx];
            if (c != transparent) set(x + sx, y + sy, c);
        }
}

Canvas Canvas::crop(int x, int y, int width, int height) const {
    Canvas out(width, height, pal, 0);
    for (int sy = 0; sy < height; ++sy)
        for (int sx = 0; sx < width; ++sx) out.set(sx, sy, std::max(0, get(x + sx, y + sy)));
    // Places where get gives a negative value have become colour 0.
    return out;
}

// Finds the nearest new colour once for each of the 16 old ones, then translates the pixels
// through that table. On a tie the lower index wins.
Canvas inPalette(const Canvas& c, const Palette& pal) {
    std::array<uint8_t, 16> nearest{};
    for (int i = 0; i < 16; ++i) {
        const Rgb4 a = c.pal[size_t(i)];
        int best = 0, bestDistance = 1 << 30;
        for (int j = 0; j < 16; ++j) {
            const Rgb4 b = pal[size_t(j)];
            const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
            // Green weighs most, blue least, as the eye sees them.
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        nearest[size_t(i)] = uint8_t(best);
    }
    Canvas out(c.w, c.h, pal);
    // Values from 16 up are no colours and pass unchanged, so a marker for untouched pixels
    // survives.
    for (size_t i = 0; i < c.px.size(); ++i) out.px[i] = c.px[i] < 16 ? nearest[c.px[i]] : c.px[i];
    return out;
}

}  // namespace paint
