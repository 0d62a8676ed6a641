/*
 * Holds the emulated card's bit planes, palette and mode in one shared static block and turns them
 * into pictures. Callers draw and set colours through video(), and pixelAt and renderLogicalRgb
 * read the same memory back, joining one bit from each of the four planes into a colour number. A
 * screenshot renders the logical rows into an RGB buffer and hands it to writeRgbPng, which calls
 * libpng through a table of functions filled at the first picture.
 */
#include "platform/video.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/system_library.h"

namespace plat {
namespace {
VideoMemory memory{};
uint8_t mode = kModeText;
}  // namespace

VideoMemory& video() { return memory; }

uint8_t videoMode() { return mode; }

// The planes are cleared even when the mode stays the same; the palette keeps its values. The new
// mode is stored before the window opens, so the backend already finds it in videoMode().
void setVideoMode(uint8_t newMode) {
    std::memset(memory.plane, 0, sizeof memory.plane);
    mode = newMode;
    if (newMode == kModePlanar) detail::backend().openWindow();
}

// Pixel (10, 2) lies in byte 2 * 80 + 1 = 161 at bit 7 - 2 = 5, and plane p supplies bit p of the
// colour. Nothing checks the range: x must be 0..639 and y 0..479.
int pixelAt(int x, int y) {
    int offset = y * kPitch + x / 8;
    int bit = 7 - x % 8;
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((memory.plane[p][offset] >> bit) & 1) << p;
    return colour;
}

// The caller's buffer must hold 640 * 400 * 3 = 768,000 bytes.
void renderLogicalRgb(uint8_t* rgb) {
    uint8_t level[16][3];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) {
            int v = memory.dac[i][c] & 63;
            // Repeating the top two bits at the bottom spreads 0..63 over the full 0..255: 63
            // gives 252 + 3 = 255, 32 gives 128 + 2 = 130.
            level[i][c] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
    for (int y = 0; y < kLogicalHeight; ++y) {
        int row = (y + kLogicalTop) * kPitch;
        for (int xb = 0; xb < kPitch; ++xb) {
            uint8_t b0 = memory.plane[0][row + xb], b1 = memory.plane[1][row + xb];
            uint8_t b2 = memory.plane[2][row + xb], b3 = memory.plane[3][row + xb];
            // Bit 7 is the leftmost pixel, so counting down writes the row from left to right.
            for (int bit = 7; bit >= 0; --bit) {
                int colour =
                    ((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) | (((b2 >> bit) & 1) << 2) | (((b3 >> bit) & 1) << 3);
                std::memcpy(rgb, level[colour], 3);
                rgb += 3;
            }
        }
    }
}

namespace {

// libpng's functions, looked up at the first picture written: the game
// writes one only for a screenshot. nullptr when the library is missing.
struct Png {
    decltype(&png_create_write_struct) createWriteStruct;
    decltype(&png_create_info_struct) createInfoStruct;
    decltype(&png_destroy_write_struct) destroyWriteStruct;
    decltype(&png_set_longjmp_fn) setLongjmpFn;
    decltype(&png_init_io) initIo;
    decltype(&png_set_IHDR) setIhdr;
    decltype(&png_write_info) writeInfo;
    decltype(&png_write_row) writeRow;
    decltype(&png_write_end) writeEnd;
};

// Two macros are needed because # does not expand its operand: the outer one expands the version
// macros first, so 16 and 16 give "libpng16.so.16".
#define TURF_STRING(x) #x
#define TURF_PNG_SONAME(dll, so) "libpng" TURF_STRING(dll) ".so." TURF_STRING(so)

// The static initialiser runs once, so a failed lookup is remembered too and later calls return
// nullptr without trying again. The table is handed out only when all its functions were found.
const Png* pngLibrary() {
    static const Png* loaded = []() -> const Png* {
        static SystemLibrary library(TURF_PNG_SONAME(PNG_LIBPNG_VER_DLLNUM, PNG_LIBPNG_VER_SONUM));
        static Png p;
        bool ok = library.find("png_create_write_struct", p.createWriteStruct) &&
                  library.find("png_create_info_struct", p.createInfoStruct) &&
                  library.find("png_destroy_write_struct", p.destroyWriteStruct) &&
                  library.find("png_set_longjmp_fn", p.setLongjmpFn) && library.find("png_init_io", p.initIo) &&
                  library.find("png_set_IHDR", p.setIhdr) && library.find("png_write_info", p.writeInfo) &&
                  library.find("png_write_row", p.writeRow) && library.find("png_write_end", p.writeEnd);
        return ok ? &p : nullptr;
    }();
    return loaded;
}

}  // namespace

// Rows are packed, width * 3 bytes each, top row first. The library is looked up before the file
// is opened, so a missing libpng leaves an existing picture untouched.
bool writeRgbPng(const std::string& path, const uint8_t* rgb, int width, int height, bool ownFile) {
    const Png* lib = pngLibrary();
    if (!lib) return false;
    FILE* file = nullptr;
    if (ownFile) {
        // O_NOFOLLOW refuses a link only as the last part of the path. O_TRUNC is needed here
        // because fdopen with "wb" does not empty the file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        // fdopen takes over the descriptor only when it succeeds.
        if (fd >= 0 && !file) ::close(fd);
    } else {
        file = std::fopen(path.c_str(), "wb");
    }
    if (!file) return false;
    png_structp png = lib->createWriteStruct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->createInfoStruct(png) : nullptr;
    // libpng's errors return here (what png_jmpbuf does, through the table).
    if (!png || !info || setjmp(*lib->setLongjmpFn(png, longjmp, sizeof(jmp_buf)))) {
        lib->destroyWriteStruct(&png, &info);
        std::fclose(file);
        return false;
    }
    // From here an error in libpng jumps back to the setjmp above; png, info and file are not
    // changed in between, so the cleanup there still sees their values.
    lib->initIo(png, file);
    lib->setIhdr(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    lib->writeInfo(png, info);
    for (int y = 0; y < height; ++y)
        lib->writeRow(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
    lib->writeEnd(png, nullptr);
    lib->destroyWriteStruct(&png, &info);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
    return std::fclose(file) == 0;
}

bool writeScreenshot(const std::string& path) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kDisplayWidth) * kLogicalHeight * 3);
    renderLogicalRgb(rgb.data());
    return writeRgbPng(path, rgb.data(), kDisplayWidth, kLogicalHeight, true);
}

}  // namespace plat
