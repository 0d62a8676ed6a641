/*
 * Turns PNG pictures into XG4 streams and back into pixels. encodeFile runs the whole path:
 * readPng gives either an indexed picture, used as it is, or RGB, which quantise reduces to 16
 * colours; encode then splits the pixels into four bit planes and packs them, and decode proves
 * the result before anything is written. The stream holds, row by row and plane by plane, literal
 * bytes and copies from earlier bytes of the same plane. encode and decode must agree on the
 * header layout, the copy distances and the rule for continued copies. Functions return 0, or -1
 * with a message in error.
 */
#include "tools/xg4/xg4_encoder.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace xg4enc {

namespace {

// Counts for the latest call of encode, which clears them at its start; lastEncodeStats hands them
// out.
EncodeStats gStats;

// ---------------------------------------------------------------- PNG files

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng requires that an error handler does not return. This one stores the message in the string
// given as error pointer when the struct was created, then jumps back to the setjmp of the
// function that called libpng.
void pngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}
// Warnings are dropped, so a PNG with harmless oddities loads silently.
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

// Fills out.image for a palette PNG, keeping its colour numbers, and out.rgb for any other kind.
// out is first touched once the whole file has been read, so a failure before that leaves the
// caller's value alone.
int readPng(const std::string& path, PngPicture& out, std::string& error) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open " + path;
        return -1;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, 8, f.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = path + " is not a PNG file";
        return -1;
    }
    std::string pngMessage;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngMessage, pngError, pngWarning);
    if (!png) {
        error = "out of memory reading " + path;
        return -1;
    }
    png_infop info = png_create_info_struct(png);
    // What changes after setjmp lives on the heap, so a longjmp out of libpng
    // leaves nothing of this frame in an undefined state.
    struct Buffers {
        std::vector<uint8_t> data;
        std::vector<png_bytep> rows;
    };
    const std::unique_ptr<Buffers> buffers = std::make_unique<Buffers>();
    std::vector<uint8_t>& data = buffers->data;
    std::vector<png_bytep>& rows = buffers->rows;
    // Passed twice when libpng fails: setjmp gives 0 at first and lets the reading go on, then
    // nonzero after pngError jumps here. Without an info struct the setjmp is not reached, and the
    // same cleanup runs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        error = path + ": " + (pngMessage.empty() ? std::string("damaged PNG") : pngMessage);
        return -1;
    }
    png_init_io(png, f.get());
    // The 8 signature bytes were already taken from the file above; libpng must be told or it
    // would look for them again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colourType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // Checked before the pixel buffer is allocated. The largest accepted RGB picture takes 4096 x
    // 4096 x 3 bytes, about 50 million.
    if (width == 0 || height == 0 || width > 4096 || height > 4096) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": picture size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return -1;
    }
    const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        // Spreads 1, 2 and 4-bit pixels to one byte each without turning them into colours, so the
        // numbers chosen in the PNG survive.
        if (depth < 8) png_set_packing(png);
    } else {
        // The steps from here bring every other kind to 8-bit RGB: 16-bit samples lose their low
        // byte, and grey becomes three equal components.
        if (depth == 16) png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (depth < 8 && colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
        // Transparency is first made a real alpha channel and then stripped, so transparent pixels
        // simply keep their stored colour.
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        png_set_strip_alpha(png);
    }
    // Must follow the transformations, since the row size asked for next is that of the converted
    // rows.
    png_read_update_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    // One byte a pixel for indexed, three for RGB: a picture 320 wide must give rows of 320 or 960
    // bytes. The code after this depends on that layout.
    size_t expected = indexed ? width : size_t(width) * 3;
    if (rowBytes != expected) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": unsupported PNG pixel layout";
        return -1;
    }
    data.assign(rowBytes * height, 0);
    rows.resize(height);
    // libpng writes straight into data through these pointers, so data must not be resized until
    // the reading is over.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = data.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);

    out = PngPicture{};
    if (indexed) {
        png_colorp entries = nullptr;
        int count = 0;
        // count stays 0 if there is no palette, and the loop below then refuses the first pixel.
        png_get_PLTE(png, info, &entries, &count);
        IndexedImage& image = out.image;
        image.width = int(width);
        image.height = int(height);
        image.pixels = std::move(data);
        for (uint8_t v : image.pixels) {
            // Only colours in use matter: a PNG with 256 palette entries passes if its pixels stay
            // within 0 to 15. The test against count catches pixels that point past a shorter
            // palette.
            if (v >= 16 || v >= count) {
                png_destroy_read_struct(&png, &info, nullptr);
                error = path + ": indexed PNG uses colour " + std::to_string(v) +
                        "; an XG4 picture has colours 0 to 15 only";
                return -1;
            }
        }
        // Entries the PNG does not have keep the value a new IndexedImage gives them.
        for (int i = 0; i < 16 && i < count; ++i)
            image.palette[i] = {toLevel(entries[i].red), toLevel(entries[i].green), toLevel(entries[i].blue)};
        out.indexed = true;
    } else {
        out.rgb.width = int(width);
        out.rgb.height = int(height);
        out.rgb.rgb = std::move(data);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

namespace {

// Writes rows of pixels as an 8-bit PNG: indexed with a palette of 16, or RGB.
int writePngRows(const std::string& path, int width, int height, const png_color* palette, const uint8_t* pixels,
                 size_t rowBytes, std::string& error) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot create " + path;
        return -1;
    }
    // Declared before the setjmp, like f and rows, so that it is still there to be read after a
    // jump.
    std::string pngMessage;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngMessage, pngError, pngWarning);
    if (!png) {
        error = "out of memory writing " + path;
        return -1;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(height);
    // Any libpng failure below, including a failed write, comes back here and ends in -1.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        error = path + ": " + pngMessage;
        return -1;
    }
    png_init_io(png, f.get());
    // Indexed pictures are also written with 8 bits a pixel, which matches the one byte a pixel of
    // IndexedImage.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // libpng's row type is not const although writing only reads the rows, hence the cast.
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels + size_t(y) * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

int writePng(const std::string& path, const IndexedImage& image, std::string& error) {
    // The size test protects writePngRows, which forms its row pointers from width and height
    // alone.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * image.height) {
        error = "writePng: empty or inconsistent picture";
        return -1;
    }
    png_color entries[16];
    for (int i = 0; i < 16; ++i)
        entries[i] = {fromLevel(image.palette[i].r), fromLevel(image.palette[i].g), fromLevel(image.palette[i].b)};
    return writePngRows(path, image.width, image.height, entries, image.pixels.data(), size_t(image.width), error);
}

int writeRgbPng(const std::string& path, const RgbImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != size_t(image.width) * image.height * 3) {
        error = "writeRgbPng: empty or inconsistent picture";
        return -1;
    }
    return writePngRows(path, image.width, image.height, nullptr, image.rgb.data(), size_t(image.width) * 3, error);
}

// ------------------------------------------------------------ quantisation

namespace {

struct Colour12 {
    int r, g, b;  // 0..15
};

int distance2(int r0, int g0, int b0, int r1, int g1, int b1) {
    // Green weighs most, blue least, as the eye sees them.
    int dr = r0 - r1, dg = g0 - g1, db = b0 - b1;
    // A squared distance with no root, good for comparing only. One level of green counts 4, red
    // 3, blue 2; black to white gives 9 x 225 = 2025.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Runs from 0 to 150 and serves only to put the palette in order from dark to light.
int luminance(const Rgb4& c) { return 3 * c.r + 6 * c.g + c.b; }

// Median cut over the weighted 12-bit colours, then a few rounds of k-means.
std::vector<Rgb4> buildPalette(const std::vector<uint32_t>& histogram) {
    // One 12-bit colour that occurs, and n, the number of pixels that have it.
    struct Entry {
        int r, g, b;
        uint32_t n;
    };
    std::vector<Entry> colours;
    // The histogram index is red, green and blue in four bits each: 0xF80 is red 15, green 8, blue
    // 0.
    for (int c = 0; c < 4096; ++c)
        if (histogram[c]) colours.push_back({(c >> 8) & 15, (c >> 4) & 15, c & 15, histogram[c]});
    // A half-open range of colours. The boxes together cover the list without overlap, so sorting
    // inside one leaves the others as they were.
    struct Box {
        size_t begin, end;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < 16) {
        // Split the box with the widest weighted range.
        int best = -1;
        long bestScore = 0;
        int bestAxis = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A box with a single colour cannot be split.
            if (boxes[i].end - boxes[i].begin < 2) continue;
            int lo[3] = {15, 15, 15}, hi[3] = {0, 0, 0};
            uint64_t weight = 0;
            for (size_t k = boxes[i].begin; k < boxes[i].end; ++k) {
                const int v[3] = {colours[k].r, colours[k].g, colours[k].b};
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], v[a]);
                    hi[a] = std::max(hi[a], v[a]);
                }
                weight += colours[k].n;
            }
            const int scale[3] = {3, 4, 2};
            for (int a = 0; a < 3; ++a) {
                // The range of an axis times its colour weight times a factor for the pixels in
                // the box. A green range of 10 in a box of 6400 pixels scores 10 x 4 x (1 + 100) =
                // 4040. Capping the pixel count at 2^20 keeps huge flat areas from outweighing
                // everything and the product within a 32-bit long.
                long score = long(hi[a] - lo[a]) * scale[a] * long(1 + std::min<uint64_t>(weight, 1u << 20) / 64);
                if (hi[a] > lo[a] && score > bestScore) {
                    bestScore = score;
                    best = int(i);
                    bestAxis = a;
                }
            }
        }
        // No box has two different colours left, so fewer than 16 are enough.
        if (best < 0) break;
        Box box = boxes[best];
        auto key = [bestAxis](const Entry& e) { return bestAxis == 0 ? e.r : bestAxis == 1 ? e.g : e.b; };
        // Sorted along the chosen axis, the box can be cut in two by a position in the list.
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
        uint64_t total = 0;
        for (size_t k = box.begin; k < box.end; ++k) total += colours[k].n;
        uint64_t run = 0;
        size_t split = box.begin + 1;
        // Finds the cut where half the pixels, not half the colours, are passed. With counts 5, 1,
        // 1, 1 the total is 8, and the first colour already gives 5 x 2 >= 8, so it stands alone.
        // Stopping before the last colour leaves at least one on each side.
        for (size_t k = box.begin; k < box.end - 1; ++k) {
            run += colours[k].n;
            split = k + 1;
            if (run * 2 >= total) break;
        }
        boxes[best] = {box.begin, split};
        boxes.push_back({split, box.end});
    }
    // Three doubles for each box, the pixel-weighted mean of its colours. Each box has at least
    // one colour, because quantise calls this with more than 16, so n is not zero.
    std::vector<double> centre(boxes.size() * 3);
    for (size_t i = 0; i < boxes.size(); ++i) {
        double sr = 0, sg = 0, sb = 0, n = 0;
        for (size_t k = boxes[i].begin; k < boxes[i].end; ++k) {
            sr += double(colours[k].r) * colours[k].n;
            sg += double(colours[k].g) * colours[k].n;
            sb += double(colours[k].b) * colours[k].n;
            n += colours[k].n;
        }
        centre[i * 3] = sr / n;
        centre[i * 3 + 1] = sg / n;
        centre[i * 3 + 2] = sb / n;
    }
    // Each round gives every colour to its nearest centre, by the same weights as distance2, and
    // then moves each centre to the mean of what it received.
    for (int round = 0; round < 8; ++round) {
        std::vector<double> sum(boxes.size() * 4, 0.0);
        for (const Entry& e : colours) {
            size_t best = 0;
            double bestD = std::numeric_limits<double>::max();
            for (size_t i = 0; i < boxes.size(); ++i) {
                double dr = e.r - centre[i * 3], dg = e.g - centre[i * 3 + 1], db = e.b - centre[i * 3 + 2];
                double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            sum[best * 4] += double(e.r) * e.n;
            sum[best * 4 + 1] += double(e.g) * e.n;
            sum[best * 4 + 2] += double(e.b) * e.n;
            sum[best * 4 + 3] += e.n;
        }
        // A centre that received no colour stays where it was, which also avoids dividing by zero.
        for (size_t i = 0; i < boxes.size(); ++i)
            if (sum[i * 4 + 3] > 0)
                for (int a = 0; a < 3; ++a) centre[i * 3 + a] = sum[i * 4 + a] / sum[i * 4 + 3];
    }
    std::vector<Rgb4> palette;
    for (size_t i = 0; i < boxes.size(); ++i) {
        Rgb4 c{uint8_t(centre[i * 3] + 0.5), uint8_t(centre[i * 3 + 1] + 0.5), uint8_t(centre[i * 3 + 2] + 0.5)};
        // Two centres can round to the same 12-bit colour. The repeat is dropped, so the palette
        // may have fewer than 16 entries.
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    return palette;
}

// Ordered dither thresholds: each value 0 to 15 occurs once in a 4 x 4 tile, spread so that
// neighbours differ strongly.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

// Works on 12-bit colours throughout: it counts them, chooses a palette, then maps each pixel to
// its nearest entry. out is replaced as a whole once the input size has been checked.
int quantise(const RgbImage& in, bool dither, IndexedImage& out, std::string& error) {
    if (in.width <= 0 || in.height <= 0 || in.rgb.size() != size_t(in.width) * in.height * 3) {
        error = "quantise: empty or inconsistent picture";
        return -1;
    }
    const size_t count = size_t(in.width) * in.height;
    std::vector<uint32_t> histogram(4096, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &in.rgb[i * 3];
        histogram[(toLevel(p[0]) << 8) | (toLevel(p[1]) << 4) | toLevel(p[2])]++;
    }
    size_t distinct = size_t(std::count_if(histogram.begin(), histogram.end(), [](uint32_t n) { return n != 0; }));
    std::vector<Rgb4> palette;
    // With 16 colours or fewer the palette is just those colours, and dithering is left off
    // because it would only disturb them.
    const bool exact = distinct <= 16;
    if (exact) {
        for (int c = 0; c < 4096; ++c)
            if (histogram[c]) palette.push_back({uint8_t((c >> 8) & 15), uint8_t((c >> 4) & 15), uint8_t(c & 15)});
    } else {
        palette = buildPalette(histogram);
    }
    // Dark colours get the low numbers. The sort is stable, so colours of equal luminance keep
    // their order and the same input gives the same file.
    std::stable_sort(palette.begin(), palette.end(),
                     [](const Rgb4& a, const Rgb4& b) { return luminance(a) < luminance(b); });
    out = IndexedImage{};
    out.width = in.width;
    out.height = in.height;
    out.pixels.assign(count, 0);
    for (size_t i = 0; i < palette.size(); ++i) out.palette[i] = palette[i];
    // Nearest entries per 12-bit colour, worked out once.
    std::vector<int8_t> nearest(4096, -1);
    // -1 marks a colour not looked up yet, so the palette is searched at most once for each of the
    // 4096 colours. On a tie the lower, darker or equally dark entry wins.
    auto nearestOf = [&](int r, int g, int b) {
        int c = (r << 8) | (g << 4) | b;
        if (nearest[c] < 0) {
            int best = 0, bestD = std::numeric_limits<int>::max();
            for (size_t k = 0; k < palette.size(); ++k) {
                int d = distance2(r, g, b, palette[k].r, palette[k].g, palette[k].b);
                if (d < bestD) {
                    bestD = d;
                    best = int(k);
                }
            }
            nearest[c] = int8_t(best);
        }
        return uint8_t(nearest[c]);
    };
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            const uint8_t* p = &in.rgb[(size_t(y) * in.width + x) * 3];
            int v[3];
            for (int a = 0; a < 3; ++a) {
                int level = p[a] * 15;  // 0..3825, in units of 1/255 of a level
                // For a component of 128 the level is 1920, which rounds to 8 without dither.
                // Threshold 0 takes 358 off and gives 6; threshold 15 adds 358 and gives 9. Over a
                // tile the eye sees a mixture.
                if (dither && !exact) level += (kBayer4[y & 3][x & 3] * 2 - 15) * 255 * 3 / 32;  // +-1.4 levels
                // Adding 127 rounds to the nearest level; the clamp catches dithered values pushed
                // below 0 or above 15.
                v[a] = std::clamp((level + 127) / 255, 0, 15);
            }
            out.pixels[size_t(y) * in.width + x] = nearestOf(v[0], v[1], v[2]);
        }
    }
    return 0;
}

// ---------------------------------------------------------------- encoding

namespace {

// Distances a short copy can name by its selector 0 to 5: one to three bytes back, or one to three
// rows up at a pitch of 80. decode uses the same table, so a change here changes the format.
constexpr int kShortSources[6] = {1, 2, 3, 80, 160, 240};
// 0xFFFF in the distance field marks an escaped literal, so real distances stop one below it.
constexpr int kMaxDistance = 0xFFFE;
// The number of earlier positions tried for each long match; more would cost time for slightly
// better matches.
constexpr int kChainLimit = 48;

// Plane bytes laid out as display memory at byte column 0: pitch 80, the
// columns right of the picture marked -1 (never a source).
struct PlaneMemory {
    int wbytes = 0, rows = 0;
    // Wider than a byte so that -1 can stand beside the values 0 to 255.
    std::vector<int16_t> bytes[4];
};

// Bit p of a colour number goes to plane p, and the leftmost of eight pixels to the bit 0x80.
// Colour 5 sets its bit in planes 0 and 2. Needs a width that is a multiple of 8 and at most 640,
// which encode checks first.
PlaneMemory toPlanes(const IndexedImage& image) {
    PlaneMemory m;
    m.wbytes = image.width / 8;
    m.rows = image.height;
    for (int p = 0; p < 4; ++p) {
        m.bytes[p].assign(size_t(m.rows) * kDisplayPitch, -1);
        for (int y = 0; y < m.rows; ++y)
            for (int c = 0; c < m.wbytes; ++c) {
                int v = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if ((image.at(c * 8 + bit, y) >> p) & 1) v |= 0x80 >> bit;
                m.bytes[p][size_t(y) * kDisplayPitch + c] = int16_t(v);
            }
    }
    return m;
}

enum class Kind : uint8_t { Literal, Short, Long };
// One step of the stream, kept until all rows are parsed, because the writing pass still chooses
// between a long copy and a continued one.
struct Token {
    Kind kind;
    uint8_t value;  // literal byte, or short-copy selector
    int distance;   // copies: bytes back
    int count;
    long pos;  // display byte the token writes first
};

// Matching run length from src (n ≤ limit); the source must be picture bytes.
int matchLength(const std::vector<int16_t>& mem, long dst, long src, int limit) {
    if (src < 0) return 0;
    // The source may run into the destination: with src one byte before dst, a run of equal bytes
    // matches to its end. That works because decode copies byte by byte and has written each such
    // byte before reading it. The caller's limit keeps dst within its row.
    int n = 0;
    while (n < limit && mem[src + n] >= 0 && mem[src + n] == mem[dst + n]) ++n;
    return n;
}

}  // namespace

// Checks the picture, picks the two markers, parses each plane row into the cheapest tokens and
// then writes header and stream. out is not touched by the early checks and is emptied if the
// result is too large.
int encode(const IndexedImage& image, std::vector<uint8_t>& out, std::string& error) {
    gStats = {};
    if (image.width <= 0 || image.width % 8 != 0 || image.width > kDisplayPitch * 8) {
        error = "picture width " + std::to_string(image.width) + " must be a multiple of 8 from 8 to 640 pixels";
        return -1;
    }
    if (image.height <= 0 || image.height > kMaxRows) {
        error = "picture height " + std::to_string(image.height) + " must be 1 to 480 rows";
        return -1;
    }
    if (image.pixels.size() != size_t(image.width) * image.height) {
        error = "picture pixels do not match its size";
        return -1;
    }
    // Four planes hold four bits, so a larger number would silently lose its upper bits.
    for (uint8_t v : image.pixels)
        if (v >= 16) {
            error = "picture uses colour " + std::to_string(v) + "; only 0 to 15 exist";
            return -1;
        }
    for (const Rgb4& c : image.palette)
        if (c.r > 15 || c.g > 15 || c.b > 15) {
            error = "palette component above 15";
            return -1;
        }

    const PlaneMemory m = toPlanes(image);
    const int w = m.wbytes;

    // Markers: the two byte values that occur least in the picture, so that
    // escapes are rare or absent.
    std::array<size_t, 256> frequency{};
    for (int p = 0; p < 4; ++p)
        for (int16_t v : m.bytes[p])
            if (v >= 0) frequency[size_t(v)]++;
    std::array<int, 256> order;
    for (int i = 0; i < 256; ++i) order[i] = i;
    // Stable, so among equally rare values the smaller byte is taken and the output is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return frequency[a] < frequency[b]; });
    const uint8_t longMarker = uint8_t(order[0]);
    const uint8_t shortMarker = uint8_t(order[1]);
    // Bytes a literal takes in the stream: a marker value has to be escaped, with 3 bytes for the
    // long marker and 2 for the short one.
    auto literalCost = [&](int v) { return v == longMarker ? 3 : v == shortMarker ? 2 : 1; };

    std::vector<Token> tokens;
    tokens.reserve(size_t(m.rows) * w);
    // Hash chains over positions of one plane, keyed by three bytes.
    constexpr int kHashBits = 15;
    // head holds the latest position for each hash, and link leads from a position to the previous
    // one with the same hash; -1 ends the chain. Each plane has its own set, since copies stay
    // within a plane.
    std::vector<int32_t> head[4], link[4];
    for (int p = 0; p < 4; ++p) {
        head[p].assign(1u << kHashBits, -1);
        link[p].assign(m.bytes[p].size(), -1);
    }
    // Reads three bytes from pos, so callers make sure that c + 3 <= w; beyond that may lie -1.
    // Different bytes may share a hash, which does no harm because matchLength compares the bytes
    // themselves.
    auto hashAt = [&](const std::vector<int16_t>& mem, long pos) {
        uint32_t h = uint32_t(mem[pos]) * 0x9E3779B1u ^ uint32_t(mem[pos + 1]) * 0x85EBCA77u ^
                     uint32_t(mem[pos + 2]) * 0xC2B2AE3Du;
        return (h >> (32 - kHashBits)) & ((1u << kHashBits) - 1);
    };

    // Working arrays for one plane row, reused for the next. cost and choice have one place more,
    // for the end of the row.
    std::vector<int> shortLen(w), shortDist(w), longLen(w), longDist(w), cost(w + 1), choice(w + 1);
    for (int y = 0; y < m.rows; ++y) {
        for (int p = 0; p < 4; ++p) {
            const std::vector<int16_t>& mem = m.bytes[p];
            const long rowStart = long(y) * kDisplayPitch;
            // Longest matches at each byte of this plane row.
            for (int c = 0; c < w; ++c) {
                const long pos = rowStart + c;
                // No copy may cross the end of its plane row; decode refuses one that does.
                const int limit = w - c;
                shortLen[c] = 0;
                for (int s : kShortSources) {
                    // At most 15, because the count shares a byte with the selector. shortDist[c]
                    // has a meaning only where shortLen[c] is above 0.
                    int n = matchLength(mem, pos, pos - s, std::min(limit, 15));
                    if (n > shortLen[c]) {
                        shortLen[c] = n;
                        shortDist[c] = s;
                    }
                }
                longLen[c] = 0;
                if (c + 3 <= w) {
                    int steps = 0;
                    for (int32_t cand = head[p][hashAt(mem, pos)]; cand >= 0 && steps < kChainLimit;
                         cand = link[p][cand], ++steps) {
                        long d = pos - cand;
                        // The chain runs from the newest position to the oldest, so every further
                        // candidate would be even farther away.
                        if (d > kMaxDistance) break;
                        int n = matchLength(mem, pos, cand, std::min(limit, 255));
                        if (n > longLen[c]) {
                            longLen[c] = n;
                            longDist[c] = int(d);
                        }
                        // The match already reaches the end of the row and cannot get longer.
                        if (n == limit) break;
                    }
                }
                // This position becomes a source for the ones after it.
                if (c + 3 <= w) {
                    uint32_t h = hashAt(mem, pos);
                    // Entered after the search, so a position never finds itself at distance 0.
                    link[p][pos] = head[p][h];
                    head[p][h] = int32_t(pos);
                }
            }
            // Cheapest way to the end of the row.
            cost[w] = 0;
            // Goes from right to left, so the cost of every later start is known. Take four equal
            // bytes at the very start, not a marker value: from byte 1, three literals cost 3 but
            // a short copy of 3 costs 2, so the row becomes one literal and one copy, 3 bytes in
            // all.
            for (int c = w - 1; c >= 0; --c) {
                int v = mem[rowStart + c];
                int best = literalCost(v) + cost[c + 1];
                int pick = 0;  // 0 literal, +n short, -n long
                // Every shorter length of a match is a match too, and stopping early can pay if a
                // better copy starts there. On a tie the earlier choice stays, so a literal beats
                // a copy of equal cost.
                for (int n = 1; n <= shortLen[c]; ++n)
                    if (2 + cost[c + n] < best) {
                        best = 2 + cost[c + n];
                        pick = n;
                    }
                // Lengths a short copy can reach are left out, as it would do the same for 2 bytes
                // instead of 4. The saving from a continued copy is not known here and is not
                // counted.
                for (int n = shortLen[c] + 1; n <= longLen[c]; ++n)
                    if (4 + cost[c + n] < best) {
                        best = 4 + cost[c + n];
                        pick = -n;
                    }
                cost[c] = best;
                choice[c] = pick;
            }
            // Follows the choices from the left, this time jumping over the bytes each token
            // covers.
            for (int c = 0; c < w;) {
                int pick = choice[c];
                if (pick == 0) {
                    tokens.push_back({Kind::Literal, uint8_t(mem[rowStart + c]), 0, 1, rowStart + c});
                    c += 1;
                } else if (pick > 0) {
                    int sel = int(std::find(std::begin(kShortSources), std::end(kShortSources), shortDist[c]) -
                                  std::begin(kShortSources));
                    // Selector in the upper four bits, count in the lower: 5 bytes from 80 back
                    // give 3 * 16 + 5 = 0x35.
                    tokens.push_back({Kind::Short, uint8_t(sel * 16 + pick), shortDist[c], pick, rowStart + c});
                    c += pick;
                } else {
                    tokens.push_back({Kind::Long, 0, longDist[c], -pick, rowStart + c});
                    c += -pick;
                }
            }
        }
    }

    // Write the header and the stream. A long copy whose source carries on
    // where the previous copy stopped, and that is short enough, becomes the
    // two-byte "continue" short copy.
    out.clear();
    out.reserve(kHeaderBytes + tokens.size() * 2);
    // Sizes are stored low byte first, the width in bytes and not pixels.
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(m.rows));
    out.push_back(uint8_t(m.rows >> 8));
    // Bytes 4 to 7 are written as zero, and decode does not look at them. The palette follows at
    // byte 8 with 48 bytes, which puts the markers at 56 and 57 and the stream at 58.
    for (int i = 0; i < 4; ++i) out.push_back(0);
    for (const Rgb4& c : image.palette) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    out.push_back(longMarker);
    out.push_back(shortMarker);
    long nextRead = -1;  // display byte after the last one read by a copy
    for (const Token& t : tokens) {
        if (t.kind == Kind::Literal) {
            if (t.value == longMarker) {
                // 0xFFFF in place of a distance means the marker value itself; no count follows.
                out.insert(out.end(), {longMarker, 0xFF, 0xFF});
                gStats.escapes++;
            } else if (t.value == shortMarker) {
                // 0xFF cannot be mistaken for a copy written here, whose second byte is at most
                // 0x6F.
                out.insert(out.end(), {shortMarker, 0xFF});
                gStats.escapes++;
            } else {
                out.push_back(t.value);
                gStats.literals++;
            }
            // A literal leaves nextRead as it is, so a copy can be continued after literals in
            // between.
            continue;
        }
        const long src = t.pos - t.distance;
        // If the last copy read display bytes 100 to 104, nextRead is 105; a long copy of 4 from
        // 105 then becomes the marker and 0x64. nextRead is a plain display offset and carries
        // over from one plane to the next, as it does in decode.
        if (t.kind == Kind::Long && t.count <= 15 && src == nextRead) {
            out.insert(out.end(), {shortMarker, uint8_t(0x60 | t.count)});
            gStats.continued++;
        } else if (t.kind == Kind::Short) {
            out.insert(out.end(), {shortMarker, t.value});
            gStats.shortCopies++;
        } else {
            out.insert(out.end(), {longMarker, uint8_t(t.distance), uint8_t(t.distance >> 8), uint8_t(t.count)});
            gStats.longCopies++;
        }
        // Set after every kind of copy; decode must do the same or continued copies would read
        // from elsewhere.
        nextRead = src + t.count;
    }
    if (out.size() > kMaxFileBytes) {
        error = "picture " + std::to_string(image.width) + " x " + std::to_string(image.height) + " needs " +
                std::to_string(out.size()) + " bytes, more than the 65535 an XG4 file may hold; " +
                "use fewer colours, less dithering or larger flat areas";
        out.clear();
        return -1;
    }
    return 0;
}

// Strict reader: it accepts a stream only if it fills every plane row exactly and ends with the
// last one. out may be partly filled after a failure, so callers must not use it then.
int decode(const uint8_t* bytes, size_t length, IndexedImage& out, std::string& error) {
    if (!bytes || length < kHeaderBytes) {
        error = "file shorter than the 58-byte header";
        return -1;
    }
    const int w = bytes[0] | (bytes[1] << 8);
    const int rows = bytes[2] | (bytes[3] << 8);
    if (w < 1 || w > kDisplayPitch || rows < 1 || rows > kMaxRows) {
        error = "header size " + std::to_string(w) + " bytes x " + std::to_string(rows) + " rows is out of range";
        return -1;
    }
    out = IndexedImage{};
    out.width = w * 8;
    out.height = rows;
    for (int i = 0; i < 16; ++i) {
        out.palette[i] = {uint8_t(bytes[8 + i * 3] & 15), uint8_t(bytes[9 + i * 3] & 15),
                          uint8_t(bytes[10 + i * 3] & 15)};
        if (bytes[8 + i * 3] > 15 || bytes[9 + i * 3] > 15 || bytes[10 + i * 3] > 15) {
            error = "palette component above 15";
            return -1;
        }
    }
    const uint8_t longMarker = bytes[56], shortMarker = bytes[57];
    std::vector<int16_t> mem[4];
    // -1 marks bytes not written yet and the columns right of the picture; a copy that reads one
    // is refused.
    for (auto& plane : mem) plane.assign(size_t(rows) * kDisplayPitch, -1);
    size_t at = kHeaderBytes;
    long nextRead = -1;
    // at never passes length, since each read is preceded by a call for as many bytes, so the
    // subtraction cannot wrap.
    auto need = [&](size_t n) {
        if (length - at < n) {
            error = "stream ends before the picture is complete";
            return false;
        }
        return true;
    };
    for (int y = 0; y < rows; ++y) {
        for (int p = 0; p < 4; ++p) {
            std::vector<int16_t>& plane = mem[p];
            const long rowStart = long(y) * kDisplayPitch;
            int c = 0;
            // Ends with c equal to w: literals add one, and copies are checked against the row's
            // end.
            while (c < w) {
                if (!need(1)) return -1;
                const uint8_t b = bytes[at++];
                long distance = 0;
                int count = 0;
                long src = -1;
                if (b == longMarker) {
                    if (!need(2)) return -1;
                    distance = bytes[at] | (bytes[at + 1] << 8);
                    at += 2;
                    // The escape has no count byte, so it must be handled before the count is
                    // read.
                    if (distance == 0xFFFF) {
                        plane[rowStart + c++] = b;
                        continue;
                    }
                    if (!need(1)) return -1;
                    count = bytes[at++];
                    src = rowStart + c - distance;
                } else if (b == shortMarker) {
                    if (!need(1)) return -1;
                    const uint8_t m = bytes[at++];
                    // Tested before the byte is split up, since 0xFF would otherwise read as a
                    // continued copy of 15.
                    if (m == 0xFF) {
                        plane[rowStart + c++] = b;
                        continue;
                    }
                    count = m & 15;
                    const int kind = m >> 4;
                    // Values 0 to 5 pick a distance from the table; anything higher continues from
                    // where the last copy stopped reading.
                    if (kind <= 5) {
                        src = rowStart + c - kShortSources[kind];
                    } else {
                        if (nextRead < 0) {
                            error = "a continuing copy comes before any other copy";
                            return -1;
                        }
                        src = nextRead;
                    }
                } else {
                    plane[rowStart + c++] = b;
                    continue;
                }
                // Copies nothing and leaves nextRead alone. The loop still ends, because the bytes
                // have been used up and need() stops at the end of the input.
                if (count == 0) continue;
                // A source equal to the destination would read a byte not yet written, so it gets
                // its own message.
                if (distance == 0 && b == longMarker) {
                    error = "long copy with distance 0";
                    return -1;
                }
                if (c + count > w) {
                    error = "copy runs past the end of its plane row (row " + std::to_string(y) + ")";
                    return -1;
                }
                // One byte at a time and forwards, because source and destination may overlap:
                // after a byte 7, a copy of 4 from distance 1 gives 7 7 7 7. As c grows, the bytes
                // just written become allowed sources.
                for (int k = 0; k < count; ++k) {
                    const long from = src + k;
                    if (from < 0 || from >= rowStart + c || plane[from] < 0) {
                        error = "copy reads outside the picture (row " + std::to_string(y) + ")";
                        return -1;
                    }
                    plane[rowStart + c] = plane[from];
                    ++c;
                }
                // Literals do not reach this line, which keeps nextRead in step with encode.
                nextRead = src + count;
            }
        }
    }
    if (at != length) {
        error = "bytes left over after the picture";
        return -1;
    }
    out.pixels.assign(size_t(out.width) * rows, 0);
    // The reverse of toPlanes: pixel x = 10 is in byte 1 under the mask 0x20, and plane p supplies
    // bit p of its colour.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < out.width; ++x) {
            int v = 0;
            for (int p = 0; p < 4; ++p)
                if (mem[p][size_t(y) * kDisplayPitch + x / 8] & (0x80 >> (x & 7))) v |= 1 << p;
            out.pixels[size_t(y) * out.width + x] = uint8_t(v);
        }
    return 0;
}

// Converts one file. The dither flag has an effect only for PNGs that are not indexed.
int encodeFile(const std::string& inPath, const std::string& outPath, bool dither, std::string& error) {
    PngPicture png;
    if (readPng(inPath, png, error) != 0) return -1;
    IndexedImage image;
    if (png.indexed) {
        image = std::move(png.image);
    } else if (quantise(png.rgb, dither, image, error) != 0) {
        return -1;
    }
    std::vector<uint8_t> bytes;
    if (encode(image, bytes, error) != 0) {
        error = inPath + ": " + error;
        return -1;
    }
    // The stream must give back exactly the picture it was made from.
    IndexedImage check;
    std::string why;
    // Compares the pixels, whatever copies the encoder chose, so a mistake in the parse shows up
    // here instead of in the output.
    if (decode(bytes.data(), bytes.size(), check, why) != 0 || check.pixels != image.pixels) {
        error = inPath + ": internal error, the encoded stream does not decode to the picture" +
                (why.empty() ? "" : " (" + why + ")");
        return -1;
    }
    // Opened only after the check, so a picture that cannot be encoded leaves an existing output
    // file as it was.
    File f(std::fopen(outPath.c_str(), "wb"));
    // fwrite may only fill a buffer; the flush makes a full disk show up as an error here.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || std::fflush(f.get()) != 0) {
        error = "cannot write " + outPath;
        return -1;
    }
    return 0;
}

// The option may stand before, between or after the two paths. Anything else that begins with '-'
// is refused, so it is not taken for a file name.
int encodeCommand(const std::vector<std::string>& args, std::string& error) {
    bool dither = false;
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        if (a == "--dither") dither = true;
        else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return -1;
        } else paths.push_back(a);
    }
    if (paths.size() != 2) {
        error = "usage: encode [--dither] IN.png OUT.XG4";
        return -1;
    }
    return encodeFile(paths[0], paths[1], dither, error);
}

// Returns a reference to the shared counts, not a copy: the next call of encode changes what the
// caller sees.
const EncodeStats& lastEncodeStats() { return gStats; }

}  // namespace xg4enc
