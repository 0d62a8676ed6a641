// The first race day of a new game on the real data set: the day's cards,
// the day's digests and the odds of every race.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "rules/odds.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

std::string bytesOf(const GameDir& dir, const std::string& name) {
    auto v = dir.read(name);
    return std::string(v.begin(), v.end());
}

// The racecourses whose programme list has lines dated month/day, read the
// way the programme reads them (up to the first later line).
std::set<int> coursesRacing(const GameDir& dir, int month, int day) {
    // The date is compared as one number, month * 100 + day, so 2 January is 102. Lines below 102
    // are passed over and the first line above it ends the scan, which finds every match only
    // while the list is in date order. A cut-off line at the end of the list is not read.
    std::set<int> racing;
    for (int course = 0; course < kRacecourses; ++course) {
        std::string list = bytesOf(dir, courseFileName(course, "dta"));
        for (size_t at = kRaceListHeaderLength; at + race_list_line::layout.length <= list.size();
             at += race_list_line::layout.length) {
            int date = raceLineDate(list.data() + at);
            if (date > month * 100 + day) break;
            if (date == month * 100 + day) racing.insert(course);
        }
    }
    return racing;
}

// The game runs once for the whole suite, and both tests look at the directory and the trace that
// run left behind. Set-up does not check the run, so each test first asserts its exit status.
class ProgrammeE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new GameDir;
        // A new game is Friday 1 January 95; the home menu's sleep goes to
        // Saturday morning, and the day's programme is made at the next idle.
        run_ = new e2e::Run(dir_->run(std::string(e2e::kSleepToRaceMorning) + "idle 50\n"
                                                                              "quit\n"));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    static GameDir* dir_;
    static e2e::Run* run_;
};
GameDir* ProgrammeE2E::dir_ = nullptr;
e2e::Run* ProgrammeE2E::run_ = nullptr;

TEST_F(ProgrammeE2E, TheFirstSaturdayHasTwelveFullRacesAtEachRacecourseOfTheDay) {
    ASSERT_EQ(run_->status, 0) << run_->trace;
    EXPECT_NE(run_->trace.find("出馬表作成中"), std::string::npos);
    const std::set<int> racing = coursesRacing(*dir_, 1, 2);
    // With no racecourse found, every course below would take the branch that expects no cards.
    ASSERT_FALSE(racing.empty());

    std::map<std::string, int> runs;  // register horses by serial
    for (int course = 0; course < kRacecourses; ++course) {
        std::string cards = bytesOf(*dir_, courseFileName(course, "dnm"));
        if (!racing.count(course)) {
            EXPECT_EQ(cards.size(), 0u) << courseStem(course);
            continue;
        }
        // This has to stop the test, since the loop below points into the buffer by race number
        // without another length check.
        ASSERT_EQ(cards.size(), static_cast<size_t>(kRacesPerDay) * kRaceCardSize) << courseStem(course);
        std::string gnr = bytesOf(*dir_, courseFileName(course, "gnr"));
        for (int k = 0; k < kRacesPerDay; ++k) {
            const char* card = cards.data() + static_cast<size_t>(k) * kRaceCardSize;
            // The card counts racecourses and races from 1, the loops from 0.
            EXPECT_EQ(fieldNumber(card, race_card::course), course + 1);
            // Compared as text, so the leading zero is part of what is checked.
            EXPECT_EQ(fieldBytes(card, race_card::month), "01");
            EXPECT_EQ(fieldBytes(card, race_card::day), "02");
            EXPECT_EQ(fieldNumber(card, race_card::raceNo), k + 1);
            EXPECT_EQ(fieldBytes(card, race_card::weekday), "1");
            EXPECT_EQ(fieldBytes(card, race_card::runners), "16");
            // The digest block is found from the meeting number and day on the card itself, so a
            // card with the wrong meeting would lead to another race's block and the names would
            // differ below.
            size_t at =
                static_cast<size_t>(raceIndex(static_cast<int>(fieldNumber(card, race_card::meetingNo)),
                                              static_cast<int>(fieldNumber(card, race_card::meetingDay)), k + 1)) *
                kDigestBlockSize;
            ASSERT_LE(at + kDigestBlockSize, gnr.size());
            std::set<std::string> names;
            for (int p = 0; p < kRunners; ++p) {
                const char* r = fieldAt(card, race_card::runner, p);
                // Two neighbouring runners share a bracket: positions 0 and 1 give 1, positions 14
                // and 15 give 8.
                EXPECT_EQ(fieldNumber(r, runner_entry::bracket), p / 2 + 1);
                std::string name(fieldBytes(r, runner_entry::horseName));
                EXPECT_NE(name, std::string(18, ' '));
                names.insert(name);
                std::string serial(fieldBytes(r, runner_entry::serial));
                // Serials beginning with 0000 stay out of the count, so the one-run rule at the
                // end does not cover them.
                if (serial.compare(0, 4, "0000") != 0) ++runs[serial];
                long weight = fieldNumber(r, runner_entry::carriedWeight);
                EXPECT_GE(weight, 520) << courseStem(course) << " race " << k + 1;
                EXPECT_LE(weight, 590) << courseStem(course) << " race " << k + 1;
                EXPECT_EQ(fieldBytes(fieldAt(gnr.data() + at, digest_block::entrant, p), entrant_digest::horseName),
                          name);
            }
            // A name entered twice in a race would leave the set smaller than 16.
            EXPECT_EQ(names.size(), 16u);
        }
    }
    // An empty map would let the loop below pass without checking a horse.
    EXPECT_GT(runs.size(), 0u);
    // The map spans all the racecourses, so a horse entered in two races fails here even when they
    // are at different courses.
    for (const auto& [serial, n] : runs) EXPECT_EQ(n, 1) << serial;
}

TEST_F(ProgrammeE2E, EveryRaceOfTheDayHasOddsInsideTheBands) {
    ASSERT_EQ(run_->status, 0) << run_->trace;
    // Lowest and highest win odds in tenths, by rank from the favourite: the first row allows 1.2
    // to 3.1. Both ends are included, so 31 fits the first row and the second.
    static constexpr int kBands[16][2] = {{12, 31},   {31, 49},   {49, 66},   {66, 90},   {90, 113},  {113, 146},
                                          {146, 190}, {190, 212}, {212, 264}, {264, 320}, {320, 376}, {376, 432},
                                          {432, 488}, {488, 544}, {544, 600}, {600, 660}};
    // computeOdds is given no directory, so the process moves into the game's own and keeps the
    // old path to return to.
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir_->path().c_str()), 0);
    // The global game state starts fresh, whatever an earlier test in this process left in it.
    game() = GameState{};
    int races = 0;
    for (int course : coursesRacing(*dir_, 1, 2)) {
        for (int k = 0; k < kRacesPerDay; ++k) {
            ASSERT_EQ(computeOdds(course, k), 0) << courseStem(course) << " " << k;
            ++races;
            std::vector<int> win;
            // Adding 0.5 before the cut rounds to the nearest tenth, so a float just under 2.3
            // still gives 23 and not 22.
            for (int h = 1; h <= kRunners; ++h) win.push_back(static_cast<int>(winOdds(h) * 10.0f + 0.5f));
            // The bands go by rank and not by horse number, so the shortest odds must come first.
            std::sort(win.begin(), win.end());
            for (int rank = 0; rank < kRunners; ++rank) {
                EXPECT_GE(win[rank], kBands[rank][0])
                    << courseStem(course) << " race " << k + 1 << " rank " << rank + 1;
                EXPECT_LE(win[rank], kBands[rank][1])
                    << courseStem(course) << " race " << k + 1 << " rank " << rank + 1;
            }
            // Odds and darkHorse are globals read after each computeOdds call, so they are checked
            // before the next race is computed.
            for (int c = 0; c < kBracketPairs; ++c) EXPECT_GE(Odds[0][c], 1.05f);
            for (int c = 0; c < kHorsePairs; ++c) EXPECT_LE(Odds[1][c], 999.95f);
            // darkHorse is held to 0 to 15, while winOdds above takes horses from 1.
            EXPECT_GE(darkHorse, 0);
            EXPECT_LT(darkHorse, 16);
        }
    }
    (void)::chdir(here);
    EXPECT_EQ(races, static_cast<int>(coursesRacing(*dir_, 1, 2).size()) * kRacesPerDay);
}

}  // namespace
