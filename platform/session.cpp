#include "platform/session.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/backend.h"
#include "platform/exit.h"

namespace plat {
namespace {

WindowLoader offeredWindow = nullptr;
const Backend* chosen = nullptr;
bool started = false;
uint32_t seed = 0;
bool shuttingDown = false;
volatile std::sig_atomic_t signalled = 0;

void onSignal(int) { signalled = 1; }

// The process ends once, whichever thread gets there first.
std::atomic<bool> ending{false};
void claimTheEnd() {
    if (ending.exchange(true))
        for (;;) ::pause();  // the other thread is ending it
}

// The end asked for by a signal while a message box is up: the box's own
// loop does not return, so its window is left to go with the process.
[[noreturn]] void endFromMessageBox(int status) {
    claimTheEnd();
    // A box shown by a process of its own, forked for it, goes too.
    if (std::FILE* children =
            std::fopen(("/proc/self/task/" + std::to_string(::getpid()) + "/children").c_str(), "r")) {
        for (long child; std::fscanf(children, "%ld", &child) == 1;) ::kill(static_cast<pid_t>(child), SIGKILL);
        std::fclose(children);
    }
    traceEvent("exit", std::to_string(status & 0xFF));
    closeTrace();
    std::fflush(stdout);
    std::_Exit(status & 0xFF);
}

// A message box runs a loop of its own, in which no signal is looked at:
// while it waits, SIGINT, SIGTERM and SIGHUP go to a thread that ends the
// program as the box's button would (status -1, the end of the fatal
// path). False when the backend has nowhere to show it.
bool showMessageUntilSignal(const std::string& utf8) {
    sigset_t shutdownSignals;
    sigemptyset(&shutdownSignals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&shutdownSignals, sig);
    pthread_sigmask(SIG_BLOCK, &shutdownSignals, nullptr);
    if (signalled) return true;  // asked to end before the box came up
    std::thread([shutdownSignals] {
        // A thread of a library that has the signals unblocked takes them
        // through the handler instead: its flag is looked at as well.
        const timespec tick{0, 100 * 1000 * 1000};
        for (;;) {
            if (sigtimedwait(&shutdownSignals, nullptr, &tick) > 0 || signalled) endFromMessageBox(-1);
        }
    }).detach();
    return detail::backend().showMessage(utf8);
}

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
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

bool sessionStarted() { return started; }

const char* soundDevice() { return detail::backend().sound; }

uint32_t randomSeed() { return seed; }

void requestShutdown(int status) {
    if (shuttingDown) return;
    shuttingDown = true;
    quit(status);
}

void endProgram(int status) {
    claimTheEnd();
    int code = status & 0xFF;
    traceEvent("exit", std::to_string(code));
    closeTrace();
    detail::backend().shutdown();
    std::fflush(stdout);
    std::_Exit(code);
}

void waitAnyKeyAtExit(std::string_view sjisMessage) {
    if (detail::scriptTakeKeyAtExit()) return;
    if (signalled) return;  // the player asked for the end already
    if (showMessageUntilSignal(oneLineUtf8(sjisMessage))) return;
    if (::isatty(0)) {
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {}
    }
}

std::string screenshotName() {
    char name[64];
    std::time_t now = std::time(nullptr);
    std::strftime(name, sizeof name, "turfhold-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return name;
}

namespace detail {

const Backend& backend() { return chosen ? *chosen : headlessBackend(); }

void checkPendingShutdown() {
    if (signalled) {
        signalled = 0;
        requestShutdown(0);
    }
}

}  // namespace detail
}  // namespace plat
