#include "platform/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/session.h"
#include "platform/trace.h"
#include "platform/video.h"

namespace plat {
namespace {

enum class Op { Keys, Move, Press, Release, Idle, Until, Shot, Quit };

struct Step {
    Op op;
    std::vector<uint8_t> bytes;  // Keys: bytes put into the buffer together
    int a = 0, b = 0;            // Keys: how many times, each after the last was read; Move: x, y;
                                 // Press/Release: 0 left, 1 right; Idle: polls; Until: limit
    std::string text;            // Until: UTF-8 text; Shot: file
    int line = 0;
};

struct Script {
    bool active = false;
    std::vector<std::string> lines;  // the source, for naming a line to a hook
    std::vector<Step> steps;
    size_t next = 0;
    long keysGiven = 0;  // of the repeated Keys step at next
    long idleLeft = 0;
    bool waitingUntil = false;
    bool untilSeen = false;
    long untilPolls = 0;
    Step until{};
    int lastLine = 0;  // of the last command parsed

    // A live script: its lines come from a pipe, read one at a time when the
    // next command is needed. Until the writer closes it, the command after
    // the one just done is not known yet; an "until" that turns out to come
    // next must still see the texts drawn since then, so they are kept.
    int fd = -1;
    bool live = false;
    std::string pending;  // bytes read after the last line taken
    int linesRead = 0;
    bool armed = false;
    std::vector<std::string> seenWhileArmed;
};

Script script;
ScriptEndHook endHook = nullptr;

// out is changed only when s is a whole number.
bool parseInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return false;
    out = value;
    return true;
}

// Digits, with a sign or not.
bool isNumber(const std::string& s) {
    size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A count of keys or polls: 0 to 2^31 - 1.
bool parseCount(const std::string& s, long& out) {
    long value = 0;
    if (!parseInt(s, value) || value < 0 || value > INT_MAX) return false;
    out = value;
    return true;
}

// A point of the 640 x 480 display in logical coordinates (row 0 is display
// row 40): x 0..639, y -40..439.
bool parsePoint(const std::string& xs, const std::string& ys, long& x, long& y) {
    return parseInt(xs, x) && parseInt(ys, y) && x >= 0 && x < kDisplayWidth && y >= -kLogicalTop &&
           y < kDisplayHeight - kLogicalTop;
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
    struct Named {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    static const Named table[] = {
        {"Enter", {13}}, {"Space", {32}},   {"Esc", {27}},     {"Backspace", {8}}, {"Tab", {9}},
        {"Up", {0, 72}}, {"Down", {0, 80}}, {"Left", {0, 75}}, {"Right", {0, 77}}, {"Home", {0, 71}},
        {"F1", {0, 59}}, {"F2", {0, 60}},   {"F3", {0, 61}},   {"F4", {0, 62}},    {"F5", {0, 63}},
        {"F6", {0, 64}}, {"F7", {0, 65}},   {"F8", {0, 66}},   {"F9", {0, 67}},    {"F10", {0, 68}},
    };
    for (const auto& k : table)
        if (name == k.name) return k.bytes;
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) return {static_cast<uint8_t>(name[0])};
    return {};
}

// Parses one line into steps; false when it cannot be parsed.
bool parseLine(const std::string& line, int number, std::vector<Step>& steps) {
    auto w = words(line);
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    Step step{};
    step.line = number;
    long n = 0, m = 0;
    if (cmd == "key" && (w.size() == 2 || w.size() == 3)) {
        auto bytes = keyBytes(w[1]);
        long count = 1;
        if (bytes.empty() || (w.size() == 3 && !parseCount(w[2], count))) return false;
        step.op = Op::Keys;
        step.bytes = bytes;
        step.a = static_cast<int>(count);
        if (count > 0) steps.push_back(step);
    } else if (cmd == "type" && line.find("type ") != std::string::npos) {
        std::string text = line.substr(line.find("type ") + 5);
        for (uint8_t byte : utf8ToSjis(text)) {
            step.op = Op::Keys;
            step.bytes = {byte};
            step.a = 1;
            steps.push_back(step);
        }
    } else if (cmd == "move" && w.size() == 3 && parsePoint(w[1], w[2], n, m)) {
        step.op = Op::Move;
        step.a = static_cast<int>(n);
        step.b = static_cast<int>(m);
        steps.push_back(step);
    } else if ((cmd == "press" || cmd == "release") && w.size() == 2 && (w[1] == "left" || w[1] == "right")) {
        step.op = cmd == "press" ? Op::Press : Op::Release;
        step.a = w[1] == "left" ? 0 : 1;
        steps.push_back(step);
    } else if (cmd == "click" && (w.size() == 3 || w.size() == 4) && parsePoint(w[1], w[2], n, m) &&
               (w.size() == 3 || w[3] == "left" || w[3] == "right")) {
        int button = w.size() == 4 && w[3] == "right" ? 1 : 0;
        Step s = step;
        s.op = Op::Move;
        s.a = static_cast<int>(n);
        s.b = static_cast<int>(m);
        steps.push_back(s);
        s = step;
        s.op = Op::Press;
        s.a = button;
        steps.push_back(s);
        s = step;
        s.op = Op::Idle;
        s.a = 2;
        steps.push_back(s);
        s = step;
        s.op = Op::Release;
        s.a = button;
        steps.push_back(s);
        s = step;
        s.op = Op::Idle;
        s.a = 2;
        steps.push_back(s);
    } else if (cmd == "idle" && w.size() == 2 && parseCount(w[1], n)) {
        step.op = Op::Idle;
        step.a = static_cast<int>(n);
        steps.push_back(step);
    } else if (cmd == "until" && w.size() >= 2) {
        // until TEXT [N]: a last word that is a number is the limit, and a
        // limit must be a count.
        long limit = 200000;
        size_t end = w.size();
        if (w.size() >= 3 && isNumber(w.back())) {
            if (!parseCount(w.back(), limit)) return false;
            --end;
        }
        std::string text = line.substr(line.find(w[1]));
        if (end < w.size()) text = text.substr(0, text.rfind(w.back()));
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        step.op = Op::Until;
        step.text = text;
        step.b = static_cast<int>(limit);
        steps.push_back(step);
    } else if (cmd == "shot" && w.size() == 2) {
        step.op = Op::Shot;
        step.text = w[1];
        steps.push_back(step);
    } else if (cmd == "quit" && w.size() == 1) {
        step.op = Op::Quit;
        steps.push_back(step);
    } else {
        return false;
    }
    return true;
}

[[noreturn]] void badLine(const ScriptError& error) {
    std::fprintf(stderr, "turfhold: script line %d: cannot parse: %s\n", error.line, error.text.c_str());
    std::exit(2);
}

// The script has ended without quit: the hook, else the orderly end. line is
// that of the last command run (0 for none).
void scriptEnded(int status, int line) {
    ScriptEnd end;
    end.status = status;
    if (endHook) {
        end.line = line;
        if (line > 0 && static_cast<size_t>(line) <= script.lines.size())
            end.text = script.lines[static_cast<size_t>(line) - 1];
        detail::dropScript();
        endHook(end);
    }
    requestShutdown(status);
}

// A live line that cannot be parsed ends the program there: a fatal line in
// the trace, the message on the console, the orderly end with status 2.
void liveBadLine(int number, const std::string& text) {
    std::string message = "script line " + std::to_string(number) + ": cannot parse: " + text;
    traceEvent("fatal", message);
    std::fprintf(stderr, "turfhold: %s\n", message.c_str());
    if (static_cast<size_t>(number) > script.lines.size()) script.lines.resize(static_cast<size_t>(number));
    script.lines[static_cast<size_t>(number) - 1] = text;
    ::close(script.fd);
    script.fd = -1;
    script.live = false;
    scriptEnded(2, number);
}

// One line of the pipe into pending's front, waiting for it; false at the
// end (the writer closed the pipe), a last line without its line end taken
// as a line. A signal that asks the program to end ends it here.
bool readLiveLine(std::string& line) {
    for (;;) {
        size_t nl = script.pending.find('\n');
        if (nl != std::string::npos) {
            line = script.pending.substr(0, nl);
            script.pending.erase(0, nl + 1);
            return true;
        }
        char buf[4096];
        ssize_t got = ::read(script.fd, buf, sizeof buf);
        if (got > 0) {
            script.pending.append(buf, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            detail::checkPendingShutdown();
            continue;
        }
        ::close(script.fd);
        script.fd = -1;
        script.live = false;
        if (script.pending.empty()) return false;
        line.swap(script.pending);
        script.pending.clear();
        return true;
    }
}

// Whether a command is there to run next; a live script reads lines for it
// (waiting while none is there) until one gives a command or the pipe ends.
bool haveNextStep() {
    if (script.next < script.steps.size()) return true;
    if (!script.live) return false;
    // Every command read is done: the list starts again, so that a long
    // session keeps only what it is running.
    script.steps.clear();
    script.next = 0;
    std::string line;
    while (script.steps.empty() && script.live && readLiveLine(line)) {
        int number = ++script.linesRead;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!parseLine(line, number, script.steps)) liveBadLine(number, line);
        if (endHook) script.lines.push_back(line);
        if (!script.steps.empty()) script.lastLine = number;
    }
    return !script.steps.empty();
}

void beginUntil(const Step& s) {
    script.until = s;
    script.waitingUntil = true;
    script.untilSeen = false;
    script.untilPolls = 0;
}

// An "until" begins as soon as the command before it is done (its key read,
// its polls passed), so a text drawn right after is seen. A live script
// whose next line has not come yet keeps the texts drawn from then on, for
// an "until" that comes next.
void beginUntilIfNext() {
    if (script.waitingUntil) return;
    if (script.next >= script.steps.size()) {
        if (script.live) {
            script.armed = true;
            script.seenWhileArmed.clear();
        }
        return;
    }
    const Step& s = script.steps[script.next];
    if (s.op != Op::Until) return;
    ++script.next;
    beginUntil(s);
}

// The next live command has been needed: an "until" begins as it would have
// when the command before it was done, with the texts drawn since.
void resolveArmed() {
    script.armed = false;
    if (haveNextStep() && script.steps[script.next].op == Op::Until) {
        const Step& s = script.steps[script.next++];
        beginUntil(s);
        for (const auto& text : script.seenWhileArmed)
            if (text.find(s.text) != std::string::npos) script.untilSeen = true;
    }
    script.seenWhileArmed.clear();
}

bool parseScript(std::istream& in, ScriptError& error) {
    Script parsed;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!parseLine(line, number, parsed.steps)) {
            error = ScriptError{number, line};
            return false;
        }
        if (endHook) parsed.lines.push_back(line);
    }
    parsed.active = true;
    if (!parsed.steps.empty()) parsed.lastLine = parsed.steps.back().line;
    script = std::move(parsed);
    beginUntilIfNext();
    return true;
}

// A new script starts with an empty keyboard and both buttons up.
void startFresh() {
    detail::dropScript();
    detail::input().keys.clear();
    detail::input().left = detail::input().right = false;
}

// Runs steps that take no poll; returns a key byte, -1 for a poll that passes
// with no key, or -2 to run the next step.
int scriptStep(bool keyRead) {
    auto& in = detail::input();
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
    if (script.armed) resolveArmed();
    if (script.waitingUntil) {
        if (script.untilSeen) {
            script.waitingUntil = false;
            return -2;
        }
        if (++script.untilPolls > script.until.b) {
            script.waitingUntil = false;
            traceEvent("fail", "until " + script.until.text);
            scriptEnded(4, script.until.line);
        }
        return -1;
    }
    // A loop that only watches the buttons lets idle polls pass and takes a
    // waiting release, but starts nothing new: a press or a key is kept for
    // the loop that reads the keyboard.
    const bool more = haveNextStep();
    if (!keyRead && (!more || script.steps[script.next].op != Op::Release)) return -1;
    if (!more) {
        // The script has run out: the program ends at the next key poll (a
        // loop that only watches the buttons does not end it).
        if (keyRead) scriptEnded(3, script.lastLine);
        return -1;
    }
    const Step& s = script.steps[script.next++];
    switch (s.op) {
        case Op::Keys:
            for (uint8_t b : s.bytes) in.keys.push_back(b);
            if (++script.keysGiven < s.a) {
                --script.next;  // the same key again once this one is read
            } else {
                script.keysGiven = 0;
            }
            return -2;
        case Op::Move:
            in.pointerX = s.a;
            in.pointerY = s.b + kLogicalTop;
            return -2;
        case Op::Press:
        case Op::Release: (s.a == 0 ? in.left : in.right) = s.op == Op::Press; return -2;
        case Op::Idle: script.idleLeft = s.a; return -2;
        case Op::Until: beginUntil(s); return -2;
        case Op::Shot:
            if (writeScreenshot(s.text)) traceEvent("shot", s.text);
            return -2;
        case Op::Quit: requestShutdown(0); return -1;
    }
    return -1;
}

}  // namespace

bool tryLoadScript(const std::string& text, ScriptError& error) {
    startFresh();
    std::istringstream in(text);
    return parseScript(in, error);
}

void loadScript(const std::string& text) {
    ScriptError error;
    if (!tryLoadScript(text, error)) badLine(error);
}

void loadLiveScript(int fd) {
    startFresh();
    script.active = true;
    script.live = true;
    script.fd = fd;
    beginUntilIfNext();
}

void loadScriptFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        // A named pipe: the script is live, read as the game goes. Opening
        // it waits for a writer.
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            std::fprintf(stderr, "turfhold: cannot read the script %s\n", path.c_str());
            std::exit(2);
        }
        loadLiveScript(fd);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "turfhold: cannot read the script %s\n", path.c_str());
        std::exit(2);
    }
    ScriptError error;
    if (!parseScript(in, error)) badLine(error);
}

void onScriptEnd(ScriptEndHook hook) { endHook = hook; }

namespace detail {

bool scripted() { return script.active; }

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

bool scriptWaitsForText() { return script.active && (script.waitingUntil || script.armed); }

void scriptSawText(const std::string& utf8) {
    if (script.armed) script.seenWhileArmed.push_back(utf8);
    if (script.waitingUntil && utf8.find(script.until.text) != std::string::npos) script.untilSeen = true;
}

bool scriptTakeKeyAtExit() {
    if (!script.active) return false;
    // The script's next key, if it has one already read; a finished script,
    // or a live one whose next line has not come, does not wait.
    while (script.next < script.steps.size()) {
        const Step& s = script.steps[script.next];
        if (s.op != Op::Keys) {
            ++script.next;
            continue;
        }
        if (++script.keysGiven >= s.a) {
            script.keysGiven = 0;
            ++script.next;
        }
        break;
    }
    return true;
}

void dropScript() {
    if (script.fd >= 0) ::close(script.fd);
    script = Script{};
}

}  // namespace detail
}  // namespace plat
