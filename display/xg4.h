// The XG4 picture format: a 58-byte header (width in bytes per plane row,
// rows, four reserved bytes, the 16-colour palette, the long- and short-copy
// marker bytes) and a stream of literals and back-references. This is the
// format's core on byte buffers; display/picture.h puts pictures on the
// screen through it.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kPictureHeaderSize = 58;
constexpr size_t kPictureMaxFile = 65535;  // a picture file is read into a 64 KB buffer

struct PictureHeader {
    uint16_t width = 0;  // bytes per plane row; the picture is 8 x width pixels wide
    uint16_t rows = 0;
    uint8_t reserved[4] = {};
    uint8_t palette[16][3] = {};  // red, green, blue, 0..15 each
    uint8_t longCopyMarker = 0;
    uint8_t shortCopyMarker = 0;
};

// False when the bytes are too few for a header.
bool readPictureHeader(const uint8_t* bytes, size_t length, PictureHeader& header);
void writePictureHeader(const PictureHeader& header, uint8_t out[kPictureHeaderSize]);

// Where a picture is decoded to: four planes of planeBytes bytes each, rows
// of pitch bytes; destination is the byte offset of the picture's top-left
// byte in every plane.
struct PlaneTarget {
    uint8_t* plane[4];
    size_t planeBytes;
    int pitch;
    size_t destination;
};

enum DecodeResult {
    kDecodeComplete = 0,   // every row of every plane was produced
    kDecodeTruncated = 1,  // the stream ended (or a token was cut) before the picture was complete
    kDecodeNoHeader = -1,  // fewer bytes than a header
};

// Decodes the stream into the planes, plane by plane and row by row. Copies
// read what the planes hold already (the screen around and above the
// picture). The stream is never read past length; nothing is written outside
// the picture's rows and columns or outside the planes, and a source before
// the start of a plane reads as 0. A copy running past the end of a plane row
// is cut there (its surplus counted, not written).
DecodeResult decodeXg4(const uint8_t* bytes, size_t length, const PlaneTarget& target);
