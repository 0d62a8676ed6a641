/*
 * Compiles the text of a tune into the bytes of a music file, in one pass over the lines. Each
 * line sets the tempo, defines an instrument or adds music to one voice, whose state carries over
 * to its later lines, so a voice may be spread over the source. Instruments are copied into the
 * voice where they are called and must therefore be defined earlier. The first failure ends the
 * pass with its line number. After the last line come the checks that need whole voices, and only
 * then are the voices joined behind a header of sizes.
 */
#include "tools/mdc/mdc.h"

#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "platform/sound/piece_format.h"

namespace mdc {
namespace {

namespace pf = fm::piece;

struct Failure {
    int line;
    std::string message;
};

// One '[' still waiting for its ']'. countAt is an index, not a pointer, because the voice's bytes
// may be moved as they grow.
struct OpenRepeat {
    int line;
    long startSteps;
    size_t countAt;  // where the repeat count goes, filled in at ']'
};

// Everything that must survive from one line of a voice to the next. defaultLength is what the
// source asked for and emittedLength what the byte stream last set; they are kept apart so that a
// length is written only when a note needs it.
struct VoiceState {
    bool used = false;
    std::vector<uint8_t> bytes;
    int octave = 4;
    int defaultLength = pf::kStepsPerQuarter;
    int emittedLength = -1;  // the length the driver holds, -1 before any
    long steps = 0;          // time so far, repeats counted out
    long loopAt = -1;
    int loopLine = 0;
    std::vector<OpenRepeat> repeats;
};

struct Instrument {
    std::array<uint8_t, pf::kInstrumentBytes> regs;
};

// Serves for one source: run() adds to the members and does not reset them, and file() reads what
// it left.
class Compiler {
public:
    std::optional<Failure> run(std::string_view source);
    std::vector<uint8_t> file() const;

private:
    std::optional<Failure> directive(std::string_view line);
    std::optional<Failure> instrument(std::string_view rest);
    std::optional<Failure> music(VoiceState& v, std::string_view text);
    Failure fail(std::string message) const { return {line, std::move(message)}; }

    int line = 0;
    int tempo = -1;
    // less<> lets a name be looked up by string_view without building a string.
    std::map<std::string, Instrument, std::less<>> instruments;
    std::array<VoiceState, pf::kMaxPieces> voices;
};

// Reads digits at s[i] and leaves i on the first character after them; without a digit it returns
// false and i stays. There is no sign, so a value is never negative.
bool readNumber(std::string_view s, size_t& i, long& out) {
    size_t start = i;
    long value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        value = value * 10 + (s[i] - '0');
        // Stopping at 100000 keeps long digit runs from overflowing, and the value is still too
        // large for the range checks on small parameters.
        if (value > 100000) value = 100000;
        ++i;
    }
    out = value;
    return i > start;
}

std::string quote(std::string_view s) {
    std::string q = "'";
    q.append(s);
    q += '\'';
    return q;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Takes the next word off the front of s; an empty result means that nothing is left. The word is
// a view into the source and copies nothing.
std::string_view nextWord(std::string_view& s) {
    s = trim(s);
    size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

std::optional<Failure> Compiler::run(std::string_view source) {
    while (!source.empty()) {
        ++line;
        size_t nl = source.find('\n');
        std::string_view text = source.substr(0, nl);
        // A last line without a line end takes the whole remainder, which ends the loop.
        source.remove_prefix(nl == std::string_view::npos ? source.size() : nl + 1);
        size_t hash = text.find('#');
        if (hash != std::string_view::npos) text = text.substr(0, hash);
        // Also removes the '\r' of a source with CRLF line ends.
        text = trim(text);
        if (text.empty()) continue;
        if (auto f = directive(text)) return f;
    }
    bool any = false;
    for (VoiceState& v : voices) {
        // Checked only now because a '[' may be closed on a later line of the same voice. The
        // innermost open one is reported.
        if (!v.repeats.empty()) return Failure{v.repeats.back().line, "'[' is never closed"};
        any = any || v.used;
    }
    if (!any) return Failure{line, "no voice has any music"};
    // Looping voices must stay in step.
    const VoiceState* first = nullptr;
    int firstIndex = 0;
    // Every looping voice is compared with the first one found; voices without a loop point are
    // left out. Both the start and the length must agree: with A looping over steps 96..480 and B
    // over 96..384, B would come round 96 steps earlier on each pass.
    for (int i = 0; i < pf::kMaxPieces; ++i) {
        const VoiceState& v = voices[i];
        if (v.loopAt < 0) continue;
        if (!first) {
            first = &v;
            firstIndex = i;
            continue;
        }
        long body = v.steps - v.loopAt;
        long firstBody = first->steps - first->loopAt;
        if (v.loopAt != first->loopAt || body != firstBody) {
            return Failure{v.loopLine, std::string("voice ") + char('A' + i) + " loops over steps " +
                                           std::to_string(v.loopAt) + ".." + std::to_string(v.steps) + ", voice " +
                                           char('A' + firstIndex) + " over steps " + std::to_string(first->loopAt) +
                                           ".." + std::to_string(first->steps)};
        }
    }
    // The file is built once just to measure it, so the limit covers header, tempo and end marks
    // too. The failure carries the last line's number, as no single line is to blame.
    size_t size = file().size();
    if (size > static_cast<size_t>(pf::kMaxFileBytes)) {
        return Failure{line, "the music file would be " + std::to_string(size) + " bytes, more than " +
                                 std::to_string(pf::kMaxFileBytes)};
    }
    return std::nullopt;
}

std::optional<Failure> Compiler::directive(std::string_view text) {
    std::string_view rest = text;
    std::string_view word = nextWord(rest);
    if (word == "tempo") {
        size_t i = 0;
        long value = 0;
        rest = trim(rest);
        // The second test refuses anything after the digits, such as "120 x".
        if (!readNumber(rest, i, value) || i != rest.size()) return fail("tempo needs a number");
        if (value < pf::kMinTempo || value > pf::kMaxTempo) return fail("tempo must be 30..255");
        // -1 stands for no tempo yet; file() relies on the same mark.
        if (tempo >= 0) return fail("tempo is given twice");
        tempo = static_cast<int>(value);
        return std::nullopt;
    }
    if (word == "inst") return instrument(rest);
    // Letters past the last voice are caught here so that they get a message of their own instead
    // of "unknown line".
    if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'Z') {
        int index = word[0] - 'A';
        if (index >= pf::kMaxPieces) return fail("at most six voices, A to F");
        return music(voices[index], rest);
    }
    return fail("unknown line '" + std::string(word) + "' (tempo, inst or a voice A to F)");
}

// Reads key=value pairs in any order over a set of defaults. The instrument is stored only after
// every pair has passed, and a repeated key takes its last value.
std::optional<Failure> Compiler::instrument(std::string_view rest) {
    std::string_view name = nextWord(rest);
    // A '=' in the first word means the name was left out, as in "inst fb=3".
    if (name.empty() || name.find('=') != std::string_view::npos) return fail("inst needs a name");
    if (instruments.count(name)) return fail("instrument '" + std::string(name) + "' is defined twice");
    struct Op {
        long am = 0, vib = 0, sus = 1, ksr = 0, mul = 1, ksl = 0, tl = 0, ar = 15, dr = 0, sl = 0, rr = 7, wave = 0;
    } ops[2];
    // ops[0] takes the "m." keys and ops[1] the "c." keys. They share their defaults except here,
    // where the first starts at the top of the tl range.
    ops[0].tl = 63;
    long fb = 0;
    bool additive = false;
    for (;;) {
        std::string_view pair = nextWord(rest);
        if (pair.empty()) break;
        size_t eq = pair.find('=');
        if (eq == std::string_view::npos) return fail(quote(pair) + " is not key=value");
        std::string_view key = pair.substr(0, eq);
        std::string_view value = pair.substr(eq + 1);
        // con takes a word, so it is handled before the value is read as a number.
        if (key == "con") {
            if (value == "fm") additive = false;
            else if (value == "add") additive = true;
            else return fail("con must be fm or add");
            continue;
        }
        size_t i = 0;
        long number = 0;
        if (!readNumber(value, i, number) || i != value.size()) return fail(quote(key) + " needs a number");
        if (key == "fb") {
            if (number > 7) return fail("fb must be 0..7");
            fb = number;
            continue;
        }
        // The size test comes first so that key[0] and key[1] exist; it also refuses a bare "m.".
        if (key.size() < 3 || (key[0] != 'm' && key[0] != 'c') || key[1] != '.')
            return fail("unknown instrument key '" + std::string(key) + "'");
        Op& op = ops[key[0] == 'm' ? 0 : 1];
        std::string_view field = key.substr(2);
        // Pointers to members let one search and one range check serve all fields. A new field
        // needs a row here, and its maximum must fit the bits it gets in the packing below.
        struct Field {
            const char* name;
            long Op::*member;
            long max;
        };
        static const Field fields[] = {{"am", &Op::am, 1},   {"vib", &Op::vib, 1},  {"sus", &Op::sus, 1},
                                       {"ksr", &Op::ksr, 1}, {"mul", &Op::mul, 15}, {"ksl", &Op::ksl, 3},
                                       {"tl", &Op::tl, 63},  {"ar", &Op::ar, 15},   {"dr", &Op::dr, 15},
                                       {"sl", &Op::sl, 15},  {"rr", &Op::rr, 15},   {"wave", &Op::wave, 3}};
        const Field* found = nullptr;
        for (const Field& f : fields)
            if (field == f.name) found = &f;
        if (!found) return fail("unknown instrument key '" + std::string(key) + "'");
        if (number > found->max) return fail(std::string(key) + " must be 0.." + std::to_string(found->max));
        op.*(found->member) = number;
    }
    Instrument inst;
    // Five bytes per operator, the "m." one first. The maxima checked above keep each field within
    // its bits, so no masks are needed. The defaults sus=1 and mul=1 give 0x21, ar=15 and dr=0
    // give 0xF0, sl=0 and rr=7 give 0x07.
    for (int k = 0; k < 2; ++k) {
        const Op& o = ops[k];
        uint8_t* r = inst.regs.data() + 5 * k;
        r[0] = static_cast<uint8_t>(o.am << 7 | o.vib << 6 | o.sus << 5 | o.ksr << 4 | o.mul);
        r[1] = static_cast<uint8_t>(o.ksl << 6 | o.tl);
        r[2] = static_cast<uint8_t>(o.ar << 4 | o.dr);
        r[3] = static_cast<uint8_t>(o.sl << 4 | o.rr);
        r[4] = static_cast<uint8_t>(o.wave);
    }
    // The byte after both operators holds what they share: fb=3 with con=add gives 3 << 1 | 1 = 7.
    inst.regs[10] = static_cast<uint8_t>(fb << 1 | (additive ? 1 : 0));
    instruments.emplace(std::string(name), inst);
    return std::nullopt;
}

// Reads a length (number and dots) at i; false when none is written.
std::optional<Failure> readLength(std::string_view s, size_t& i, int& steps, bool& given, int line) {
    long n = 0;
    given = readNumber(s, i, n);
    // steps is left alone, and the caller puts in the voice's default. Dots count only after a
    // number: in "c." the dot stays unread and music() refuses it as an unknown command.
    if (!given) return std::nullopt;
    // Testing n < 1 first also keeps the remainder from dividing by zero.
    if (n < 1 || pf::kStepsPerWhole % n != 0)
        return Failure{line, "length " + std::to_string(n) + " is not one of 1 2 3 4 6 8 12 16 24 32 48 96"};
    int base = pf::kStepsPerWhole / static_cast<int>(n);
    int total = base;
    // Each dot adds half of what was added before. With 96 steps to a whole, "4." is 24 + 12 = 36
    // and "4.." is 42, while "32." fails because 3 steps cannot be halved.
    int add = base;
    while (i < s.size() && s[i] == '.') {
        ++i;
        if (add % 2 != 0) return Failure{line, "a dotted length of " + std::to_string(n) + " is finer than a step"};
        add /= 2;
        total += add;
    }
    steps = total;
    return std::nullopt;
}

// Appends one line of music to the voice's bytes. Notes, rests and holds add to v.steps, which the
// loop check in run() depends on, so a new command that takes time must do so as well.
std::optional<Failure> Compiler::music(VoiceState& v, std::string_view s) {
    v.used = true;
    // Writes a length only when it differs from the last one written. Setting emittedLength to -1
    // forces the next one out.
    auto emitLength = [&](int steps) {
        if (steps != v.emittedLength) {
            v.bytes.push_back(pf::kLength);
            v.bytes.push_back(static_cast<uint8_t>(steps));
            v.emittedLength = steps;
        }
    };
    auto number = [&](size_t& i, const char* what, long lo, long hi, long& out) -> std::optional<Failure> {
        if (!readNumber(s, i, out)) return fail(std::string(what) + " needs a number");
        if (out < lo || out > hi)
            return fail(std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi));
        return std::nullopt;
    };
    // Semitones above the c of the same octave, indexed from 'a': with octave 4, "a" is 4 * 12 + 9
    // = 57.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
            ++i;
            continue;
        }
        // Notes and rests may be written in either case, but the commands below use c itself,
        // where 'l' and 'L' differ.
        int lc = std::tolower(static_cast<unsigned char>(c));
        if ((lc >= 'a' && lc <= 'g') || lc == 'r') {
            ++i;
            int key = -1;
            if (lc != 'r') {
                key = v.octave * 12 + kSemitone[lc - 'a'];
                // Signs add up and may cross the octave: "c-" in octave 4 is 47, the b of octave
                // 3. In octave 0 it would be -1, which the range test must refuse because -1 marks
                // a rest further down.
                while (i < s.size() && (s[i] == '+' || s[i] == '#' || s[i] == '-')) {
                    key += s[i] == '-' ? -1 : 1;
                    ++i;
                }
                if (key < 0 || key >= pf::kKeyCount) return fail("the note is outside octaves 0..7");
            }
            int steps = v.defaultLength;
            bool given = false;
            if (auto f = readLength(s, i, steps, given, line)) return f;
            // A '^' directly after the length makes one longer note: "c4^8" is 24 + 12 = 36 steps.
            // Without a number it adds the default length.
            while (i < s.size() && s[i] == '^') {
                ++i;
                int more = 0;
                if (auto f = readLength(s, i, more, given, line)) return f;
                if (!given) more = v.defaultLength;
                steps += more;
            }
            // The length is stored in a single byte.
            if (steps > 255) return fail("a note or rest of " + std::to_string(steps) + " steps is longer than 255");
            emitLength(steps);
            v.bytes.push_back(key < 0 ? pf::kRest : static_cast<uint8_t>(key));
            v.steps += steps;
            continue;
        }
        // A '^' standing apart, after a blank, a bar or a line end, becomes an event with its own
        // length, so the total may pass 255 steps. The 255 test is not needed here: even a whole
        // note with all five possible dots is 189 steps.
        if (c == '^') {
            ++i;
            int steps = 0;
            bool given = false;
            if (auto f = readLength(s, i, steps, given, line)) return f;
            if (!given) steps = v.defaultLength;
            emitLength(steps);
            v.bytes.push_back(pf::kHold);
            v.steps += steps;
            continue;
        }
        // Past the command letter, so that number() and readLength() start on the parameter; c
        // still holds the letter.
        ++i;
        long n = 0;
        switch (c) {
            case 'o':
                if (auto f = number(i, "o", 0, 7, n)) return f;
                v.octave = static_cast<int>(n);
                break;
            case '>':
                if (v.octave >= 7) return fail("'>' goes above octave 7");
                ++v.octave;
                break;
            case '<':
                if (v.octave <= 0) return fail("'<' goes below octave 0");
                --v.octave;
                break;
            case 'l': {
                int steps = 0;
                bool given = false;
                if (auto f = readLength(s, i, steps, given, line)) return f;
                if (!given) return fail("l needs a length");
                // Writes no bytes; the length goes out with the next note that uses it.
                v.defaultLength = steps;
                break;
            }
            case 'v':
                if (auto f = number(i, "v", 0, pf::kMaxVolume, n)) return f;
                v.bytes.push_back(pf::kVolume);
                v.bytes.push_back(static_cast<uint8_t>(n));
                break;
            case 't':
                if (auto f = number(i, "t", pf::kMinTempo, pf::kMaxTempo, n)) return f;
                v.bytes.push_back(pf::kTempo);
                v.bytes.push_back(static_cast<uint8_t>(n));
                break;
            case 'q':
                if (auto f = number(i, "q", 1, 8, n)) return f;
                v.bytes.push_back(pf::kGate);
                v.bytes.push_back(static_cast<uint8_t>(n));
                break;
            case '@': {
                size_t start = i;
                while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
                std::string_view name = s.substr(start, i - start);
                auto it = instruments.find(name);
                if (it == instruments.end()) return fail("unknown instrument '" + std::string(name) + "'");
                v.bytes.push_back(pf::kInstrument);
                // The registers are copied into the stream, so a music file holds no table of
                // instruments and each '@' costs their full size.
                v.bytes.insert(v.bytes.end(), it->second.regs.begin(), it->second.regs.end());
                break;
            }
            case 'L':
                if (v.loopAt >= 0) return fail("the voice has a loop point already");
                // loopAt is one moment in the voice's time, while a point inside a repeat would be
                // passed several times.
                if (!v.repeats.empty()) return fail("a loop point cannot stand inside [ ]");
                v.loopAt = v.steps;
                v.loopLine = line;
                v.bytes.push_back(pf::kLoopPoint);
                v.emittedLength = -1;  // the loop comes back with the length of the end
                break;
            case '[':
                if (static_cast<int>(v.repeats.size()) >= pf::kMaxRepeatDepth) return fail("[ ] nest 4 deep at most");
                v.bytes.push_back(pf::kRepeatStart);
                // The count is known only at ']', so a zero holds its place.
                v.bytes.push_back(0);
                v.repeats.push_back({line, v.steps, v.bytes.size() - 1});
                // The second pass starts with the length the first one ended on.
                v.emittedLength = -1;
                break;
            case ']': {
                if (v.repeats.empty()) return fail("']' without '['");
                // Without a number the body is played twice.
                long count = 2;
                if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                    if (auto f = number(i, "]", 2, 255, count)) return f;
                }
                v.bytes[v.repeats.back().countAt] = static_cast<uint8_t>(count);
                // The body has been counted once while it was read, so count - 1 passes are added:
                // "[c4 c4]3" has a body of 48 steps and ends at 48 + 96 = 144. Inner repeats close
                // first and are already counted out in the outer body.
                long body = v.steps - v.repeats.back().startSteps;
                v.steps += body * (count - 1);
                v.repeats.pop_back();
                // emittedLength stays valid after ']' because every pass ends on the same length.
                v.bytes.push_back(pf::kRepeatEnd);
                break;
            }
            default: return fail(std::string("unknown command '") + c + "'");
        }
    }
    return std::nullopt;
}

// Lays out the file: the number of pieces, a size for each possible voice, then the pieces end to
// end, so a piece's start is the sum of the sizes before it.
std::vector<uint8_t> Compiler::file() const {
    int count = 0;
    // The count reaches up to the last used voice, so gaps keep their place: with only A and C
    // used it is 3, and B is a piece with just an end mark.
    for (int k = 0; k < pf::kMaxPieces; ++k)
        if (voices[k].used) count = k + 1;
    std::vector<std::vector<uint8_t>> pieces(count);
    for (int k = 0; k < count; ++k) {
        // The tempo goes ahead of all else in the first piece, even when voice A has no music
        // itself.
        if (k == 0 && tempo >= 0) {
            pieces[k].push_back(pf::kTempo);
            pieces[k].push_back(static_cast<uint8_t>(tempo));
        }
        pieces[k].insert(pieces[k].end(), voices[k].bytes.begin(), voices[k].bytes.end());
        pieces[k].push_back(pf::kEnd);
    }
    std::vector<uint8_t> out;
    // Two bytes, low byte first, whatever the byte order of the machine.
    auto put16 = [&](size_t value) {
        out.push_back(static_cast<uint8_t>(value & 0xFF));
        out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    };
    put16(static_cast<size_t>(count));
    for (int k = 0; k < pf::kMaxPieces; ++k) put16(k < count ? pieces[k].size() : 0);
    for (const auto& p : pieces) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

// On failure bytes stays empty, and on success error does. The ": " after the line number must
// stay, because the command line program cuts the text at the first colon to put the source's name
// in front.
Result compile(std::string_view source) {
    Compiler compiler;
    Result result;
    if (auto failure = compiler.run(source)) {
        result.errorLine = failure->line;
        result.error = "line " + std::to_string(failure->line) + ": " + failure->message;
        return result;
    }
    result.bytes = compiler.file();
    return result;
}

}  // namespace mdc
