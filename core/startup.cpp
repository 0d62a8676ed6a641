#include "core/startup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/calendar.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/home.h"
#include "core/random.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/platform/console.h"
#include "display/platform/files.h"
#include "display/platform/session.h"
#include "display/screen.h"
#include "display/text.h"
#include "music/music.h"

namespace {

FILE* work = nullptr;
FILE* marker = nullptr;
bool screenUp = false;
bool shutDown = false;

// The graded-race list: sixteen records of 66 bytes from byte 53; a record
// whose byte 46 is not a blank is a graded race the player has won.
constexpr int kGradedRaceStart = 53, kGradedRaceLength = 66, kGradedRaces = 16, kWonMark = 46;

void checkGradedRacesWon() {
    FILE* file = plat::openGameFile("G1.LST", "rb");
    if (!file) return;
    char bytes[kGradedRaceStart + kGradedRaceLength * kGradedRaces];
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // A record the file does not hold counts as not won: a missing or short
    // list never declares every graded race won.
    for (int i = 0; i < kGradedRaces; ++i) {
        size_t at = kGradedRaceStart + static_cast<size_t>(i) * kGradedRaceLength + kWonMark;
        if (at >= got || bytes[at] == ' ') return;
    }
    requestEvent(kEventClearByGradedRaces);
}

void onPlatformShutdown(int status) {
    shutdown(nullptr);
    plat::endProgram(status);
}

}  // namespace

FILE* workFile() { return work; }

std::string workFilePath(const char* tmp) {
    if (!tmp) return "TMPFILE";
    std::string path = tmp;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + "TMPFILE";
}

std::string markerFileName(const std::string& argument) {
    return argument.substr(0, argument.find('.')) + ".DBG";
}

void shutdown(const char* message) {
    if (!shutDown) {
        shutDown = true;
        GameState& g = game();
        writeSaveFile();
        music::fadeOutMusic(music::kFadeStop);
        hideMouse();
        music::releaseMusic();
        if (screenUp) {
            // The debug mode leaves the picture on the screen.
            if (g.debugMode != 'K') clearScreen();
            restoreVideoMode();
        }
        if (marker) std::fclose(marker);
        if (work) std::fclose(work);
        marker = work = nullptr;
    }
    if (message) {
        std::string line = std::string(message) + "\n";
        plat::consoleWrite(stdout, line);
        plat::waitAnyKeyAtExit(message);
        plat::endProgram(-1);
    }
}

void fatalExit(const char* message) {
    plat::traceEvent("fatal", plat::sjisToUtf8(message));
    shutdown(message);
    plat::endProgram(-1);  // not reached: shutdown with a message ends the program
}

void exitAfterPaletteDump() {
    game().debugMode = 'K';  // the picture stays on the screen
    shutdown(nullptr);
    plat::endProgram(-1);
}

int turfholdMain(int argc, char** argv) {
    plat::startSession();
    plat::setShutdownHandler(onPlatformShutdown);
    GameState& g = game();

    // 1. Debug mode.
    if (const char* user = std::getenv("USER"); user && std::strcmp(user, "avl_qo") == 0)
        g.debugMode = 'K';

    // 2. The work file, at the "TMP" place or else in the current directory.
    std::string path = workFilePath(std::getenv("TMP"));
    work = plat::openGameFile(path, "w+b");
    if (!work) {
        path = "TMPFILE";
        work = plat::openGameFile(path, "w+b");
    }
    if (!work) {
        std::string error = std::string("作業ファイルがオープンできません"_sj) + ": " +
                            plat::utf8ToSjis(std::strerror(errno)) + "\n";
        plat::consoleWrite(stderr, error);
        char name[512];
        std::snprintf(name, sizeof name, "ﾌｧｲﾙ名=｢%s｣\n"_sj, path.c_str());
        plat::consoleWrite(stdout, name);
        plat::endProgram(-1);
    }

    // 3. The command line: only a single argument is looked at.
    if (argc == 2) {
        std::string arg = argv[1];
        if (arg == "/?") {
            plat::consoleWrite(stdout, informationText());
            std::fclose(work);
            work = nullptr;
            plat::endProgram(0);
        } else if (arg == "/N" || arg == "/n") {
            g.resultsUpdate = 'N';
        } else {
            marker = plat::openGameFile(markerFileName(arg), "w");
            if (marker) g.greyPalette = 1;
        }
    }

    // 4.-6. Random generator, window stack, clock speed.
    seedRandom(plat::randomSeed());
    emptyWindowStack();
    calibrateClock();

    // 7. The screen.
    initDisplay();
    screenUp = true;

    // 8. The mouse.
    resetMouse();
    getMouseState();
    hideMouse();

    // 9.-11. The saved game, the date bar and today's post time.
    bool ticketsRestored = loadSaveFile();
    drawDateBar();
    if (isEndOfPeriod()) requestEvent(kEventEndOfPeriod);
    clearPostTimeBox();
    if (isRaceDay()) {
        updatePostTime();
        g.lastSeenSlot = g.nextRaceSlot;
        if (ticketsRestored) g.ticketSlot = g.nextRaceSlot;
    }

    // 12. The home scene.
    openScene("HEYA.XG4", "自  宅"_sj);

    // 13. Music.
    music::detectMusicDriver();
    int pieces = music::loadMusicFile("ISSHO.MD");
    music::handOverSongTable(pieces);
    if (g.musicFlag == '1') music::startMusic();
    else setMusicItemOn(false);
    music::setCurrentMusicName("ISSHO.MD");

    // 14. Today's weather and going are drawn anew.
    for (int i = 0; i < kCourseCount; ++i) g.weather[i] = g.turfGoing[i] = g.dirtGoing[i] = -1;

    // 15. Every graded race won?
    checkGradedRacesWon();

    // 16. The font service.
    // A second line says which font file was looked for and where to get it.
    uint8_t status = openGlyphReader();
    if (status != kGlyphReaderReady) {
        std::string message = status == kGlyphReaderUnsupported
                                  ? "フォント読み出し関数がサポートされていません。"_sj
                                  : "フォント読み出し関数のアドレス取得に失敗しました。"_sj;
        if (const char* problem = glyphReaderProblem()) message += std::string("\n") + problem;
        fatalExit(message.c_str());
    }

    // 17. Home.
    runHome();
    shutdown(nullptr);
    return 0;
}
