// The game's side of the music: loading music files of every shape into the
// music buffer, and what reaches the driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/sound/fm_driver.h"
#include "platform/sound/piece_format.h"

namespace {

namespace fs = std::filesystem;
namespace pf = fm::piece;

// Builds the 14-byte header of a music file: the piece count, then six lengths, each 16 bits with
// the low byte first. A short list is padded with zero lengths, while the count is written as
// given, so it may disagree with the lengths.
std::vector<uint8_t> header(int count, std::vector<int> lengths) {
    std::vector<uint8_t> h = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    lengths.resize(6, 0);
    for (int l : lengths) {
        h.push_back(static_cast<uint8_t>(l));
        h.push_back(static_cast<uint8_t>(l >> 8));
    }
    return h;
}

class MusicFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("turf_music_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Remembered before the change, because the tests load by bare file name and TearDown has
        // to go back.
        previous = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fm::testing::useNormalOutput();
        // The directory is left before it is removed, so the process does not stand in a deleted
        // one.
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir, previous;
};

TEST_F(MusicFiles, PiecesAreCutToTheBytesTheFileHolds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int count;
        std::vector<music::LoadedPiece> pieces;
    };
    // Appends a body of filler bytes to a header; a body shorter than the declared lengths makes a
    // cut file.
    auto with = [](std::vector<uint8_t> h, size_t body) {
        h.resize(h.size() + body, 0x60);
        return h;
    };
    // Pieces start at 14, after the header, and follow one another: 14, 14 + 4 = 18, 18 + 5 = 23.
    // In the 34-byte file the second piece starts at 24 and keeps 10 of its 100 bytes. A start
    // beyond the end is pulled back to the file's size, as with 5 and 114. The last case stops at
    // 14 + 2386 = 2400 bytes.
    const std::vector<Case> cases = {
        {"empty", {}, 0, {}},
        {"one byte", {1}, 0, {}},
        {"three pieces", with(header(3, {4, 5, 6}), 15), 3, {{14, 4}, {18, 5}, {23, 6}}},
        {"pieces past the end", with(header(2, {10, 100}), 20), 2, {{14, 10}, {24, 10}}},
        {"header cut short", {2, 0, 9, 0, 9}, 2, {{5, 0}, {5, 0}}},
        {"nine declared",
         with(header(9, {1, 1, 1, 1, 1, 1}), 6),
         6,
         {{14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}}},
        {"lengths of 65535",
         with(header(6, {65535, 65535, 65535, 65535, 65535, 65535}), 100),
         6,
         {{14, 100}, {114, 0}, {114, 0}, {114, 0}, {114, 0}, {114, 0}}},
        {"longer than the buffer", with(header(1, {3000}), 3000), 1, {{14, 2386}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("TUNE.MD", c.bytes);
        // Asked for in lower case although the file was written in upper case: the load must find
        // it all the same.
        EXPECT_EQ(music::loadMusicFile("tune.md"), c.count);
        ASSERT_EQ(music::loadedPieceCount(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(music::loadedPiece(i).offset, c.pieces[i].offset) << i;
            EXPECT_EQ(music::loadedPiece(i).length, c.pieces[i].length) << i;
        }
    }
    // Indexes outside the table answer with length 0.
    EXPECT_EQ(music::loadedPiece(6).length, 0);
    EXPECT_EQ(music::loadedPiece(-1).length, 0);
    // A failed open also drops the pieces of the load before it.
    EXPECT_EQ(music::loadMusicFile("NOSUCH.MD"), -1);
    EXPECT_EQ(music::loadedPieceCount(), 0);
    EXPECT_EQ(music::loadedPiece(0).length, 0);
}

std::vector<uint8_t> tuneFile(uint8_t key) {
    std::vector<uint8_t> piece = {pf::kLength, 96, pf::kLoopPoint, key};
    std::vector<uint8_t> file = header(1, {static_cast<int>(piece.size())});
    file.insert(file.end(), piece.begin(), piece.end());
    return file;
}

TEST_F(MusicFiles, SwitchingFollowsTheMusicSwitch) {
    // The silent output comes before detection; without it, the headless test below finds no
    // driver.
    fm::testing::useSilentOutput(22050);
    ASSERT_TRUE(music::detectMusicDriver());
    write("ISSHO.MD", tuneFile(57));
    write("WAIT.MD", tuneFile(69));
    music::setCurrentMusicName("ISSHO.MD");
    ASSERT_EQ(music::loadMusicFile("ISSHO.MD"), 1);
    music::handOverSongTable(1);
    music::startMusic();
    EXPECT_TRUE(fm::testing::status().playing);

    music::switchMusic("WAIT.MD", true);
    EXPECT_EQ(music::currentMusicName(), "WAIT.MD");
    EXPECT_TRUE(fm::testing::status().startPending);  // after the fade of ISSHO
    // Two channels for two seconds; render counts frames, so it is given half the number of
    // samples.
    std::vector<int16_t> samples(2 * 22050 * 2);
    fm::testing::render(samples.data(), 22050 * 2);
    EXPECT_TRUE(fm::testing::status().playing);
    EXPECT_FALSE(fm::testing::status().startPending);

    // Music off: the same switch plays nothing until it is on again.
    music::fadeOutMusic(music::kFadeStop);
    music::switchMusic("ISSHO.MD", false);
    // Rendering is what moves the driver's time on: two seconds let the fade run out before the
    // state is read.
    fm::testing::render(samples.data(), 22050 * 2);
    EXPECT_FALSE(fm::testing::status().playing);
    music::switchMusic("ISSHO.MD", true);  // the current one: nothing at all
    music::startMusic();
    EXPECT_TRUE(fm::testing::status().playing);

    // A file that does not open hands over -1: nothing plays.
    music::switchMusic("GONE.MD", true);
    fm::testing::render(samples.data(), 22050 * 2);
    EXPECT_FALSE(fm::testing::status().playing);
}

// Without the silent output there is no driver, yet loading still counts its piece and the playing
// calls must pass without effect.
TEST_F(MusicFiles, HeadlessThereIsNoDriverButLoadingStillFills) {
    EXPECT_FALSE(music::detectMusicDriver());
    write("ISSHO.MD", tuneFile(57));
    EXPECT_EQ(music::loadMusicFile("ISSHO.MD"), 1);
    music::handOverSongTable(1);
    music::startMusic();
    music::musicPause(50);
    EXPECT_FALSE(fm::testing::status().playing);
}

}  // namespace
