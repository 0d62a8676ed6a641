// The pictures of the data set: every name the game opens is there, has the
// size its screen needs, fits the file limit, and the race-view sheets hold
// their sprites and masks exactly where the race view cuts them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "tools/raceframe/race_sprites.h"
#include "tools/xg4/xg4_encoder.h"

using namespace xg4enc;
using namespace race_sprites;

namespace {

const std::string kDataset = TURF_DATASET_DIR;

std::map<std::string, std::vector<std::string>> pictureGroups() {
    std::map<std::string, std::vector<std::string>> groups;
    std::ifstream in(std::string(TURF_BINARY_DIR) + "/content/pictures/pictures.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string group, name;
        words >> group;
        while (words >> name) groups[group].push_back(name);
    }
    return groups;
}

bool load(const std::string& name, IndexedImage& out, size_t* length = nullptr) {
    return race_sprites::loadPicture(kDataset, name, out, length);
}

// A masked sprite composes cleanly only if its picture is colour 0 wherever
// the mask lets the background through, and it must show something.
void expectClean(const Sprite& sp, const std::string& what) {
    size_t leaks = 0, opaque = 0, coloured = 0;
    for (size_t i = 0; i < sp.mask.size(); ++i) {
        uint8_t any = sp.planes[0][i] | sp.planes[1][i] | sp.planes[2][i] | sp.planes[3][i];
        if (any & sp.mask[i]) ++leaks;
        for (int bit = 0; bit < 8; ++bit)
            if (!(sp.mask[i] & (0x80 >> bit))) ++opaque;
        if (any) ++coloured;
    }
    EXPECT_EQ(leaks, 0u) << what << ": picture bits where the mask is transparent";
    EXPECT_GT(opaque, 40u) << what << ": mask with almost no shape";
    EXPECT_LT(opaque, size_t(sp.columns) * 8 * sp.rows) << what << ": mask with no transparency";
    EXPECT_GT(coloured, 0u) << what << ": nothing drawn";
}

}  // namespace

TEST(DatasetPictures, EveryPictureIsThereDecodesAndHasItsSize) {
    auto groups = pictureGroups();
    ASSERT_EQ(groups.size(), 4u) << "picture list missing: build the dataset_pictures target";
    EXPECT_EQ(groups["SCENES"].size(), 16u);
    EXPECT_EQ(groups["PORTRAITS"].size(), 28u);
    EXPECT_EQ(groups["ACTIVITIES"].size(), 15u);
    EXPECT_EQ(groups["RACE"].size(), 9u);
    for (auto& [group, names] : groups) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            IndexedImage img;
            size_t length = 0;
            ASSERT_TRUE(load(name, img, &length)) << "missing or undecodable";
            EXPECT_LE(length, kMaxFileBytes);
            int w = 0, h = 0;
            if (group == "SCENES") {
                const char last = name.back();
                w = name == "ken" ? 32 : 624;
                h = name == "ken" ? 45 : (last == '1' || last == '2') ? 164 : 328;
            } else if (group == "PORTRAITS") {
                w = 96;
                h = 112;
            } else if (group == "ACTIVITIES") {
                w = 160;
                h = 112;
            } else {
                w = 640;
                h = name.rfind("BABA", 0) == 0 ? 400 : name == "ITEM" ? 399 : 384;
            }
            EXPECT_EQ(img.width, w);
            EXPECT_EQ(img.height, h);
        }
    }
}

TEST(DatasetPictures, PicturesShownTogetherShareTheirPalette) {
    // A two-half scene takes its palette from the upper half; "ken" is drawn
    // over the home picture without a palette of its own; the race view
    // programs the runner sheet's palette for the backgrounds and items too.
    const std::pair<const char*, const char*> pairs[] = {
        {"KEIBA1", "KEIBA2"}, {"ichiba1", "ichiba2"}, {"kyusha1", "kyusha2"}, {"bokujo1", "bokujo2"}, {"HEYA", "ken"},
        {"UMA", "BABA2"},     {"UMA", "ITEM"},        {"NYAKE", "BABA"},      {"KAGENIN", "BABA"},    {"MIIRA", "BABA"},
        {"MOGURA", "BABA"},   {"YANK", "BABA"},       {"YANK", "ITEM"},
    };
    for (auto [a, b] : pairs) {
        IndexedImage first, second;
        ASSERT_TRUE(load(a, first)) << a;
        ASSERT_TRUE(load(b, second)) << b;
        EXPECT_TRUE(first.palette == second.palette) << a << " and " << b;
    }
}

// A portrait is decoded without its palette: it shows in the colours of the
// scene under it, so every colour number it uses must hold its colour there.
TEST(DatasetPictures, PortraitsShowInTheColoursOfTheScenesTheySpeakIn) {
    const struct {
        const char* portrait;
        std::vector<const char*> scenes;
    } people[] = {
        {"hisho", {"HEYA", "ichiba1"}},  // the desk, the New Year, the bill at home; the market's deals
        {"tabanus2", {"LOUNGE"}},       {"yoso1", {"JOGAI", "URIBA"}}, {"yoso2", {"JOGAI", "URIBA"}},
        {"yoso3", {"JOGAI", "URIBA"}},  {"yoso4", {"JOGAI", "URIBA"}}, {"yoso5", {"JOGAI", "URIBA"}},
        {"yoso6", {"JOGAI", "URIBA"}},  {"bokjocho", {"bokujo1"}},     {"tanetuke", {"bokujo1"}},
        {"chokyosi", {"kyusha1"}},      {"kyumuin", {"kyusha1"}},      {"SENZOKU", {"kyusha1"}},
    };
    for (const auto& person : people) {
        IndexedImage portrait;
        ASSERT_TRUE(load(person.portrait, portrait)) << person.portrait;
        std::array<bool, 16> used{};
        for (uint8_t v : portrait.pixels) used[v & 15] = true;
        for (const char* name : person.scenes) {
            IndexedImage scene;
            ASSERT_TRUE(load(name, scene)) << name;
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(!used[size_t(i)] || portrait.palette[size_t(i)] == scene.palette[size_t(i)])
                    << person.portrait << " over " << name << ": colour " << i;
        }
    }
}

TEST(DatasetPictures, TheSecretarysFaceKeepsItsColoursWhereverTheMonthsBillIsRead) {
    // The bill comes at the first idle moment of a new month, over whatever
    // scene is open: her skin (9), its shadow (3) and the paper white (15)
    // stay within a few steps of hers in each, so she never shows a blue or
    // green face.
    IndexedImage secretary;
    ASSERT_TRUE(load("hisho", secretary));
    for (const char* name : {"MAPP", "kyusha1", "bokujo1", "LOUNGE", "URIBA", "KEIBA1", "ichiba1", "HEYA"}) {
        IndexedImage scene;
        ASSERT_TRUE(load(name, scene)) << name;
        for (int i : {3, 9, 15}) {
            const auto& want = secretary.palette[size_t(i)];
            const auto& got = scene.palette[size_t(i)];
            const int apart = std::max({std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b)});
            EXPECT_LE(apart, 4) << name << ": colour " << i;
        }
    }
}

TEST(DatasetPictures, PeopleSpeakOnDarkGroundInWhite) {
    // The speaker's text box is ground in two colours of the place (the market
    // 4 and 11, the home 5, the stable 10 and 11, the ranch and the racecourse
    // 1 and 10, the lounge, the off-track hall and the town 10 and 13) and its
    // lines are drawn in colour 15.
    const struct {
        const char* scene;
        int a, b;
    } places[] = {{"ichiba1", 4, 11}, {"LOUNGE", 10, 13},  {"HEYA", 5, 5},     {"JOGAI", 10, 13}, {"URIBA", 10, 13},
                  {"MAPP", 10, 13},   {"kyusha1", 10, 11}, {"bokujo1", 1, 10}, {"KEIBA1", 1, 10}};
    auto brightness = [](const xg4enc::Rgb4& c) { return 3 * c.r + 6 * c.g + c.b; };  // 0..150
    for (const auto& p : places) {
        SCOPED_TRACE(p.scene);
        IndexedImage scene;
        ASSERT_TRUE(load(p.scene, scene));
        EXPECT_LE(brightness(scene.palette[p.a]), 60);
        EXPECT_LE(brightness(scene.palette[p.b]), 60);
        EXPECT_GE(brightness(scene.palette[15]), 130);
    }
}

TEST(DatasetPictures, RunnerSheetsHoldCleanSpritesWhereTheRaceViewCutsThem) {
    for (const char* name : kRunnerSheets) {
        SCOPED_TRACE(name);
        Sheet s;
        ASSERT_TRUE(load(name, s.image));
        ASSERT_GE(s.image.height, 384);
        RunnerSprites r = cutRunners(s);
        for (int k = 0; k < 64; ++k) {
            expectClean(r.running[k], "running cell " + std::to_string(k));
            expectClean(r.air[k], "air cell " + std::to_string(k));
        }
        for (int n = 0; n < 16; ++n) expectClean(r.markers[n], "marker " + std::to_string(n));
        // Each runner has its own look: no two horses' standing cells alike.
        for (int a = 0; a < 16; ++a)
            for (int b = a + 1; b < 16; ++b)
                EXPECT_FALSE(r.running[4 * a + 3].planes[0] == r.running[4 * b + 3].planes[0] &&
                             r.running[4 * a + 3].planes[1] == r.running[4 * b + 3].planes[1] &&
                             r.running[4 * a + 3].planes[3] == r.running[4 * b + 3].planes[3])
                    << "runners " << a << " and " << b << " look the same";
        // The markers differ by their numbers.
        for (int n = 1; n < 16; ++n)
            EXPECT_FALSE(r.markers[n].planes[3] == r.markers[n - 1].planes[3] &&
                         r.markers[n].planes[0] == r.markers[n - 1].planes[0])
                << n;
    }
}

TEST(DatasetPictures, ItemsAndGroundTilesAreWhereTheRaceViewTakesThem) {
    Sheet items;
    ASSERT_TRUE(load("ITEM", items.image));
    for (int i = 0; i < 5; ++i) expectClean(grab(items, 16 * i, 0, 8, 304, 16 * i + 8, 0), "item " + std::to_string(i));
    expectClean(grab(items, 0, 312, 2, 87, 2, 312), "goal top");
    expectClean(grab(items, 4, 312, 2, 80, 6, 312), "goal line");
    // The closed and the open gate differ.
    Sprite closed = grab(items, 0, 0, 8, 304, 8, 0), open = grab(items, 16, 0, 8, 304, 24, 0);
    EXPECT_FALSE(closed.mask == open.mask);

    for (const char* name : {"BABA", "BABA2"}) {
        SCOPED_TRACE(name);
        Sheet bg;
        ASSERT_TRUE(load(name, bg.image));
        // Track body: byte column 2 of each ground tile, rows 81..382; every
        // going of a surface has its own texture, and turf differs from dirt.
        auto body = [&](int surface, int going) {
            const int column = going * 9 + surface * 36 + 2;
            std::vector<int> bytes;
            for (int row = 81; row <= 382; ++row)
                for (int p = 0; p < 4; ++p) bytes.push_back(bg.planeByte(p, column, row));
            return bytes;
        };
        for (int surface = 0; surface < 2; ++surface)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b) EXPECT_NE(body(surface, a), body(surface, b)) << surface << a << b;
        EXPECT_NE(body(0, 1), body(1, 1));
    }
}
