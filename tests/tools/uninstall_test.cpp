// uninstall empties the directory it runs in after one confirmation. Every
// run here happens in a game directory made for the test inside a
// temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using tooltest::runTool;
using tooltest::TempDir;
using tooltest::ToolRun;
using tooltest::writeFile;

// Drives the uninstall program through its standard input and checks both its output and what is
// left on the disk. Each test gets a new fixture object, and so a new temporary directory with a
// small game directory inside it. Tests add what they need to that directory, call run with an
// answer, and compare the text with the constants here. The listing between its heading and the
// closing message is taken apart by listed.
const std::string kCancelled = "\n\n中止しました。\n";
const std::string kListing = "\n\n<削除ﾌｧｲﾙ>\n";
const std::string kDone = "\n\n削除が完了しました。\n";

class UninstallTest : public ::testing::Test {
protected:
    TempDir temp;
    // Initialised from temp, so temp has to be declared before it: members are set up in the order
    // of declaration.
    fs::path game = temp.path() / "game";

    void SetUp() override {
        fs::create_directory(game);
        writeFile(game / "SAVE.DAT", "save");
        writeFile(game / "GAIJI.FNT", "glyphs");
    }
    // The answer goes in as typed; the output comes back in UTF-8.
    ToolRun run(const std::string& answer) {
        // uninstall deletes in its working directory, so the place is checked before every start.
        // If the check fails, the program is not run and the result keeps its status of -1.
        if (game.parent_path() != temp.path() || !fs::is_directory(game)) {
            ADD_FAILURE() << "uninstall runs only in the test's own game directory";
            return {};
        }
        return runTool("uninstall", {}, game, answer, {"LC_ALL=C.UTF-8"});
    }
    // The names of the listing, each in its column of 16.
    static std::set<std::string> listed(const ToolRun& r) {
        // The names stand between the two markers. If either is missing, as after a refusal, the
        // set is empty.
        size_t from = r.out.find(kListing), to = r.out.rfind(kDone);
        if (from == std::string::npos || to == std::string::npos) return {};
        std::string columns = r.out.substr(from + kListing.size(), to - from - kListing.size());
        std::set<std::string> names;
        // Each name fills 16 bytes, padded with blanks: SAVE.DAT has 8 letters and 8 blanks. A
        // last column that is too short fails the size check. Cutting at the first blank means
        // that a name with a blank inside would come back shortened.
        for (size_t i = 0; i < columns.size(); i += 16) {
            std::string name = columns.substr(i, 16);
            EXPECT_EQ(name.size(), 16u);
            names.insert(name.substr(0, name.find(' ')));
        }
        return names;
    }
};

TEST_F(UninstallTest, ShowsTheDirectoryAndAsks) {
    ToolRun r = run("n\n");
    // The whole output is compared, escapes included: underlined yellow for the warning, blinking
    // white for the question, then a reset. Refusing is a normal end with status 0.
    const std::string expected = "\n\nｶﾚﾝﾄ･ﾃﾞｨﾚｸﾄﾘ(削除対象) = ｢" + game.string() +
                                 "｣\n"
                                 "\n                      ☆★☆★☆  ハロンベイ  ★☆★☆★\n\n"
                                 "                        □■□  自動削除プログラム  ■□■\n\n"
                                 "ハロンベイを削除します。\n\n"
                                 "\x1b[4;33mこれを実行すると、２度と続きを遊ぶ事ができなくなります。\n\n"
                                 "\x1b[5;37mよろしいですか？(y/n) \x1b[m" +
                                 kCancelled;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0);
}

TEST_F(UninstallTest, OnlyAYesAnswerDeletes) {
    struct Case {
        const char* answer;
        bool deletes;
    };
    // The start of the answer decides: "yes" counts, but a blank before the y does not. \xDD is
    // the half-width ﾝ in Shift-JIS, and the case after it is the same letter in UTF-8. The empty
    // string is end of input without any answer, which cancels, as does a full-width ｙ.
    const Case cases[] = {
        {"y\n", true},  {"Y\n", true}, {"yes\n", true}, {"\xDD\n", true}, {"ﾝ\n", true},
        {"n\n", false}, {"\n", false}, {" y\n", false}, {"", false},      {"ｙ\n", false},
    };
    for (const Case& c : cases) {
        // A case that deletes takes the directory with it, so it is made again. create_directories
        // accepts one that is still there, as in the first case.
        fs::create_directories(game);
        writeFile(game / "SAVE.DAT", "save");
        ToolRun r = run(c.answer);
        SCOPED_TRACE(testing::Message() << "answer \"" << c.answer << "\"");
        EXPECT_EQ(r.status, 0);
        if (c.deletes) {
            EXPECT_FALSE(fs::exists(game));
            EXPECT_TRUE(r.out.ends_with(kDone));
        } else {
            EXPECT_TRUE(fs::exists(game / "SAVE.DAT"));
            EXPECT_TRUE(r.out.ends_with(kCancelled));
            EXPECT_EQ(r.out.find(kListing), std::string::npos);
        }
        // Clears what a cancelled run has left. After a deletion there is nothing to remove, which
        // is no error.
        fs::remove_all(game);
    }
}

TEST_F(UninstallTest, DeletesTheFilesAndTheEmptyDirectory) {
    ToolRun r = run("y\n");
    EXPECT_EQ(listed(r), (std::set<std::string>{"SAVE.DAT", "GAIJI.FNT"}));
    EXPECT_NE(r.out.find("SAVE.DAT        "), std::string::npos);
    EXPECT_FALSE(fs::exists(game));
    // Only the game directory goes; its parent stays.
    EXPECT_TRUE(fs::exists(temp.path()));
}

TEST_F(UninstallTest, WhatIsNotAnOrdinaryFileStaysAndSoDoesTheDirectory) {
    fs::create_directory(game / "SUB");
    writeFile(game / "SUB" / "KEEP.DAT", "kept");
    writeFile(game / ".hidden", "kept");
    writeFile(game / "READONLY.DAT", "kept");
    // On POSIX systems a file's own mode does not prevent its removal, as the directory's
    // permissions decide that. The file can stay only because uninstall spares it.
    fs::permissions(game / "READONLY.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    writeFile(temp.path() / "OUTSIDE.DAT", "kept");
    fs::create_symlink(temp.path() / "OUTSIDE.DAT", game / "LINK.DAT");

    ToolRun r = run("y\n");
    // READONLY.DAT is listed although it stays, while the subdirectory, the hidden file and the
    // link are not listed at all.
    EXPECT_EQ(listed(r), (std::set<std::string>{"SAVE.DAT", "GAIJI.FNT", "READONLY.DAT"}));
    EXPECT_TRUE(r.out.ends_with(kDone));
    EXPECT_FALSE(fs::exists(game / "SAVE.DAT"));
    EXPECT_FALSE(fs::exists(game / "GAIJI.FNT"));
    EXPECT_TRUE(fs::exists(game / "READONLY.DAT"));
    EXPECT_TRUE(fs::exists(game / "SUB" / "KEEP.DAT"));
    EXPECT_TRUE(fs::exists(game / ".hidden"));
    // is_symlink looks at the link itself, so this shows that the link has stayed, and the next
    // line that its target has.
    EXPECT_TRUE(fs::is_symlink(game / "LINK.DAT"));
    EXPECT_TRUE(fs::exists(temp.path() / "OUTSIDE.DAT"));
}

// A game holding the directory (its lock taken) keeps every file: nothing
// is asked and nothing deleted.
TEST_F(UninstallTest, ADirectoryAGameIsPlayingInIsLeftAlone) {
    writeFile(game / "TURFHOLD.LCK", "");
    const int fd = ::open((game / "TURFHOLD.LCK").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The braces set the start and length to 0, and a length of 0 reaches to the end of the file,
    // however long it is.
    struct flock lock {};
    lock.l_type = F_RDLCK;  // a lock of the whole file, as a game with a read-only lock file holds it
    lock.l_whence = SEEK_SET;
    // Such locks belong to a process, so the lock taken here stands against uninstall, which runs
    // as another one. A read lock is enough, and it needs only a descriptor open for reading.
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    ToolRun r = run("y\n");
    ::close(fd);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(game.string() + " は起動している turfhold が使っています"), std::string::npos) << r.out;
    // Even with a yes waiting on standard input, the question must not appear.
    EXPECT_EQ(r.out.find("よろしいですか"), std::string::npos);
    EXPECT_TRUE(fs::exists(game / "SAVE.DAT"));
    // Without the game, the same answer empties it.
    r = run("y\n");
    // Closing the descriptor has released the lock. The directory can vanish only if the lock file
    // is deleted along with the rest.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(fs::exists(game));
}

}  // namespace
