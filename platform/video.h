// The video card stand-in: display memory of the 640 x 480 16-colour planar
// mode, exactly as the card holds it, and its 16 palette registers.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr int kDisplayWidth = 640;
constexpr int kDisplayHeight = 480;
constexpr int kPitch = 80;  // bytes per display row in one plane
constexpr int kPlaneBytes = kPitch * kDisplayHeight;
constexpr int kLogicalTop = 40;  // display row of logical row 0
constexpr int kLogicalHeight = 400;

constexpr uint8_t kModeText = 0x03;
constexpr uint8_t kModePlanar = 0x12;

struct VideoMemory {
    uint8_t plane[4][kPlaneBytes];  // pixel (x, y): bit 7 - x % 8 of byte y * 80 + x / 8
    uint8_t dac[16][3];             // red, green, blue as 6-bit levels 0..63
};

VideoMemory& video();

// The mode the card is in; setting a mode clears display memory as the BIOS does.
uint8_t videoMode();
void setVideoMode(uint8_t mode);

// Colour number 0..15 of display pixel (x, y).
int pixelAt(int x, int y);

// The logical 640 x 400 screen at the current palette as 8-bit RGB triples.
void renderLogicalRgb(uint8_t* rgb);

// Writes the logical screen as an RGB PNG; false when the file cannot be written.
bool writeScreenshot(const std::string& path);

// Writes any RGB image as a PNG (also used by the tools). With ownFile, a
// link at path is not followed (the game's screenshots go into its own
// directory and nowhere else).
bool writeRgbPng(const std::string& path, const uint8_t* rgb, int width, int height, bool ownFile = false);

}  // namespace plat
