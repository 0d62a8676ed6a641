#include "display/picture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "display/screen.h"
#include "platform/files.h"
#include "platform/video.h"

uint8_t* pictureBuffer() {
    static uint8_t buffer[kPictureMaxFile];
    return buffer;
}

namespace {
// A picture or scene name without its extension: cut at its first ".".
std::string stem(const char* name) {
    std::string file(name);
    if (size_t dot = file.find('.'); dot != std::string::npos) file.resize(dot);
    return file;
}
}  // namespace

long readPictureFile(const char* name, uint8_t* buffer, size_t capacity) {
    std::string file = stem(name) + ".XG4";
    // Gap: the shared open of the record-file layer is not built yet; the
    // platform's case-insensitive open of game files stands in for it.
    FILE* f = plat::openGameFile(file, "rb");
    if (!f) return -1;
    // A file longer than capacity yields just its first part, without an error.
    size_t got = std::fread(buffer, 1, capacity, f);
    std::fclose(f);
    return static_cast<long>(got);
}

DecodeResult decodePicture(int destination, const uint8_t* picture, size_t length) {
    const DisplayState& d = display();
    long start = static_cast<long>(destination) + d.originOffset;
    if (start < 0) return kDecodeTruncated;
    PlaneTarget target{};
    for (int p = 0; p < 4; ++p) target.plane[p] = plat::video().plane[p];
    target.planeBytes = plat::kPlaneBytes;
    target.pitch = d.pitch;
    target.destination = static_cast<size_t>(start);
    // The facilities' scenes and the dialogs' portraits come back many times
    // an evening; a few of them are held, a scene's worth of memory each.
    static Xg4Cache cache(8, 1536 * 1024);
    return cache.decode(picture, length, target);
}

bool takePicturePalette(const uint8_t* picture, size_t length) {
    PictureHeader header;
    // Without a header the current picture palette keeps its old content.
    if (!readPictureHeader(picture, length, header)) return false;
    std::memcpy(picturePalette().rgb, header.palette, sizeof header.palette);
    return true;
}

long drawPictureFile(const char* name, int x, int y, int hidePalette) {
    uint8_t* buffer = pictureBuffer();
    long length = readPictureFile(name, buffer, kPictureMaxFile);
    if (length < 0) return -1;
    // Reached only once the file was read, so a missing picture leaves the colours on screen
    // alone.
    if (hidePalette == 1) {
        std::memset(picturePalette().rgb, 0xBB, sizeof picturePalette().rgb);
        for (int i = 0; i < 16; ++i) setPaletteEntry(i, 0xBBB);
    }
    // For x 8 and y 60 the destination is 4801. The decode result is not passed on.
    decodePicture(y * 80 + x / 8, buffer, static_cast<size_t>(length));
    return length;
}

bool writePaletteDump(const char* sceneName) {
    return plat::replaceGameFile(stem(sceneName) + ".RGB", picturePalette().rgb, sizeof picturePalette().rgb);
}
