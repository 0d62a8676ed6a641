// xg4: the picture converter.
//   xg4 decode IN.XG4 OUT.png   the picture, decoded onto a cleared screen at
//                               (0, 0) with its own palette, as an RGB PNG
//   xg4 info IN.XG4             width, rows, markers and palette
//   xg4 encode [--dither] IN.png OUT.XG4
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/xg4/xg4_encoder.h"

#include "display/picture.h"
#include "display/screen.h"
#include "display/xg4.h"
#include "platform/video.h"

namespace {

int usage() {
    // Goes to stderr, and the exit status 2 tells a wrong command line from the 1 of a command
    // that failed.
    std::fprintf(stderr,
                 "usage: xg4 decode IN.XG4 OUT.png\n"
                 "       xg4 info IN.XG4\n"
                 "       xg4 encode [--dither] IN.png OUT.XG4\n");
    return 2;
}

// Reads at most kPictureMaxFile bytes. The buffer is made that large first and cut back to what
// arrived, so bytes.size() is the true length for the callers. A file that is too long gives a
// warning, not a failure.
bool readWhole(const char* path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bytes.resize(kPictureMaxFile);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    // Asking for one more byte after a full read tells a file of exactly the maximum size from a
    // longer one.
    bool longer = std::fgetc(f) != EOF;
    std::fclose(f);
    bytes.resize(got);
    if (longer) std::fprintf(stderr, "xg4: %s is longer than %zu bytes; the rest is not read\n", path, kPictureMaxFile);
    return true;
}

const char* resultText(DecodeResult r) {
    switch (r) {
        case kDecodeComplete: return "complete";
        case kDecodeTruncated: return "truncated (the stream ends before the picture is complete)";
        default: return "no header";
    }
}

// Reads a picture file and its header; false, with a message, when either fails.
bool loadPicture(const char* in, std::vector<uint8_t>& bytes, PictureHeader& header) {
    if (!readWhole(in, bytes)) {
        std::fprintf(stderr, "xg4: cannot read %s\n", in);
        return false;
    }
    if (!readPictureHeader(bytes.data(), bytes.size(), header)) {
        std::fprintf(stderr, "xg4: %s is too short for a picture header\n", in);
        return false;
    }
    return true;
}

// Decodes through the display code: the picture is drawn on the screen and its pixels are then
// read back from there. The origin, the clearing and the palette calls therefore come before
// decodePicture.
int decodeCommand(const char* in, const char* out) {
    std::vector<uint8_t> bytes;
    PictureHeader header;
    if (!loadPicture(in, bytes, header)) return 1;
    setDisplayOrigin(0, plat::kLogicalTop);
    clearScreen();
    takePicturePalette(bytes.data(), bytes.size());
    applyPicturePalette('A', false);
    DecodeResult result = decodePicture(0, bytes.data(), bytes.size());
    // An incomplete picture is reported but still written, so that what was decoded can be looked
    // at; the exit status at the end is then 1.
    if (result != kDecodeComplete) std::fprintf(stderr, "xg4: %s: %s\n", in, resultText(result));

    // The header counts the width in bytes of 8 pixels, so 40 means 320 pixels. Both sizes are cut
    // to the display because the pixels are read back from it.
    int width = header.width * 8, rows = header.rows;
    if (width > plat::kDisplayWidth) width = plat::kDisplayWidth;
    if (rows > plat::kLogicalHeight) rows = plat::kLogicalHeight;
    if (width == 0 || rows == 0) {
        std::fprintf(stderr, "xg4: %s is an empty picture (%d x %d)\n", in, width, rows);
        return 1;
    }
    // Each pixel in its 12-bit palette colour, every component c as c x 17,
    // so that encoding the PNG again gives the same colours back.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * rows * 3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            // Row 0 of the picture lies at kLogicalTop, in line with the origin set before
            // decoding. The result is a colour number, used as an index into the header's palette.
            int colour = plat::pixelAt(x, y + plat::kLogicalTop);
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    static_cast<uint8_t>((header.palette[colour][c] & 15) * 17);
        }
    if (!plat::writeRgbPng(out, rgb.data(), width, rows)) {
        std::fprintf(stderr, "xg4: cannot write %s\n", out);
        return 1;
    }
    return result == kDecodeComplete ? 0 : 1;
}

// Prints the header fields as stored, without the clipping that decodeCommand applies, then tests
// the stream.
int infoCommand(const char* in) {
    std::vector<uint8_t> bytes;
    PictureHeader header;
    if (!loadPicture(in, bytes, header)) return 1;
    std::printf("width: %u bytes (%u pixels)\n", header.width, header.width * 8u);
    std::printf("rows: %u\n", header.rows);
    std::printf("long copy marker: 0x%02X\n", header.longCopyMarker);
    std::printf("short copy marker: 0x%02X\n", header.shortCopyMarker);
    // The subtraction relies on loadPicture having refused files too short for a header; otherwise
    // the unsigned result would wrap.
    std::printf("stream: %zu bytes\n", bytes.size() - kPictureHeaderSize);
    for (int i = 0; i < 16; ++i)
        std::printf("palette %2d: %2u %2u %2u\n", i, header.palette[i][0], header.palette[i][1], header.palette[i][2]);
    // A trial decode into a scratch display tells whether the stream is whole.
    std::vector<uint8_t> planes(4 * static_cast<size_t>(plat::kPlaneBytes), 0);
    PlaneTarget target{};
    // The four planes are consecutive slices of one buffer, which must outlive the decodeXg4 call
    // below.
    for (int p = 0; p < 4; ++p) target.plane[p] = &planes[static_cast<size_t>(p) * plat::kPlaneBytes];
    target.planeBytes = plat::kPlaneBytes;
    target.pitch = plat::kPitch;
    target.destination = static_cast<size_t>(plat::kLogicalTop) * plat::kPitch;
    std::printf("stream check: %s\n", resultText(decodeXg4(bytes.data(), bytes.size(), target)));
    // A truncated stream still gives status 0; only the printed line tells of it.
    return 0;
}

int encodeCommand(int argc, char** argv) {
    // Skips the program name and the command word, leaving the options and paths that
    // xg4enc::encodeCommand sorts out itself.
    std::vector<std::string> args(argv + 2, argv + argc);
    std::string error;
    if (xg4enc::encodeCommand(args, error) == 0) return 0;
    std::fprintf(stderr, "xg4: %s\n", error.c_str());
    return 1;
}

}  // namespace

// Argument counts are checked exactly for each command, so a missing or extra argument ends in the
// usage text. For encode, 5 leaves room for the option.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    if (command == "decode" && argc == 4) return decodeCommand(argv[2], argv[3]);
    if (command == "info" && argc == 3) return infoCommand(argv[2]);
    if (command == "encode" && (argc == 4 || argc == 5)) return encodeCommand(argc, argv);
    return usage();
}
