// What the window shows of the 640 x 480 display, and at what size. The game
// draws its picture on display rows 40 to 439; by default the window is that
// picture alone, or on asking (TURFHOLD_ASPECT=4:3) the whole display with
// its black bands above and below. The window is the frame times a whole
// number, so every pixel stays a crisp square.
#pragma once
#include <cstring>

#include "platform/video.h"

namespace plat {

enum class Aspect {
    Picture,  // 640 x 400, 16:10
    Display,  // 640 x 480, 4:3
};

// TURFHOLD_ASPECT: unset or empty, "16:10" the picture; "4:3" the display.
// false for anything else.
inline bool parseAspect(const char* text, Aspect& aspect) {
    if (!text || !*text || std::strcmp(text, "16:10") == 0) {
        aspect = Aspect::Picture;
        return true;
    }
    if (std::strcmp(text, "4:3") == 0) {
        aspect = Aspect::Display;
        return true;
    }
    return false;
}

// The display rows the window shows.
constexpr int frameTop(Aspect a) { return a == Aspect::Display ? 0 : kLogicalTop; }
constexpr int frameRows(Aspect a) { return a == Aspect::Display ? kDisplayHeight : kLogicalHeight; }

struct WindowSize {
    int width, height;
};

constexpr WindowSize windowSize(int scale, Aspect a) { return {kDisplayWidth * scale, frameRows(a) * scale}; }

// The scale a window takes when TURFHOLD_SCALE does not say: the largest
// whole number, at most 3, at which the window and its title bar fit the
// screen's usable area; 1 when even that does not fit.
inline constexpr int kMaxFittedScale = 3;
inline constexpr int kTitleBarAllowance = 32;

constexpr int fittedScale(int usableWidth, int usableHeight, Aspect a) {
    for (int scale = kMaxFittedScale; scale > 1; --scale) {
        WindowSize s = windowSize(scale, a);
        if (s.width <= usableWidth && s.height + kTitleBarAllowance <= usableHeight) return scale;
    }
    return 1;
}

}  // namespace plat
