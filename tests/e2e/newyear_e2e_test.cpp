// The turn of the year on the real game: a new game's world idling at home
// through the last minute of '95 into '96. Every horse of ten retires with the
// secretary's message, other owners' horses are followed in their slots by
// three-year-olds with new serials, the people's registers close the year,
// and the data set still checks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "records/record_layout.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

std::string bytesOf(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void lastMinuteOf95(const GameDir& dir) {
    e2e::changeSavedGame(dir, [](GameState& g) {
        g.year = 95, g.month = 12, g.day = 31, g.weekday = 4;  // a Thursday: 1 January is a Friday
        g.hour = 23, g.minute = 59;
        g.waitCount = 0;  // every idle call a minute
    });
}

TEST(NewYearE2E, TheLastMinuteOf95RunsIntoTheNewYear) {
    GameDir dir;
    lastMinuteOf95(dir);
    const std::string before = bytesOf(dir.read(kHorseRegisterFile));
    const int32_t firstSerial = e2e::savedGame(dir).nextHorseSerial;
    std::vector<int> tenYearOlds;
    for (size_t at = 0; at + kHorseRecordSize <= before.size(); at += kHorseRecordSize) {
        const char* r = before.data() + at;
        if (horseListed(r) && fieldNumber(r, horse_record::birthYear) <= 87)
            tenYearOlds.push_back(static_cast<int>(at / kHorseRecordSize));
    }
    ASSERT_EQ(tenYearOlds.size(), 22u);  // the new game's nine-year-olds

    auto r = dir.run("until 年次処理実行中\nidle 150000\nquit\n", {}, {}, 240);
    ASSERT_EQ(r.status, 0) << r.trace.substr(0, 4000);
    EXPECT_EQ(countOf(r.trace, "が引退して"), tenYearOlds.size());
    EXPECT_EQ(e2e::savedGame(dir).year, 96);

    // The successors: consecutive new serials in register order, born in '94,
    // their racing record started over, each in the index and name table.
    const std::string after = bytesOf(dir.read(kHorseRegisterFile));
    ASSERT_EQ(after.size(), before.size());
    const std::string index = bytesOf(dir.read(kHorseIndexFile));
    int32_t serial = firstSerial;
    for (int k : tenYearOlds) {
        const char* was = before.data() + size_t(k) * kHorseRecordSize;
        const char* now = after.data() + size_t(k) * kHorseRecordSize;
        EXPECT_EQ(fieldNumber(now, horse_record::serial), serial) << k;
        EXPECT_EQ(fieldNumber(now, horse_record::birthYear), 94);
        EXPECT_EQ(fieldBytes(now, horse_record::owner), fieldBytes(was, horse_record::owner));
        EXPECT_EQ(fieldBytes(now, horse_record::sex), fieldBytes(was, horse_record::sex));
        EXPECT_EQ(fieldNumber(now, horse_record::countedPrize), 0);
        EXPECT_NE(fieldBytes(now, horse_record::name), fieldBytes(was, horse_record::name));
        bool indexed = false;
        for (size_t at = 0; at + 28 <= index.size(); at += 28)
            indexed = indexed || (fieldNumber(index.data() + at, horse_index::serial) == serial &&
                                  fieldNumber(index.data() + at, horse_index::offset) == long(k) * kHorseRecordSize &&
                                  std::memcmp(index.data() + at + 4, now + 7, 18) == 0);
        EXPECT_TRUE(indexed) << k;
        ++serial;
    }
    EXPECT_EQ(e2e::savedGame(dir).nextHorseSerial, serial);

    // Every jockey and trainer closed the year on 1 January '96.
    const std::string jockeys = bytesOf(dir.read(kJockeyRegisterFile));
    const std::string trainers = bytesOf(dir.read(kTrainerRegisterFile));
    ASSERT_GT(jockeys.size(), 0u);
    for (size_t at = 0; at + kJockeyRecordSize <= jockeys.size(); at += kJockeyRecordSize)
        EXPECT_EQ(jockeys.substr(at + jockey_record::changeYear.offset, 6), "96 1 1");
    for (size_t at = 0; at + kTrainerRecordSize <= trainers.size(); at += kTrainerRecordSize)
        EXPECT_EQ(trainers.substr(at + trainer_record::changeYear.offset, 6), "96 1 1");

    auto check = e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfcheck", {dir.path().string()}, dir.path(), {});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(NewYearE2E, AGameEndedInTheMiddleOfTheYearFindsItNotTurnedAndTurnsItWhole) {
    // Killed as soon as the jockeys' register shows the year closed, or
    // quit while the secretary announces the first retirement: the next
    // start finds the files and the save as they were on 31 December, and
    // the clock runs into the year again, turning it once and whole, its
    // retirements and January's bill included.
    const std::string script = "until 年次処理実行中\nidle 150000\nquit\n";
    GameDir whole;
    lastMinuteOf95(whole);
    ASSERT_EQ(whole.run(script, {}, {}, 240).status, 0);
    for (bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "killed" : "quit");
        GameDir ended;
        lastMinuteOf95(ended);
        const auto before = ended.read(kJockeyRegisterFile);
        if (kill) {
            auto closed = [&] {
                const std::string jockeys = bytesOf(ended.read(kJockeyRegisterFile));
                return jockeys.size() >= kJockeyRecordSize &&
                       jockeys.substr(jockey_record::changeYear.offset, 6) == "96 1 1";
            };
            auto r = ended.runKilledWhen(script, closed);
            ASSERT_EQ(r.status, -1) << "not killed: " << r.trace.substr(0, 2000);
        } else {
            auto r = ended.run("until 年次処理実行中\nuntil が引退して\nquit\n", {}, {}, 240);
            ASSERT_EQ(r.status, 0) << r.trace.substr(0, 2000);
        }
        auto look = ended.run("quit\n");
        ASSERT_EQ(look.status, 0) << look.trace.substr(0, 2000);
        EXPECT_EQ(e2e::savedGame(ended).year, 95);
        EXPECT_TRUE(ended.read(kJockeyRegisterFile) == before) << "the year half turned";

        auto again = ended.run(script, {}, {}, 240);
        ASSERT_EQ(again.status, 0) << again.trace.substr(0, 2000);
        EXPECT_EQ(countOf(again.trace, "が引退して"), 22u);
        EXPECT_EQ(countOf(again.trace, "月次処理実行中"), 2u) << "the bill's wait window, drawn with its shadow";
        EXPECT_EQ(e2e::savedGame(ended).year, 96);
        for (const char* file : {kJockeyRegisterFile, kTrainerRegisterFile, kSireEarningsFile, kDamEarningsFile})
            EXPECT_TRUE(ended.read(file) == whole.read(file)) << file << " is not the year turned once";
        auto check =
            e2e::runProgram(std::string(TURF_BIN_DIR) + "/turfcheck", {ended.path().string()}, ended.path(), {});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
}

}  // namespace
