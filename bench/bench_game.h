// The game directories of the benchmarks: a scratch copy of the data set
// made the current directory, the game headless with its display up; and
// on it the first race day of the season on which four racecourses race.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/scratch_dir.h"
#include "core/calendar.h"
#include "core/game_state.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "platform/session.h"
#include "records/race_files.h"

namespace bench {

// Once per program; the copy goes when the program ends.
inline void inGameDirectory(const char* prefix) {
    static bool done = false;
    if (done) return;
    done = true;
    static ScratchDir copy(prefix, TURF_DATASET_DIR);
    std::filesystem::current_path(copy.path());
    ::setenv("TURFHOLD_VIDEO", "headless", 1);
    plat::startSession();
    initDisplay();
    resetMouse();
}

// The game's date set to the first Saturday or Sunday of '95 on which four
// racecourses race (1 January is a Friday).
inline void onFirstFourCourseRaceDay() {
    GameState& g = game();
    g.year = 95;
    g.month = 0;
    int weekday = 5;
    for (int month = 1; month <= 12 && g.month == 0; ++month)
        for (int day = 1; day <= monthLength(month) && g.month == 0; ++day, weekday = (weekday + 1) % 7) {
            if (weekday != 0 && weekday != 6) continue;
            int racing = 0;
            for (int c = 0; c < kRacecourses; ++c) racing += !todaysRaceLines(c, month, day).empty();
            if (racing == 4) {
                g.month = static_cast<int16_t>(month);
                g.day = static_cast<int16_t>(day);
                g.weekday = static_cast<int16_t>(weekday);
            }
        }
}

// What the process has read and written so far, from /proc/self/io.
struct Io {
    long long read = 0, written = 0;
};
inline Io processIo() {
    Io io;
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value;
    while (in >> key >> value) {
        if (key == "rchar:") io.read = value;
        if (key == "wchar:") io.written = value;
    }
    return io;
}

}  // namespace bench
