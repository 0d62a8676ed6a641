#include "racing/race_record.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/overlay.h"
#include "core/random.h"
#include "data/record_file.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "racing/race_run.h"
#include "racing/race_view.h"

namespace {

constexpr char kHeader[] = "TURFHOLD LAST RACE 1";
constexpr int kPlacesShown = 5;

// The record being made of the race now running.
RaceRecord running;
bool recording = false;

// One "name values..." line after another; a reader that takes the lines in
// the order they are written and fails on anything else.
struct Lines {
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
    if (line.size() <= n || line.compare(0, n, name) != 0 || line[n] != ' ') return false;
    line.remove_prefix(n + 1);
    return true;
}

// Whole decimal numbers separated by single blanks, each within lo..hi.
bool readNumbers(std::string_view line, long* out, int count, long lo, long hi) {
    std::string text(line);
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(p, &end, 10);
        if (end == p || errno != 0 || v < lo || v > hi) return false;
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
        if (end == p || !(v >= 0.0f && v <= 100000.0f)) return false;
        if (i + 1 < kHorses ? *end != ' ' : *end != '\0') return false;
        out[i] = v;
        p = end + 1;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The first five places of the run, over its last frame, until any key or
// click.
void showReplayFinish(const RaceRun& run, const char* card, bool asRecorded) {
    std::string rows[kPlacesShown + 1];
    const char* lines[kPlacesShown + 1];
    int count = 0;
    for (int p = 0; p < kPlacesShown; ++p) {
        const int h = run.finishOrder[p];
        if (h < 0 || h >= kHorses) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%2d着  %2d番  %s"_sj, p + 1, h + 1,
                      fieldText(fieldAt(card, race_card::runner, h), runner_entry::horseName).c_str());
        rows[count] = line;
        lines[count] = rows[count].c_str();
        ++count;
    }
    if (!asRecorded) {
        rows[count] = "（記録とちがう結果になりました）"_sj;
        lines[count] = rows[count].c_str();
        ++count;
    }
    if (showOverlayText("レースの再生"_sj, count, lines) < 0) waitClickOrKey();
}

}  // namespace

std::string encodeRaceRecord(const RaceRecord& r) {
    std::string out = std::string(kHeader) + "\n";
    char line[256];
    std::snprintf(line, sizeof line, "course %d\ngoing %d\nkey %d\ndark %d\nrandom %016" PRIx64 "\n", r.course,
                  r.going, r.viewingKey, r.darkHorse, r.randomState);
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
    RaceRecord r;
    long v[kHorses];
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
        r.randomState = r.randomState << 4 | static_cast<uint64_t>(d);
    }
    if (!lines.next(line) || !expectName(line, "odds") || !readOdds(line, r.winOdds)) return false;
    if (!lines.next(line) || !expectName(line, "condition") || !readNumbers(line, v, kHorses, -9, 9)) return false;
    for (int h = 0; h < kHorses; ++h) r.conditionBonus[h] = static_cast<int16_t>(v[h]);
    if (!lines.next(line) || !expectName(line, "jockey") || !readNumbers(line, v, kHorses, -9, 9)) return false;
    for (int h = 0; h < kHorses; ++h) r.jockeyBonus[h] = static_cast<int16_t>(v[h]);
    if (!lines.next(line) || !expectName(line, "frames") || !readNumbers(line, v, 1, 1, 100000)) return false;
    r.frames = static_cast<int>(v[0]);
    if (!lines.next(line) || !expectName(line, "finish") || !readNumbers(line, v, kHorses, 0, kHorses - 1))
        return false;
    for (int h = 0; h < kHorses; ++h) r.finishOrder[h] = static_cast<int16_t>(v[h]);
    if (!lines.next(line) || !expectName(line, "card") || line.size() != 2u * kRaceCardSize) return false;
    for (int i = 0; i < kRaceCardSize; ++i) {
        int hi = hexDigit(line[2 * i]), lo = hexDigit(line[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        r.card[i] = static_cast<char>(hi << 4 | lo);
    }
    if (!lines.rest.empty()) return false;
    record = r;
    return true;
}

bool writeRaceRecord(const RaceRecord& record) {
    const std::string text = encodeRaceRecord(record);
    return plat::replaceGameFile(kRaceRecordFile, text.data(), text.size());
}

bool readRaceRecord(RaceRecord& record) {
    if (plat::gameFileSize(kRaceRecordFile) <= 0) return false;
    return decodeRaceRecord(readWholeFile(kRaceRecordFile), record);
}

void beginRaceRecord(const float winOdds[kHorses], int darkHorse) {
    const RaceView& v = raceView();
    const RaceRun& run = raceRun();
    running = RaceRecord{};
    running.course = v.course;
    running.going = v.going;
    running.viewingKey = v.viewingKey & 0xFF;
    running.darkHorse = darkHorse >= 0 && darkHorse < kHorses ? darkHorse : 0;
    running.randomState = randomState();
    for (int h = 0; h < kHorses; ++h) {
        running.winOdds[h] = winOdds[h];
        running.conditionBonus[h] = run.horse[h].conditionBonus;
        running.jockeyBonus[h] = run.horse[h].jockeyBonus;
    }
    std::memcpy(running.card, v.card, kRaceCardSize);
    recording = true;
}

void endRaceRecord() {
    if (!recording) return;
    recording = false;
    const RaceRun& run = raceRun();
    running.frames = run.frames;
    for (int p = 0; p < kHorses; ++p) running.finishOrder[p] = run.finishOrder[p];
    // A record that cannot be written leaves the race before it as the
    // last one; the failure is told like every other write.
    writeRaceRecord(running);
}

int replayLastRace() {
    RaceRecord record;
    if (!readRaceRecord(record)) return -1;
    GameState& g = game();

    // What the replay borrows, to be given back whole: the screen (parked
    // on the work-file stack), the palette, the generator, the going of the
    // race's course and the run of the racecourse.
    hideMouse();
    pushScreen();
    // Outside the game's time: no minute passes and no race starts.
    const uint8_t idleHook = g.idleHookEnabled;
    g.idleHookEnabled = '0';
    const PictureTriplets palette = picturePalette();
    const uint64_t generator = randomState();
    const int16_t turf = g.turfGoing[record.course], dirt = g.dirtGoing[record.course];
    const RaceRun watched = raceRun();
    std::vector<char> view(reinterpret_cast<const char*>(&raceView()),
                           reinterpret_cast<const char*>(&raceView()) + sizeof(RaceView));

    g.turfGoing[record.course] = g.dirtGoing[record.course] = static_cast<int16_t>(record.going);
    prepareRaceViewFromCard(record.course, record.card, record.viewingKey);
    RaceRun& run = raceRun();
    for (int h = 0; h < kHorses; ++h) {
        run.horse[h].conditionBonus = record.conditionBonus[h];
        run.horse[h].jockeyBonus = record.jockeyBonus[h];
    }
    setRandomState(record.randomState);
    runRace(run, record.winOdds, record.darkHorse);
    bool same = run.frames == record.frames;
    for (int p = 0; p < kHorses; ++p) same = same && run.finishOrder[p] == record.finishOrder[p];
    showReplayFinish(run, record.card, same);

    setRandomState(generator);
    g.idleHookEnabled = idleHook;
    g.turfGoing[record.course] = turf;
    g.dirtGoing[record.course] = dirt;
    raceRun() = watched;
    std::memcpy(static_cast<void*>(&raceView()), view.data(), view.size());
    picturePalette() = palette;
    applyPicturePalette(g.paletteMode, g.greyPalette == 1);
    popScreen();
    return same ? 0 : 1;
}

void showReplay() {
    if (replayLastRace() >= 0) return;
    const char* lines[1] = {"まだ観戦したレースの記録がありません。"_sj};
    showOverlayText("レースの再生"_sj, 1, lines);
}
