/*
 * Tests where the player's game directory lies, how it is filled from the installed data set, and
 * how the glyph store is installed. The tests that touch files work in a Scratch directory that is
 * removed at the end, and ScopedEnv puts changed environment variables back. Successes and
 * failures alike are checked for a half-made directory left beside the target. Files that already
 * belong to the player must come through with their contents unchanged.
 */
#include "app/game_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/glyph_store.h"

namespace fs = std::filesystem;

namespace {

// Sets (or, for nullptr, unsets) an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // survive a change of the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was unset, which differs from set to an empty text;
        // each state is restored as it was.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "turfgamedir-XXXXXX").string();
        // mkdtemp writes the final name over the six X's, hence the modifiable string.
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        std::error_code ignored;
        // Removing entries needs write permission on their directory. Only the top one is opened
        // here; a test that locks a deeper directory must unlock it itself. The error codes keep
        // the destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line reads it. The parent directory must exist.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Any half-made directory "game.new-..." beside game.
bool leftovers(const fs::path& parent) {
    // directory_iterator would throw on a missing directory, and a parent that was not made holds
    // no leftovers.
    if (!fs::exists(parent)) return false;
    for (const auto& entry : fs::directory_iterator(parent))
        if (entry.path().filename().string().find(".new-") != std::string::npos) return true;
    return false;
}

TEST(GameDirectory, PlaceFromTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* game;
    } cases[] = {
        {"/data", "/home/p", "/data/turfhold/game"},
        {"/data/", "/home/p", "/data/turfhold/game"},
        {nullptr, "/home/p", "/home/p/.local/share/turfhold/game"},
        {"", "/home/p", "/home/p/.local/share/turfhold/game"},
        {"relative", "/home/p", "/home/p/.local/share/turfhold/game"},  // a relative one counts as unset
        {"/data", nullptr, "/data/turfhold/game"},
        {nullptr, nullptr, ""},
        {"relative", nullptr, ""},
        {nullptr, "home/p", ""},
    };
    for (const auto& c : cases) {
        // Both variables are restored at the end of each pass, so no row sees the values of the
        // one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // The message prints "-" for an unset variable, since a null pointer must not be streamed.
        EXPECT_EQ(playerGameDirectory(), c.game) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
}

TEST(GameDirectory, InstalledTreeIsFoundFromTheProgramsDirectory) {
    Scratch s;
    fs::create_directories(s.path / "bin");
    EXPECT_EQ(installedDataSet((s.path / "bin").string() + "/"), "");  // a build tree
    fs::create_directories(s.path / "share/turfhold/dataset");
    EXPECT_EQ(installedDataSet((s.path / "bin").string() + "/"), "");  // no save file: no data set
    writeFile(s.path / "share/turfhold/dataset/save001.usr", "save");
    // The expected path is the canonical one, free of links and of steps through "..".
    EXPECT_EQ(installedDataSet((s.path / "bin").string() + "/"),
              fs::canonical(s.path / "share/turfhold/dataset").string());
}

TEST(GameDirectory, MadeFromTheDataSetWritableAndWhole) {
    Scratch s;
    fs::path data = s.path / "dataset";
    fs::create_directories(data / "sub");
    // The length is given as six: two control bytes and four letters. Such bytes show that the
    // copy is binary.
    writeFile(data / "save001.usr", std::string("\x01\x02save", 6));
    writeFile(data / "KYOSOBA.DTA", "register");
    fs::create_symlink("/etc/passwd", data / "LINK.DTA");
    fs::permissions(data / "save001.usr", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Locking the directory has to come last, as no file could be added to it afterwards.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);  // read-only, as a package leaves it

    fs::path game = s.path / "home/.local/share/turfhold/game";
    std::string error;
    ASSERT_TRUE(makeGameDirectory(data.string(), game.string(), error)) << error;
    EXPECT_EQ(readFile(game / "save001.usr"), std::string("\x01\x02save", 6));
    EXPECT_EQ(readFile(game / "KYOSOBA.DTA"), "register");
    // symlink_status looks at the entry itself, so a copied link would be noticed even if its
    // target were missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(game / "LINK.DTA")));  // links and folders are no data files
    EXPECT_FALSE(fs::exists(game / "sub"));
    // The source is read-only, but the game must be able to save over its copy.
    EXPECT_TRUE((fs::status(game / "save001.usr").permissions() & fs::perms::owner_write) != fs::perms::none);
    EXPECT_FALSE(leftovers(game.parent_path()));
    // Scratch's destructor opens only its top directory, so without this the data set could not be
    // deleted.
    fs::permissions(data, fs::perms::owner_all);
}

TEST(GameDirectory, AGameInProgressIsNeverCopiedOver) {
    Scratch s;
    fs::create_directories(s.path / "dataset");
    writeFile(s.path / "dataset/save001.usr", "new data set");
    fs::create_directories(s.path / "game");
    writeFile(s.path / "game/save001.usr", "my game");
    std::string error;
    // Finding a game already in place counts as success, though nothing is copied.
    EXPECT_TRUE(makeGameDirectory((s.path / "dataset").string(), (s.path / "game").string(), error));
    EXPECT_EQ(readFile(s.path / "game/save001.usr"), "my game");
    EXPECT_FALSE(leftovers(s.path));
}

TEST(GameDirectory, FailuresLeaveNothingBehind) {
    Scratch s;
    std::string error;
    // No data set where the tree says: no game directory, no half of one.
    EXPECT_FALSE(makeGameDirectory((s.path / "missing").string(), (s.path / "game").string(), error));
    // The message has to name the data set that was not found; "missing" is part of its path.
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(fs::exists(s.path / "game"));
    EXPECT_FALSE(leftovers(s.path));
    // A file where the game directory should be.
    fs::create_directories(s.path / "dataset");
    writeFile(s.path / "dataset/save001.usr", "save");
    writeFile(s.path / "game", "not a directory");
    // Emptied so that the text of the first failure cannot satisfy the check on the second.
    error.clear();
    EXPECT_FALSE(makeGameDirectory((s.path / "dataset").string(), (s.path / "game").string(), error));
    EXPECT_NE(error.find("not a directory"), std::string::npos);
    EXPECT_EQ(readFile(s.path / "game"), "not a directory");
    EXPECT_FALSE(leftovers(s.path));
}

TEST(GameDirectory, GlyphsInstalledOnlyWhenTheStoreIsMissing) {
    Scratch s;
    // The folder turfhold does not exist yet, so installing has to create it as well.
    fs::path store = s.path / "turfhold/glyphs.bin";
    ScopedEnv glyphs("TURFHOLD_GLYPHS", store.c_str());
    plat::reloadGlyphStore();
    // Two records of 34 bytes: two leading bytes, then the 32 of the glyph. The second record
    // starts at byte 34, its glyph at 36.
    std::string records(68, '\0');
    for (int i = 0; i < 32; ++i) records[2 + i] = static_cast<char>(i + 1);  // first glyph
    records[34 + 2] = '\x80';                                                // second glyph, top left dot
    writeFile(s.path / "GAIJI.FNT", records);

    std::string error;
    EXPECT_FALSE(installGlyphsIfMissing((s.path / "NONE.FNT").string(), error));
    EXPECT_FALSE(fs::exists(store));

    ASSERT_TRUE(installGlyphsIfMissing((s.path / "GAIJI.FNT").string(), error)) << error;
    EXPECT_EQ(fs::file_size(store), plat::kGlyphStoreSize);
    uint8_t glyph[32];
    ASSERT_TRUE(plat::readUserGlyph(0xF040, glyph));
    EXPECT_EQ(glyph[0], 1);   // row 0, left: record byte 2
    EXPECT_EQ(glyph[1], 17);  // row 0, right: record byte 18
    ASSERT_TRUE(plat::readUserGlyph(0xF041, glyph));
    EXPECT_EQ(glyph[0], 0x80);

    // A store already there is the player's: left as it is.
    writeFile(s.path / "OTHER.FNT", std::string(34, '\x55'));
    // True also when there was nothing to do. Had the store been replaced, the first glyph would
    // now begin with 0x55 instead of 1.
    ASSERT_TRUE(installGlyphsIfMissing((s.path / "OTHER.FNT").string(), error));
    // Read afresh, so that the glyph comes from the file and not from what was loaded before.
    plat::reloadGlyphStore();
    ASSERT_TRUE(plat::readUserGlyph(0xF040, glyph));
    EXPECT_EQ(glyph[0], 1);
    plat::reloadGlyphStore();
}

}  // namespace
