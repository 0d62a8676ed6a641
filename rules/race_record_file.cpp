/*
 * Turns a watched race into lines of text and back, and keeps that text in one game file. Encoding
 * and decoding follow the same fixed order of lines, so a change to one needs the same change in
 * the other. The decoder takes one line at a time, checks its name, then its values and their
 * ranges, and stops at the first mismatch. Writing and reading the file are thin wrappers around
 * the two.
 */
#include "rules/race_record_file.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game_state.h"
#include "platform/files.h"
#include "records/record_file.h"

namespace {

// Compared as a whole line, so a file that starts with anything else is refused.
constexpr char kHeader[] = "TURFHOLD LAST RACE 1";

// One "name values..." line after another; a reader that takes the lines in
// the order they are written and fails on anything else.
struct Lines {
    // A view into the caller's text, which must outlive this reader and the lines it hands out.
    std::string_view rest;
    bool next(std::string_view& line) {
        if (rest.empty()) return false;
        size_t end = rest.find('\n');
        if (end == std::string_view::npos) return false;  // a cut-off last line
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return true;
    }
};

bool expectName(std::string_view& line, const char* name) {
    size_t n = std::strlen(name);
    // The length test comes first so that line[n] exists. Requiring the blank keeps a longer name
    // that merely starts the same from matching.
    if (line.size() <= n || line.compare(0, n, name) != 0 || line[n] != ' ') return false;
    line.remove_prefix(n + 1);
    return true;
}

// Whole decimal numbers separated by single blanks, each within lo..hi.
bool readNumbers(std::string_view line, long* out, int count, long lo, long hi) {
    // The copy supplies the terminating NUL that strtol needs and a string view does not promise.
    std::string text(line);
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old error would otherwise fail
        // a good number.
        errno = 0;
        long v = std::strtol(p, &end, 10);
        if (end == p || errno != 0 || v < lo || v > hi) return false;
        // A blank must follow each number but the last, which must end the text; too few values
        // and too many both fail here.
        if (i + 1 < count ? *end != ' ' : *end != '\0') return false;
        out[i] = v;
        p = end + 1;
    }
    return true;
}

bool readOdds(std::string_view line, float* out) {
    std::string text(line);
    const char* p = text.c_str();
    for (int i = 0; i < kHorses; ++i) {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // along with infinity.
        if (end == p || !(v >= 0.0f && v <= 100000.0f)) return false;
        if (i + 1 < kHorses ? *end != ' ' : *end != '\0') return false;
        out[i] = v;
        p = end + 1;
    }
    return true;
}

// Accepts only the lower-case digits the encoder writes; upper case gives -1 and fails the record.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string encodeRaceRecord(const RaceRecord& r) {
    std::string out = std::string(kHeader) + "\n";
    char line[256];
    // The random state is padded to 16 hex digits because the decoder insists on exactly that
    // length.
    std::snprintf(line, sizeof line, "course %d\ngoing %d\nkey %d\ndark %d\nrandom %016" PRIx64 "\n", r.course, r.going,
                  r.viewingKey, r.darkHorse, r.randomState);
    out += line;
    auto list = [&](const char* name, auto value) {
        out += name;
        for (int h = 0; h < kHorses; ++h) {
            out += ' ';
            out += value(h);
        }
        out += '\n';
    };
    list("odds", [&](int h) {
        char v[32];
        // Nine significant digits are enough for any float to read back as the same value, which a
        // replay from the same odds needs.
        std::snprintf(v, sizeof v, "%.9g", static_cast<double>(r.winOdds[h]));
        return std::string(v);
    });
    list("condition", [&](int h) { return std::to_string(r.conditionBonus[h]); });
    list("jockey", [&](int h) { return std::to_string(r.jockeyBonus[h]); });
    out += "frames " + std::to_string(r.frames) + "\n";
    list("finish", [&](int h) { return std::to_string(r.finishOrder[h]); });
    out += "card ";
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < kRaceCardSize; ++i) {
        // Without the unsigned cast a byte above 127 could be negative and index outside the
        // digits. Hex also keeps a newline byte in the card from breaking the line.
        const auto b = static_cast<uint8_t>(r.card[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    out += '\n';
    return out;
}

bool decodeRaceRecord(std::string_view text, RaceRecord& record) {
    Lines lines{text};
    std::string_view line;
    if (!lines.next(line) || line != kHeader) return false;
    // Everything is read into this local, and the caller's record is assigned only after the last
    // check has passed.
    RaceRecord r;
    // Sized for one value per horse; the single-number lines use just the first element.
    long v[kHorses];
    // The short-circuit order matters here and below: the name can be checked only once a line was
    // taken, and the numbers only once the name is stripped.
    if (!lines.next(line) || !expectName(line, "course") || !readNumbers(line, v, 1, 0, kCourseCount - 1)) return false;
    r.course = static_cast<int>(v[0]);
    if (!lines.next(line) || !expectName(line, "going") || !readNumbers(line, v, 1, 0, 3)) return false;
    r.going = static_cast<int>(v[0]);
    if (!lines.next(line) || !expectName(line, "key") || !readNumbers(line, v, 1, 0, 255)) return false;
    r.viewingKey = static_cast<int>(v[0]);
    if (!lines.next(line) || !expectName(line, "dark") || !readNumbers(line, v, 1, 0, kHorses - 1)) return false;
    r.darkHorse = static_cast<int>(v[0]);
    if (!lines.next(line) || !expectName(line, "random") || line.size() != 16) return false;
    r.randomState = 0;
    for (char c : line) {
        int d = hexDigit(c);
        if (d < 0) return false;
        // Each digit pushes the earlier ones up four bits, so sixteen of them fill the 64 bits
        // exactly.
        r.randomState = r.randomState << 4 | static_cast<uint64_t>(d);
    }
    if (!lines.next(line) || !expectName(line, "odds") || !readOdds(line, r.winOdds)) return false;
    // The range also guarantees that the narrowing to 16 bits below loses nothing.
    if (!lines.next(line) || !expectName(line, "condition") || !readNumbers(line, v, kHorses, -99, 99)) return false;
    for (int h = 0; h < kHorses; ++h) r.conditionBonus[h] = static_cast<int16_t>(v[h]);
    if (!lines.next(line) || !expectName(line, "jockey") || !readNumbers(line, v, kHorses, -99, 99)) return false;
    for (int h = 0; h < kHorses; ++h) r.jockeyBonus[h] = static_cast<int16_t>(v[h]);
    if (!lines.next(line) || !expectName(line, "frames") || !readNumbers(line, v, 1, 1, 100000)) return false;
    r.frames = static_cast<int>(v[0]);
    // Every place must name a horse 0..15, so an order that still holds a -1 is refused.
    if (!lines.next(line) || !expectName(line, "finish") || !readNumbers(line, v, kHorses, 0, kHorses - 1))
        return false;
    for (int h = 0; h < kHorses; ++h) r.finishOrder[h] = static_cast<int16_t>(v[h]);
    // The exact length keeps both digit indexes in the loop below within the line.
    if (!lines.next(line) || !expectName(line, "card") || line.size() != 2u * kRaceCardSize) return false;
    for (int i = 0; i < kRaceCardSize; ++i) {
        int hi = hexDigit(line[2 * i]), lo = hexDigit(line[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Undoes the encoder's split: the digits 8 and a give 8 x 16 + 10 = 138.
        r.card[i] = static_cast<char>(hi << 4 | lo);
    }
    // Text left after the card line makes the whole record invalid.
    if (!lines.rest.empty()) return false;
    record = r;
    return true;
}

bool writeRaceRecord(const RaceRecord& record) {
    // The text is complete before the file is touched, and the result of replacing it goes back to
    // the caller.
    const std::string text = encodeRaceRecord(record);
    return plat::replaceGameFile(kRaceRecordFile, text.data(), text.size());
}

bool readRaceRecord(RaceRecord& record) {
    // A size of zero or less ends here, before any loading or decoding.
    if (plat::gameFileSize(kRaceRecordFile) <= 0) return false;
    return decodeRaceRecord(readWholeFile(kRaceRecordFile), record);
}
