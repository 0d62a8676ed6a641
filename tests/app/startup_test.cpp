#include "app/startup.h"

#include <gtest/gtest.h>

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
