// The list windows, the record viewer and the pedigree window driven
// in-process by input scripts on the headless platform, in a fresh game
// directory, and their pictures compared with goldens under
// tests/windows/golden/ (TURF_UPDATE_GOLDEN=1 rewrites them).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/glyph_store.h"
#include "platform/session.h"
#include "platform/video.h"
#include "tests/records/game_dir.h"
#include "tests/support/golden.h"
#include "tests/tools/tool_run.h"

class ScreenTest : public GameDirTest {
protected:
    // The game's own characters (the controls' labels) go into a store of
    // this run, installed by glyphseed from the data set's glyph file.
    static void SetUpTestSuite() {
        glyphDir_ = new tooltest::TempDir();
        const std::string fnt = std::string(TURF_DATASET_DIR) + "/GAIJI.FNT";
        const std::string store = (glyphDir_->path() / "glyphs.bin").string();
        std::error_code ec;
        std::filesystem::copy_file(fnt, glyphDir_->path() / "GAIJI.FNT", ec);
        seeded_ = !ec && tooltest::runTool("glyphseed", {"GAIJI.FNT"}, glyphDir_->path(), "",
                                           {"LC_ALL=C", "TURFHOLD_GLYPHS=" + store})
                                 .status == 0;
        ::setenv("TURFHOLD_GLYPHS", store.c_str(), 1);
        plat::reloadGlyphStore();
    }
    static void TearDownTestSuite() {
        delete glyphDir_;
        glyphDir_ = nullptr;
    }

    void SetUp() override {
        GameDirTest::SetUp();
        ASSERT_TRUE(seeded_) << "glyphseed could not install " << TURF_DATASET_DIR << "/GAIJI.FNT";
        plat::startSession();
        initDisplay();
        resetMouse();
        emptyWindowStack();
        game() = GameState{};
        game().idleHookEnabled = '0';  // no game time in these tests
        // A click lasts a few polls; a delay longer than that keeps a click on
        // a scroll control to one step.
        game().clockCalibration = 5;
        fillBox(0, 0, 639, 399, 1);
    }

    // The script starts by parking the pointer away from every window.
    static void script(const std::string& text) { plat::loadScript("move 636 396\n" + text); }

    std::string shotPath(const std::string& name) const { return dir_ + "/" + name + ".png"; }

    // Compares a screenshot with its golden pixel for pixel, or rewrites the
    // golden when TURF_UPDATE_GOLDEN=1.
    static void expectGolden(const std::string& shot, const std::string& name) {
        golden::expectPngMatches(shot, "tests/windows/golden/" + name + ".png");
    }

    static std::vector<uint8_t> screen() {
        std::vector<uint8_t> rgb(640 * 400 * 3);
        plat::renderLogicalRgb(rgb.data());
        return rgb;
    }

    static inline tooltest::TempDir* glyphDir_ = nullptr;
    static inline bool seeded_ = false;
};
