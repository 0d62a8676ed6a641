// Golden screenshots: the logical screen, as a headless run shows it,
// compared pixel for pixel with a PNG kept in the source tree.
// TURF_UPDATE_GOLDEN=1 rewrites the golden after a deliberate change. A
// mismatch keeps the actual picture as NAME.actual.png beside the golden
// NAME.png and names both paths.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace golden {

bool readPng(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height);

// Compares a PNG file with the golden at TURF_SOURCE_DIR/relativePath (or
// rewrites the golden from it); a gtest failure names the first differing
// pixel, the golden and the kept actual picture.
void expectPngMatches(const std::string& pngPath, const std::string& relativePath);

// Compares the current screen with the golden at TURF_SOURCE_DIR/relativePath;
// a gtest failure names the first differing pixel.
void expectScreenMatches(const std::string& relativePath);

// Compares text with the golden text file at TURF_SOURCE_DIR/relativePath
// (or rewrites the golden from it).
void expectTextMatches(const std::string& text, const std::string& relativePath);

// Fills the glyph store named by TURFHOLD_GLYPHS (set here to a file of the
// test's own) with the game's characters from the built data set, as
// glyphseed does, so screenshots show them.
void installGameGlyphs(const std::string& storePath);

}  // namespace golden
