// The record of the last watched race: its file read back exactly and
// refused when broken, and the race shown again from it, frame by frame the
// same, with the game's screen, generator and files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "core/work_file.h"
#include "platform/video.h"
#include "racing/race_record.h"
#include "records/record_file.h"
#include "tests/racing/race_fixture.h"

using namespace race_fixture;

namespace {

// Checks the record at two levels. The file tests encode one sample, decode it, and damage its
// text in one place at a time; their search strings depend on the sample's exact values. The
// replay tests run a race while hashing each frame, replay it from the file, and compare frames,
// finish order, generator state, picture and directory. The observer writes through the global
// frameHashes, so that pointer must be set before the observer is installed.
RaceRecord sampleRecord() {
    RaceRecord r;
    r.course = 9;
    r.going = 3;
    r.viewingKey = 0xDD;
    r.darkHorse = 15;
    r.randomState = 0xfedcba9876543210ULL;
    fieldOdds(r.winOdds);
    r.winOdds[3] = 0.1f;
    for (int h = 0; h < kHorses; ++h) {
        r.conditionBonus[h] = static_cast<int16_t>(h % 3 - 1);
        r.jockeyBonus[h] = static_cast<int16_t>(h == 4 ? 2 : 0);
        r.finishOrder[h] = static_cast<int16_t>(15 - h);
    }
    r.frames = 321;
    std::string card = raceCard();
    card[0] = '\0';  // the card's bytes as they stand, whatever they are
    card[1] = '\xFF';
    std::memcpy(r.card, card.data(), kRaceCardSize);
    return r;
}

bool sameRecord(const RaceRecord& a, const RaceRecord& b) { return encodeRaceRecord(a) == encodeRaceRecord(b); }

// Every frame's picture as a hash, and the count.
std::vector<uint64_t>* frameHashes = nullptr;
// Each byte is mixed in by xor and then a multiplication, so its position counts as well as its
// value.
void hashFrame(int, int) {
    auto& vm = plat::video();
    uint64_t h = 1469598103934665603ULL;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 80 * 480; ++i) h = (h ^ vm.plane[p][i]) * 1099511628211ULL;
    frameHashes->push_back(h);
}

// Maps file name to full content, so comparing two maps catches a file added, removed or changed.
std::map<std::string, std::string> filesOf(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().filename() == "TMPFILE") continue;  // the work file is the game's scratch
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        files[e.path().filename().string()] = s.str();
    }
    return files;
}

}  // namespace

TEST(RaceRecordFile, ReadsBackWhatWasWritten) {
    const RaceRecord r = sampleRecord();
    RaceRecord back;
    ASSERT_TRUE(decodeRaceRecord(encodeRaceRecord(r), back));
    EXPECT_TRUE(sameRecord(r, back));
    // 0.1 has no exact float form, so this equality needs a text with enough digits to restore the
    // same value.
    EXPECT_EQ(back.winOdds[3], 0.1f);
    EXPECT_EQ(back.randomState, r.randomState);
    EXPECT_EQ(std::memcmp(back.card, r.card, kRaceCardSize), 0);
}

TEST(RaceRecordFile, RefusesWhatIsNotAWholeRecord) {
    const std::string good = encodeRaceRecord(sampleRecord());
    // Changes the first match. If the encoder's wording changes, find() gives npos and replace()
    // throws, so a case cannot go on with undamaged text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // The sample's course 9, going 3 and horse number 15 are the highest values accepted, so the
    // cases with one more must be refused.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut in the card", good.substr(0, good.size() - 100)},
        {"last line end lost", good.substr(0, good.size() - 1)},
        {"another header", replaced("LAST RACE 1", "LAST RACE 2")},
        {"course out of range", replaced("course 9", "course 10")},
        {"going out of range", replaced("going 3", "going 4")},
        {"a negative dark horse", replaced("dark 15", "dark -1")},
        {"short state", replaced("random fedcba9876543210", "random fedcba987654321")},
        {"bad hex in the card", replaced("card ", "card zz")},
        {"fifteen places", replaced("finish 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0", "finish 15 14 13")},
        {"a place past the field", replaced("finish 15", "finish 16")},
        {"odds not a number", replaced("odds 1.20000005", "odds x")},
        {"zero frames", replaced("frames 321", "frames 0")},
        {"more after the card", good + "card 00\n"},
    };
    for (const auto& c : cases) {
        RaceRecord r = sampleRecord();
        // Course 1 differs from the 9 in most of the texts, so a decoder that stores fields before
        // it has checked the whole text shows up here.
        r.course = 1;
        EXPECT_FALSE(decodeRaceRecord(c.text, r)) << c.what;
        EXPECT_EQ(r.course, 1) << c.what << ": a refused record changes nothing";
    }
}

class RaceReplayTest : public RaceViewTest {
protected:
    void SetUp() override {
        RaceViewTest::SetUp();
        ASSERT_TRUE(openWorkFile("TMPFILE"));
        copySheets();
    }
    void TearDown() override {
        closeWorkFile();
        RaceViewTest::TearDown();
    }
    // A watched race as the racecourse runs it, with its record kept.
    void watch(const std::string& card, const std::string& key, uint32_t seed) {
        // The order matters: the seed comes before anything that may draw, and the record is begun
        // after the preparation but before the run, so that it can hold what the run starts from.
        // Both calls get the same odds and the same dark horse, 7.
        seedRandom(seed);
        prepare(card, key);
        float odds[kHorses];
        fieldOdds(odds);
        beginRaceRecord(odds, 7);
        runRace(raceRun(), odds, 7);
        endRaceRecord();
    }
};

TEST_F(RaceReplayTest, TheRaceRunsAgainFrameByFrameAndLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        CardSpec card;
        const char* key;
        uint32_t seed;
    } cases[] = {
        {"flat on turf", {.distance = 1200}, "", 3},
        {"jump with falls, cats", {.distance = 3000, .track = 54}, "0", 11},
    };
    for (const auto& c : cases) {
        std::vector<uint64_t> watched, replayed;
        frameHashes = &watched;
        setFrameObserver(hashFrame);
        watch(raceCard(c.card), c.key, c.seed);
        // A copy, because the replay runs over the same raceRun().
        const RaceRun run = raceRun();
        const uint64_t generator = randomState();

        // The home's picture in place again, as the replay finds it.
        fillBox(0, 0, 639, 399, 5);
        auto& vm = plat::video();
        std::vector<uint8_t> before[4];
        for (int p = 0; p < 4; ++p) before[p].assign(vm.plane[p], vm.plane[p] + 80 * 480);
        // Taken after the watched race, so the record file itself is among the files that must
        // stay unchanged.
        const auto files = filesOf(dir_);
        ASSERT_EQ(files.count(kRaceRecordFile), 1u) << c.what;

        frameHashes = &replayed;
        // The input must be queued first, as the test gets control back only when replayLastRace()
        // returns.
        plat::loadScript("idle 5\nkey Enter\n");
        EXPECT_EQ(replayLastRace(), 0) << c.what;
        setFrameObserver(nullptr);

        EXPECT_EQ(replayed, watched) << c.what << ": every frame as it was shown";
        for (int p = 0; p < kHorses; ++p) EXPECT_EQ(raceRun().finishOrder[p], run.finishOrder[p]) << c.what;
        EXPECT_EQ(randomState(), generator) << c.what << ": the game's own draws go on as before";
        // Below the date bar, which the game draws anew with the cash.
        const int from = (40 + 36) * 80, to = (40 + 400) * 80;
        // The offsets are bytes at 80 a row: from is 76 * 80 = 6080 and to is 440 * 80 = 35200, so
        // rows 76 to 439 of each plane are compared.
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(std::equal(before[p].begin() + from, before[p].begin() + to, vm.plane[p] + from))
                << c.what << " plane " << p;
        EXPECT_EQ(filesOf(dir_), files) << c.what << ": a replay writes nothing";
    }
}

// The directory starts without a record, and the file written next stops after its course line;
// both cases give -1.
TEST_F(RaceReplayTest, NoRecordOrABrokenOneShowsNothing) {
    EXPECT_EQ(replayLastRace(), -1);
    std::ofstream(dir_ + "/" + kRaceRecordFile) << "TURFHOLD LAST RACE 1\ncourse 4\n";
    EXPECT_EQ(replayLastRace(), -1);
}
