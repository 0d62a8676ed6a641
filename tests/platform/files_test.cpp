// Whole-file replacement: a replacement with the bytes the file already holds
// since this run's last replacement of it is not done again; anything that
// changed the file since, in place or from outside, makes it a real one. The
// old bytes of a file this run put in place are kept aside as a spare that
// the next replacement writes over; they never show through, never touch a
// file the run did not make, and go when the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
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

// Links that would lead a write out of the game's directory: one planted at
// the temporary's name, the file itself a link to another place, a file of
// the directory with a second name elsewhere. The game's writes land in its
// own files only, and the other place keeps its bytes.
TEST_F(FileReplacement, NoWriteFollowsALinkOutOfTheDirectory) {
    struct Case {
        const char* what;
        void (*plant)(const std::string& target, const std::string& outside);
        bool replaces;  // a whole-file replacement; else bytes written in place
        // Between the two replacements (after the first left its spare).
        void (*between)(const std::string& target, const std::string& outside) = nullptr;
    } cases[] = {
        {"a link at the temporary's name",
         [](const std::string& t, const std::string& o) { ASSERT_EQ(::symlink(o.c_str(), (t + ".new").c_str()), 0); },
         true},
        {"a hard link at the temporary's name",
         [](const std::string& t, const std::string& o) { ASSERT_EQ(::link(o.c_str(), (t + ".new").c_str()), 0); },
         true},
        {"the file a link",
         [](const std::string& t, const std::string& o) { ASSERT_EQ(::symlink(o.c_str(), t.c_str()), 0); }, true},
        {"the file a link, written in place",
         [](const std::string& t, const std::string& o) { ASSERT_EQ(::symlink(o.c_str(), t.c_str()), 0); }, false},
        {"the file with a second name, written in place",
         [](const std::string& t, const std::string& o) { ASSERT_EQ(::link(o.c_str(), t.c_str()), 0); }, false},
        {"a FIFO at the file's name, written in place (no open waits on it)",
         [](const std::string& t, const std::string&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, false},
        {"the spare swapped for a link between two saves",
         [](const std::string& t, const std::string&) { std::ofstream(t) << "old"; }, true,
         [](const std::string& t, const std::string& o) {
             ASSERT_EQ(::unlink((t + ".new").c_str()), 0);
             ASSERT_EQ(::symlink(o.c_str(), (t + ".new").c_str()), 0);
         }},
        {"the spare given a second name elsewhere",
         [](const std::string& t, const std::string&) { std::ofstream(t) << "old"; }, true,
         [](const std::string& t, const std::string& o) {
             ASSERT_EQ(::unlink(o.c_str()), 0);
             ASSERT_EQ(::link((t + ".new").c_str(), o.c_str()), 0);
             std::ofstream(o, std::ios::binary | std::ios::in | std::ios::out) << "not the game's";
         }},
    };
    const std::string outsideDir = dir_ + "/elsewhere";
    const std::string outside = outsideDir + "/theirs";
    // As the game opens its files at any time, and while it holds them open.
    for (bool held : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(held ? "files held" : "files not held");
            std::optional<plat::HeldGameFiles> holding;
            if (held) holding.emplace();
            std::filesystem::create_directories(outsideDir);
            { std::ofstream(outside, std::ios::binary) << "not the game's"; }
            c.plant(path_, outside);
            if (c.replaces) {
                // Twice, with a sync between: the second writes over the spare.
                for (const char* bytes : {"day 1", "day 2"}) {
                    EXPECT_TRUE(replace(bytes));
                    EXPECT_TRUE(plat::syncGameDirectory(path_));
                    if (c.between && std::string(bytes) == "day 1") c.between(path_, outside);
                }
                EXPECT_EQ(content(), "day 2");
                struct stat st;
                ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
            } else {
                for (const char* mode : {"r+b", "wb", "w+b", "ab"}) {
                    errno = 0;
                    FILE* f = plat::openGameFile(path_, mode);
                    EXPECT_EQ(f, nullptr) << mode;
                    if (f) std::fclose(f);
                    EXPECT_TRUE(errno == ELOOP || errno == EMLINK || errno == EINVAL || errno == ENXIO)
                        << mode << " " << std::strerror(errno);
                }
            }
            std::ifstream in(outside, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not the game's");
            plat::runCleanups();
            std::filesystem::remove_all(outsideDir);
            std::filesystem::remove(path_);
            std::filesystem::remove(path_ + ".new");
        }
    }
}

TEST(GameDirectoryFiles, ALinkedDataFileIsFoundSaveFileFirst) {
    char pattern[] = "/tmp/turflinks-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    for (const char* name : {"save001.usr", "KYOSOBA.DTA", "HEYA.XG4", "other"}) std::ofstream(name) << name;
    EXPECT_EQ(plat::findLinkedGameFile().name, "");
    // Pictures and music are only read: a link to them is no matter.
    ASSERT_EQ(::symlink("HEYA.XG4", "BABA.XG4"), 0);
    ASSERT_EQ(::link("other", "copy"), 0);
    EXPECT_EQ(plat::findLinkedGameFile().name, "");
    // A register shared with another copy, then the save a link as well.
    const std::string shared = dir + ".register";
    ASSERT_EQ(::link("KYOSOBA.DTA", shared.c_str()), 0);
    auto found = plat::findLinkedGameFile();
    EXPECT_EQ(found.name, "KYOSOBA.DTA");
    EXPECT_FALSE(found.symbolic);
    ASSERT_EQ(::rename("save001.usr", "real.bin"), 0);
    ASSERT_EQ(::symlink("real.bin", "save001.usr"), 0);
    found = plat::findLinkedGameFile();
    EXPECT_EQ(found.name, "save001.usr");
    EXPECT_TRUE(found.symbolic);
    ::unlink(shared.c_str());
    ASSERT_EQ(::chdir(here), 0);
    std::filesystem::remove_all(dir);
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

namespace {

// The game's files held open for a stretch of its own work: what is read is
// what the file holds, whichever way the game wrote it, and a file renamed
// over or removed is never read under its old name.
class HeldFiles : public ::testing::Test {
public:
    void SetUp() override {
        char pattern[] = "/tmp/turfheld-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ofstream(in("KISHU.DTA"), std::ios::binary) << "AAAABBBBCCCC";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string in(const std::string& name) const { return dir_ + "/" + name; }
    static std::string readAt(const std::string& path, long offset, size_t length) {
        FILE* f = plat::openGameFile(path, "rb");
        if (!f) return "(none)";
        std::string bytes(length, '\0');
        if (!plat::readOpenFileAt(f, offset, bytes.data(), length)) bytes = "(short)";
        std::fclose(f);
        return bytes;
    }
    std::string onDisk(const std::string& name) const {
        std::ifstream f(in(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    }
    std::string dir_;
};

TEST_F(HeldFiles, ReadsSeeEveryWriteAndTheSizeTheWritesLeft) {
    const std::string file = in("kishu.dta");  // found by case as the game asks
    {
        plat::HeldGameFiles held;
        // Read often enough to be read from memory, then written in place.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(readAt(file, 4, 4), "BBBB");
        FILE* w = plat::openGameFile(file, "r+b");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(plat::writeOpenFileAt(w, 4, "bbbb", 4));
        ASSERT_EQ(std::fseek(w, 8, SEEK_SET), 0);
        ASSERT_EQ(std::fwrite("cc", 1, 2, w), 2u);
        ASSERT_EQ(std::fclose(w), 0);
        EXPECT_EQ(readAt(file, 0, 12), "AAAAbbbbccCC");
        EXPECT_EQ(onDisk("KISHU.DTA"), "AAAAbbbbccCC");  // what any other reader sees
        // Grown at its end, then emptied and written again shorter.
        FILE* a = plat::openGameFile(file, "ab");
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(std::fwrite("DDDD", 1, 4, a), 4u);
        ASSERT_EQ(std::fclose(a), 0);
        EXPECT_EQ(plat::gameFileSize(file), 16);
        EXPECT_EQ(readAt(file, 12, 4), "DDDD");
        FILE* e = plat::openGameFile(file, "wb");
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(std::fwrite("xy", 1, 2, e), 2u);
        ASSERT_EQ(std::fclose(e), 0);
        EXPECT_EQ(plat::gameFileSize(file), 2);
        EXPECT_EQ(readAt(file, 0, 4), "(short)");  // never past the end
        EXPECT_EQ(readAt(file, 0, 2), "xy");
        ASSERT_TRUE(plat::truncateGameFile(file, 1));
        EXPECT_EQ(plat::gameFileSize(file), 1);
        // A file the game makes is found from then on.
        EXPECT_EQ(readAt(in("KISHU.NAM"), 0, 1), "(none)");
        FILE* made = plat::openGameFile(in("KISHU.NAM"), "wb");
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(std::fwrite("n", 1, 1, made), 1u);
        ASSERT_EQ(std::fclose(made), 0);
        EXPECT_EQ(readAt(in("KISHU.NAM"), 0, 1), "n");
    }
    EXPECT_EQ(onDisk("KISHU.DTA"), "x");
    EXPECT_EQ(onDisk("KISHU.NAM"), "n");
}

TEST_F(HeldFiles, AFileRenamedOverOrRemovedIsNotReadUnderItsName) {
    plat::HeldGameFiles held;
    const std::string file = in("KISHU.DTA");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(readAt(file, 0, 4), "AAAA");
    for (const char* bytes : {"ZZZZ0000", "YYYY1111"}) {
        ASSERT_TRUE(plat::replaceGameFile(file, bytes, 8));
        EXPECT_EQ(plat::gameFileSize(file), 8);
        EXPECT_EQ(readAt(file, 0, 8), bytes);
    }
    ASSERT_TRUE(plat::removeGameFile(file));
    EXPECT_EQ(readAt(file, 0, 1), "(none)");
    EXPECT_EQ(plat::gameFileSize(file), -1);
}

}  // namespace
