#include "platform/session.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/video.h"

namespace plat {
namespace {

// ---- the script ---------------------------------------------------------

enum class Op { Keys, Move, Press, Release, Idle, Until, Shot, Quit };

struct Step {
    Op op;
    std::vector<uint8_t> bytes;  // Keys: bytes put into the buffer together
    int a = 0, b = 0;            // Move: x, y; Press/Release: 0 left, 1 right; Idle: polls; Until: limit
    std::string text;            // Until: UTF-8 text; Shot: file
    int line = 0;
};

struct Script {
    bool active = false;
    std::vector<Step> steps;
    size_t next = 0;
    long idleLeft = 0;
    bool waitingUntil = false;
    bool untilSeen = false;
    long untilPolls = 0;
    const Step* until = nullptr;
};

Script script;
VideoKind kind = VideoKind::Headless;
bool started = false;
uint32_t seed = 0;
FILE* traceFile = nullptr;
bool shuttingDown = false;
volatile std::sig_atomic_t signalled = 0;

[[noreturn]] void scriptError(int line, const std::string& what, const std::string& text) {
    std::fprintf(stderr, "turfhold: script line %d: %s: %s\n", line, what.c_str(), text.c_str());
    std::exit(2);
}

// out is changed only when s is a whole number.
bool parseInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = value;
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The bytes one key puts into the keyboard buffer; empty when NAME is unknown.
std::vector<uint8_t> keyBytes(const std::string& name) {
    struct Named { const char* name; std::vector<uint8_t> bytes; };
    static const Named table[] = {
        {"Enter", {13}}, {"Space", {32}}, {"Esc", {27}}, {"Backspace", {8}}, {"Tab", {9}},
        {"Up", {0, 72}}, {"Down", {0, 80}}, {"Left", {0, 75}}, {"Right", {0, 77}},
        {"Home", {0, 71}},
    };
    for (const auto& k : table)
        if (name == k.name) return k.bytes;
    if (name.size() == 1 && name[0] > 32 && name[0] < 127)
        return {static_cast<uint8_t>(name[0])};
    return {};
}

// An "until" begins as soon as the command before it is done (its key read,
// its polls passed), so a text drawn right after is seen.
void beginUntilIfNext() {
    if (script.waitingUntil || script.next >= script.steps.size()) return;
    const Step& s = script.steps[script.next];
    if (s.op != Op::Until) return;
    ++script.next;
    script.until = &s;
    script.waitingUntil = true;
    script.untilSeen = false;
    script.untilPolls = 0;
}

void parseScript(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& cmd = w[0];
        Step step{};
        step.line = number;
        long n = 0, m = 0;
        if (cmd == "key" && (w.size() == 2 || w.size() == 3)) {
            auto bytes = keyBytes(w[1]);
            long count = 1;
            if (bytes.empty() || (w.size() == 3 && (!parseInt(w[2], count) || count < 0)))
                scriptError(number, "cannot parse", line);
            step.op = Op::Keys;
            step.bytes = bytes;
            for (long i = 0; i < count; ++i) script.steps.push_back(step);
            continue;
        } else if (cmd == "type" && line.find("type ") != std::string::npos) {
            std::string text = line.substr(line.find("type ") + 5);
            for (uint8_t byte : utf8ToSjis(text)) {
                step.op = Op::Keys;
                step.bytes = {byte};
                script.steps.push_back(step);
            }
            continue;
        } else if (cmd == "move" && w.size() == 3 && parseInt(w[1], n) && parseInt(w[2], m)) {
            step.op = Op::Move;
            step.a = static_cast<int>(n);
            step.b = static_cast<int>(m);
        } else if ((cmd == "press" || cmd == "release") && w.size() == 2 &&
                   (w[1] == "left" || w[1] == "right")) {
            step.op = cmd == "press" ? Op::Press : Op::Release;
            step.a = w[1] == "left" ? 0 : 1;
        } else if (cmd == "click" && (w.size() == 3 || w.size() == 4) && parseInt(w[1], n) &&
                   parseInt(w[2], m) && (w.size() == 3 || w[3] == "left" || w[3] == "right")) {
            int button = w.size() == 4 && w[3] == "right" ? 1 : 0;
            Step s = step;
            s.op = Op::Move; s.a = static_cast<int>(n); s.b = static_cast<int>(m);
            script.steps.push_back(s);
            s = step; s.op = Op::Press; s.a = button; script.steps.push_back(s);
            s = step; s.op = Op::Idle; s.a = 2; script.steps.push_back(s);
            s = step; s.op = Op::Release; s.a = button; script.steps.push_back(s);
            s = step; s.op = Op::Idle; s.a = 2; script.steps.push_back(s);
            continue;
        } else if (cmd == "idle" && w.size() == 2 && parseInt(w[1], n) && n >= 0) {
            step.op = Op::Idle;
            step.a = static_cast<int>(n);
        } else if (cmd == "until" && w.size() >= 2) {
            // until TEXT [N]: a last word of digits is the limit.
            long limit = 200000;
            size_t end = w.size();
            if (w.size() >= 3 && parseInt(w.back(), limit)) --end;
            std::string text = line.substr(line.find(w[1]));
            if (end < w.size()) text = text.substr(0, text.rfind(w.back()));
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
            step.op = Op::Until;
            step.text = text;
            step.b = static_cast<int>(limit);
        } else if (cmd == "shot" && w.size() == 2) {
            step.op = Op::Shot;
            step.text = w[1];
        } else if (cmd == "quit" && w.size() == 1) {
            step.op = Op::Quit;
        } else {
            scriptError(number, "cannot parse", line);
        }
        script.steps.push_back(step);
    }
    script.active = true;
    beginUntilIfNext();
}

void parseScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "turfhold: cannot read the script %s\n", path.c_str());
        std::exit(2);
    }
    parseScript(in);
}

void onSignal(int) { signalled = 1; }

// Text for the trace: one event per line, so control bytes (the digit faces
// 0x01..0x0D, a line end drawn as a glyph) are written as \u00XX.
std::string traceSafe(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", b);
            out += esc;
        } else {
            out += c;
        }
    }
    return out;
}

std::string utf8Of(std::string_view sjis) { return traceSafe(sjisToUtf8(sjis)); }

}  // namespace

// ---- session ------------------------------------------------------------

void startSession() {
    if (started) return;
    started = true;
    const char* video = std::getenv("TURFHOLD_VIDEO");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool displayNamed = (x11 && *x11) || (wayland && *wayland);
    if (video && std::strcmp(video, "headless") == 0) {
        kind = VideoKind::Headless;
    } else if (video && std::strcmp(video, "sdl") == 0) {
        if (!detail::sdlProbe()) {
            std::fprintf(stderr, "turfhold: TURFHOLD_VIDEO=sdl, but no window can be opened here\n");
            std::exit(1);
        }
        kind = VideoKind::Sdl;
    } else if (video && *video) {
        std::fprintf(stderr, "turfhold: TURFHOLD_VIDEO must be sdl or headless, not %s\n", video);
        std::exit(2);
    } else {
        // No display named: headless, without asking SDL (which would
        // complain on the terminal about what it cannot find).
        kind = displayNamed && detail::sdlProbe() ? VideoKind::Sdl : VideoKind::Headless;
    }

    const char* seedText = std::getenv("TURFHOLD_SEED");
    long parsed = 0;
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
    (void)parsed;

    if (const char* path = std::getenv("TURFHOLD_SCRIPT"); path && *path) parseScriptFile(path);
    if (const char* path = std::getenv("TURFHOLD_TRACE"); path && *path) {
        traceFile = std::fopen(path, "a");
        if (!traceFile) {
            std::fprintf(stderr, "turfhold: cannot open the trace file %s\n", path);
            std::exit(2);
        }
    }
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

bool sessionStarted() { return started; }

void loadScript(const std::string& text) {
    script = Script{};
    // A new script starts with an empty keyboard and both buttons up.
    detail::input().keys.clear();
    detail::input().left = detail::input().right = false;
    std::istringstream in(text);
    parseScript(in);
}
VideoKind videoKind() { return kind; }
bool headless() { return kind == VideoKind::Headless; }
uint32_t randomSeed() { return seed; }

void traceText(int x, int y, int fg, int bg, std::string_view sjis) {
    if (!traceFile && !(script.active && script.waitingUntil)) return;
    std::string text = utf8Of(sjis);
    if (script.waitingUntil && text.find(script.until->text) != std::string::npos)
        script.untilSeen = true;
    if (traceFile) {
        std::fprintf(traceFile, "text %d %d %d %d %s\n", x, y, fg, bg, text.c_str());
        std::fflush(traceFile);
    }
}

void traceEvent(std::string_view kindName, std::string_view utf8Rest) {
    if (!traceFile) return;
    std::string rest = traceSafe(utf8Rest);
    std::fprintf(traceFile, "%.*s %s\n", static_cast<int>(kindName.size()), kindName.data(), rest.c_str());
    std::fflush(traceFile);
}

void requestShutdown(int status) {
    if (shuttingDown) return;
    shuttingDown = true;
    quit(status);
}

void endProgram(int status) {
    int code = status & 0xFF;
    traceEvent("exit", std::to_string(code));
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
    detail::sdlCloseWindow();
    std::fflush(stdout);
    std::_Exit(code);
}

void waitAnyKeyAtExit(std::string_view sjisMessage) {
    if (script.active) {
        // The script's next key, if it has one left; a finished script does not wait.
        while (script.next < script.steps.size()) {
            const Step& s = script.steps[script.next++];
            if (s.op == Op::Keys) return;
        }
        return;
    }
    if (!headless() && detail::sdlWindowOpen()) {
        detail::sdlShowMessage(utf8Of(sjisMessage));
        return;
    }
    if (::isatty(0)) {
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
    }
}

std::string screenshotName() {
    char name[64];
    std::time_t now = std::time(nullptr);
    std::strftime(name, sizeof name, "turfhold-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return name;
}

namespace detail {

bool scripted() { return script.active; }

void checkPendingShutdown() {
    if (signalled) {
        signalled = 0;
        requestShutdown(0);
    }
}

namespace {

// Runs steps that take no poll; returns a key byte, -1 for a poll that passes
// with no key, or -2 to run the next step.
int scriptStep(bool keyRead) {
    auto& in = input();
    if (!in.keys.empty()) {
        if (!keyRead) return -1;
        int byte = in.keys.front();
        in.keys.pop_front();
        if (in.keys.empty()) beginUntilIfNext();
        return byte;
    }
    if (script.idleLeft > 0) {
        if (--script.idleLeft == 0) beginUntilIfNext();
        return -1;
    }
    if (script.waitingUntil) {
        if (script.untilSeen) {
            script.waitingUntil = false;
            return -2;
        }
        if (++script.untilPolls > script.until->b) {
            script.waitingUntil = false;
            traceEvent("fail", "until " + script.until->text);
            requestShutdown(4);
        }
        return -1;
    }
    // A loop that only watches the buttons lets idle polls pass and takes a
    // waiting release, but starts nothing new: a press or a key is kept for
    // the loop that reads the keyboard.
    if (!keyRead && (script.next >= script.steps.size() || script.steps[script.next].op != Op::Release))
        return -1;
    if (script.next >= script.steps.size()) {
        // The script has run out: the program ends at the next key poll (a
        // loop that only watches the buttons does not end it).
        if (keyRead) requestShutdown(3);
        return -1;
    }
    const Step& s = script.steps[script.next++];
    switch (s.op) {
        case Op::Keys:
            for (uint8_t b : s.bytes) in.keys.push_back(b);
            return -2;
        case Op::Move:
            in.pointerX = s.a;
            in.pointerY = s.b + kLogicalTop;
            return -2;
        case Op::Press:
        case Op::Release:
            (s.a == 0 ? in.left : in.right) = s.op == Op::Press;
            return -2;
        case Op::Idle:
            script.idleLeft = s.a;
            return -2;
        case Op::Until:
            script.until = &s;
            script.waitingUntil = true;
            script.untilSeen = false;
            script.untilPolls = 0;
            return -2;
        case Op::Shot:
            if (writeScreenshot(s.text)) traceEvent("shot", s.text);
            return -2;
        case Op::Quit:
            requestShutdown(0);
            return -1;
    }
    return -1;
}

}  // namespace

int scriptPollKey() {
    for (;;) {
        int r = scriptStep(true);
        if (r != -2) return r;
    }
}

void scriptPollPointer() {
    for (;;) {
        int r = scriptStep(false);
        if (r != -2) return;
    }
}

}  // namespace detail
}  // namespace plat
