#include "platform/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/exit.h"

namespace plat {
namespace {

WindowLoader offeredWindow = nullptr;
const Backend* chosen = nullptr;
bool started = false;
uint32_t seed = 0;

// The game offered a window but found no display, and nothing chose
// headless or gave a script: a run that would wait for keys nobody can
// press. It says so when the game first goes to its screen (so that "/?"
// still prints its text) and ends there.
void noDisplayAtScreen() {
    std::fprintf(stderr,
                 "turfhold: no display was found (DISPLAY and WAYLAND_DISPLAY name none that opens).\n"
                 "Play it in a desktop session: ./play.sh there. Or run it headless with an input\n"
                 "script, as the README shows: TURFHOLD_VIDEO=headless TURFHOLD_SCRIPT=FILE turfhold\n");
    quit(2);
}

const Backend& noDisplayBackend() {
    static const Backend noDisplay = [] {
        Backend b = detail::headlessBackend();
        b.openWindow = noDisplayAtScreen;
        return b;
    }();
    return noDisplay;
}

// The offered window, loaded on the first call; nullptr when none was offered.
const Backend* window() {
    static const Backend* loaded = offeredWindow ? offeredWindow() : nullptr;
    return loaded;
}

bool windowOpens() { return window() && window()->init(); }

// TURFHOLD_VIDEO: headless, sdl (a window, or the end), or unset: the window
// when a display is named and it opens, else headless.
const Backend* chooseBackend() {
    const Backend* headless = &detail::headlessBackend();
    const char* video = std::getenv("TURFHOLD_VIDEO");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool displayNamed = (x11 && *x11) || (wayland && *wayland);
    if (video && std::strcmp(video, "headless") == 0) return headless;
    if (video && std::strcmp(video, "sdl") == 0) {
        if (!windowOpens()) {
            std::fprintf(stderr, "turfhold: TURFHOLD_VIDEO=sdl, but no window can be opened here\n");
            std::exit(1);
        }
        return window();
    }
    if (video && *video) {
        std::fprintf(stderr, "turfhold: TURFHOLD_VIDEO must be sdl or headless, not %s\n", video);
        std::exit(2);
    }
    // No display named: headless, without asking the window (which would
    // complain on the terminal about what it cannot find). The game, which
    // offers a window, runs headless that way only with a script.
    if (displayNamed && offeredWindow && windowOpens()) return window();
    const char* script = std::getenv("TURFHOLD_SCRIPT");
    if (offeredWindow && !(script && *script)) return &noDisplayBackend();
    return headless;
}

}  // namespace

void offerWindowBackend(WindowLoader loader) { offeredWindow = loader; }

void startSession() {
    if (started) return;
    started = true;
    chosen = chooseBackend();

    const char* seedText = std::getenv("TURFHOLD_SEED");
    if (seedText && *seedText) {
        char* end = nullptr;
        unsigned long v = std::strtoul(seedText, &end, 10);
        if (*end != '\0' || seedText[0] == '-') {
            std::fprintf(stderr, "turfhold: TURFHOLD_SEED must be an unsigned decimal, not %s\n", seedText);
            std::exit(2);
        }
        seed = static_cast<uint32_t>(v);
    } else {
        seed = static_cast<uint32_t>(std::time(nullptr));
    }

    if (const char* path = std::getenv("TURFHOLD_SCRIPT"); path && *path) loadScriptFile(path);
    if (const char* path = std::getenv("TURFHOLD_TRACE"); path && *path) {
        if (!openTrace(path)) {
            std::fprintf(stderr, "turfhold: cannot open the trace file %s\n", path);
            std::exit(2);
        }
    }
    catchShutdownSignals();
}

bool sessionStarted() { return started; }

const char* soundDevice() { return detail::backend().sound; }

uint32_t randomSeed() { return seed; }

std::string screenshotName() {
    char name[64];
    std::time_t now = std::time(nullptr);
    std::strftime(name, sizeof name, "turfhold-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return name;
}

namespace detail {

const Backend& backend() { return chosen ? *chosen : headlessBackend(); }

}  // namespace detail
}  // namespace plat
