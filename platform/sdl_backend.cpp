// The window backend: display memory presented by SDL2 at an integer scale,
// the keyboard and mouse read from its events, and real time. Nothing above
// the platform layer sees SDL.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/session.h"
#include "platform/trace.h"
#include "platform/video.h"
#include "platform/window_geometry.h"

namespace plat {
namespace {

using detail::input;

// ---- real time ----------------------------------------------------------

using Clock = std::chrono::steady_clock;
const Clock::time_point sessionStart = Clock::now();

// The game's busy polling loops are paced: after every slice of
// kPollsPerSlice polls the game sleeps until the slice's 16 ms are over, one
// wake-up per screen refresh. That keeps a game waiting in a menu to a few
// percent of one core (the wake-ups, not the polls, are what costs) and
// gives a steady 10,000 polls per second, on which the clock speed is
// calibrated.
constexpr int kPollsPerSlice = 160;
constexpr int kPollsPerSecond = 10000;
int pollsInSlice = 0;
Clock::time_point sliceStart = Clock::now();

uint64_t milliseconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sessionStart).count());
}

uint32_t systemSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

void paceOnePoll() {
    if (++pollsInSlice < kPollsPerSlice) return;
    pollsInSlice = 0;
    auto next = sliceStart + std::chrono::microseconds(1000000LL * kPollsPerSlice / kPollsPerSecond);
    auto now = Clock::now();
    if (next > now) {
        std::this_thread::sleep_until(next);
        sliceStart = next;
    } else {
        sliceStart = now;  // behind (the game was busy): do not try to catch up
    }
}

// ---- the window ---------------------------------------------------------

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool videoUp = false;
VideoMemory shown{};  // what was presented last
int shownPointerX = -1, shownPointerY = -1;
bool shownPointer = false;
bool everPresented = false;
uint64_t lastPresentMs = 0;
uint64_t lastEventsMs = 0;
// What the window shows of the display (TURFHOLD_ASPECT): the picture's 400
// rows, or all 480 with the black bands.
Aspect aspect = Aspect::Picture;
int shownTop = frameTop(Aspect::Picture);
int shownRows = frameRows(Aspect::Picture);
std::vector<uint32_t> frame(kDisplayWidth* kDisplayHeight);

constexpr uint64_t kPresentEveryMs = 16;  // at most one present per screen refresh
constexpr uint64_t kEventsEveryMs = 2;

int envInt(const char* name, int fallback, int lo, int hi) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n < lo || n > hi) return fallback;
    return static_cast<int>(n);
}

// The pointer: a small arrow drawn over the presented frame only.
const char* const kArrow[] = {
    "X..........", "XX.........", "XOX........", "XOOX.......", "XOOOX......", "XOOOOX.....",
    "XOOOOOX....", "XOOOOOOX...", "XOOOOOOOX..", "XOOOOOOOOX.", "XOOOOOXXXXX", "XOOXOOX....",
    "XOX.XOOX...", "XX..XOOX...", "X....XOOX..", ".....XOOX..", "......XX...",
};

void drawPointer(int px, int py) {
    for (int r = 0; r < 17; ++r)
        for (int c = 0; kArrow[r][c]; ++c) {
            int x = px + c, y = py + r - shownTop;
            if (x >= kDisplayWidth || y < 0 || y >= shownRows) continue;
            char ch = kArrow[r][c];
            if (ch == 'X') frame[y * kDisplayWidth + x] = 0xFF000000u;
            if (ch == 'O') frame[y * kDisplayWidth + x] = 0xFFFFFFFFu;
        }
}

void present() {
    if (!window) return;
    const VideoMemory& vm = video();
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) {
        auto level = [&](int c) {
            uint32_t v = vm.dac[i][c] & 63;
            return (v << 2) | (v >> 4);
        };
        palette[i] = 0xFF000000u | (level(0) << 16) | (level(1) << 8) | level(2);
    }
    for (int y = 0; y < shownRows; ++y) {
        const int row = (shownTop + y) * kPitch;
        uint32_t* out = &frame[y * kDisplayWidth];
        for (int xb = 0; xb < kPitch; ++xb) {
            uint8_t b0 = vm.plane[0][row + xb], b1 = vm.plane[1][row + xb];
            uint8_t b2 = vm.plane[2][row + xb], b3 = vm.plane[3][row + xb];
            for (int bit = 7; bit >= 0; --bit)
                *out++ = palette[((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) | (((b2 >> bit) & 1) << 2) |
                                 (((b3 >> bit) & 1) << 3)];
        }
    }
    const auto& in = input();
    if (in.pointerShown) drawPointer(in.pointerX, in.pointerY);
    SDL_UpdateTexture(texture, nullptr, frame.data(), kDisplayWidth * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::memcpy(&shown, &vm, sizeof shown);
    shownPointerX = in.pointerX;
    shownPointerY = in.pointerY;
    shownPointer = in.pointerShown;
    everPresented = true;
    lastPresentMs = milliseconds();
}

void toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    everPresented = false;
}

// Keys that produce no text: the game's control bytes and extended keys.
void pushKeyDown(const SDL_KeyboardEvent& key, std::deque<uint8_t>& keys) {
    switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: keys.push_back(13); break;
        case SDLK_ESCAPE: keys.push_back(27); break;
        case SDLK_BACKSPACE: keys.push_back(8); break;
        case SDLK_TAB: keys.push_back(9); break;
        case SDLK_UP:
            keys.push_back(0);
            keys.push_back(72);
            break;
        case SDLK_DOWN:
            keys.push_back(0);
            keys.push_back(80);
            break;
        case SDLK_LEFT:
            keys.push_back(0);
            keys.push_back(75);
            break;
        case SDLK_RIGHT:
            keys.push_back(0);
            keys.push_back(77);
            break;
        case SDLK_HOME:
            keys.push_back(0);
            keys.push_back(71);
            break;
        default: break;
    }
}

bool init() {
    if (videoUp) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    videoUp = true;
    return true;
}

// The scale: TURFHOLD_SCALE, else the largest that fits the screen.
int windowScale() {
    int asked = envInt("TURFHOLD_SCALE", 0, 1, 6);
    if (asked) return asked;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 2;
    return fittedScale(usable.w, usable.h, aspect);
}

// The renderer: SDL's own, drawing on the processor into the window's
// surface, which needs no graphics driver and keeps the game small. A
// display that gives no window surface gets the graphics driver's renderer,
// as SDL_RENDER_DRIVER gets the one it names.
SDL_Renderer* createRenderer() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return SDL_CreateRenderer(window, -1, 0);
    // The window's surface itself, not a texture of a graphics driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
    std::string why = SDL_GetError();
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0 && info.name)
        std::fprintf(stderr, "turfhold: this display gives no window surface (%s): the window is drawn by %s\n",
                     why.c_str(), info.name);
    return r;
}

void openWindow() {
    if (window || !videoUp) return;
    const char* aspectText = std::getenv("TURFHOLD_ASPECT");
    if (!parseAspect(aspectText, aspect)) {
        std::fprintf(stderr, "turfhold: TURFHOLD_ASPECT must be 16:10 or 4:3, not %s: the window shows the picture\n",
                     aspectText);
        aspect = Aspect::Picture;
    }
    shownTop = frameTop(aspect);
    shownRows = frameRows(aspect);
    const WindowSize size = windowSize(windowScale(), aspect);
    bool full = envInt("TURFHOLD_FULLSCREEN", 0, 0, 1) == 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window = SDL_CreateWindow("turfhold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                              SDL_WINDOW_RESIZABLE | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window) {
        std::fprintf(stderr, "turfhold: cannot open the window: %s\n", SDL_GetError());
        std::exit(1);
    }
    renderer = createRenderer();
    if (!renderer) {
        std::fprintf(stderr, "turfhold: cannot draw into the window: %s\n", SDL_GetError());
        std::exit(1);
    }
    // Full screen and a resized window keep the frame's aspect, scaled by a
    // whole number, with black bands where the screen needs them.
    SDL_RenderSetLogicalSize(renderer, kDisplayWidth, shownRows);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kDisplayWidth,
                                shownRows);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    present();
}

void shutdown() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    if (videoUp) SDL_Quit();
    videoUp = false;
}

void takeEvents(bool takeInput) {
    if (!videoUp) return;
    uint64_t now = milliseconds();
    if (now - lastEventsMs < kEventsEveryMs && lastEventsMs != 0) return;
    lastEventsMs = now;
    auto& in = input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: requestShutdown(0); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    everPresented = false;
                break;
            case SDL_KEYDOWN: {
                auto sym = e.key.keysym.sym;
                bool alt = e.key.keysym.mod & KMOD_ALT;
                if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
                    toggleFullscreen();
                } else if (sym == SDLK_F12) {
                    std::string name = screenshotName();
                    if (writeScreenshot(name)) traceEvent("shot", name);
                } else if (takeInput) {
                    pushKeyDown(e.key, in.keys);
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (takeInput) {
                    std::string sjis = utf8ToSjis(e.text.text);
                    for (unsigned char b : sjis) in.keys.push_back(b);
                }
                break;
            case SDL_MOUSEMOTION:
                if (takeInput) {
                    // Over the frame the window shows; the bands outside
                    // it hold the pointer at its edge.
                    const int last = shownTop + shownRows - 1;
                    const int y = shownTop + e.motion.y;
                    in.pointerX = e.motion.x < 0 ? 0 : e.motion.x > 639 ? 639 : e.motion.x;
                    in.pointerY = y < shownTop ? shownTop : y > last ? last : y;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (takeInput) {
                    bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    if (e.button.button == SDL_BUTTON_LEFT) detail::buttonEvent(detail::Button::Left, down);
                    if (e.button.button == SDL_BUTTON_RIGHT) detail::buttonEvent(detail::Button::Right, down);
                }
                break;
            default: break;
        }
    }
}

// Whether the window shows something else than the game's screen now: the
// display memory, the palette or the pointer changed since the last present,
// or the window needs drawing anew.
bool frameChanged() {
    const auto& in = input();
    bool pointerMoved = in.pointerShown != shownPointer ||
                        (in.pointerShown && (in.pointerX != shownPointerX || in.pointerY != shownPointerY));
    return !everPresented || pointerMoved || std::memcmp(&shown, &video(), sizeof shown) != 0;
}

void presentIfDue() {
    if (!window) return;
    uint64_t now = milliseconds();
    if (everPresented && now - lastPresentMs < kPresentEveryMs) return;
    if (!frameChanged()) {
        lastPresentMs = now;
        return;
    }
    present();
}

void poll(bool takeInput) {
    paceOnePoll();
    takeEvents(takeInput);
    presentIfDue();
}

// A pause shows the picture as it is first: the game pauses right after it
// draws (a race's frame, a message). It is also the pace of loops that do
// not poll (the race's frames): the window's events (F12, closing) are taken.
void pause(uint32_t ms) {
    takeEvents(!detail::scripted());
    if (window && frameChanged()) present();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void warpPointer(int x, int y) {
    if (!window) return;
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y - shownTop), &wx, &wy);
    SDL_WarpMouseInWindow(window, wx, wy);
}

bool showMessage(const std::string& utf8) {
    if (!window) return false;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "turfhold", utf8.c_str(), window);
    return true;
}

const Backend sdl = {
    "sdl",       "sdl",       init,         shutdown,      openWindow, poll,
    warpPointer, showMessage, milliseconds, systemSeconds, pause,      kPollsPerSecond,
};

}  // namespace

const Backend* sdlWindowBackend() { return &sdl; }

}  // namespace plat
