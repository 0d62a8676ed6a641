#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/work_file.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {

TEST(StartupNames, WorkFilePath) {
    struct Case {
        const char* tmp;
        const char* path;
        const char* host;
    } cases[] = {
        {nullptr, "TMPFILE", "TMPFILE"},
        {"/var/tmp", "/var/tmp\\TMPFILE", "/var/tmp/TMPFILE"},
        {"C:\\TEMP\\", "C:\\TEMP\\TMPFILE", "C:/TEMP/TMPFILE"},
        {"", "\\TMPFILE", "/TMPFILE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(workFilePath(c.tmp), c.path);
        EXPECT_EQ(plat::hostPath(workFilePath(c.tmp)), c.host);
    }
}

TEST(StartupNames, MarkerFileIsCutAtTheFirstDot) {
    EXPECT_EQ(markerFileName("SHOT.TXT"), "SHOT.DBG");
    EXPECT_EQ(markerFileName("SHOT"), "SHOT.DBG");
    EXPECT_EQ(markerFileName("a.b.c"), "a.DBG");
}

TEST(StartupNames, InformationTextIsAboutSixKilobytesOfShiftJis) {
    const std::string& text = informationText();
    EXPECT_GT(text.size(), 5000u);
    EXPECT_LT(text.size(), 8000u);
    // Every character converted: nothing fell back to an escape or a '?'.
    std::string back = plat::sjisToUtf8(text);
    EXPECT_EQ(back.find("\\u"), std::string::npos);
    EXPECT_EQ(back.find("?"), back.find("/?") + 1);
    EXPECT_NE(back.find("競馬の心得"), std::string::npos);
}

}  // namespace

namespace {

// Plays a short run of the real game in dir with every whole-file write
// failing, as on a full disk.
void playOnAFullDisk(const std::filesystem::path& dir) {
    if (::chdir(dir.c_str()) != 0) std::_Exit(99);
    ::setenv("TURFHOLD_VIDEO", "headless", 1);
    ::setenv("TURFHOLD_SCRIPT", (dir / "script.txt").c_str(), 1);
    ::setenv("TURFHOLD_TRACE", (dir / "trace.txt").c_str(), 1);
    ::setenv("TURFHOLD_GLYPHS", (dir / "glyphs.bin").c_str(), 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("USER");
    plat::testing::failWholeFileWrites(0, ENOSPC);
    char name[] = "turfhold";
    char* argv[] = {name, nullptr};
    turfholdMain(1, argv);
}

// A full disk at the end: the save cannot be written, the console and the
// trace say so, and the game ends with status 1 instead of 0.
TEST(StartupDeathTest, AFullDiskAtTheEndEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "fast");  // forked: the child plays in this test's directory
    char pattern[] = "/tmp/turf-app-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::filesystem::copy(TURF_DATASET_DIR, dir, std::filesystem::copy_options::recursive);
    { std::ofstream(dir / "script.txt") << "idle 5\nquit\n"; }
    EXPECT_EXIT(playOnAFullDisk(dir), ::testing::ExitedWithCode(1), "save001.usr.*No space left on device");
    std::ifstream in(dir / "trace.txt");
    std::string trace((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(trace.find("error save001.usr No space left on device\nexit 1\n"), std::string::npos) << trace;
    std::filesystem::remove_all(dir);
}

}  // namespace
