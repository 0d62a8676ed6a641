// The input script as the game meets it: one key per poll, one millisecond
// per poll, waits that end on a drawn text, and an end that fails the test
// rather than ending the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/script.h"
#include "platform/sj_literal.h"
#include "platform/trace.h"

namespace {

std::vector<int> polls(int count) {
    std::vector<int> got;
    for (int i = 0; i < count; ++i) got.push_back(plat::pollKeyByte());
    return got;
}

// The message of the failure the script's end gives the test.
std::string endOf(int pollsAllowed) {
    try {
        for (int i = 0; i < pollsAllowed; ++i) plat::pollKeyByte();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no end";
}

TEST(Script, BadLinesAreNamedByNumberAndText) {
    const char* bad[] = {
        "key",      "key Enter -1", "key Enter x", "key Enter 1 2",    "key Ctrl",  "type",       "move 1",
        "move a 2", "press middle", "release",     "click 1 2 middle", "click 1",   "idle -1",    "idle",
        "until",    "shot",         "shot a b",    "quit now",         "Key Enter", "frobnicate",
        // Counts of 0..2^31-1 and points of the 640 x 480 display only.
        "key Enter 2147483648", "key Enter 99999999999999999999", "idle 2147483648", "until a -5",
        "until a 99999999999999999999", "move 640 0", "move -1 0", "move 0 440", "move 0 -41",
        "click 10 2147483647", "click 4294967306 10", "key F11", "key F0",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        plat::ScriptError error;
        EXPECT_FALSE(plat::tryLoadScript("# a comment\n\nkey Enter\r\n" + std::string(line) + "\r\nkey Esc\n", error));
        EXPECT_EQ(error.line, 4);
        EXPECT_EQ(error.text, line);
    }
    plat::ScriptError error;
    EXPECT_TRUE(
        plat::tryLoadScript("  # indented comment\n\t\nkey Enter 0\nidle 0\nuntil a b 3\nclick 1 2 right\n"
                            "key Enter 2147483647\nidle 2147483647\nmove 639 439\nclick 0 -40\nuntil 1月 0\n",
                            error));
}

TEST(Script, KeysArriveOneAtATimeAndEveryPollIsAMillisecond) {
    plat::loadScript("key a 3\nkey Up\nidle 2\ntype ア\nkey Enter 0\nkey F1\nkey F10\nkey Home\n");
    uint64_t before = plat::milliseconds();
    EXPECT_EQ(polls(14), (std::vector<int>{'a', 'a', 'a', 0, 72, -1, -1, 0x83, 0x41, 0, 59, 0, 68, 0}));
    EXPECT_EQ(plat::milliseconds() - before, 14u);
    EXPECT_TRUE(plat::keyWaiting());  // the Home key's scan code
    EXPECT_EQ(plat::pollKeyByte(), 71);
}

TEST(Script, AClickPressesAndReleasesAtTheLogicalPoint) {
    plat::loadScript("click 100 50\nkey b\n");
    EXPECT_EQ(plat::pollKeyByte(), -1);  // moved, pressed, the first poll passes
    plat::PointerState p = plat::readPointer();
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 90);  // logical row 0 is display row 40
    EXPECT_TRUE(p.left);
    EXPECT_EQ(polls(2), (std::vector<int>{-1, -1}));  // the press's second poll; the release and its first
    EXPECT_FALSE(plat::readPointer().left);
    EXPECT_EQ(polls(2), (std::vector<int>{-1, 'b'}));
}

TEST(Script, UntilWaitsForTheTextToBeDrawn) {
    plat::loadScript("until 休み 5\nkey c\n");
    EXPECT_EQ(polls(3), (std::vector<int>{-1, -1, -1}));
    plat::traceText(0, 0, 7, 0, "お休み"_sj);
    EXPECT_EQ(plat::pollKeyByte(), 'c');
}

TEST(Script, ItsEndFailsTheTestNamingTheLastLine) {
    plat::loadScript("key a\n# done\nkey b 2\n\n");
    EXPECT_EQ(polls(3), (std::vector<int>{'a', 'b', 'b'}));
    EXPECT_EQ(endOf(1), "the script ran out after line 3: key b 2");
    EXPECT_EQ(plat::pollKeyByte(), -1);  // the script is gone, the keyboard empty

    plat::loadScript("key a\nuntil never 3\nkey b\n");
    EXPECT_EQ(plat::pollKeyByte(), 'a');
    EXPECT_EQ(endOf(10), "the script's \"until\" failed after line 2: until never 3");

    plat::loadScript("");
    EXPECT_EQ(endOf(1), "the script ran out after line 0: ");
}

// A live script: the test holds the pipe's writing end.
struct Live {
    int writer = -1;
    Live() {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        plat::loadLiveScript(fds[0]);
        writer = fds[1];
    }
    ~Live() { closeWriter(); }
    void write(const std::string& text) const {
        if (::write(writer, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("write");
    }
    void closeWriter() {
        if (writer >= 0) ::close(writer);
        writer = -1;
    }
};

TEST(LiveScript, LinesFromAPipeRunAsFromAFile) {
    // The "until" arrives after the text it waits for was drawn, drawn as the
    // key before it was being answered: as in a file, it has begun once the
    // key was read, and sees it.
    plat::loadScript("key a\nuntil 休み 5\nkey c\n");
    EXPECT_EQ(plat::pollKeyByte(), 'a');
    plat::traceText(0, 0, 7, 0, "お休み"_sj);
    EXPECT_EQ(plat::pollKeyByte(), 'c');

    Live live;
    live.write("key a\n");
    uint64_t before = plat::milliseconds();
    EXPECT_EQ(plat::pollKeyByte(), 'a');
    plat::traceText(0, 0, 7, 0, "お休み"_sj);
    live.write("until 休み 5\n# thinking\n\nkey c\n");
    EXPECT_EQ(plat::pollKeyByte(), 'c');
    EXPECT_EQ(plat::milliseconds() - before, 2u);
    // A text drawn before the command that was done is not seen again.
    live.write("idle 1\n");
    plat::traceText(0, 0, 7, 0, "雨"_sj);
    EXPECT_EQ(plat::pollKeyByte(), -1);
    live.write("until 雨 3\n");
    EXPECT_EQ(endOf(10), "the script's \"until\" failed after line 7: until 雨 3");
}

TEST(LiveScript, ThePollWaitsForTheNextLineWithoutTimePassing) {
    Live live;
    uint64_t before = plat::milliseconds();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        live.write("key z\n");
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::pollKeyByte(), 'z');
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
    EXPECT_EQ(plat::milliseconds() - before, 1u);  // one poll, however long the wait
    writer.join();
}

TEST(LiveScript, TheWriterGoingAwayIsTheEnd) {
    struct Case {
        const char* written;
        std::vector<int> keys;
        const char* end;
    } cases[] = {
        {"key a\n", {'a'}, "the script ran out after line 1: key a"},
        {"key a\nkey b", {'a', 'b'}, "the script ran out after line 2: key b"},  // a last line without its end
        {"key a\nkey En", {'a'}, "the script cannot be parsed at line 2: key En"},  // gone in the middle of a line
        {"key a\r\nidle 99999999999\n", {'a'}, "the script cannot be parsed at line 2: idle 99999999999"},
        {"", {}, "the script ran out after line 0: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Live live;
        live.write(c.written);
        live.closeWriter();
        EXPECT_EQ(polls(static_cast<int>(c.keys.size())), c.keys);
        EXPECT_EQ(endOf(5), c.end);
    }
}

TEST(LiveScript, ABadLineIsAFatalLineOfTheTrace) {
    auto path = std::filesystem::temp_directory_path() / ("live-trace-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    ASSERT_TRUE(plat::openTrace(path.string()));
    {
        Live live;
        live.write("key a\nmove 700 10\n");
        EXPECT_EQ(plat::pollKeyByte(), 'a');
        EXPECT_EQ(endOf(5), "the script cannot be parsed at line 2: move 700 10");
    }
    plat::closeTrace();
    std::ifstream in(path);
    std::stringstream trace;
    trace << in.rdbuf();
    EXPECT_EQ(trace.str(), "fatal script line 2: cannot parse: move 700 10\n");
    std::filesystem::remove(path);
}

}  // namespace
