// The music compiler: text to the bytes of a music file, its limits, and
// errors that name the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/piece_format.h"
#include "tools/mdc/mdc.h"

namespace {

namespace pf = fm::piece;

// The header is a two-byte count of voices followed by a two-byte length for each of six voices,
// low byte first. Lengths are stored but offsets are not, so a voice is found by adding up the
// lengths of those before it.
std::vector<uint8_t> pieceOf(const std::vector<uint8_t>& file, int index) {
    size_t offset = pf::kHeaderBytes;
    for (int i = 0; i < index; ++i) offset += file[2 + 2 * i] | file[3 + 2 * i] << 8;
    size_t length = file[2 + 2 * index] | file[3 + 2 * index] << 8;
    return {file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + length)};
}

TEST(MusicCompiler, WritesTheHeaderAndTheEventsOfEachVoice) {
    mdc::Result r = mdc::compile(
        "# a comment\n"
        "tempo 100\n"
        "inst s c.ar=15 c.rr=3 fb=5 con=add   # a sine, both operators heard\n"
        "A @s o4 l8 c d4 r ^16 | L e\n"
        "\n"
        "B v9 q6 [c]3 >c+ <<b-\n");
    ASSERT_EQ(r.error, "");
    ASSERT_GE(r.bytes.size(), static_cast<size_t>(pf::kHeaderBytes));
    // A note is 12 times the octave plus its step in the scale, so c, d and e in octave 4 are 48,
    // 50 and 52. A length event is written only when the length changes: 12 for l8, 24 for d4, 12
    // for the rest, 6 for the hold, 12 again for e.
    const std::vector<uint8_t> a = {pf::kTempo,  100,       pf::kInstrument,
                                    0x21,        0x3F,      0xF0,
                                    0x07,        0x00,      0x21,
                                    0x00,        0xF0,      0x03,
                                    0x00,        0x0B,      pf::kLength,
                                    12,          48,        pf::kLength,
                                    24,          50,        pf::kLength,
                                    12,          pf::kRest, pf::kLength,
                                    6,           pf::kHold, pf::kLoopPoint,
                                    pf::kLength, 12,        52,
                                    pf::kEnd};
    // With nothing set, a voice starts in octave 4 with quarter notes, 24 steps. One octave up, c+
    // is 60 + 1 = 61; two down from there, b- is 36 + 10 = 46. The repeat count stands at the
    // start of the repeat, and the length still holds after it.
    const std::vector<uint8_t> b = {pf::kVolume,    9,  pf::kGate, 6,       pf::kRepeatStart, 3, pf::kLength, 24, 48,
                                    pf::kRepeatEnd, 61, 46,        pf::kEnd};
    EXPECT_EQ(r.bytes[0] | r.bytes[1] << 8, 2);
    EXPECT_EQ(r.bytes.size(), pf::kHeaderBytes + a.size() + b.size());
    // Voices without music still have their place in the header, with length 0.
    for (int i = 2; i < 6; ++i) EXPECT_EQ(r.bytes[2 + 2 * i], 0) << i;
    EXPECT_EQ(pieceOf(r.bytes, 0), a);
    EXPECT_EQ(pieceOf(r.bytes, 1), b);
}

TEST(MusicCompiler, LengthsCountInNinetySixthsOfAWholeNote) {
    struct Case {
        const char* music;
        int steps;
    };
    // A dot adds half of what was added before: c2.. is 48 + 24 + 12 = 84. A ^ written directly
    // after a length adds to the same note, so c1^1^16 is one event of 96 + 96 + 6 = 198 steps.
    const Case cases[] = {{"c1", 96},   {"c4", 24},   {"c8.", 18},  {"c16.", 9},   {"c12", 8},      {"c3", 32},
                          {"c2..", 84}, {"c4^8", 36}, {"l16 c", 6}, {"l4. c", 36}, {"c1^1^16", 198}};
    for (const Case& c : cases) {
        mdc::Result r = mdc::compile(std::string("A ") + c.music);
        ASSERT_EQ(r.error, "") << c.music;
        std::vector<uint8_t> expected = {pf::kLength, static_cast<uint8_t>(c.steps), 48, pf::kEnd};
        EXPECT_EQ(pieceOf(r.bytes, 0), expected) << c.music;
    }
}

TEST(MusicCompiler, LoopingVoicesInStepCompile) {
    // A and B both start their loop at step 24 and run 96 steps: 4 x 12 + 48 and 48 + 2 x 24. C
    // has no loop point, so its length need not match.
    mdc::Result r = mdc::compile("A c4 L [c8]4 d2\nB r4 L e2 [f4]2\nC c1 c1");
    EXPECT_EQ(r.error, "");
}

TEST(MusicCompiler, ErrorsNameTheLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    };
    // Blank lines count, and an unclosed bracket is reported where it was opened, not where the
    // voice ends. c32. fails because 3 + 1.5 steps is not whole, c1^1^1 because 288 does not fit a
    // byte. Loops must agree in start as well as end: in the last loop case both voices stop at
    // step 48, yet B starts at 0 and A at 24.
    const Case cases[] = {
        {"A c\nA x", 2, "unknown command 'x'"},
        {"A c\n\nG c", 3, "at most six voices"},
        {"sing c", 1, "unknown line 'sing'"},
        {"tempo 20\nA c", 1, "tempo must be 30..255"},
        {"tempo 90\ntempo 91\nA c", 2, "tempo is given twice"},
        {"A c5", 1, "length 5 is not one of"},
        {"A c32.", 1, "finer than a step"},
        {"A c1^1^1", 1, "longer than 255"},
        {"A o8 c", 1, "o must be 0..7"},
        {"A o7 b >c", 1, "above octave 7"},
        {"A o0 c-", 1, "outside octaves 0..7"},
        {"A v16 c", 1, "v must be 0..15"},
        {"A q0 c", 1, "q must be 1..8"},
        {"A @horn c", 1, "unknown instrument 'horn'"},
        {"inst p m.tl=64", 1, "m.tl must be 0..63"},
        {"inst p m.tone=1", 1, "unknown instrument key 'm.tone'"},
        {"inst p con=ring", 1, "con must be fm or add"},
        {"inst p\ninst p", 2, "defined twice"},
        {"A [c\n\nA d", 1, "'[' is never closed"},
        {"A c]", 1, "']' without '['"},
        {"A [c]1", 1, "] must be 2..255"},
        {"A [[[[[c]]]]]", 1, "nest 4 deep"},
        {"A L c\nA L d", 2, "loop point already"},
        {"A [L c]", 1, "inside [ ]"},
        {"A L c4\nB L c8", 2, "voice B loops over steps 0..12, voice A over steps 0..24"},
        {"A c4 L c4\nB L c4 c4", 2, "voice B loops over steps 0..48"},
        {"# nothing\n", 1, "no voice has any music"},
    };
    for (const Case& c : cases) {
        mdc::Result r = mdc::compile(c.source);
        // A failed compile returns no bytes at all, not even those of the voices that were sound.
        EXPECT_TRUE(r.bytes.empty()) << c.source;
        EXPECT_EQ(r.errorLine, c.line) << c.source << " -> " << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.source << " -> " << r.error;
        // rfind from position 0 matches only at the very start, so the message must begin with the
        // line number.
        EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << r.error;
    }
}

TEST(MusicCompiler, AFileMustFitTheGamesMusicBuffer) {
    // Header 14, tempo-less piece: one byte a note and the end byte.
    std::string fits = "A " + std::string(pf::kMaxFileBytes - pf::kHeaderBytes - 4, 'c');  // + length event + end
    // The 14 bytes of the header, a two-byte length event, the notes and the end byte add up to
    // one less than the limit.
    mdc::Result r = mdc::compile(fits);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.bytes.size(), static_cast<size_t>(pf::kMaxFileBytes - 1));
    // Voice B needs four more bytes, a length event, a note and an end, which goes over the limit
    // by three. The error names the line of that voice.
    r = mdc::compile(fits + "\nB c\n");
    EXPECT_EQ(r.errorLine, 2);
    EXPECT_NE(r.error.find("more than 2400"), std::string::npos) << r.error;
    EXPECT_TRUE(r.bytes.empty());
}

}  // namespace
