// Pictures on the screen: XG4 files decoded straight into display memory at
// their final, byte-aligned place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/xg4.h"

// Scene pictures fill the 624 x 328 picture area of the framed scenes: one
// file of 78 bytes x 328 rows at logical row 60, byte column 1, or two halves
// of 78 x 164 at rows 60 and 224.
constexpr int kScenePictureBytes = 78;
constexpr int kScenePictureRows = 328;
constexpr int kSceneHalfRows = 164;
constexpr int kSceneTopRow = 60;
constexpr int kSceneSecondHalfRow = 224;
constexpr int kSceneByteColumn = 1;

// The general picture buffer, which holds one loaded picture file.
uint8_t* pictureBuffer();

// Reads the file named by "%s.XG4" from name (cut at its first ".") whole
// into buffer (at most capacity bytes); the length read, or -1 when the file
// does not open.
long readPictureFile(const char* name, uint8_t* buffer, size_t capacity);

// Decodes a loaded picture at destination = logical row x 80 + byte column
// (the origin is added). Draws what a short or damaged file holds; nothing
// is written outside display memory. Leaves the palette alone.
DecodeResult decodePicture(int destination, const uint8_t* picture, size_t length);

// Copies a loaded picture's palette into the current picture palette; false
// when the bytes hold no header.
bool takePicturePalette(const uint8_t* picture, size_t length);

// Loads "%s.XG4" into the picture buffer and decodes it at byte column x / 8
// of row y. With hidePalette 1 every palette entry first becomes the light
// grey 0xBBB, whatever the palette mode, and the current picture palette is
// filled with 0xBB, so the picture is drawn unseen. A missing file draws
// nothing; the result is the file's length, or -1 when it did not open.
long drawPictureFile(const char* name, int x, int y, int hidePalette);

// The debug palette dump: the current picture palette, 48 bytes, written to
// "%s.RGB" named after the scene (HEYA.RGB for "HEYA.XG4"). False when the
// file cannot be written.
bool writePaletteDump(const char* sceneName);
