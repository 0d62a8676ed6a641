/*
 * Checks how the outcome of one race reaches the results files, the registers and the player's own
 * files. The fixture lays out a small game directory with a sixteen-horse race at Tokyo, keeps the
 * register contents in regs as the state before the race, and builds in outcome a finish with two
 * fallers. A test adjusts the card, the files or the outcome, runs processResult or the fuller
 * recordRaceResult, then reads the files back and compares bytes. The outcome carries its own
 * card, so a test that changes the card builds the outcome again before it runs anything.
 */
#include "rules/race_result.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/random.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/ordered_action.h"
#include "records/person_register.h"
#include "records/player_files.h"
#include "records/race_codes.h"
#include "records/race_files.h"
#include "tests/records/game_dir.h"

namespace {

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

constexpr int kCourse = 4;  // Tokyo
constexpr int kMeeting = 1, kMeetingDay = 1, kRaceNo = 3;
constexpr int kPlayersHorse = 5;  // horse number 6 is the player's
constexpr int kPlayersJockeyHorse = 3;
constexpr int kInvented = 14;  // horses 15 and 16 were made up for the race
// Position of the race's record in TOKYO.ssk, of its block in TOKYO.gnr and of its quinella line.
// Counting starts at 0 with race 1 of the first day of the first meeting, as the last test relies
// on.
const int kIndex = raceIndex(kMeeting, kMeetingDay, kRaceNo);

// The two horses made up for the race share serial 999, so a serial alone does not tell them
// apart. They have no entry in the register built below either.
long serialOf(int h) { return h < kInvented ? 1000000 + h : 999; }
// Number 0 marks the player's own jockey here, as it marks the player's own stable in trainerOf.
// The two sit on different horses, 3 and 5, so the tests can tell the jockey's effects from the
// stable's.
int jockeyOf(int h) { return h == kPlayersJockeyHorse ? 0 : 100 + h; }
int trainerOf(int h) { return h == kPlayersHorse ? 0 : 200 + h; }
std::string horseNameOf(int h) { return sj("ウマ") + std::string(1, static_cast<char>('A' + h)); }

// Also cuts a string longer than n, so the result has exactly n bytes, as the fixed-width columns
// need.
std::string padded(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// A Tokyo race of 2100 m on the turf for the prizes of the record below.
std::string makeCard(char grade = 'B', int track = 11) {
    // Starts as spaces, so a field not set below reads as blank and not as zero.
    std::string c(kRaceCardSize, ' ');
    char* p = c.data();
    setNumber(p, race_card::course, kCourse + 1);
    setNumber(p, race_card::year, 95);
    setNumber(p, race_card::meetingNo, kMeeting);
    setNumber(p, race_card::meetingDay, kMeetingDay);
    setNumber(p, race_card::raceNo, kRaceNo);
    setNumber(p, race_card::month, 5);
    setNumber(p, race_card::day, 7);
    setNumber(p, race_card::weekday, 1);
    setText(p, race_card::raceName, sj("テスト記念"));
    setNumber(p, race_card::classCode, 999);
    setNumber(p, race_card::distance, 2100);
    setNumber(p, race_card::track, track);
    *fieldAt(p, race_card::grade) = grade;
    setNumber(p, race_card::runners, 16);
    // Prizes of 1 cannot be mistaken for those of the results record. A test that finds 4000 or
    // 1600 counted therefore knows that the record was the source.
    for (int k = 0; k < 5; ++k) setNumber(p, race_card::prize, 1, k);  // the results record's prizes count
    for (int h = 0; h < kRunners; ++h) {
        char* r = fieldAt(p, race_card::runner, h);
        // Two horses share a bracket: 0 and 1 are in bracket 1, and horse 5 is in 5 / 2 + 1 = 3.
        // The bracket quinella checked later follows from this.
        setNumber(r, runner_entry::bracket, h / 2 + 1);
        setNumber(r, runner_entry::serial, serialOf(h));
        setText(r, runner_entry::horseName, horseNameOf(h));
        setNumber(r, runner_entry::bodyWeight, 480);
        setNumber(r, runner_entry::carriedWeight, 550 + h);
        *fieldAt(r, runner_entry::allowance) = '0';
        setNumber(r, runner_entry::jockeyNo, jockeyOf(h));
        setText(r, runner_entry::jockeyName, sj("騎手") + std::to_string(h));
        setNumber(r, runner_entry::trainerNo, trainerOf(h));
        setText(r, runner_entry::trainerName, sj("調教師"));
    }
    return c;
}

// The race's conditions as the data set gives them, with recognisable bytes
// in the fields the result carries unchanged.
std::string conditions(int meetingNo = kMeeting) {
    // The filler byte is neither a digit nor a space, so a field that the result should carry over
    // shows at once if it has been cleared or reformatted.
    std::string r(kResultRecordSize, '\x5a');
    char* p = r.data();
    setNumber(p, race_result::meetingNo, meetingNo);
    setNumber(p, race_result::meetingDay, kMeetingDay);
    setNumber(p, race_result::raceNo, kRaceNo);
    setNumber(p, race_result::distance, 2100);
    setNumber(p, race_result::track, 11);
    // All ten amounts differ, so a prize read from the wrong place or from the wrong list gives a
    // wrong sum. The first and second prizes are also large enough to reach the limits in
    // countedPrize: 5000 counts as 4000 and 2000 as 1600.
    const long prizes[5] = {5000, 2000, 1200, 700, 450}, extras[5] = {500, 300, 100, 50, 20};
    for (int k = 0; k < 5; ++k) {
        setNumber(p, race_result::prize, prizes[k], k);
        setNumber(p, race_result::extraPrize, extras[k], k);
    }
    return r;
}

// Odd horses get sex code 2 and even ones 1, and birth year 92 makes them four years old in 95,
// the birth year counting as the first. The finisher blocks are checked against both.
std::string horseRecord(int h) {
    std::string r(kHorseRecordSize, '0');
    char* p = r.data();
    setNumber(p, horse_record::serial, serialOf(h));
    setText(p, horse_record::name, horseNameOf(h));
    *fieldAt(p, horse_record::sex) = h % 2 ? '2' : '1';
    setNumber(p, horse_record::birthYear, 92);
    // Each of the sixteen past races gets its own date, 101 to 116, so that the test can see the
    // history move down by exactly one entry.
    for (int i = 0; i < 16; ++i) setNumber(fieldAt(p, horse_record::history, i), race_history::monthDay, 101 + i);
    return r;
}

// Serves jockeys and trainers alike: the number is set through the jockey layout's field even in a
// trainer's record. A change to the place of the number in either layout has to be weighed here.
std::string personRecord(int size, int number) {
    std::string r(size, '0');
    setNumber(r.data(), jockey_record::number, number);
    return r;
}

// Appends one index entry, which leads from a number to the byte offset of the record in its
// register. The offset counts bytes, not records.
void putIndexEntry(std::string& index, const RecordLayout& layout, const Field& number, const Field& offset, long n,
                   long at) {
    std::string e(layout.length, ' ');
    setNumber(e.data(), number, n);
    setNumber(e.data(), offset, at);
    index += e;
}

struct Registers {
    std::string horses, horseIndex, jockeys, jockeyIndex, trainers, trainerIndex;
};

// Builds the three registers with their indexes. Horse h, its jockey and its trainer all stand at
// record h, so tests find a record by the horse alone. The horses' register stops after fourteen,
// as the last two were made up for the race, while jockeys and trainers have sixteen records.
Registers makeRegisters() {
    Registers r;
    for (int h = 0; h < kInvented; ++h) {
        // The entry is made before the record is appended, because the register's size at that
        // moment is the offset at which the record will begin. In the other order each entry would
        // point one record too far.
        putIndexEntry(r.horseIndex, horse_index::layout, horse_index::serial, horse_index::offset, serialOf(h),
                      static_cast<long>(r.horses.size()));
        r.horses += horseRecord(h);
    }
    for (int h = 0; h < kRunners; ++h) {
        putIndexEntry(r.jockeyIndex, person_index::layout, person_index::number, person_index::offset, jockeyOf(h),
                      static_cast<long>(r.jockeys.size()));
        r.jockeys += personRecord(kJockeyRecordSize, jockeyOf(h));
        putIndexEntry(r.trainerIndex, person_index::layout, person_index::number, person_index::offset, trainerOf(h),
                      static_cast<long>(r.trainers.size()));
        r.trainers += personRecord(kTrainerRecordSize, trainerOf(h));
    }
    return r;
}

// Record k of a file of fixed-size records, counted from 0. It is a copy, so pointers into it last
// only as long as the returned string is kept.
std::string record(const std::string& file, int size, int k) {
    return file.substr(static_cast<size_t>(k) * size, size);
}

// The player's horse in training: its line booked for the race or another.
std::string trainingLine(int h, const std::string& planned, bool first) {
    std::string l(racehorse_line::layout.length, ' ');
    char* p = l.data();
    setText(p, racehorse_line::name, horseNameOf(h));
    setText(p, racehorse_line::sex, sj("牡"));
    setText(p, racehorse_line::age, sj("４歳"));
    setNumber(p, racehorse_line::bodyWeight, 480);
    setText(p, racehorse_line::training, sj("ウッド"));
    setText(p, racehorse_line::plannedRace, planned);
    setText(p, racehorse_line::jockey, sj(" 専属騎手 "));
    // The first record of the file is marked differently from the others: it has commas between
    // its columns, which the booking test expects to survive when the columns are blanked.
    markRecord(p, racehorse_line::layout, first);
    return l;
}

// A line of dates in step with a line of the horses' file: line n here belongs to horse n there.
// The rest and training dates are filled in so that a test can see them blanked, and races is the
// count that must go up by one.
std::string datesLine(int races) {
    std::string l(training_dates::layout.length, ' ');
    char* p = l.data();
    markRecord(p, training_dates::layout, false);
    std::memcpy(fieldAt(p, training_dates::restEnds), "950420", 6);
    setNumber(p, training_dates::racesSinceRest, races);
    std::memcpy(fieldAt(p, training_dates::wood, 0), "950501", 6);
    return l;
}

// Fixture with a complete set of files for one race. Tests change card, regs or outcome and then
// write or rebuild whatever depends on them: writeRegisters after regs, plainOutcome after card.
class RaceResultTest : public GameDirTest {
protected:
    void SetUp() override {
        GameDirTest::SetUp();
        // A fixed seed makes the drawn figures the same from run to run. The state of the game is
        // global, so it is reset here as well, or one test's money and events would reach the
        // next.
        seedRandom(7);
        game() = GameState{};
        game().year = 95, game().month = 5, game().day = 7;
        game().money = 1000000;
        // The state counts weather and going from 0 and the results record from 1: weather 2 is
        // written as 3 and turf going 1 as 2. The dirt has another going, so a result that took
        // the wrong surface would show 4.
        game().weather[kCourse] = 2;
        game().turfGoing[kCourse] = 1;
        game().dirtGoing[kCourse] = 3;
        card = makeCard();
        // The race's record lies between records of other bytes, so a write at a wrong offset or
        // of a wrong length changes a neighbour and is noticed.
        writeFile("TOKYO.ssk", std::string(kResultRecordSize * kIndex, '\x11') + conditions() +
                                   std::string(kResultRecordSize, '\x22'));
        // The digest supplies sex and age for horses that are not in the register, so the two
        // made-up runners alone are filled in. Their values differ from each other, which shows a
        // mix-up between the two entrants.
        std::string digest(kDigestBlockSize * (kIndex + 1), ' ');
        char* block = digest.data() + kDigestBlockSize * kIndex;
        setNumber(fieldAt(block, digest_block::entrant, 14), entrant_digest::sex, 2);
        setNumber(fieldAt(block, digest_block::entrant, 14), entrant_digest::age, 4);
        setNumber(fieldAt(block, digest_block::entrant, 15), entrant_digest::sex, 3);
        setNumber(fieldAt(block, digest_block::entrant, 15), entrant_digest::age, 6);
        writeFile("TOKYO.gnr", digest);
        regs = makeRegisters();
        writeRegisters();
        // Comes after card has been set, because plainOutcome copies the card into the outcome.
        outcome = plainOutcome();
    }
    void writeRegisters() {
        writeFile(kHorseRegisterFile, regs.horses);
        writeFile(kHorseIndexFile, regs.horseIndex);
        writeFile(kJockeyRegisterFile, regs.jockeys);
        writeFile(kJockeyIndexFile, regs.jockeyIndex);
        writeFile(kTrainerRegisterFile, regs.trainers);
        writeFile(kTrainerIndexFile, regs.trainerIndex);
    }
    // Horse 1 wins, the player's horse is second, the others follow by
    // number, but horses 13 and 14 fell.
    RaceOutcome plainOutcome() const {
        RaceOutcome o;
        o.course = kCourse;
        o.cardIndex = kRaceNo - 1;
        o.card = card;
        // Horses counted from 0, listed by finishing position. Whatever a test changes here, each
        // horse has to appear exactly once, or the outcome is refused as no whole race.
        int order[kRunners] = {0, kPlayersHorse, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 14, 15, 12, 13};
        for (int p = 0; p < kRunners; ++p) o.finishOrder[p] = static_cast<int16_t>(order[p]);
        // Positions from fallSlot on are fallers, here the last two, held by horses 12 and 13.
        // Positions 0 to 13 are real finishes.
        o.fallSlot = 14;
        for (int p = 0; p < kRunners; ++p) {
            // A margin of -1 means none: the winner has no horse in front, and a faller has no
            // finish to measure. Code 3 appears in the record as "K  ".
            o.margin[p] = p == 0 || p >= o.fallSlot ? -1 : 3;
            o.time[p] = p < o.fallSlot ? 2100 + p : 0;
            // The odds go by horse, although the loop counts positions. Horse 0 has the shortest
            // at 1.5 and horse 15 the longest at 16.5, so they must come out as first and
            // sixteenth favourite.
            o.winOdds[p] = 1.5f + static_cast<float>(p);
        }
        o.winnerStretch = 350;
        // A smaller column is further forward, so at each call the horses run in order of their
        // numbers unless a line below changes it.
        for (int c = 0; c < kOutcomeCalls; ++c)
            for (int h = 0; h < kRunners; ++h) o.callCols[c][h] = static_cast<int16_t>(20 + h);
        o.callCols[0][1] = 20;  // level with horse 1 at the first call
        // The fallers went down between the second and the third call: they still have a position
        // at calls 0 and 1 and none from 2 on.
        for (int c = 2; c < kOutcomeCalls; ++c) o.callCols[c][12] = o.callCols[c][13] = kFellBeforeCall;
        // In order: the win, the three places, the bracket quinella and the quinella. All six
        // differ, so an exchanged pair shows in the record.
        const int32_t payouts[kOutcomePayouts] = {150, 110, 240, 300, 560, 1230};
        std::copy(payouts, payouts + kOutcomePayouts, o.payouts);
        return o;
    }
    // Records the race in full, the registers and the player's files included. Tests that look at
    // the results alone call processResult, which also returns whether it accepted the outcome.
    void processAll() { recordRaceResult(outcome); }
    // Reads the file anew at each call, so a test can take the record once before and once after
    // the race.
    std::string resultRecord() { return readFile("TOKYO.ssk").substr(kResultRecordSize * kIndex, kResultRecordSize); }
    // The finisher block of position p, counted from 0. The pointer leads into r, so r must be a
    // string that outlives it and not a temporary.
    const char* block(const std::string& r, int p) { return fieldAt(r.data(), race_result::finisher, p); }

    std::string card;
    // What the registers held before the race. The tests compare the files with it afterwards, so
    // a test that alters a record puts the change in here too and writes the files again.
    Registers regs;
    RaceOutcome outcome;
};

}  // namespace

// Places count from 0. A first prize counts in full at 3999, as 4000 at both 5000 and 9999, and by
// half from 10000, whatever the grade: 12000 gives 6000. A second prize counts only in the graded
// cases: 2000 in grade B is held at 1600 and 4000 in grade D gives 2000, while grade E and
// ungraded races give 0. Third and last place give nothing.
TEST(RaceResult, CountedPrizeOfAPlacing) {
    struct Case {
        int place;
        char grade;
        long first, second, counted;
    } cases[] = {
        {0, ' ', 3999, 0, 3999},  {0, ' ', 5000, 0, 4000}, {0, 'A', 9999, 0, 4000},    {0, ' ', 10000, 0, 5000},
        {0, 'E', 12000, 0, 6000}, {1, 'B', 0, 1599, 1599}, {1, 'B', 5000, 2000, 1600}, {1, 'D', 0, 4000, 2000},
        {1, 'E', 0, 2000, 0},     {1, ' ', 0, 2000, 0},    {2, 'A', 9000, 9000, 0},    {15, 'A', 9000, 9000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countedPrize(c.place, c.grade, c.first, c.second), c.counted) << c.place << c.grade << c.first;
}

// Three horses in training, of which the first and the third are booked for this race and the
// second for the next day. The booked ones lose their booking and get one more race in their
// dates, and the second shows that neither file is touched for a horse booked elsewhere.
TEST_F(RaceResultTest, ThePlayersBookedHorseUsesUpItsBookingAndCountsTheRace) {
    const std::string key = bookingKey(kCourse, 5, 7, kRaceNo);
    const std::string other = bookingKey(kCourse, 5, 8, kRaceNo);
    writeFile("USERHORS.DTA", headerBytes(kTrainingHorses) + trainingLine(kPlayersHorse, key, true) +
                                  trainingLine(1, other, false) + trainingLine(2, key, false));
    writeFile("USERHORS.URA", headerBytes(kTrainingDates) + datesLine(2) + datesLine(1) + datesLine(0));
    // The contents do not matter to this test, which only asks whether the file is still there. It
    // goes because horse 3 was ridden by the player's jockey.
    writeFile(kJockeyDiaryFile, std::string(43 + 43, '1'));
    ASSERT_TRUE(processResult(outcome));

    const std::string horses = readFile("USERHORS.DTA"), dates = readFile("USERHORS.URA");
    ASSERT_EQ(horses.size(), 62u + 3 * 69);
    const char* first = horses.data() + 62;
    // Training column, planned race and jockey blanked; the first record
    // keeps the column commas.
    std::string blanked(34, ' ');
    // The compared piece begins at column 33, so the commas of columns 39 and 56 are its bytes 6
    // and 23.
    blanked[39 - 33] = ',';
    blanked[56 - 33] = ',';
    EXPECT_EQ(std::string(first + 33, 34), blanked);
    EXPECT_EQ(std::string(first, 33), trainingLine(kPlayersHorse, key, true).substr(0, 33));
    EXPECT_EQ(horses.substr(62 + 69, 69), trainingLine(1, other, false));
    // Not the first record, so the same 34 columns are blank throughout, with no commas left.
    EXPECT_EQ(std::string(horses.data() + 62 + 2 * 69 + 33, 34), std::string(34, ' '));
    // The dates of the horses that ran: blank but the race count, one more.
    EXPECT_EQ(dates.substr(57, 57), std::string(7, ' ') + "     3" + std::string(42, ' ') + "\r\n");
    EXPECT_EQ(dates.substr(57 + 57, 57), datesLine(1));
    EXPECT_EQ(dates.substr(57 + 2 * 57, 57), std::string(7, ' ') + "     1" + std::string(42, ' ') + "\r\n");
    // The player's jockey rode: his training dates are used up.
    EXPECT_FALSE(exists(kJockeyDiaryFile));
    // Nothing may remain held once the race is recorded, or the next start would take it for an
    // action that was cut off.
    EXPECT_FALSE(actionHeld());
}

TEST_F(RaceResultTest, FilesOfThePlayerUntouchedWhenNoBookedHorseRan) {
    // Same course and day, so the race number alone separates this booking from the race that was
    // run.
    const std::string other = bookingKey(kCourse, 5, 7, kRaceNo + 1);  // the next race
    const std::string horses = headerBytes(kTrainingHorses) + trainingLine(1, other, true);
    writeFile("USERHORS.DTA", horses);
    writeFile("USERHORS.URA", headerBytes(kTrainingDates) + datesLine(2));
    // The inode tells whether the file was put in place anew. Equal contents would not show that,
    // since a rewritten file can hold the same bytes.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat("USERHORS.DTA", &before), 0);
    ASSERT_TRUE(processResult(outcome));
    ASSERT_EQ(::stat("USERHORS.DTA", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
    EXPECT_EQ(readFile("USERHORS.DTA"), horses);
}

// Follows one whole results record field by field, with the same outcome seen from each side: the
// conditions carried over, the payouts, the split times and the sixteen finisher blocks. The
// quinella line for the race is checked at the end.
TEST_F(RaceResultTest, TheResultsRecordAndQuinellaLine) {
    const std::string before = readFile("TOKYO.ssk");
    ASSERT_TRUE(processResult(outcome));
    const std::string after = readFile("TOKYO.ssk");
    ASSERT_EQ(after.size(), before.size());
    // No other race's record changed.
    EXPECT_EQ(after.substr(0, kResultRecordSize * kIndex), before.substr(0, kResultRecordSize * kIndex));
    EXPECT_EQ(after.substr(kResultRecordSize * (kIndex + 1)), before.substr(kResultRecordSize * (kIndex + 1)));

    const std::string r = resultRecord();
    // Built again from the same function, so it equals the record as it was before the race and
    // serves to check the carried bytes.
    const std::string cond = conditions();
    const char* p = r.data();
    EXPECT_EQ(fieldNumber(p, race_result::course), kCourse + 1);
    EXPECT_EQ(fieldNumber(p, race_result::year), 95);
    EXPECT_TRUE(resultIdentityMatches(p, kMeeting, kMeetingDay, kRaceNo));
    EXPECT_EQ(fieldNumber(p, race_result::weather), 3);
    EXPECT_EQ(fieldNumber(p, race_result::going), 2);  // the turf's
    EXPECT_EQ(fieldNumber(p, race_result::runners), 16);
    // Bytes the result does not own are carried unchanged.
    for (const Field* f : {&race_result::carried17, &race_result::carried44, &race_result::carried127})
        EXPECT_EQ(fieldBytes(p, *f), fieldBytes(cond.data(), *f)) << f->name;
    EXPECT_EQ(r.substr(5, 12), cond.substr(5, 12));

    // Payouts and the gaps between them.
    EXPECT_EQ(fieldNumber(p, race_result::winner), 1);
    EXPECT_EQ(fieldNumber(p, race_result::winPayout), 150);
    // Horse numbers count from 1, horses in the outcome from 0: the first three positions are
    // horses 0, 5 and 1, hence numbers 1, 6 and 2.
    const int placed[3] = {1, kPlayersHorse + 1, 2}, placePay[3] = {110, 240, 300};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fieldNumber(fieldAt(p, race_result::placePayout, k), place_payout::horseNo), placed[k]);
        EXPECT_EQ(fieldNumber(fieldAt(p, race_result::placePayout, k), place_payout::payout), placePay[k]);
    }
    // The brackets of the first two: horse 0 is in bracket 1 and horse 5 in bracket 3, written
    // together as 13.
    EXPECT_EQ(fieldNumber(p, race_result::bracketQuinella), 13);
    EXPECT_EQ(fieldNumber(p, race_result::bracketQuinellaPayout), 560);
    for (const Field* f : {&race_result::zero77, &race_result::zero102, &race_result::zero117})
        EXPECT_EQ(fieldBytes(p, *f), std::string(10, '\0')) << f->name;

    // 2100 m: ten split times, the rest zero.
    for (int i = 0; i < 25; ++i) {
        long t = fieldNumber(p, race_result::splitTime, i);
        EXPECT_TRUE(i < 10 ? t >= 110 && t <= 140 : t == 0) << i << " " << t;
    }

    // The finisher blocks, first place first.
    int popularity[17] = {};
    for (int q = 0; q < kRunners; ++q) {
        const char* b = block(r, q);
        const int h = outcome.finishOrder[q];
        const bool fell = q >= outcome.fallSlot;
        SCOPED_TRACE(q);
        EXPECT_EQ(fieldNumber(b, finisher_block::horseNo), h + 1);
        EXPECT_EQ(fieldNumber(b, finisher_block::bracket), h / 2 + 1);
        EXPECT_EQ(fieldBytes(b, finisher_block::place), fell ? "KO" : formatDigits("%02d", 2, q + 1));
        EXPECT_EQ(fieldBytes(b, finisher_block::margin), q == 0 || fell ? "   " : "K  ");
        EXPECT_EQ(fieldNumber(b, finisher_block::raceTime), fell ? 0 : 2100 + q);
        const long stretch = fieldNumber(b, finisher_block::lastStretch);
        if (fell || q == 0) {
            EXPECT_EQ(stretch, fell ? 0 : 350);
        } else {
            // The winner's stretch time of 350 comes from the outcome. The others are built up
            // from the horse ahead, so only the step from one position to the next can be checked,
            // from 2 less to 10 more.
            long d = stretch - fieldNumber(block(r, q - 1), finisher_block::lastStretch);
            EXPECT_TRUE(d >= -2 && d <= 10) << d;
        }
        EXPECT_EQ(fieldNumber(b, finisher_block::carriedWeight), 550 + h);
        // The card gives 480, and the weight on the day may lie up to 20 to either side.
        long body = fieldNumber(b, finisher_block::bodyWeight);
        EXPECT_TRUE(body >= 460 && body <= 500) << body;
        EXPECT_EQ(fieldNumber(b, finisher_block::serial), serialOf(h));
        EXPECT_EQ(fieldNumber(b, finisher_block::jockeyNo), jockeyOf(h));
        EXPECT_EQ(fieldNumber(b, finisher_block::trainerNo), trainerOf(h));
        // Sex as the data set's code and age: by the register, for a horse
        // made up for the race by the digest.
        const int sex = h == 14 ? 2 : h == 15 ? 3 : h % 2 ? 2 : 1;
        EXPECT_EQ(fieldNumber(b, finisher_block::sex), sex);
        // Horses born in 92 are four in 95. Horse 14 is also four, but by the digest, and horse 15
        // is six.
        EXPECT_EQ(fieldNumber(b, finisher_block::age), h == 15 ? 6 : 4);
        const long weight = fieldNumber(b, finisher_block::bettingWeight);
        EXPECT_GT(weight, 0);
        int pop = static_cast<int>(fieldNumber(b, finisher_block::popularity));
        ASSERT_TRUE(pop >= 1 && pop <= 16);
        ++popularity[pop];
        // The favourite is the horse with the shortest odds.
        if (h == 0) {
            EXPECT_EQ(pop, 1);
        }
        if (h == 15) {
            EXPECT_EQ(pop, 16);
        }
        // Passing order: horse 2 level with horse 1 at the first call comes
        // after it; the fallers are 'c' from the call after their fall.
        for (int c = 0; c < kOutcomeCalls; ++c) {
            // Once horses 12 and 13 are down, those behind them move up two places: horse 14
            // passes as number 13 and horse 15 as number 14. The fallers' 'c' compares as its
            // character code, 99.
            const long at = fieldNumber(b, finisher_block::passing, c);
            EXPECT_EQ(at, fell && c >= 2 ? 'c' : c >= 2 && h > 13 ? h - 1 : h + 1) << c;
        }
    }
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(popularity[k], 1) << k;

    char line[kQuinellaLineSize];
    ASSERT_TRUE(readQuinellaResult(kCourse, kIndex, line));
    // The line opens with the course, the year, the meeting and its day, the race, the date and
    // the weekday: 05, 95, 1, 1, 03, 0507 and 1. Horse numbers 1 and 6 and the quinella payout of
    // 1230 follow, and the remaining 36 bytes are zeros.
    EXPECT_EQ(std::string(line, kQuinellaLineSize),
              "0595110305071"
              "0"
              "01"
              "06"
              "00001230" +
                  std::string(36, '0'));
}

TEST_F(RaceResultTest, PrizeMoneyOfThePlayersSecondGoesToTheLedger) {
    // A save file of the full size is there beforehand, so that the money can be stored into it
    // together with the result.
    writeFile(kSaveFileName, std::string(kSaveFileSize, '\0'));
    ASSERT_TRUE(processResult(outcome));
    // 2,000 × 800 + 300 × 100 yen for second place.
    EXPECT_DOUBLE_EQ(game().money, 1000000.0 + 1630000.0);
    EXPECT_DOUBLE_EQ(game().ledger[kLedgerPrizes][kIncome], 1630000.0);
    // The save file holds the money with the result.
    GameState saved;
    // Decoded from the file into a fresh state, so the comparison proves what was written and not
    // merely what is in memory.
    const std::string bytes = readFile(kSaveFileName);
    ASSERT_EQ(bytes.size(), kSaveFileSize);
    decodeBlockA(saved, reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_DOUBLE_EQ(saved.money, game().money);
}

// The record at the race's position is overwritten only if it names the same race. The refusal is
// no failure: processResult still returns true, and the quinella line and the registers are filled
// regardless.
TEST_F(RaceResultTest, ARecordOfAnotherRaceOrNoneIsNotWritten) {
    // Right position, but the record belongs to meeting 2, which alone has to be enough for it to
    // be left as it is.
    writeFile("TOKYO.ssk", std::string(kResultRecordSize * kIndex, '\x11') + conditions(kMeeting + 1));
    const std::string other = readFile("TOKYO.ssk");
    ASSERT_TRUE(processResult(outcome));
    EXPECT_EQ(readFile("TOKYO.ssk"), other);
    char line[kQuinellaLineSize];
    EXPECT_TRUE(readQuinellaResult(kCourse, kIndex, line));  // its own line, made whole from the card
    // The registers still follow the race, with the card's prizes.
    updateRunnerRecords(outcome);
    const std::string horses = readFile(kHorseRegisterFile);
    EXPECT_EQ(
        fieldBytes(fieldAt(record(horses, kHorseRecordSize, 0).data(), horse_record::history), race_history::place),
        "01");

    // With no results file at all the race is still accepted, and the file is not created.
    std::filesystem::remove("TOKYO.ssk");
    ASSERT_TRUE(processResult(outcome));
    EXPECT_FALSE(exists("TOKYO.ssk"));
}

// Three ways for an outcome to be incomplete: a card cut to 100 bytes, a horse entered twice, and
// a course number out of range. Each of the recording functions has to refuse it by itself, so all
// four are called and every file is then compared with its first state.
TEST_F(RaceResultTest, AnOutcomeThatIsNoWholeRaceWritesNothing) {
    RaceOutcome shortCard = outcome;
    shortCard.card.resize(100);
    RaceOutcome twice = outcome;
    // Horse 3 now holds positions 3 and 4 and horse 2 none, so the order no longer names all
    // sixteen.
    twice.finishOrder[3] = twice.finishOrder[4];
    RaceOutcome noCourse = outcome;
    noCourse.course = 10;
    for (const RaceOutcome* o : {&shortCard, &twice, &noCourse}) {
        EXPECT_FALSE(processResult(*o));
        updateRunnerRecords(*o);
        updateJockeyRecords(*o);
        updateTrainerRecords(*o);
    }
    EXPECT_FALSE(exists("TOKYO.brn"));
    EXPECT_EQ(readFile(kHorseRegisterFile), regs.horses);
    EXPECT_EQ(readFile(kJockeyRegisterFile), regs.jockeys);
    EXPECT_EQ(readFile(kTrainerRegisterFile), regs.trainers);
}

TEST_F(RaceResultTest, TheRunnersRecords) {
    // Horse 3's slot was taken over by another horse; its old index entry
    // still points there.
    std::string taken = horseRecord(2);
    // The index still sends serial 1000002 to this slot, where serial 1999999 now stands. The
    // update has to compare the serial in the record itself, or it would enter the race for a
    // horse that did not run.
    setNumber(taken.data(), horse_record::serial, 1999999);
    regs.horses.replace(2 * kHorseRecordSize, kHorseRecordSize, taken);
    writeRegisters();
    processAll();
    const std::string horses = readFile(kHorseRegisterFile);
    ASSERT_EQ(horses.size(), regs.horses.size());
    EXPECT_EQ(record(horses, kHorseRecordSize, 2), taken);

    const std::string r = resultRecord();
    // One horse for each kind of finish. With the prizes of the results record the winner counts
    // 4000 of 5000 and the second 1600 of 2000, and the third counts nothing but still gets its
    // extra prize of 100. Earnings here take the extra prizes alone. Sixth place and a fall both
    // go to the last column.
    struct Case {
        int horse;
        const char* place;
        int column;  // firsts, seconds, thirds, others
        long counted, earnings;
    } cases[] = {{0, "01", 0, 4000, 500},
                 {kPlayersHorse, "02", 1, 1600, 300},
                 {1, "03", 2, 0, 100},
                 {4, "06", 3, 0, 0},
                 {13, "KO", 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horse);
        const std::string before =
            regs.horses.substr(static_cast<size_t>(c.horse) * kHorseRecordSize, kHorseRecordSize);
        const std::string now = record(horses, kHorseRecordSize, c.horse);
        const char* p = now.data();
        EXPECT_EQ(std::string(p + 283, 6), "950507");
        EXPECT_EQ(std::string(p + 1327, 6), "950507");
        // Turf left, going 稍重, 2100 m.
        for (int row = 0; row < 12; ++row)
            for (int k = 0; k < 4; ++k) {
                // The race falls into three of the twelve rows, one each for the track, the going
                // and the distance. In these only the column of the place goes up, and all other
                // counters must still be 0.
                const bool counted = (row == 1 || row == 6 || row == 10) && k == c.column;
                EXPECT_EQ(fieldNumber(fieldAt(p, horse_record::results, row), results_row::counter, k), counted ? 1 : 0)
                    << row << " " << k;
            }
        EXPECT_EQ(fieldNumber(p, horse_record::countedPrize), c.counted);
        EXPECT_EQ(fieldNumber(p, horse_record::earnings), c.earnings);
        // The history moved down one; the oldest race dropped off.
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(fieldBytes(p, horse_record::history, i), fieldBytes(before.data(), horse_record::history, i - 1));
        const char* e = fieldAt(p, horse_record::history);
        // Finds the position from the horse, the reverse of finishOrder. The loop ends because
        // each horse is in the order once.
        int q = 0;
        while (outcome.finishOrder[q] != c.horse) ++q;
        const char* b = block(r, q);
        // The new entry, 55 bytes without separators. Popularity and body weight are taken from
        // the finisher block, which proves that both files carry the same figures. The distance is
        // stored in tens of metres, 2100 as 210, and weather and going as in the results record, 3
        // and 2.
        std::string expect =
            card.substr(0, 8) + formatDigits("%02d", 2, c.horse + 1) + std::to_string(c.horse / 2 + 1) + c.place +
            formatDigits("%04d", 4, fieldNumber(b, finisher_block::raceTime)) +
            padded(sj("騎手") + std::to_string(c.horse), 16) + "16" +
            formatDigits("%02d", 2, fieldNumber(b, finisher_block::popularity)) + "0507" + "210" + "3" + "2" + "B" +
            "11" + formatDigits("%03d", 3, fieldNumber(b, finisher_block::bodyWeight)) + std::to_string(550 + c.horse);
        EXPECT_EQ(std::string(e, 55), expect);
    }
}

// Two jockeys from opposite ends: the winner's, with a full record in which nothing may overflow
// or lose its first entries, and one whose record is empty and who comes second.
TEST_F(RaceResultTest, TheJockeysRecords) {
    // The winner's jockey has won before; a busy jockey's counters are full.
    std::string winner = record(regs.jockeys, kJockeyRecordSize, 0);
    std::memcpy(winner.data() + 46, "9403120501020", 13);
    std::memcpy(winner.data() + 79, "9301100501011", 13);
    // Counters already at the largest number their digits hold. One more win must leave them
    // there, since a further digit would run into the next field.
    setNumber(winner.data(), jockey_record::careerFlatPlaces, 9999, 0);
    setNumber(fieldAt(winner.data(), jockey_record::thisYearCourses) + 18 * 6, place_row::counter, 999, 0);
    // Ten below what nine digits can hold, so that this race's prize passes the limit and the sum
    // has to stop at 999999999.
    setNumber(winner.data(), jockey_record::careerFlatPrize, 999999990);
    for (int i = 0; i < 3; ++i) std::memset(fieldAt(winner.data(), jockey_record::gradedWins, i), '1' + i, 49);
    regs.jockeys.replace(0, kJockeyRecordSize, winner);
    writeRegisters();
    processAll();
    const std::string jockeys = readFile(kJockeyRegisterFile);
    ASSERT_EQ(jockeys.size(), regs.jockeys.size());

    const std::string w = record(jockeys, kJockeyRecordSize, 0);
    const char* p = w.data();
    EXPECT_EQ(std::string(p + 46, 13), "9403120501020");  // first win and first ride kept
    EXPECT_EQ(std::string(p + 79, 13), "9301100501011");
    EXPECT_EQ(fieldNumber(p, jockey_record::careerFlatPlaces, 0), 9999);
    EXPECT_EQ(fieldNumber(fieldAt(p, jockey_record::thisYearCourses) + 18 * 6, place_row::counter, 0), 999);
    EXPECT_EQ(fieldNumber(p, jockey_record::careerFlatPrize), 999999999);
    EXPECT_EQ(fieldNumber(p, jockey_record::careerFlatExtra), 500);
    // Tokyo's flat row; 2100 m on the turf.
    EXPECT_EQ(fieldNumber(fieldAt(p, jockey_record::thisYearDistances) + 18 * 2, place_row::counter, 0), 1);
    // The graded win goes first, the oldest drops off.
    const char* g = fieldAt(p, jockey_record::gradedWins);
    // 49 bytes: eight that identify the race, 22 of its name, 18 of the horse's name and the
    // grade. The older wins of 1s and 2s each move down one, and the 3s are gone.
    EXPECT_EQ(std::string(g, 49), card.substr(0, 8) + card.substr(13, 22) + padded(horseNameOf(0), 18) + "B");
    EXPECT_EQ(std::string(g + 49, 49), std::string(49, '1'));
    EXPECT_EQ(std::string(g + 98, 49), std::string(49, '2'));
    EXPECT_EQ(std::string(p + 1292, 6), "950507");
    // The record is plain text throughout. A string terminator written after a formatted number
    // would show here as a NUL.
    EXPECT_EQ(std::memchr(p, '\0', kJockeyRecordSize), nullptr);

    // A first ride, placed second: the ride is entered, no win, no graded win.
    const std::string s = record(jockeys, kJockeyRecordSize, kPlayersHorse);
    p = s.data();
    // Bytes 79 to 113, the first ride: year, date, course, meeting with day and race, horse, 16
    // runners, second place, and a last digit that is 0 on the flat and 1 over jumps.
    EXPECT_EQ(std::string(p + 79, 35),
              "95"
              "0507"
              "05"
              "1103" +
                  padded(horseNameOf(kPlayersHorse), 18) +
                  "16"
                  "02"
                  "0");
    // The first win lies just before the first ride. Second place must not fill it, so its 33
    // bytes keep their zeros.
    EXPECT_EQ(std::string(p + 46, 33), std::string(33, '0'));
    EXPECT_EQ(fieldNumber(fieldAt(p, jockey_record::thisYearCourses) + 18 * 6, place_row::counter, 1), 1);
    EXPECT_EQ(fieldNumber(p, jockey_record::careerFlatPlaces, 1), 1);
    // Ten times the 1600 that the horse itself has counted for second place, just as the winning
    // trainer gets 40000 for 4000.
    EXPECT_EQ(fieldNumber(p, jockey_record::careerFlatPrize), 16000);
    // The race is graded, but the list takes winners only.
    EXPECT_EQ(std::string(fieldAt(p, jockey_record::gradedWins), 147), std::string(147, '0'));
    // Sixth and later places and fallers count among the others.
    for (int h : {4, 13, 15}) {
        const std::string o = record(jockeys, kJockeyRecordSize, h);
        EXPECT_EQ(fieldNumber(o.data(), jockey_record::careerFlatPlaces, 5), 1) << h;
    }
}

// A jump race has its own career counters, and its course row is not the one that the course would
// have on the flat. Course 0 goes to row 0, while Tokyo's flat races above are counted in row 6.
TEST_F(RaceResultTest, JumpRacesAtTheFirstTwoCoursesShareTheirRow) {
    card = makeCard(' ', 54);
    setNumber(card.data(), race_card::course, 1);
    outcome = plainOutcome();
    // Set after plainOutcome, which puts Tokyo in. The card counts courses from 1 and the outcome
    // from 0, so 1 there and 0 here are the same course.
    outcome.course = 0;
    processAll();
    const std::string jockeys = readFile(kJockeyRegisterFile), trainers = readFile(kTrainerRegisterFile);
    const std::string j = record(jockeys, kJockeyRecordSize, 0), t = record(trainers, kTrainerRecordSize, 0);
    EXPECT_EQ(fieldNumber(fieldAt(j.data(), jockey_record::thisYearCourses), place_row::counter, 0), 1);
    EXPECT_EQ(fieldNumber(j.data(), jockey_record::careerJumpPlaces, 0), 1);
    EXPECT_EQ(fieldNumber(j.data(), jockey_record::careerFlatPlaces, 0), 0);
    const std::string firstWin =
        "95"
        "0507"
        "01"
        "1103" +
        padded(horseNameOf(0), 18) +
        "16"
        "1";
    EXPECT_EQ(fieldBytes(j.data(), jockey_record::firstWin), firstWin);
    // The ride repeats the win's first 32 bytes, then adds the place before the closing jump
    // digit. A win needs no place, so its entry is two bytes shorter.
    EXPECT_EQ(fieldBytes(j.data(), jockey_record::firstRide), firstWin.substr(0, 32) +
                                                                  "01"
                                                                  "1");
    EXPECT_EQ(fieldNumber(fieldAt(t.data(), trainer_record::thisYearCourses), place_row::counter, 0), 1);
    EXPECT_EQ(fieldNumber(fieldAt(t.data(), trainer_record::thisYearJump), place_row::counter, 0), 1);
    EXPECT_EQ(fieldNumber(t.data(), trainer_record::careerJumpPlaces, 0), 1);
}

// The same rules as for the jockeys on other widths: the career counter has six digits and stops
// at 999999, and an entry for a graded win has 67 bytes, with 40 of the race's name against 22.
TEST_F(RaceResultTest, TheTrainersRecords) {
    std::string winner = record(regs.trainers, kTrainerRecordSize, 0);
    for (int i = 0; i < 3; ++i) std::memset(fieldAt(winner.data(), trainer_record::gradedWins, i), '1' + i, 67);
    setNumber(winner.data(), trainer_record::careerFlatPlaces, 999999, 0);
    regs.trainers.replace(0, kTrainerRecordSize, winner);
    writeRegisters();
    processAll();
    const std::string trainers = readFile(kTrainerRegisterFile);
    const std::string w = record(trainers, kTrainerRecordSize, 0);
    const char* p = w.data();
    EXPECT_EQ(fieldNumber(fieldAt(p, trainer_record::thisYearCourses) + 18 * 6, place_row::counter, 0), 1);
    EXPECT_EQ(fieldNumber(fieldAt(p, trainer_record::thisYearFlat), place_row::counter, 0), 1);
    EXPECT_EQ(fieldNumber(p, trainer_record::careerFlatPlaces, 0), 999999);
    EXPECT_EQ(fieldNumber(p, trainer_record::careerFlatPrize), 40000);
    EXPECT_EQ(fieldNumber(p, trainer_record::careerFlatExtra), 500);
    // Three graded wins, newest first; the race name ends in a NUL.
    const char* g = fieldAt(p, trainer_record::gradedWins);
    std::string name = card.substr(13, 40);
    name[39] = '\0';
    EXPECT_EQ(std::string(g, 67), card.substr(0, 8) + name + padded(horseNameOf(0), 18) + "B");
    EXPECT_EQ(std::string(g + 67, 67), std::string(67, '1'));
    EXPECT_EQ(std::string(g + 134, 67), std::string(67, '2'));
    EXPECT_EQ(std::string(p + 1104, 6), "950507");
    const std::string f = record(trainers, kTrainerRecordSize, 13);  // a faller's
    EXPECT_EQ(fieldNumber(fieldAt(f.data(), trainer_record::thisYearFlat), place_row::counter, 5), 1);
    EXPECT_EQ(fieldNumber(f.data(), trainer_record::careerFlatPlaces, 5), 1);
}

namespace {

// "G1.LST" with its sixteen races, the first `won` of them won.
std::string gradedList(int won) {
    // Two heading lines of 27 and 22 characters with their line ends make the 53 bytes before the
    // first race. The entries after them have 66 bytes each, with the winner's name in columns 46
    // to 63.
    std::string list = padded("G1", 27) + "\r\n" + padded("header", 22) + "\r\n";
    EXPECT_EQ(list.size(), 53u);
    for (int i = 0; i < 16; ++i) {
        std::string entry(66, ' ');
        // The last race bears the name on the card, and that is how the win finds its entry. The
        // other names match nothing.
        entry.replace(0, 24, i == 15 ? padded(sj("テスト記念"), 24) : padded("race" + std::to_string(i), 24));
        if (i < won) entry.replace(46, 18, padded("winner", 18));
        entry.replace(64, 2, "\r\n");
        list += entry;
    }
    return list;
}

}  // namespace

TEST_F(RaceResultTest, ARaceCutOffInItsRunnersRecordsIsFinishedWholeAtTheNextStart) {
    // The horses' register cannot be written when the race is recorded (as
    // when the game is ended there): the journal keeps the race, and the
    // next start writes it into every record, not into the results alone.
    const std::string results = resultRecord();
    ::chmod(kHorseRegisterFile, 0444);
    recordRaceResult(outcome);
    ::chmod(kHorseRegisterFile, 0644);
    EXPECT_EQ(readFile(kHorseRegisterFile), regs.horses);
    // One action was waiting and is now carried out. The checks after it cover results, horses and
    // jockeys, as the race has to reach all of them.
    ASSERT_EQ(finishInterruptedAction(), 1);
    const std::string horses = readFile(kHorseRegisterFile);
    EXPECT_EQ(
        fieldBytes(fieldAt(record(horses, kHorseRecordSize, 0).data(), horse_record::history), race_history::place),
        "01");
    EXPECT_NE(resultRecord(), results);
    EXPECT_NE(readFile(kJockeyRegisterFile), regs.jockeys);
}

TEST_F(RaceResultTest, TheSixteenthTopGradeWinClearsTheGame) {
    card = makeCard('A');
    outcome = plainOutcome();
    // The player's horse and horse 0 change places, which keeps the order complete.
    outcome.finishOrder[0] = kPlayersHorse;
    outcome.finishOrder[1] = 0;
    struct Case {
        int won;
        bool cleared;
    } cases[] = {{14, false}, {15, true}};
    for (const Case& c : cases) {
        writeFile(kGradedRaceFile, gradedList(c.won));
        // Events stay pending in the game's state, so the flag is cleared before each case, or one
        // left over could pass for this one's.
        game().pendingEvents = 0;
        processAll();
        const std::string list = readFile(kGradedRaceFile);
        EXPECT_EQ(list.substr(53 + 66 * 15 + 46, 18), padded(horseNameOf(kPlayersHorse), 18));
        EXPECT_EQ(list.substr(0, 53 + 66 * 15), gradedList(c.won).substr(0, 53 + 66 * 15));
        // The race itself fills the last entry. With 14 won before, that makes 15 and one is still
        // open; with 15 it makes all sixteen, and the game is cleared.
        EXPECT_EQ(eventPending(kEventClearByGradedRaces), c.cleared) << c.won;
    }
}

// Position alone must not count as a place. The player's horse heads the order of a top-grade race
// with the other fifteen already won, so one mistake would bring prize money, a list entry and the
// end of the game.
TEST_F(RaceResultTest, AFallerInTheFirstFiveIsNoWinnerAndEarnsNothing) {
    // Every horse fell, the player's horse first: no place earns anything.
    card = makeCard('A');
    outcome = plainOutcome();
    outcome.finishOrder[0] = kPlayersHorse;
    outcome.finishOrder[1] = 0;
    // From slot 0 on everyone is a faller. Times and margins are set to match just below, since
    // plainOutcome had filled them for fourteen finishers.
    outcome.fallSlot = 0;
    for (int p = 0; p < kRunners; ++p) outcome.time[p] = 0, outcome.margin[p] = -1;
    writeFile(kGradedRaceFile, gradedList(15));
    processAll();
    EXPECT_DOUBLE_EQ(game().money, 1000000.0);
    EXPECT_DOUBLE_EQ(game().ledger[kLedgerPrizes][kIncome], 0.0);
    EXPECT_EQ(readFile(kGradedRaceFile), gradedList(15));
    EXPECT_FALSE(eventPending(kEventClearByGradedRaces));
    const std::string r = resultRecord();
    EXPECT_EQ(fieldBytes(block(r, 0), finisher_block::place), "KO");

    const std::string horse = record(readFile(kHorseRegisterFile), kHorseRecordSize, kPlayersHorse);
    // The fall counts as a race run, in the column for the other places, and not as a first.
    EXPECT_EQ(fieldNumber(fieldAt(horse.data(), horse_record::results, 10), results_row::counter, 3), 1);
    EXPECT_EQ(fieldNumber(fieldAt(horse.data(), horse_record::results, 10), results_row::counter, 0), 0);
    EXPECT_EQ(fieldNumber(horse.data(), horse_record::countedPrize), 0);
    const std::string jockey = record(readFile(kJockeyRegisterFile), kJockeyRecordSize, kPlayersHorse);
    EXPECT_EQ(fieldBytes(jockey.data(), jockey_record::firstWin), std::string(33, '0'));
    EXPECT_EQ(fieldNumber(jockey.data(), jockey_record::careerFlatPlaces, 5), 1);
    EXPECT_EQ(fieldNumber(jockey.data(), jockey_record::careerFlatPlaces, 0), 0);
    const std::string trainer = record(readFile(kTrainerRegisterFile), kTrainerRecordSize, kPlayersHorse);
    EXPECT_EQ(std::string(fieldAt(trainer.data(), trainer_record::gradedWins), 201), std::string(201, '0'));
    EXPECT_EQ(fieldNumber(trainer.data(), trainer_record::careerFlatPrize), 0);
}

namespace {

// The indices of the records of size bytes that differ between two files.
std::vector<int> changedRecords(const std::string& a, const std::string& b, int size) {
    // Compares record by record up to the end of the longer file, so a record added at the end
    // counts as changed. The result is in ascending order without repeats, and lists to be
    // compared with it have to be the same.
    std::vector<int> changed;
    for (size_t at = 0; at < std::max(a.size(), b.size()); at += size)
        if (a.compare(at, size, b, at, size) != 0) changed.push_back(static_cast<int>(at / size));
    return changed;
}

}  // namespace

// The first race of Tokyo's season on a copy of the data set, run by the
// register's first sixteen horses: its records change, nothing else.
TEST_F(RaceResultTest, OnTheDataSetOnlyTheRaceAndItsRunnersChange) {
    // The fixture has already written files of the same names, so the copy must be allowed to
    // overwrite them.
    std::filesystem::copy(TURF_DATASET_DIR, ".",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string horsesBefore = readFile(kHorseRegisterFile), jockeysBefore = readFile(kJockeyRegisterFile),
                      trainersBefore = readFile(kTrainerRegisterFile), resultsBefore = readFile("TOKYO.ssk"),
                      quinellaBefore = readFile("TOKYO.brn");
    const std::string horseIndex = readFile(kHorseIndexFile), jockeyIndex = readFile(kJockeyIndexFile),
                      trainerIndex = readFile(kTrainerIndexFile);
    card = makeCard(' ');
    setNumber(card.data(), race_card::raceNo, 1);
    std::vector<int> horses, jockeys, trainers;
    for (int h = 0; h < kRunners; ++h) {
        char* r = fieldAt(card.data(), race_card::runner, h);
        // Index entries have 28 bytes for horses and 24 for people. The byte offset in each,
        // divided by the record size, gives the record number that is expected to change.
        const char* e = horseIndex.data() + 28 * h;
        const long offset = fieldNumber(e, horse_index::offset);
        horses.push_back(static_cast<int>(offset / kHorseRecordSize));
        setNumber(r, runner_entry::serial, fieldNumber(e, horse_index::serial));
        std::memcpy(fieldAt(r, runner_entry::horseName), e + 4, 18);
        // Jockeys and trainers from the second entry on (the first is the player's).
        const char* j = jockeyIndex.data() + 24 * (h + 1);
        const char* t = trainerIndex.data() + 24 * (h + 1);
        setNumber(r, runner_entry::jockeyNo, fieldNumber(j, person_index::number));
        setNumber(r, runner_entry::trainerNo, fieldNumber(t, person_index::number));
        jockeys.push_back(static_cast<int>(fieldNumber(j, person_index::offset) / kJockeyRecordSize));
        trainers.push_back(static_cast<int>(fieldNumber(t, person_index::offset) / kTrainerRecordSize));
    }
    outcome = plainOutcome();
    // The place on the day's card counts from 0, so it is 0 for race number 1. plainOutcome had
    // set it for race 3.
    outcome.cardIndex = 0;
    processAll();

    // The order of the index need not be that of the register, so the expected numbers are sorted
    // to match what changedRecords returns.
    std::sort(horses.begin(), horses.end());
    std::sort(jockeys.begin(), jockeys.end());
    std::sort(trainers.begin(), trainers.end());
    EXPECT_EQ(changedRecords(horsesBefore, readFile(kHorseRegisterFile), kHorseRecordSize), horses);
    EXPECT_EQ(changedRecords(jockeysBefore, readFile(kJockeyRegisterFile), kJockeyRecordSize), jockeys);
    EXPECT_EQ(changedRecords(trainersBefore, readFile(kTrainerRegisterFile), kTrainerRecordSize), trainers);
    EXPECT_EQ(changedRecords(resultsBefore, readFile("TOKYO.ssk"), kResultRecordSize), std::vector<int>{0});
    EXPECT_EQ(changedRecords(quinellaBefore, readFile("TOKYO.brn"), kQuinellaLineSize), std::vector<int>{0});

    // The results and quinella records agree, and the winner carries the race.
    char result[kResultRecordSize], line[kQuinellaLineSize];
    ASSERT_TRUE(readResultRecord(kCourse, 0, result));
    ASSERT_TRUE(readQuinellaResult(kCourse, 0, line));
    EXPECT_TRUE(resultIdentityMatches(result, 1, 1, 1));
    EXPECT_TRUE(quinellaIdentityMatches(line, 1, 1, 1));
    EXPECT_EQ(fieldNumber(line, quinella_line::winner), fieldNumber(result, race_result::winner));
    // Horse 0 wins, and it comes from the first entry of the index. After the sorting, horses[0]
    // is its record as long as that entry points to the lowest record of the sixteen.
    const std::string winner = record(readFile(kHorseRegisterFile), kHorseRecordSize, horses[0]);
    const char* entry = fieldAt(winner.data(), horse_record::history);
    EXPECT_EQ(std::string(entry, 8), card.substr(0, 8));
    EXPECT_EQ(fieldBytes(entry, race_history::place), "01");
    // No counter spilled into its neighbour: every jockey and trainer record
    // still reads well formed field by field.
    const std::string jockeysAfter = readFile(kJockeyRegisterFile), trainersAfter = readFile(kTrainerRegisterFile);
    // Only the records this race touched are looked at, and in them only the fields made of
    // digits. The path in the message names the element that is not well formed.
    for (int k : jockeys)
        for (const FieldValue& v : layoutElements(jockey_record::layout)) {
            if (v.field->kind == FieldKind::Digits) {
                EXPECT_TRUE(elementWellFormed(jockeysAfter.data() + k * kJockeyRecordSize, v)) << k << " " << v.path;
            }
        }
    for (int k : trainers)
        for (const FieldValue& v : layoutElements(trainer_record::layout)) {
            if (v.field->kind == FieldKind::Digits) {
                EXPECT_TRUE(elementWellFormed(trainersAfter.data() + k * kTrainerRecordSize, v)) << k << " " << v.path;
            }
        }
}
