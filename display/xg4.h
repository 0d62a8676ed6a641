// The XG4 picture format: a 58-byte header (width in bytes per plane row,
// rows, four reserved bytes, the 16-colour palette, the long- and short-copy
// marker bytes) and a stream of literals and back-references. This is the
// format's core on byte buffers; display/picture.h puts pictures on the
// screen through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Pictures the game decodes again and again (a facility's scene each time
// the player enters it). A picture's first drawing at a place is decodeXg4's
// alone; only its mark (the file's length and a hash of its bytes, the place
// and the plane geometry) is noted. Its second drawing there follows where
// every byte of it comes from, a byte of the stream or a byte of the screen
// around it that a copy reads, and keeps that; a later decode of the same
// file bytes at the same place lays the kept rows down whole and copies the
// screen's bytes in again. What it draws is exactly what decodeXg4 draws on
// the same screen (the mark only says when to keep a picture; a kept one is
// matched on its whole file). A picture that does not complete, or whose
// rows do not fit the planes whole or the byte bound, is decoded by
// decodeXg4 each time. At most maxEntries pictures and maxBytes bytes (their
// files and kept rows) are held; the least recently drawn go first.
class Xg4Cache {
public:
    Xg4Cache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}
    DecodeResult decode(const uint8_t* bytes, size_t length, const PlaneTarget& target);

    size_t entries() const { return entries_.size(); }
    size_t bytesHeld() const;

    struct Run {  // bytes of the screen a copy brought into the picture
        uint32_t at;      // where in the plane, from the picture's top-left byte
        uint32_t source;  // the plane byte they came from
        uint32_t length;
        uint32_t plane;
    };
    struct Entry {
        std::vector<uint8_t> file;
        size_t planeBytes = 0, destination = 0;
        int pitch = 0;
        long rows = 0, rowBytes = 0;
        std::vector<uint8_t> pixels;  // plane by plane, rows of rowBytes
        std::vector<Run> runs;
        size_t runBytes = 0;
        uint64_t lastUse = 0;
        size_t bytesHeld() const { return file.size() + pixels.size() + runs.size() * sizeof(Run); }
    };

    size_t marks() const { return marks_.size(); }

private:
    struct Mark {  // a picture drawn once at a place, not (yet) held
        uint64_t hash = 0;
        size_t length = 0, planeBytes = 0, destination = 0;
        int pitch = 0;
        bool unheld = false;  // tried and not holdable: always drawn by decodeXg4
        uint64_t lastUse = 0;
    };
    static constexpr size_t kMaxMarks = 32;

    bool build(const uint8_t* bytes, size_t length, const PlaneTarget& target, Entry& entry);
    void replay(const Entry& entry, const PlaneTarget& target);

    size_t maxEntries_, maxBytes_;
    uint64_t clock_ = 0;
    std::vector<Entry> entries_;
    std::vector<Mark> marks_;
    std::vector<uint8_t> screenBytes_;
};
