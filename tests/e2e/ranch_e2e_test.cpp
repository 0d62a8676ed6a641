// The ranch on the real game: a mare covered with a share in April, the
// next spring's visit that finds her foal and names it, and the foal of
// three entering training with its register record.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

std::string text(const GameDir& dir, const std::string& name) {
    auto bytes = dir.read(name);
    return std::string(bytes.begin(), bytes.end());
}
void put(const GameDir& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
}
std::string indexLine(int sire, int dam) {
    std::string r(32, ' ');
    markRecord(r.data(), index_line::layout, false);
    setNumber(r.data(), index_line::sire, sire);
    setNumber(r.data(), index_line::dam, dam);
    return r;
}
std::string studLine(const char* name) {
    std::string r(55, ' ');
    markRecord(r.data(), stud_line::layout, false);
    setText(r.data(), stud_line::name, sj(name));
    return r;
}
void date(const GameDir& dir, int year, int month, int day) {
    e2e::changeSavedGame(dir, [&](GameState& g) {
        g.year = static_cast<int16_t>(year);
        g.month = static_cast<int16_t>(month);
        g.day = static_cast<int16_t>(day);
        g.weekday = 3;
        g.hour = 12;
        g.minute = 0;
        g.waitCount = 99;  // a script takes well under a game minute
    });
}

// Out to the map, into the ranch, the pointer parked away from every window.
const std::string kToRanch = "idle 5\nkey Enter\nuntil 市  街\nclick 493 145\nidle 30\nmove 636 396\nidle 5\n";
const std::string kHome = "key Esc\nidle 20\nkey Esc\nuntil 外出する\nquit\n";

TEST(RanchE2E, CoveredInAprilFoaledNextSpringEnteredAtThree) {
    GameDir dir;
    put(dir, kMares.name, bytesAfterAppend(kMares, "", studLine("ハルノウララ").data()));
    put(dir, kMaresIndex.name, indexLine(999, 3));
    put(dir, kShares.name, bytesAfterAppend(kShares, "", studLine("トキノオウ").data()));
    put(dir, kSharesIndex.name, indexLine(2, 999));
    date(dir, 1, 4, 10);
    const GameState start = e2e::savedGame(dir);

    // 種付: the mare, a share, the share's row, the preview, "決定".
    auto r = dir.run(kToRanch +
                     "key Enter\nidle 5\nkey Down 5\nkey Enter\nkey Enter\nkey Down 5\nkey Enter\n"
                     "key Enter\nkey Enter\nkey Esc\nidle 5\n" +
                     kHome);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_NE(r.trace.find(" 牧  場"), std::string::npos);
    const std::string cnd = text(dir, kCoverings.name);
    ASSERT_EQ(cnd.size(), 63u) << r.trace;
    EXPECT_EQ(cnd.substr(44, 17), "00002,010410," + sj("済み"));
    EXPECT_FALSE(std::filesystem::exists(dir.file(kShares.name)));
    EXPECT_FALSE(std::filesystem::exists(dir.file(kSharesIndex.name)));

    // The next May: conception and foaling decided in one visit. The seed
    // that gives a live foal is searched for; the naming accepts the
    // proposal.
    const std::string afterCovering = text(dir, kCoverings.name);
    bool foaled = false;
    for (int seed = 1; seed <= 12 && !foaled; ++seed) {
        put(dir, kCoverings.name, afterCovering);
        date(dir, 2, 5, 20);
        r = dir.run(
            kToRanch + "key Enter\nidle 30\nkey Enter\nuntil 馬名入力 3000\nidle 5\nkey Enter\nidle 20\n" + kHome, {},
            {{"TURFHOLD_SEED", std::to_string(seed)}});
        foaled = r.status == 0;
        EXPECT_EQ(text(dir, kCoverings.name), "") << "every covering decided";
    }
    ASSERT_TRUE(foaled);
    EXPECT_NE(r.trace.find("産みました"), std::string::npos);
    std::string foal = text(dir, kFoals.name);
    ASSERT_EQ(foal.size(), 68u + 73u);
    const std::string name = foal.substr(68, 18);
    EXPECT_EQ(text(dir, kFoalsIndex.name).substr(0, 30), name + " 00002 00003");

    // Three years old (the New Year's ageing stands in here as an edit).
    foal.replace(68 + 22, 2, sj("３"));
    put(dir, kFoals.name, foal);
    date(dir, 4, 4, 10);
    const int32_t serial = e2e::savedGame(dir).nextHorseSerial;
    r = dir.run(kToRanch + "key Down\nkey Enter\nidle 5\nkey Down 5\nkey Enter\nidle 5\nkey Enter\nidle 20\n" + kHome);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_FALSE(std::filesystem::exists(dir.file(kFoals.name)));
    EXPECT_FALSE(std::filesystem::exists(dir.file(kFoalsIndex.name)));
    const std::string horses = text(dir, kTrainingHorses.name);
    ASSERT_EQ(horses.size(), 62u + 69u);
    EXPECT_EQ(horses.substr(62, 18), name);
    EXPECT_EQ(text(dir, kTrainingIndex.name).substr(0, 30), name + " 00002 00003");
    EXPECT_EQ(text(dir, kTrainingDates.name).size(), 57u + 57u);

    // The register, its index and the save file agree.
    const std::string reg = text(dir, kHorseRegisterFile);
    ASSERT_EQ(reg.size(), 458u * kHorseRecordSize);
    char serialText[8];
    std::snprintf(serialText, sizeof serialText, "%07d", serial);
    EXPECT_EQ(reg.substr(457u * kHorseRecordSize, 25), serialText + name);
    EXPECT_EQ(reg.substr(457u * kHorseRecordSize + 25, 4), "0000");
    const std::string nam = text(dir, kHorseIndexFile);
    EXPECT_EQ(fieldNumber(nam.data() + nam.size() - 28, horse_index::serial), serial);
    EXPECT_EQ(fieldNumber(nam.data() + nam.size() - 28, horse_index::offset), 457L * kHorseRecordSize);
    const GameState end = e2e::savedGame(dir);
    EXPECT_EQ(end.nextHorseSerial, serial + 1);
    EXPECT_EQ(end.money, start.money);
}

}  // namespace
