// Pieces the scenes share: people, trees, houses, horses from the race
// sheet, blocky katakana for signs.
#pragma once
#include <array>
#include <string>

#include "content/pictures/paint/canvas.h"

namespace paint {

struct Look {
    int skin, hair, top, bottom, edge;
};

// A standing person seen from the front, feet at (x, y), about h tall.
void person(Canvas& c, int x, int y, int h, const Look& l, int paper = -1);
// A seated or crowd head-and-shoulders blob, for audiences.
void spectator(Canvas& c, int x, int y, const Look& l);
void tree(Canvas& c, int x, int y, int r, int leaf, int light, int trunk, int edge);
void house(Canvas& c, int x0, int y0, int x1, int y1, int roofHeight, int wall, int roof, int window, int edge);
// Blits a race horse scaled by an integer, with the race colours mapped to
// this picture's colours (map[16] is ignored: empty pixels stay).
void horse(Canvas& c, int x, int y, int pose, int variant, int scale, const std::array<int, 16>& map,
           bool mirror = false);
// The same horse without a rider or saddle (a horse at the sale, in the
// pasture); coat is this picture's colour for the saddle's place.
void bareHorse(Canvas& c, int x, int y, int variant, int scale, const std::array<int, 16>& map, int coat,
               bool mirror = false);
// A horse's head and neck looking out to the left, about 40 x 44, its
// top-left at (x, y).
void horseHead(Canvas& c, int x, int y, int coat, int mane, int blaze, int edge);
// Katakana sign text from the set of the game's signs, cell size s.
void kana(Canvas& c, int x, int y, const std::string& word, int colour, int scale);

}  // namespace paint
