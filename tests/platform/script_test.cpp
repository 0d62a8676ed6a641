// The input script as the game meets it: one key per poll, one millisecond
// per poll, waits that end on a drawn text, and an end that fails the test
// rather than ending the program.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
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
        plat::tryLoadScript("  # indented comment\n\t\nkey Enter 0\nidle 0\nuntil a b 3\nclick 1 2 right\n", error));
}

TEST(Script, KeysArriveOneAtATimeAndEveryPollIsAMillisecond) {
    plat::loadScript("key a 3\nkey Up\nidle 2\ntype ア\nkey Enter 0\nkey Home\n");
    uint64_t before = plat::milliseconds();
    EXPECT_EQ(polls(10), (std::vector<int>{'a', 'a', 'a', 0, 72, -1, -1, 0x83, 0x41, 0}));
    EXPECT_EQ(plat::milliseconds() - before, 10u);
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

}  // namespace
