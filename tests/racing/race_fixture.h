// A race card written through the card's layout, and a game directory with
// the race view's sheets copied from the data set, for running races
// headless in-process.
#pragma once
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/console.h"
#include "racing/race_run.h"
#include "racing/race_view.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "tests/windows/screen_fixture.h"

namespace race_fixture {

constexpr int kTokyo = 4;
inline const char* const kSheets[] = {"BABA", "BABA2", "ITEM", "UMA", "NYAKE", "KAGENIN", "MIIRA", "MOGURA", "YANK"};

struct CardSpec {
    int distance = 1600;
    int track = 17;
    int raceType = 13;
    int classCode = 999;
    int month = 5, day = 7;
};

inline std::string raceCard(const CardSpec& spec = {}) {
    std::string c(kRaceCardSize, ' ');
    char* p = c.data();
    setNumber(p, race_card::course, kTokyo + 1);
    setNumber(p, race_card::year, 94);
    setNumber(p, race_card::meetingNo, 2);
    setNumber(p, race_card::meetingDay, 3);
    setNumber(p, race_card::raceNo, 11);
    setNumber(p, race_card::month, spec.month);
    setNumber(p, race_card::day, spec.day);
    setNumber(p, race_card::raceType, spec.raceType);
    setNumber(p, race_card::classCode, spec.classCode);
    setNumber(p, race_card::distance, spec.distance);
    setNumber(p, race_card::track, spec.track);
    for (int h = 0; h < kRunners; ++h) {
        char* r = fieldAt(p, race_card::runner, h);
        setNumber(r, runner_entry::bracket, h / 2 + 1);
        setNumber(r, runner_entry::serial, 1000 + h);
        char name[32];
        std::snprintf(name, sizeof name, "テストホース%02d", h + 1);
        setText(r, runner_entry::horseName, plat::utf8ToSjis(name));
        setNumber(r, runner_entry::jockeyNo, 100 + h);
        setNumber(r, runner_entry::trainerNo, 200 + h);
    }
    return c;
}

// Win odds 1.2 .. 65 by horse number, as a ranking would give them.
inline void fieldOdds(float odds[kHorses]) {
    static const int tenths[kHorses] = {12, 35, 55, 70, 95, 120, 150, 195, 215, 270, 330, 380, 440, 500, 560, 620};
    for (int h = 0; h < kHorses; ++h) odds[h] = static_cast<float>(tenths[h] / 10.0);
}

}  // namespace race_fixture

// A game directory with the sheets, the glyphs installed and the display up.
class RaceViewTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game().month = 5;
        game().day = 7;
        game().paletteMode = 'A';
        game().turfGoing[race_fixture::kTokyo] = 0;
        game().dirtGoing[race_fixture::kTokyo] = 0;
        setFrameObserver(nullptr);
        setFallDraw(nullptr);
    }
    void TearDown() override {
        setFrameObserver(nullptr);
        setFallDraw(nullptr);
        ScreenTest::TearDown();
    }
    void copySheets(const char* except = nullptr) {
        for (const char* name : race_fixture::kSheets) {
            if (except && std::strcmp(name, except) == 0) continue;
            std::filesystem::copy_file(std::string(TURF_DATASET_DIR) + "/" + name + ".XG4", dir_ + "/" + name + ".XG4");
        }
    }
    // Prepares the view of a card with the viewing key typed (none when empty).
    void prepare(const std::string& card, const std::string& key = "") {
        plat::loadScript(key.empty() ? std::string("idle 1\n") : "key " + key + "\n");
        prepareRaceViewFromCard(race_fixture::kTokyo, card.data());
    }
};
