// The stable's rules: the class of a horse and the conditions of a race,
// the refusals of a registration, the booking and a busy jockey, the end of
// a rest, and the condition the training and the jockey's activities give.
#include <gtest/gtest.h>

#include <cstring>

#include "core/game_state.h"
#include "data/condition_bonus.h"
#include "data/player_files.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "stable/jockey_actions.h"
#include "stable/registration.h"
#include "stable/stable.h"
#include "stable/training.h"
#include "tests/data/game_dir.h"
#include "tests/stable/stable_fixture.h"

namespace {

using stablefix::sj;

// Replaces the whole global state before setting the date, so nothing an earlier test left there
// carries over. Call it before any other change to the state, or that change is lost. Years have
// two digits.
void setDate(int year, int month, int day) {
    game() = GameState{};
    game().year = static_cast<int16_t>(year);
    game().month = static_cast<int16_t>(month);
    game().day = static_cast<int16_t>(day);
}

// Without a win the class follows from age, starts and month: an unraced horse of four is a
// newcomer in March but not in April. With wins, e decides. At four it is rounded up to hundreds,
// so 1234 gives 13 and 1200 gives 12. At five it is halved first: 1234 gives 617 and so 7, 1200
// gives 600 and so 6.
TEST(HorseClass, ByAgeStartsWinsAndPrizeMoney) {
    struct Case {
        int age, starts, wins;
        // The rows sit on both sides of a limit where they can: at three, 400 is still class 4 and
        // 401 is open.
        long e;
        int month, value;
    } cases[] = {
        {3, 0, 0, 0, 6, kClassNewcomer}, {4, 0, 0, 0, 3, kClassNewcomer}, {4, 0, 0, 0, 4, kClassUnraced},
        {5, 0, 0, 0, 1, kClassMaiden},   {3, 4, 0, 120, 6, kClassMaiden}, {3, 2, 1, 400, 6, 4},
        {3, 2, 1, 401, 6, kClassOpen},   {4, 5, 2, 1234, 6, 13},          {4, 5, 2, 1200, 6, 12},
        {4, 5, 2, 1501, 6, kClassOpen},  {5, 9, 3, 1234, 6, 7},           {5, 9, 3, 1300, 6, 7},
        {5, 9, 3, 1200, 6, 6},           {6, 9, 3, 3001, 6, kClassOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << " years, e " << c.e);
        EXPECT_EQ(classValue(c.age, c.starts, c.wins, c.e, c.month), c.value);
    }
}

TEST(RaceConditions, ClassAgeAndSex) {
    struct Case {
        int value, age;
        char sex;
        int type;
        const char* symbol;
        int limit;
        bool eligible;
    } cases[] = {
        // A newcomer: its own class or a money class, not an open or maiden race.
        {kClassNewcomer, 3, '1', 11, "  ", kClassNewcomer, true},
        {kClassNewcomer, 3, '1', 11, "  ", 5, true},
        {kClassNewcomer, 3, '1', 11, "  ", kClassOpen, false},
        {kClassNewcomer, 3, '1', 11, "  ", kClassMaiden, false},
        {13, 4, '1', 13, "  ", 15, true},
        {13, 4, '1', 13, "  ", 9, false},
        {kClassOpen, 4, '1', 13, "  ", 15, false},
        {kClassOpen, 9, '1', 13, "  ", kClassOpen, true},
        {kClassOpen, 10, '1', 13, "  ", kClassOpen, false},
        // Age groups.
        {kClassOpen, 4, '1', 11, "  ", kClassOpen, false},
        {kClassOpen, 5, '1', 12, "  ", kClassOpen, false},
        {kClassOpen, 3, '1', 23, "  ", kClassOpen, false},
        {kClassOpen, 4, '1', 14, "  ", kClassOpen, false},
        {kClassOpen, 5, '1', 19, "  ", kClassOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " age " << c.age << " sex " << c.sex << " type " << c.type << " '"
                                        << c.symbol << "' limit " << c.limit);
        const std::string conditions = stablefix::conditions(1, 1, 1, c.type, c.symbol, c.limit);
        EXPECT_EQ(meetsConditions(HorseClass{c.age, c.sex, c.value}, c.age, conditions.data()), c.eligible);
    }
}

// Every sex code of the conditions against a colt, a filly and a gelding: a
// code of the whole-code table decides as a whole, any other by its second
// character alone.
TEST(RaceConditions, TheSexRuleOfEveryCode) {
    const struct {
        const char* symbol;
        const char* allowed;  // colt, filly, gelding
    } cases[] = {
        {"  ", "yyy"}, {"B ", "yyy"}, {"VG", "yyy"},                 // no rule
        {"A ", "nyn"}, {"Q ", "nyn"},                                // fillies only
        {"R ", "ynn"}, {"S ", "ynn"},                                // colts only
        {"T ", "yny"}, {"U ", "yny"}, {"TG", "yny"}, {"UG", "yny"},  // no fillies
        {"AW", "yny"}, {"RW", "yny"}, {"BW", "yny"},                 // 'W': no fillies
        {"TY", "yyn"}, {"AY", "yyn"}, {" Y", "yyn"}, {"HZ", "yyn"},  // 'Y', 'Z': no geldings
        {"AX", "yyy"}, {"RX", "yyy"}, {"AG", "yyy"},                 // an unknown second character
    };
    for (const auto& c : cases) {
        const std::string conditions = stablefix::conditions(1, 1, 1, 13, c.symbol, kClassOpen);
        for (int k = 0; k < 3; ++k) {
            const char sex = static_cast<char>('1' + k);
            SCOPED_TRACE(testing::Message() << "'" << c.symbol << "' sex " << sex);
            const bool allowed = c.allowed[k] == 'y';
            EXPECT_EQ(meetsConditions(HorseClass{4, sex, kClassOpen}, 4, conditions.data()), allowed);
            // The programme's fields follow the same rule.
            EXPECT_EQ(sexAllowed(sexRule(c.symbol[0], c.symbol[1]), sex), allowed);
        }
    }
}

class RegistrationTest : public GameDirTest {
protected:
    // Tokyo's conditions of races 1 to 3 of the first meeting's first day
    // (index 0..2), and the horse in the first player's slot.
    void world(const stablefix::Horse& horse, int raceType) {
        std::string ssk;
        // The records follow one another in race order, so race n stands at index n - 1. All are
        // open races, so a horse must be of the open class to be eligible.
        for (int race = 1; race <= 3; ++race) ssk += stablefix::conditions(1, 1, race, raceType, "  ", kClassOpen);
        writeFile("TOKYO.ssk", ssk);
        writeFile("KYOSOBA.DTA", stablefix::registerWith(stablefix::horseRecord(horse)));
    }
    // The track number that goes with TOKYO.ssk; the booking test below gets 東京 for the same 4.
    static constexpr int kTokyo = 4;
};

TEST_F(RegistrationTest, ANineYearOldInDecemberIsTenForAJanuaryRace) {
    setDate(95, 12, 20);
    stablefix::Horse horse;
    // Age counts the birth year as one: 95 - 87 + 1 is 9, and in 96 it is 10, past the limit of
    // nine for this race type.
    horse.birthYear = 87;  // nine in 95
    horse.starts = 30;
    horse.wins = 5;
    horse.countedPrize = 80000;
    world(horse, 13);
    // The row holds no year. Seen from December, month 1 must be taken as next year's, while 27
    // December below is still in this one. Both rows lead to the same conditions record, so only
    // the age can change the answer.
    EXPECT_EQ(checkRace(horse.name, kTokyo, stablefix::raceRow(1, 1, 1, 1, 6)), RaceChoice::Ineligible);
    EXPECT_EQ(checkRace(horse.name, kTokyo, stablefix::raceRow(1, 1, 1, 12, 27)), RaceChoice::Eligible);
}

TEST_F(RegistrationTest, TodayBlankRowsAndMissingRecordsAreRefused) {
    setDate(95, 1, 7);
    stablefix::Horse horse;
    horse.starts = 3;
    horse.wins = 1;
    horse.countedPrize = 9000;  // 900 (x 10,000 yen) at three: open
    world(horse, 11);
    EXPECT_EQ(checkRace(horse.name, kTokyo, stablefix::raceRow(1, 1, 2, 1, 8)), RaceChoice::Eligible);
    // The same race as above, with only the day moved to the current date.
    EXPECT_EQ(checkRace(horse.name, kTokyo, stablefix::raceRow(1, 1, 2, 1, 7)), RaceChoice::Today);
    // The blank rows a short list shows cannot be picked.
    EXPECT_EQ(checkRace(horse.name, kTokyo, std::string(64, ' ')), RaceChoice::Blank);
    EXPECT_EQ(checkRace(horse.name, kTokyo, ""), RaceChoice::Blank);
    // No conditions record for race 12, or one that names another race.
    EXPECT_EQ(checkRace(horse.name, kTokyo, stablefix::raceRow(1, 1, 12, 1, 8)), RaceChoice::Ineligible);
    std::string ssk = readFile("TOKYO.ssk");
    // Race 2 is the second record, so its bytes start one record length in. It now names race 7,
    // and the row that was eligible above must be refused: the position alone is not enough, the
    // identity has to match.
    ssk[kResultRecordSize + race_result::raceNo.offset] = 7;
    writeFile("TOKYO.ssk", ssk);
    EXPECT_EQ(checkRace(horse.name, kTokyo, stablefix::raceRow(1, 1, 2, 1, 8)), RaceChoice::Ineligible);
    // A horse the player's slots do not hold.
    EXPECT_EQ(checkRace(sj("ダレデモナイ"), kTokyo, stablefix::raceRow(1, 1, 3, 1, 8)), RaceChoice::Ineligible);
}

TEST(Booking, FieldsAndABusyJockey) {
    // Ten bytes in Shift-JIS: four characters of two bytes between two blanks. The date, race and
    // track before it take 17, which makes the 27 checked below.
    const std::string exclusive = sj(" 専属騎手 ");
    const std::string booking = bookingFor(4, stablefix::raceRow(1, 1, 5, 1, 8), exclusive);
    ASSERT_EQ(booking.size(), 27u);
    EXPECT_EQ(booking, sj(" 1月 8日 5Ｒ東京 ") + exclusive);
    // A list written with leading zeros is shown with blanks.
    std::string zeros = stablefix::raceRow(1, 1, 5, 1, 8);
    zeros.replace(race_list_line::month.offset, 2, "01");
    zeros.replace(race_list_line::day.offset, 2, "08");
    EXPECT_EQ(bookingFor(4, zeros, exclusive), booking);

    // Two horses: the first booked with the exclusive jockey for race 5 at Tokyo.
    std::string horses = headerBytes(kTrainingHorses);
    std::string first = stablefix::racehorseLine(sj("イチバンボシ"), true);
    // The booking is as long as the 27 bytes it replaces, so the fields after it keep their
    // offsets.
    first.replace(racehorse_line::plannedRace.offset, 27, booking);
    first[racehorse_line::b56.offset] = ',';
    horses += first + stablefix::racehorseLine(sj("ニバンボシ"), false);
    const auto atNakayama = [&](int race) { return bookingFor(5, stablefix::raceRow(1, 1, race, 1, 8), exclusive); };
    // The result is the index of the horse that holds the jockey, here 0. Tokyo against Nakayama
    // makes no difference: the same day and race number are enough for a clash, and race 6 below
    // is free.
    EXPECT_EQ(jockeyBusyWith(horses, 1, atNakayama(5)), 0);
    EXPECT_EQ(jockeyBusyWith(horses, 1, atNakayama(6)), -1);
    // Same day and race as the clash above, but another jockey, so nobody is in the way.
    EXPECT_EQ(jockeyBusyWith(horses, 1, bookingFor(5, stablefix::raceRow(1, 1, 5, 1, 8), sj(" 早瀬　翔 "))), -1);
    // The horse's own booking does not keep it from booking again.
    EXPECT_EQ(jockeyBusyWith(horses, 0, atNakayama(5)), -1);
}

TEST(HorseList, RestingAndRunningTodayAreTold) {
    setDate(95, 1, 8);
    std::string line = stablefix::racehorseLine(sj("イチバンボシ"), true);
    EXPECT_EQ(horseState(line.data()), HorseState::Available);
    for (const char* rest : {"放  牧", "温  泉", "笹  針"}) {
        // Each rest is written into a fresh copy, so one word cannot affect the check of the next.
        std::string resting = line;
        setText(resting.data(), racehorse_line::training, sj(rest));
        EXPECT_EQ(horseState(resting.data()), HorseState::Resting) << rest;
    }
    std::string booked = line;
    booked.replace(racehorse_line::plannedRace.offset, 27, bookingFor(4, stablefix::raceRow(1, 1, 5, 1, 8), ""));
    EXPECT_EQ(horseState(booked.data()), HorseState::RunsToday);
    // The same booked line a day earlier: a booking for a later day does not make the horse
    // unavailable.
    setDate(95, 1, 7);
    EXPECT_EQ(horseState(booked.data()), HorseState::Available);
}

// Months are added and the day is kept as it is: June 99 plus 8 is month 14, so February of 00. 31
// March plus one month gives 950431, a day that does not exist, so the rest is over from 950501.
TEST(Rest, EndDatesAndTheirComing) {
    EXPECT_EQ(restEnd(99, 6, 15, 8), "000215");
    EXPECT_EQ(restEnd(95, 3, 31, 1), "950431");
    EXPECT_EQ(restEnd(95, 12, 1, 1), "960101");
    struct Case {
        const char* ends;
        const char* today;
        bool over;
    } cases[] = {
        {"000215", "991231", false}, {"000215", "000214", false}, {"000215", "000215", true},
        {"000215", "000301", true},  {"950431", "950430", false}, {"950431", "950501", true},
    };
    // The dates cannot be compared as plain text: 991231 sorts after 000215, which would end the
    // rest before the turn of the century.
    for (const Case& c : cases) EXPECT_EQ(restOver(c.ends, c.today), c.over) << c.ends << " on " << c.today;
}

TEST(ConditionBonus, TrainingSinceTheLastRace) {
    using namespace training_dates;
    // More training is not always better: one date gives 1, three give 2, but six give 1 again.
    // The count of races shifts the result as well: with one date, 4 races raise it to 2 and 7
    // lower it to -1.
    struct Case {
        std::vector<const Field*> dated;
        int races;  // 0: blank count
        int bonus;
    } cases[] = {
        {{}, 0, -2},
        {{&dirt}, 0, 1},
        {{&dirt, &slope, &pool}, 0, 2},
        {{&leftToTrainer, &dirt, &mainTrack, &slope, &pool, &wood}, 0, 1},
        {{&dirt}, 3, 1},
        {{&dirt}, 4, 2},
        {{&dirt}, 5, 1},
        {{&dirt}, 7, -1},
        {{}, 9, -2},
    };
    for (const Case& c : cases) {
        char line[57];
        blankTrainingDates(line);
        for (const Field* f : c.dated) setText(line, *f, "950107");
        // A count of 0 is not written, since the field would then hold a digit where the case
        // calls for blanks.
        if (c.races) setNumber(line, racesSinceRest, c.races);
        EXPECT_EQ(trainingBonus(line), c.bonus) << c.dated.size() << " dates, " << c.races << " races";
    }
}

TEST(ConditionBonus, TheJockeysActivities) {
    const std::string none = defaultJockeyActivities();
    ASSERT_EQ(none.size(), size_t(kJockeyActivityBytes));
    EXPECT_EQ(jockeyBonus(none), -2);
    std::string once = withActivity(none, 2, "950107");
    EXPECT_EQ(jockeyBonus(once), 1);
    // Repeating an activity on a later day adds nothing; a second, different one raises the bonus
    // to 2, and doing all of them gives no more.
    EXPECT_EQ(jockeyBonus(withActivity(once, 2, "950108")), 1);
    EXPECT_EQ(jockeyBonus(withActivity(once, 5, "950108")), 2);
    std::string all = none;
    for (int a = 0; a < kJockeyActivities; ++a) all = withActivity(all, a, "950107");
    EXPECT_EQ(jockeyBonus(all), 2);
    // The last field's date stops before its line end.
    EXPECT_EQ(all.substr(78), "950107\r\n");
    // A file of another length is taken as the default content.
    EXPECT_EQ(jockeyBonus(withActivity(all + "x", 0, "950107")), 1);
}

TEST(JockeyActions, OneDateInAHundredShowsTheOtherPicture) {
    // The number is passed in, so the test can choose it: activity 4 changes its picture at 50 but
    // not at 49, and activity 0 keeps its own at 50.
    EXPECT_STREQ(activityPicture(4, 50), "BEARERS.XG4");
    EXPECT_STREQ(activityPicture(4, 49), "DATE.XG4");
    EXPECT_STREQ(activityPicture(0, 50), "FUKKIN.XG4");
}

class TrainingFilesTest : public GameDirTest {};

TEST_F(TrainingFilesTest, AShortDatesFileIsPaddedAndTheRunnerFound) {
    const std::string a = stablefix::racehorseLine(sj("イチバンボシ"), true);
    const std::string b = stablefix::racehorseLine(sj("ニバンボシ"), false);
    writeFile("USERHORS.DTA", headerBytes(kTrainingHorses) + a + b);
    char dates[57];
    blankTrainingDates(dates);
    setText(dates, training_dates::pool, "950107");
    // Only one line of dates is written for two horses. Lines are matched to horses by position,
    // so the second horse has none.
    writeFile("USERHORS.URA", headerBytes(kTrainingDates) + std::string(dates, 57));
    EXPECT_EQ(playerRunnerBonus(sj("イチバンボシ")), 1);
    EXPECT_EQ(playerRunnerBonus(sj("ニバンボシ")), -2);  // its line is missing: untrained
    // A horse that is not in the player's file gets 0, neither gain nor loss, unlike the -2 of an
    // untrained one.
    EXPECT_EQ(playerRunnerBonus(sj("ダレデモナイ")), 0);
}

}  // namespace
