/*
 * Loads a list of XG4 files, decodes them and composes one RGB picture that goes out as a PNG.
 * writeContactSheet works in passes: it first decodes every file into memory, then fixes a
 * position for each picture, and only then allocates the sheet, because its size follows from the
 * positions. The last pass copies the pixels through each picture's own palette and has drawLabel
 * write the caption from the built-in font. Entries and places are parallel lists, matched by
 * index.
 */
#include "tools/xg4/encoder/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/xg4/xg4_encoder.h"

namespace xg4enc {

namespace {

// 5 x 7 capitals, digits and a few signs for the labels; one string of
// seven rows of five cells per glyph.
struct Glyph {
    char c;
    // Cell (row r, column k) is character r * 5 + k, where '#' is ink.
    const char* rows;
};
constexpr Glyph kFont[] = {
    {'A', " ### #   ##   #######   ##   ##   #"},
    {'B', "#### #   ##### #   ##   ##   ##### "},
    {'C', " ### #   ##    #    #    #   # ### "},
    {'D', "#### #   ##   ##   ##   ##   ##### "},
    {'E', "######    #### #    #    #    #####"},
    {'F', "######    #### #    #    #    #    "},
    {'G', " ### #   ##    # ####   ##   # ####"},
    {'H', "#   ##   #######   ##   ##   ##   #"},
    {'I', " ###   #    #    #    #    #   ### "},
    {'J', "  ###   #    #    # #  # #  #  ##  "},
    {'K', "#   ##  # ###  #  # #   ##   ##   #"},
    {'L', "#    #    #    #    #    #    #####"},
    {'M', "#   ### ### # ##   ##   ##   ##   #"},
    {'N', "#   ###  ## # ##  ###   ##   ##   #"},
    {'O', " ### #   ##   ##   ##   ##   # ### "},
    {'P', "#### #   ##   ##### #    #    #    "},
    {'Q', " ### #   ##   ##   ## # ##  #  ## #"},
    {'R', "#### #   ##   ##### # #  #  # #   #"},
    {'S', " ####    #     ###     #    #####  "},
    {'T', "#####  #    #    #    #    #    #  "},
    {'U', "#   ##   ##   ##   ##   ##   # ### "},
    {'V', "#   ##   ##   ##   # # #  # #   #  "},
    {'W', "#   ##   ##   ##   ## # ### ###   #"},
    {'X', "#   # # #   #   # # #   ##   ##   #"},
    {'Y', "#   # # #   #    #    #    #    #  "},
    {'Z', "#####    #   #   #   #   #    #####"},
    {'0',
     " ### #  ### # ### #  #   # ### "
     "    "},
    {'1', "  #   ##    #    #    #    #   ### "},
    {'2', " ### #   #    #   #   #   #   #####"},
    {'3', "#####   #   #     #     ##   # ### "},
    {'4', "   #   ##  # # #  # #####   #    # "},
    {'5', "######    ####     #    ##   # ### "},
    {'6', "  ##  #   #    #### #   ##   # ### "},
    {'7', "#####    #   #   #   #    #    #   "},
    {'8', " ### #   ##   # ### #   ##   # ### "},
    {'9', " ### #   ##   # ####    #   #  ##  "},
    {'.', "                         ##   ##   "},
    {'_', "                              #####"},
    {'-',
     "               ###               "
     "  "},
};

// Draws with (x, y) as the top left corner of the first character. Letters are raised to capitals
// because the font has no small ones. A character without a glyph draws nothing but still takes
// its 6 pixels, which is how the space in a caption works.
void drawLabel(RgbImage& sheet, int x, int y, const std::string& text, const uint8_t colour[3]) {
    for (char raw : text) {
        char c = char(std::toupper(static_cast<unsigned char>(raw)));
        const Glyph* g = nullptr;
        for (const Glyph& candidate : kFont)
            if (candidate.c == c) g = &candidate;
        if (g) {
            for (int r = 0; r < 7; ++r)
                for (int k = 0; k < 5; ++k) {
                    size_t cell = size_t(r * 5 + k);
                    // The length test comes first so that a row string shorter than 35 cells
                    // counts as blank at its end and is not read past.
                    if (cell >= std::char_traits<char>::length(g->rows) || g->rows[cell] != '#') continue;
                    int px = x + k, py = y + r;
                    // Captions are clipped to the sheet, pixel by pixel.
                    if (px < 0 || py < 0 || px >= sheet.width || py >= sheet.height) continue;
                    std::copy(colour, colour + 3, &sheet.rgb[(size_t(py) * sheet.width + px) * 3]);
                }
        }
        // Five cells of glyph and one of spacing; the layout in writeContactSheet uses the same 6
        // per character for its box widths.
        x += 6;
    }
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int writeContactSheet(const std::string& outPath, const std::vector<std::string>& xg4Paths, int maxWidth,
                      std::string& error) {
    struct Entry {
        std::string name;
        IndexedImage image;
        bool ok;
    };
    std::vector<Entry> entries;
    for (const std::string& path : xg4Paths) {
        Entry e{baseName(path), {}, false};
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        // The iterators read the stream buffer directly and leave the stream state alone, so a
        // file that opened is still good() here. One that did not open has its fail bit set and is
        // never decoded.
        e.ok = in.good() || in.eof() ? decode(bytes.data(), bytes.size(), e.image, why) == 0 : false;
        if (!e.ok) {
            // decode may have filled part of the image before it failed, so it is replaced by an
            // empty one that has only the size of the red box.
            e.image = IndexedImage{};
            e.image.width = 96;
            e.image.height = 32;
        }
        // The caption also gives the file's size in bytes, so it must be complete before the
        // layout measures it.
        e.name += " " + std::to_string(bytes.size());
        entries.push_back(std::move(e));
    }
    if (entries.empty()) {
        error = "no pictures for the contact sheet";
        return -1;
    }
    // Shelf layout.
    const int gap = 8, label = 10;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, shelf = 0, width = 0;
    for (const Entry& e : entries) {
        int boxWidth = std::max(e.image.width, int(e.name.size()) * 6);
        // The test x > gap keeps the first box of a shelf in place even when it alone is wider
        // than maxWidth. With maxWidth 1300 and pictures 320 wide, x goes 8, 336, 664, 992; the
        // fourth would need 992 + 320 + 8 = 1320, so it starts a new shelf.
        if (x > gap && x + boxWidth + gap > maxWidth) {
            x = gap;
            y += shelf + label + gap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += boxWidth + gap;
        // x already includes the gap after the box, so the sheet gets its right margin from this.
        width = std::max(width, x);
        shelf = std::max(shelf, e.image.height);
    }
    RgbImage sheet;
    sheet.width = width;
    sheet.height = y + shelf + label + gap;
    sheet.rgb.assign(size_t(sheet.width) * sheet.height * 3, 0x30);
    const uint8_t white[3] = {0xEE, 0xEE, 0xEE}, red[3] = {0xFF, 0x40, 0x40};
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const Place p = places[i];
        for (int py = 0; py < e.image.height; ++py)
            for (int px = 0; px < e.image.width; ++px) {
                // No clipping is needed: width and height were taken from these same places and
                // picture sizes.
                uint8_t* d = &sheet.rgb[(size_t(p.y + py) * sheet.width + p.x + px) * 3];
                if (!e.ok) {
                    std::copy(red, red + 3, d);
                    continue;
                }
                const Rgb4& c = e.image.palette[e.image.at(px, py)];
                d[0] = fromLevel(c.r);
                d[1] = fromLevel(c.g);
                d[2] = fromLevel(c.b);
            }
        // The caption starts 2 rows below the picture and is 7 high, which fits the 10 rows kept
        // for it.
        drawLabel(sheet, p.x, p.y + e.image.height + 2, e.name, e.ok ? white : red);
    }
    return writeRgbPng(outPath, sheet, error);
}

int contactSheetCommand(const std::vector<std::string>& args, std::string& error) {
    if (args.size() < 2) {
        error = "usage: sheet OUT.png FILE.XG4...";
        return -1;
    }
    return writeContactSheet(args[0], std::vector<std::string>(args.begin() + 1, args.end()), 1300, error);
}

}  // namespace xg4enc
