// Writing XG4 pictures: reading a PNG, reducing it to sixteen colours of the
// 12-bit palette, and packing its four planes into the compressed stream the
// game decodes straight into display memory.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xg4enc {

// One palette entry, each component 0..15 as the file stores it.
struct Rgb4 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb4&) const = default;
};

// A true-colour picture, three bytes (red, green, blue) per pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// A picture of colour numbers 0..15 with its palette: what a file holds.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height colour numbers
    std::array<Rgb4, 16> palette{};
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// What a PNG held: an indexed picture whose palette is kept as it is, or a
// true-colour one that still has to be reduced.
struct PngPicture {
    bool indexed = false;
    IndexedImage image;  // when indexed
    RgbImage rgb;        // otherwise
};

// Largest file the game can read (only the low 16 bits of the length count).
constexpr size_t kMaxFileBytes = 65535;
constexpr size_t kHeaderBytes = 58;
constexpr int kDisplayPitch = 80;  // bytes per display row of one plane
constexpr int kMaxRows = 480;      // rows of display memory

// Component conversions between 8-bit and the 4-bit levels of the palette.
inline uint8_t toLevel(uint8_t v8) { return uint8_t((v8 * 15 + 127) / 255); }
inline uint8_t fromLevel(uint8_t c) { return uint8_t(c * 17); }

// All functions return 0 on success and -1 on failure with a message in error.
int readPng(const std::string& path, PngPicture& out, std::string& error);
int writePng(const std::string& path, const IndexedImage& image, std::string& error);

// Reduces a true-colour picture to at most sixteen 12-bit colours. A picture
// that already has sixteen or fewer keeps them exactly (darkest first). With
// dither, a 4 x 4 ordered pattern spreads the error of the reduction.
int quantise(const RgbImage& in, bool dither, IndexedImage& out, std::string& error);

// Packs a picture into a complete file (header and stream). Fails when the
// width is not a multiple of 8 or exceeds the display, or when the result
// does not fit the file limit.
int encode(const IndexedImage& image, std::vector<uint8_t>& out, std::string& error);

// Decodes a file the way the game does, into a picture placed at byte column
// 0 of an otherwise blank display; used to check what encode wrote and to
// look at the data set. Checks every length; a stream that ends early or a
// copy that leaves its plane row is an error.
int decode(const uint8_t* bytes, size_t length, IndexedImage& out, std::string& error);

// Reads IN (PNG), reduces it when needed and writes OUT (XG4).
int encodeFile(const std::string& inPath, const std::string& outPath, bool dither, std::string& error);

// Writes a true-colour PNG (three bytes per pixel).
int writeRgbPng(const std::string& path, const RgbImage& image, std::string& error);

// The "encode" command of the xg4 tool: arguments [--dither] IN.png OUT.XG4.
int encodeCommand(const std::vector<std::string>& args, std::string& error);

// Measures of the last encode, for reports.
struct EncodeStats {
    size_t literals = 0, escapes = 0, shortCopies = 0, longCopies = 0, continued = 0;
};
const EncodeStats& lastEncodeStats();

}  // namespace xg4enc
