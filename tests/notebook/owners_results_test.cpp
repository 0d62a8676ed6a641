// The lines of the player's runners in a recorded race, and the news file
// they wait in until the secretary tells them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.h"
#include "data/race_files.h"
#include "data/race_result.h"
#include "data/record_layout.h"
#include "notebook/notebook.h"
#include "platform/console.h"
#include "tests/data/game_dir.h"

namespace {

constexpr int kNakayama = 5;

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

class OwnersResultsTest : public GameDirTest {
protected:
    // Twelve runners, the player's at numbers 4 and 8; race 3 of the
    // meeting's first day; his horse 8 wins, his horse 4 falls.
    RaceOutcome race(int course = kNakayama) const {
        RaceOutcome o;
        o.course = course;
        o.cardIndex = 2;
        o.card.assign(kRaceCardSize, ' ');
        char* card = o.card.data();
        setNumber(card, race_card::meetingNo, 1);
        setNumber(card, race_card::meetingDay, 1);
        setNumber(card, race_card::raceNo, 3);
        for (int h = 0; h < 12; ++h) {
            char* r = fieldAt(card, race_card::runner, h);
            setNumber(r, runner_entry::bracket, h / 2 + 1);
            setText(r, runner_entry::horseName, h == 3 ? sj("ヨンバン") : h == 7 ? sj("ハチバン") : sj("ホカノウマ"));
            setText(r, runner_entry::trainerNo, h == 3 || h == 7 ? "0000" : "0123");
        }
        const int order[12] = {7, 0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 3};
        for (int p = 0; p < 12; ++p) o.finishOrder[p] = static_cast<int16_t>(order[p]);
        o.fallSlot = 11;
        return o;
    }
    // The race's results record with the winner's prize 5000 and extra 300.
    static void resultsRecord() {
        std::string r(kResultRecordSize, '\0');
        setNumber(r.data(), race_result::meetingNo, 1);
        setNumber(r.data(), race_result::meetingDay, 1);
        setNumber(r.data(), race_result::raceNo, 3);
        setNumber(r.data(), race_result::prize, 5000, 0);
        setNumber(r.data(), race_result::extraPrize, 300, 0);
        std::string file(size_t(raceIndex(1, 1, 3)) * kResultRecordSize, '\0');
        writeFile(courseFileName(kNakayama, "ssk"), file + r);
    }
};

TEST_F(OwnersResultsTest, OneLinePerRunnerOfHisWithPlaceFieldAndMoney) {
    resultsRecord();
    const std::vector<std::string> lines = ownersRunnerLines(race());
    ASSERT_EQ(lines.size(), 2u);
    // Prize x 800 + extra x 100 yen, as race processing pays the owner.
    EXPECT_EQ(plat::sjisToUtf8(lines[0]), "ハチバン 中山 3R   1着／12頭  賞金   403万円");
    EXPECT_EQ(plat::sjisToUtf8(lines[1]), "ヨンバン 中山 3R  競走中止");
    // Without its results record the race pays nothing that can be told.
    std::remove(courseFileName(kNakayama, "ssk").c_str());
    EXPECT_EQ(plat::sjisToUtf8(ownersRunnerLines(race())[0]), "ハチバン 中山 3R   1着／12頭  賞金     0万円");
}

TEST_F(OwnersResultsTest, NewsWaitsInItsFileUntilTold) {
    RaceOutcome none = race();
    for (int h = 0; h < 12; ++h)
        setText(fieldAt(none.card.data(), race_card::runner, h), runner_entry::trainerNo, "0123");
    noteOwnersRunners(none);  // none of his: nothing written
    EXPECT_FALSE(exists("OWNNEWS.TXT"));
    noteOwnersRunners(race());
    noteOwnersRunners(race(7));
    EXPECT_EQ(waitingNewsLines(), 4);
    // Lines of another shape (a hand-edited or cut file) are left out.
    writeFile("OWNNEWS.TXT", readFile("OWNNEWS.TXT") + "x y z\r\n12 3 far\r\n5\r\n5 2");
    EXPECT_EQ(waitingNewsLines(), 4);
    forgetWaitingResults();
    EXPECT_FALSE(exists("OWNNEWS.TXT"));
    EXPECT_EQ(waitingNewsLines(), 0);
}

}  // namespace
