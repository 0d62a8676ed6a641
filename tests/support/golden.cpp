/*
 * Turns a comparison with a stored reference file into gtest failures in the calling test. A
 * screen check saves the screen to a temporary PNG and passes it to the PNG check, which decodes
 * both pictures and compares their pixels, so differences in PNG compression do not count. Text is
 * compared byte for byte. In rewrite mode the reference is replaced and the test is marked as
 * skipped, so a rewriting run does not report a comparison as passed.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/glyph_store.h"
#include "platform/video.h"

namespace golden {

namespace {

// NAME.png -> NAME.actual.png in the same folder.
std::string actualPath(const std::string& goldenPath) {
    std::filesystem::path p(goldenPath);
    return (p.parent_path() / (p.stem().string() + ".actual.png")).string();
}

}  // namespace

// Width and height are set from the header, so they may be filled in even when decoding the pixels
// then fails and the result is false.
bool readPng(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be chosen before PNG_IMAGE_SIZE, which depends on it: three bytes a pixel,
    // rows without padding.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

void expectScreenMatches(const std::string& relativePath) {
    // The process id keeps test programs running in parallel from overwriting each other's
    // picture.
    std::string shot = ::testing::TempDir() + "turf_golden_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(plat::writeScreenshot(shot));
    expectPngMatches(shot, relativePath);
    std::remove(shot.c_str());
}

void expectTextMatches(const std::string& text, const std::string& relativePath) {
    const std::string path = std::string(TURF_SOURCE_DIR) + "/" + relativePath;
    const char* update = std::getenv("TURF_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        GTEST_SKIP() << "golden rewritten: " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; run with TURF_UPDATE_GOLDEN=1";
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, want) << "differs from " << path;
}

void expectPngMatches(const std::string& shot, const std::string& relativePath) {
    const std::string path = std::string(TURF_SOURCE_DIR) + "/" + relativePath;
    std::vector<uint8_t> got, want;
    int gw = 0, gh = 0, ww = 0, wh = 0;
    ASSERT_TRUE(readPng(shot, got, gw, gh)) << shot;
    const char* update = std::getenv("TURF_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The golden is encoded anew from the decoded pixels, not copied from the shot.
        ASSERT_TRUE(plat::writeRgbPng(path, got.data(), gw, gh));
        GTEST_SKIP() << "golden rewritten: " << path;
    }
    ASSERT_TRUE(readPng(path, want, ww, wh)) << path << " is missing; run with TURF_UPDATE_GOLDEN=1";
    // A mismatch keeps the actual picture beside the golden for review; a
    // match removes one left by an earlier run.
    const std::string actual = actualPath(path);
    long differ = 0, first = -1;
    // Equal sizes mean equally long buffers, so one index is valid in both.
    if (gw == ww && gh == wh) {
        for (size_t i = 0; i < got.size(); i += 3)
            if (std::memcmp(&got[i], &want[i], 3) != 0) {
                if (first < 0) first = static_cast<long>(i / 3);
                ++differ;
            }
    }
    // With an error code these calls do not throw, so a failed copy cannot hide the mismatch
    // reported below.
    std::error_code ignored;
    if (differ == 0 && gw == ww && gh == wh) {
        std::filesystem::remove(actual, ignored);
        return;
    }
    std::filesystem::copy_file(shot, actual, std::filesystem::copy_options::overwrite_existing, ignored);
    if (gw != ww || gh != wh) {
        ADD_FAILURE() << relativePath << ": " << gw << " x " << gh << " instead of " << ww << " x " << wh
                      << "\n  golden: " << path << "\n  actual: " << actual;
    } else {
        // The pixel index splits into column and row: at width 640, index 1283 is (3, 2).
        ADD_FAILURE() << relativePath << ": first difference at (" << first % gw << ", " << first / gw << "), "
                      << differ << " pixels differ\n  golden: " << path << "\n  actual: " << actual;
    }
}

void installGameGlyphs(const std::string& storePath) {
    ::setenv("TURFHOLD_GLYPHS", storePath.c_str(), 1);
    std::string command = std::string(TURF_BIN_DIR "/glyphseed ") + TURF_DATASET_DIR "/GAIJI.FNT > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The child process filled the store, so this process must load it again.
    plat::reloadGlyphStore();
}

}  // namespace golden
