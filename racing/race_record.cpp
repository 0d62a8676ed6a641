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
#include "display/mouse.h"
#include "display/screen.h"
#include "music/music.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "racing/race_run.h"
#include "racing/race_view.h"
#include "records/record_file.h"

namespace {

constexpr int kPlacesShown = 5;

// The record being made of the race now running.
RaceRecord running;
bool recording = false;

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
    // The race's own music, as the viewing key chose it, and the place's
    // music again afterwards.
    const std::string placeMusic = music::currentMusicName();
    const bool musicOn = g.musicFlag == '1';
    music::switchMusic(raceMusicFor(record.viewingKey, raceView().jumpRace != 0), musicOn);
    setRandomState(record.randomState);
    runRace(run, record.winOdds, record.darkHorse);
    bool same = run.frames == record.frames;
    for (int p = 0; p < kHorses; ++p) same = same && run.finishOrder[p] == record.finishOrder[p];
    showReplayFinish(run, record.card, same);

    setRandomState(generator);
    if (!placeMusic.empty()) music::switchMusic(placeMusic, musicOn);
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
