// Whole-file replacement: a replacement with the bytes the file already holds
// since this run's last replacement of it is not done again; anything that
// changed the file since, in place or from outside, makes it a real one. The
// old bytes of a file this run put in place are kept aside as a spare that
// the next replacement writes over; they never show through, never touch a
// file the run did not make, and go when the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/exit.h"
#include "platform/files.h"

namespace {

class FileReplacement : public ::testing::Test {
public:
    void SetUp() override {
        char pattern[] = "/tmp/turffiles-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/save001.usr";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool replace(const std::string& bytes) { return plat::replaceGameFile(path_, bytes.data(), bytes.size()); }
    ino_t inode() const {
        struct stat st;
        return ::stat(path_.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    std::string content() const {
        std::string bytes;
        if (FILE* f = std::fopen(path_.c_str(), "rb")) {
            char chunk[256];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
            std::fclose(f);
        }
        return bytes;
    }
    void writeOutside(const char* mode, const std::string& bytes) {
        FILE* f = std::fopen(path_.c_str(), mode);
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string dir_, path_;
};

TEST_F(FileReplacement, TheSameBytesAgainLeaveTheFileAsItIs) {
    ASSERT_TRUE(replace("money 5"));
    const ino_t first = inode();
    ASSERT_TRUE(replace("money 5"));
    EXPECT_EQ(inode(), first);  // no new file renamed over it
    EXPECT_TRUE(plat::syncGameDirectory(path_));
    ASSERT_TRUE(replace("money 6"));
    EXPECT_NE(inode(), first);
    EXPECT_EQ(content(), "money 6");
}

TEST_F(FileReplacement, AFileChangedSinceIsReplacedAgain) {
    struct Case {
        const char* what;
        void (*change)(FileReplacement&);
    } cases[] = {
        {"bytes written in place by the game",
         [](FileReplacement& t) {
             FILE* f = plat::openGameFile(t.path_, "r+b");
             ASSERT_NE(f, nullptr);
             std::fputc('X', f);
             std::fclose(f);
         }},
        {"the same length written in place from outside", [](FileReplacement& t) { t.writeOutside("r+b", "MONEY"); }},
        {"a longer file from outside", [](FileReplacement& t) { t.writeOutside("ab", "0"); }},
        {"the file removed", [](FileReplacement& t) { ASSERT_TRUE(plat::removeGameFile(t.path_)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(replace("money 5"));
        c.change(*this);
        ASSERT_TRUE(replace("money 5"));
        EXPECT_EQ(content(), "money 5");
    }
}

TEST_F(FileReplacement, EachReplacementHoldsExactlyItsOwnBytes) {
    const char* contents[] = {"a long first save file", "short", "", "middling one", "x", "a long first save file"};
    for (const char* c : contents) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(replace(c));
        EXPECT_EQ(content(), c);
        if (std::string(c).size() % 2) {
            EXPECT_TRUE(plat::syncGameDirectory(path_));
        }
    }
}

TEST_F(FileReplacement, AFileOfTheDataSetLinkedElsewhereIsNeverWrittenOver) {
    // A game directory made of links to another copy's files.
    writeOutside("wb", "pristine");
    const std::string other = dir_ + "/pristine.usr";
    ASSERT_EQ(::link(path_.c_str(), other.c_str()), 0);
    for (const char* c : {"day 1", "day 2", "day 3", "day 4"}) {
        ASSERT_TRUE(replace(c));
        ASSERT_TRUE(plat::syncGameDirectory(path_));
    }
    EXPECT_EQ(content(), "day 4");
    std::string kept;
    if (FILE* f = std::fopen(other.c_str(), "rb")) {
        char chunk[64];
        kept.assign(chunk, std::fread(chunk, 1, sizeof chunk, f));
        std::fclose(f);
    }
    EXPECT_EQ(kept, "pristine");
}

TEST_F(FileReplacement, NoSpareIsLeftWhenTheProgramEnds) {
    for (const char* c : {"one", "two", "three"}) {
        ASSERT_TRUE(replace(c));
        ASSERT_TRUE(plat::syncGameDirectory(path_));
    }
    plat::runCleanups();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"save001.usr"});
    EXPECT_EQ(content(), "three");
}

TEST_F(FileReplacement, AReadOnlyFileIsRefusedEvenWithItsOwnBytes) {
    ASSERT_TRUE(replace("money 5"));
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    EXPECT_FALSE(replace("money 5"));
}

}  // namespace

namespace {

// The names of a game directory: read once, then kept true by the game's own
// creates, replacements and removes, whatever case the game asks in.
class DirectoryNames : public ::testing::Test {
public:
    void SetUp() override {
        char pattern[] = "/tmp/turfnames-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        outside("kyosoba.dta");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void outside(const std::string& name) {
        FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    std::string in(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(DirectoryNames, EachNameIsFoundOnceAndTheGamesOwnChangesKeepItTrue) {
    const uint64_t before = plat::testing::directoryReads();
    EXPECT_EQ(plat::hostPath(in("KYOSOBA.DTA")), in("kyosoba.dta"));
    EXPECT_EQ(plat::hostPath(in("ACTION.JNL")), in("ACTION.JNL"));  // missing: as asked
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(plat::hostPath(in("Kyosoba.Dta")), in("kyosoba.dta"));
        EXPECT_EQ(plat::hostPath(in("ACTION.JNL")), in("ACTION.JNL"));
    }
    // Created, replaced and removed by the game: each then found as it is.
    FILE* f = plat::openGameFile(in("action.jnl"), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(plat::hostPath(in("ACTION.JNL")), in("action.jnl"));
    ASSERT_TRUE(plat::replaceGameFile(in("Save001.usr"), "x", 1));
    EXPECT_EQ(plat::hostPath(in("SAVE001.USR")), in("Save001.usr"));
    EXPECT_EQ(plat::hostPath(in("save001.usr.NEW")), in("save001.usr.NEW"));  // no temporary left
    ASSERT_TRUE(plat::replaceGameFile(in("SAVE001.USR"), "yy", 2));           // the one file, by any case
    EXPECT_EQ(plat::gameFileSize(in("save001.usr")), 2);
    ASSERT_TRUE(plat::removeGameFile(in("ACTION.JNL")));
    EXPECT_EQ(plat::hostPath(in("Action.Jnl")), in("Action.Jnl"));
    EXPECT_EQ(plat::gameFileSize(in("ACTION.JNL")), -1);
    EXPECT_EQ(plat::testing::directoryReads() - before, 1u);
}

TEST_F(DirectoryNames, AnotherDirectoryUnderTheSameNameIsReadAgain) {
    EXPECT_EQ(plat::hostPath(in("KYOSOBA.DTA")), in("kyosoba.dta"));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(std::filesystem::create_directory(dir_));
    outside("Kyosoba.DTA");
    EXPECT_EQ(plat::hostPath(in("KYOSOBA.DTA")), in("Kyosoba.DTA"));
}

}  // namespace
