// The real game, headless, in a temporary game directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"

namespace {

namespace fs = std::filesystem;
using e2e::GameDir;

GameState savedState(const GameDir& dir) {
    EXPECT_EQ(dir.read(kSaveFileName).size(), kSaveFileSize);
    return e2e::savedGame(dir);
}

TEST(StartupE2E, InformationTextAndExit) {
    GameDir dir;
    auto r = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfhold", {"/?"}, dir.path(), {});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("競馬の心得"), std::string::npos);
    EXPECT_NE(r.out.find("money"), std::string::npos);
    // Only the work file was made; the save file is untouched.
    EXPECT_TRUE(fs::exists(dir.file("TMPFILE")));
}

TEST(StartupE2E, ScriptedRunLetsTimePassAndSavesOnQuit) {
    GameDir dir;
    // A new game: Friday 1 January 95, 10:00, clock slowness 10. Headless the
    // calibration is 0, so a game minute is 60 x (10 + 1) polls.
    auto r = dir.run("idle 6600\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.trace.find("exit 0"), std::string::npos);
    GameState g = savedState(dir);
    EXPECT_EQ(g.year, 95);
    EXPECT_EQ(g.month, 1);
    EXPECT_EQ(g.day, 1);
    EXPECT_EQ(g.weekday, 5);
    EXPECT_EQ(g.hour, 10);
    EXPECT_EQ(g.minute, 10);
    EXPECT_EQ(g.money, 100000000.0);
}

TEST(StartupE2E, SameScriptAndSeedGiveTheSameFiles) {
    GameDir a, b;
    const char* script = "idle 5000\nkey Enter\nidle 3000\nquit\n";
    auto ra = a.run(script), rb = b.run(script);
    EXPECT_EQ(ra.trace, rb.trace);
    EXPECT_EQ(a.read(kSaveFileName), b.read(kSaveFileName));
}

TEST(StartupE2E, ScriptEndings) {
    struct Case {
        const char* script;
        int status;
        const char* trace;  // expected in the trace
        const char* err;    // expected on standard error
    } cases[] = {
        {"idle 10\n", 3, "exit 3", ""},
        {"until NEVER-SHOWN 50\n", 4, "fail until NEVER-SHOWN", ""},
        {"idle 5\nfrobnicate 3\n", 2, "", "line 2"},
        {"key NoSuchKey\n", 2, "", "line 1"},
        {"# a comment\n\nquit\n", 0, "exit 0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        GameDir dir;
        auto before = dir.read(kSaveFileName);
        auto r = dir.run(c.script);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.trace.find(c.trace), std::string::npos) << r.trace;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.status == 2) {
            // Ended before start-up: nothing was written.
            EXPECT_EQ(dir.read(kSaveFileName), before);
            EXPECT_FALSE(fs::exists(dir.file("TMPFILE")));
        } else {
            EXPECT_EQ(dir.read(kSaveFileName).size(), kSaveFileSize);
        }
    }
}

TEST(StartupE2E, WithoutADisplayOrAScriptTheGameSaysHowToRunIt) {
    // As over SSH: no display named, nothing chose headless, no script.
    const std::map<std::string, std::string> noDisplay = {
        {"TURFHOLD_VIDEO", "<unset>"}, {"DISPLAY", "<unset>"}, {"WAYLAND_DISPLAY", "<unset>"}};
    GameDir dir;
    auto before = dir.read(kSaveFileName);
    auto env = noDisplay;
    env.emplace("TURFHOLD_TRACE", (dir.path() / "trace.txt").string());
    auto r = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfhold", {}, dir.path(), env, "", 20);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("TURFHOLD_VIDEO=headless TURFHOLD_SCRIPT="), std::string::npos) << r.err;
    EXPECT_EQ(dir.read(kSaveFileName), before);
    EXPECT_NE(dir.read("trace.txt").size(), 0u);
    // The information text needs no display.
    r = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfhold", {"/?"}, dir.path(), noDisplay, "", 20);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("競馬の心得"), std::string::npos);
    // With a script it runs headless, as before.
    auto scripted = dir.run("quit\n", {}, noDisplay);
    EXPECT_EQ(scripted.status, 0);
    EXPECT_NE(scripted.trace.find("exit 0"), std::string::npos);
}

// The window and its sound come from the module beside the game: with SDL's
// dummy video driver the whole game runs in a "window" that no display
// shows, and its disk audio driver keeps what the FM chip played.
TEST(StartupE2E, TheWindowAndItsMusicComeFromTheModuleBesideTheGame) {
    GameDir dir;
    auto r = dir.run("until 外出する\nidle 3000\nquit\n", {},
                     {{"TURFHOLD_VIDEO", "sdl"},
                      {"SDL_VIDEODRIVER", "dummy"},
                      {"SDL_AUDIODRIVER", "disk"},
                      {"SDL_DISKAUDIOFILE", dir.file("audio.raw").string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.trace.find("exit 0"), std::string::npos) << r.trace;
    auto audio = dir.read("audio.raw");
    EXPECT_GT(audio.size(), 0u);
    EXPECT_TRUE(std::any_of(audio.begin(), audio.end(), [](unsigned char b) { return b != 0; }))
        << "the home's music was not heard";
}

// A game without its window module runs headless as before, and refuses a
// window with a message instead of crashing or waiting.
TEST(StartupE2E, WithoutTheWindowModuleOnlyHeadlessRuns) {
    GameDir dir;
    fs::path alone = dir.path() / "alone";
    fs::create_directory(alone);
    fs::copy_file(std::string(TURF_BIN_DIR) + "/turfhold", alone / "turfhold");
    { std::ofstream(dir.file("quit.txt")) << "quit\n"; }
    const std::map<std::string, std::string> scripted = {{"TURFHOLD_SCRIPT", dir.file("quit.txt").string()},
                                                         {"TURFHOLD_GLYPHS", dir.file("glyphs.bin").string()}};
    auto r = e2e::runProgram((alone / "turfhold").string(), {}, dir.path(), scripted, "", 30);
    EXPECT_EQ(r.status, 0) << r.err;

    struct Case {
        const char* what;
        const char* moduleText;  // nullptr: no module file at all
        std::map<std::string, std::string> env;
    } cases[] = {
        {"asked for by name", nullptr, {{"TURFHOLD_VIDEO", "sdl"}}},
        {"a display named", nullptr, {{"TURFHOLD_VIDEO", "<unset>"}, {"DISPLAY", ":97"}}},
        {"a module that is not one", "not a module\n", {{"TURFHOLD_VIDEO", "sdl"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(alone / "turfhold-window.so");
        if (c.moduleText) std::ofstream(alone / "turfhold-window.so") << c.moduleText;
        auto env = scripted;
        for (const auto& [k, v] : c.env) env[k] = v;
        r = e2e::runProgram((alone / "turfhold").string(), {}, dir.path(), env, "", 30);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("window module cannot be used"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("TURFHOLD_VIDEO=headless"), std::string::npos) << r.err;
    }
}

// Headless runs and the tools never map SDL or the FM chip's emulator: the
// game loads them with its window module only.
TEST(StartupE2E, NoProgramLinksTheWindowLibraries) {
    for (const char* program : {"turfhold", "turfgen", "turfcheck", "turfdump", "xg4", "glyphseed", "uninstall"}) {
        SCOPED_TRACE(program);
        auto r = e2e::runProgram("/usr/bin/readelf", {"-d", std::string(TURF_BIN_DIR) + "/" + program}, ".", {});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("(NEEDED)"), std::string::npos);
        EXPECT_EQ(r.out.find("libSDL2"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("libadplug"), std::string::npos) << r.out;
    }
}

TEST(StartupE2E, CommandLineArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* marker;  // marker file expected, or nullptr for none
    } cases[] = {
        {{"SHOT.TXT"}, "SHOT.DBG"}, {{"SHOT"}, "SHOT.DBG"},    {{"/N"}, nullptr},
        {{"/n"}, nullptr},          {{"/N", "SHOT"}, nullptr},  // two arguments: both ignored
    };
    for (const auto& c : cases) {
        GameDir dir;
        auto r = dir.run("idle 3\nquit\n", c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(fs::exists(dir.file("SHOT.DBG")), c.marker != nullptr);
        if (c.marker) {
            EXPECT_EQ(fs::file_size(dir.file(c.marker)), 0u);
        }
    }
}

TEST(StartupE2E, WorkFileFollowsTmp) {
    GameDir dir;
    fs::create_directory(dir.file("work"));
    auto r = dir.run("quit\n", {}, {{"TMP", (dir.path() / "work").string()}});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(dir.file("work") / "TMPFILE"));
    EXPECT_FALSE(fs::exists(dir.file("TMPFILE")));

    // A place that cannot be written: the work file goes to the current directory.
    GameDir other;
    r = other.run("quit\n", {}, {{"TMP", "/proc/no-such-place"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(other.file("TMPFILE")));
}

TEST(StartupE2E, NoPlaceForTheWorkFile) {
    // /proc/self accepts no new files, even from root.
    auto r =
        e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfhold", {}, "/proc/self", {{"TMP", "/proc/no-such-place"}});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("作業ファイルがオープンできません"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("ﾌｧｲﾙ名=｢TMPFILE｣"), std::string::npos) << r.out;
}

// The save file's time set far back, so that a later time says it was
// written (a replaced file's inode number may come round again).
void ageFile(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
}
bool writtenSinceAged(const fs::path& path) {
    return fs::last_write_time(path) > fs::file_time_type::clock::now() - std::chrono::hours(1);
}

TEST(StartupE2E, MissingFontEndsThroughTheFatalPathAndKeepsTheGame) {
    GameDir dir;
    ageFile(dir.file(kSaveFileName));
    auto r = dir.run("idle 10\nquit\n", {}, {{"TURFHOLD_FONTS", "/no/such/fonts"}});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("フォント読み出し関数がサポートされていません。"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("xfonts-shinonome"), std::string::npos) << r.out;
    // One event per line: the message's two lines stay on the fatal line.
    auto fatal = r.trace.find("fatal フォント読み出し関数がサポートされていません。\\u000A");
    ASSERT_NE(fatal, std::string::npos) << r.trace;
    auto end = r.trace.find('\n', fatal);
    EXPECT_NE(r.trace.substr(fatal, end - fatal).find("xfonts-shinonome"), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find("exit 255"), std::string::npos);
    EXPECT_TRUE(writtenSinceAged(dir.file(kSaveFileName)));  // written before the message
    EXPECT_EQ(dir.read(kSaveFileName).size(), kSaveFileSize);
}

TEST(StartupE2E, SignalEndsThroughTheOrderlyShutdown) {
    GameDir dir;
    ageFile(dir.file(kSaveFileName));
    auto r = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfhold", {}, dir.path(),
                             {{"TURFHOLD_GLYPHS", (dir.path() / "glyphs.bin").string()}}, "", 30, 300);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(writtenSinceAged(dir.file(kSaveFileName)));
    EXPECT_EQ(dir.read(kSaveFileName).size(), kSaveFileSize);
}

TEST(StartupE2E, EndOfPeriodSaveIsKeptAsLoaded) {
    GameDir dir;
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.year = 18;
        g.month = 10;
        g.day = 25;
    });
    auto bytes = dir.read(kSaveFileName);
    auto r = dir.run("idle 100\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read(kSaveFileName), bytes);
}

}  // namespace
