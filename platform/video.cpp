#include "platform/video.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"

namespace plat {
namespace {
VideoMemory memory{};
uint8_t mode = kModeText;
}  // namespace

VideoMemory& video() { return memory; }

uint8_t videoMode() { return mode; }

void setVideoMode(uint8_t newMode) {
    std::memset(memory.plane, 0, sizeof memory.plane);
    mode = newMode;
    if (newMode == kModePlanar) detail::backend().openWindow();
}

int pixelAt(int x, int y) {
    int offset = y * kPitch + x / 8;
    int bit = 7 - x % 8;
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((memory.plane[p][offset] >> bit) & 1) << p;
    return colour;
}

void renderLogicalRgb(uint8_t* rgb) {
    uint8_t level[16][3];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) {
            int v = memory.dac[i][c] & 63;
            level[i][c] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
    for (int y = 0; y < kLogicalHeight; ++y) {
        int row = (y + kLogicalTop) * kPitch;
        for (int xb = 0; xb < kPitch; ++xb) {
            uint8_t b0 = memory.plane[0][row + xb], b1 = memory.plane[1][row + xb];
            uint8_t b2 = memory.plane[2][row + xb], b3 = memory.plane[3][row + xb];
            for (int bit = 7; bit >= 0; --bit) {
                int colour =
                    ((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) | (((b2 >> bit) & 1) << 2) | (((b3 >> bit) & 1) << 3);
                std::memcpy(rgb, level[colour], 3);
                rgb += 3;
            }
        }
    }
}

bool writeRgbPng(const std::string& path, const uint8_t* rgb, int width, int height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writeScreenshot(const std::string& path) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kDisplayWidth) * kLogicalHeight * 3);
    renderLogicalRgb(rgb.data());
    return writeRgbPng(path, rgb.data(), kDisplayWidth, kLogicalHeight);
}

}  // namespace plat
