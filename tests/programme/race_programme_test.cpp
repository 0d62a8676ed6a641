/*
 * Runs the making of a day's race programme against small game files and checks the bytes it
 * leaves. Most fixture tests write people, studs and a race list, prepare one day, make a course's
 * programme from it, then read back the cards (dnm) and the digests (gnr) and compare the two
 * runner by runner. The plain tests call the steps below that directly: class codes, invented
 * names, the drawing of a field and the carried weights. Date, horse pool and random numbers are
 * shared state, so a test sets the date and seed it relies on before it draws. Horses already used
 * are remembered in the prepared day or its pool, so tests about that keep one across several
 * calls.
 */
#include "programme/race_programme.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "core/window_stack.h"
#include "display/screen.h"
#include "music/music.h"
#include "platform/session.h"
#include "records/ordered_action.h"
#include "records/player_files.h"
#include "tests/programme/race_world.h"

using namespace race_world;

namespace {

// Courses count from 0 here, while a card carries the number one higher: Tokyo, 4, appears as "05"
// at the head of its cards.
constexpr int kTokyo = 4;
constexpr int kNiigata = 3;

// Fixture for tests that go through the files. Its helpers read the files anew on every call, so
// they show what was written and not what the creation holds in memory.
class Programme : public GameDirTest {
protected:
    // The base set-up runs first, then the state is cleared before the date is set, so nothing
    // from an earlier test leaks in. The seed makes the draws repeatable. With three stallions and
    // three mares, a parent's number in a digest must be 0, 1 or 2.
    void SetUp() override {
        GameDirTest::SetUp();
        game() = GameState{};
        GameState& g = game();
        g.year = 94;
        g.month = 7;
        g.day = 4;
        g.weekday = 6;  // Saturday
        seedRandom(11);
        writeJockeys(40);
        writeTrainers(12);
        writeStuds(kSireFile, {"アルファスター", "ベータキング", "ガンマロード"});
        writeStuds(kMareFile, {"デルタクイーン", "イプシロン", "ゼータ"});
    }

    // Cuts the course's card file into whole records. An empty file gives an empty list, and a
    // tail shorter than one card is dropped, so the tests compare the count as well as the
    // contents.
    static std::vector<std::string> cards(int course) {
        std::string bytes = readFile(courseFileName(course, "dnm"));
        std::vector<std::string> out;
        for (size_t at = 0; at + kRaceCardSize <= bytes.size(); at += kRaceCardSize)
            out.push_back(bytes.substr(at, kRaceCardSize));
        return out;
    }
    // Points into the card's own bytes, so the card must outlive the pointer. Tests keep the card
    // or the whole list in a local variable for this reason.
    static const char* runner(const std::string& card, int p) { return fieldAt(card.data(), race_card::runner, p); }
    static std::string serial(const std::string& card, int p) {
        return std::string(fieldBytes(runner(card, p), runner_entry::serial));
    }
    // The digest block of the day's race k.
    static std::string digestBlock(int course, const Race& r, int k) {
        // The run is addressed by meeting and day, then by the race's position k on that day,
        // counted from 0. Of the race passed in, the meeting number and the meeting day are the
        // two fields used. A file too short to hold the block gives an empty string, which the
        // callers' size checks turn into a failure.
        std::string run = readFile(courseFileName(course, "gnr"));
        size_t at = digestDayOffset(r.meetingNo, r.meetingDay) + static_cast<size_t>(k) * kDigestBlockSize;
        return at + kDigestBlockSize <= run.size() ? run.substr(at, kDigestBlockSize) : std::string();
    }
    static const char* digestEntry(const std::string& block, int p) {
        return fieldAt(block.data(), digest_block::entrant, p);
    }
    // Prepares a new day for each call, so horses used by one call are free again in the next. A
    // test about two courses sharing their horses has to prepare the day itself and pass it to
    // both.
    static int runProgrammeOf(int course) {
        ProgrammeDay day = prepareProgrammeDay();
        return makeCourseProgramme(day, course);
    }
};

// Sets what the tests vary and leaves the date, meeting and other fields at their defaults; a test
// that needs another day changes them afterwards. Weight rule 4 is used unless one is given.
Race race(int raceNo, int type, const char* symbol, int classCode, int weightRule = 4) {
    Race r;
    r.raceNo = raceNo;
    r.raceType = type;
    r.symbol = symbol;
    r.classCode = classCode;
    r.weightRule = weightRule;
    return r;
}

}  // namespace

// A jockey's name in the index that the jockeys' register does not hold
// (an index damaged into other text) is left off the cards.
TEST_F(Programme, AJockeyNameTheRegisterDoesNotHoldIsLeftOutOfTheCards) {
    // Odd-numbered jockeys get an X added to their name in the index, while the register keeps the
    // plain name. Even numbers agree in both files, so one run shows a name refused and a name
    // copied.
    std::string index, records;
    for (int n = 0; n < 40; ++n) {
        index += personEntry(n, n % 2 ? jockeyName(n) + "X" : jockeyName(n));
        std::string r(kJockeyRecordSize, '0');
        setNumber(r.data(), jockey_record::number, n);
        setText(r.data(), jockey_record::name, jockeyName(n));
        records += r;
    }
    put(kJockeyIndexFile, index);
    put(kJockeyRegisterFile, records);
    writeProgramme(kTokyo, {race(1, 11, "  ", 5)});
    ASSERT_EQ(runProgrammeOf(kTokyo), 1);
    const std::string card = cards(kTokyo).at(0);
    int blanks = 0;
    for (int p = 0; p < kRunners; ++p) {
        const char* r = runner(card, p);
        const int n = static_cast<int>(fieldNumber(r, runner_entry::jockeyNo));
        std::string whole = jockeyName(n);
        whole.resize(16, ' ');
        // The field is compared at its full 16 bytes, padding included. A refused name must leave
        // 16 blanks, and the jockey's number still stands on the card, which is how the test knows
        // which case it has.
        EXPECT_EQ(fieldBytes(r, runner_entry::jockeyName), n % 2 ? std::string(16, ' ') : whole) << n;
        blanks += n % 2;
    }
    // Without at least one odd number among the sixteen drawn jockeys, the loop would pass without
    // having tested a refused name.
    EXPECT_GT(blanks, 0);
}

// A damaged programme line's numbers go onto its card as the numbers the
// creation read from them, in digits; whole numbers are copied as they stand.
TEST_F(Programme, ADamagedLinesNumbersAreWrittenAsTheyRead) {
    // Both races start out alike, and the damage goes into the second line alone, so the first
    // card shows what an undamaged line gives.
    writeProgramme(kTokyo, {race(1, 11, "  ", 5), race(2, 11, "  ", 5)});
    std::string list = readFile(courseFileName(kTokyo, "dta"));
    const size_t second = kRaceListHeaderLength + race_list_line::layout.length;
    list[second + race_list_line::raceNo.offset] = '\xA0';  // " 2" with its blank's top bit set
    list.replace(second + race_list_line::distance.offset, 4, "1\n00");
    put(courseFileName(kTokyo, "dta"), list);
    ASSERT_EQ(runProgrammeOf(kTokyo), 2);
    auto tokyo = cards(kTokyo);
    EXPECT_EQ(fieldBytes(tokyo[0].data(), race_card::raceNo), "01");
    EXPECT_EQ(fieldBytes(tokyo[0].data(), race_card::distance), "1600");
    // Reading stops at the first byte that is no digit. The race number begins with such a byte
    // and reads as 0, giving "00"; the distance has a 1 before its line break and reads as 1,
    // giving "0001".
    EXPECT_EQ(fieldBytes(tokyo[1].data(), race_card::raceNo), "00");
    EXPECT_EQ(fieldBytes(tokyo[1].data(), race_card::distance), "0001");
}

// ---- the pool ----

TEST(HorsePool, ClassCodes) {
    // Each money limit belongs to the last class below it: at three, 4000 is still "004" and 4001
    // is open class, "999". The limits rise with age, so 5001 gives "009" at four while 10000 is
    // still "005" at five. Without a win the prize does not count: unraced horses get "701" at
    // three and "702" at four, and one with starts gets "703".
    struct Case {
        int age, starts, wins;
        long prize;  // thousands of yen
        const char* code;
    } cases[] = {
        {3, 0, 0, 0, "701"},     {4, 0, 0, 0, "702"},     {5, 4, 0, 900, "703"},   {3, 2, 1, 4000, "004"},
        {3, 2, 1, 4001, "999"},  {4, 2, 1, 5000, "005"},  {4, 2, 1, 5001, "009"},  {4, 2, 1, 9001, "015"},
        {4, 2, 1, 15001, "999"}, {5, 2, 1, 10000, "005"}, {6, 2, 1, 18000, "009"}, {7, 2, 1, 30000, "015"},
        {5, 2, 1, 30001, "999"},
    };
    for (const Case& c : cases) {
        Horse h{1, "テスト"};
        // A horse is one year old in the year of its birth. In 94 a three-year-old was therefore
        // born in 92, which is 95 - 3.
        h.birthYear = 95 - c.age;
        h.starts = c.starts;
        h.wins = c.wins;
        h.prize = c.prize;
        EXPECT_EQ(poolClassCode(horseRecord(h).data(), 94), c.code) << c.age << " " << c.prize;
    }
}

// Covers which records enter the pool and what an entry takes from them. The year is 1, so the age
// has to be worked out across the turn of the century: 101 - 99 + 1 = 3.
TEST_F(Programme, PoolHoldsEveryNamedHorseWithItsAgeAndTrainer) {
    game().year = 1;
    Horse a{1234567, "ワンダー", '2', 99};
    a.owner = "0042";
    addHorse(a);
    std::string blank = horseRecord(Horse{7, "ブランク"});
    setText(blank.data(), horse_record::name, "");
    addHorse(blank);
    Horse mine{2222222, "マイホース", '3', 98};
    mine.owner = "0000";
    addHorse(mine);
    // Records damaged in a field the cards carry run in no race.
    const std::pair<const Field*, const char*> damaged[] = {
        {&horse_record::serial, "12\x9C"}, {&horse_record::name, "\x83\x0A"},  {&horse_record::owner, "0#"},
        {&horse_record::sex, "7"},         {&horse_record::birthYear, "\xA0"},
    };
    // Each round spoils one field of an otherwise good record, so a refusal can come from that
    // field alone. The copy covers just the length of the bad bytes; the rest of the field keeps
    // its good digits or letters.
    for (auto [field, bytes] : damaged) {
        std::string r = horseRecord(Horse{3333333, "ダメージ"});
        std::memcpy(fieldAt(r.data(), *field), bytes, std::strlen(bytes));
        addHorse(r);
    }

    // Seven of the nine records may not count: no name, or damaged. The two left keep the order in
    // which they were added, so entry 0 is the first horse and entry 1 the player's.
    ASSERT_EQ(buildHorsePool(), 2);
    const char* e = horsePool().entry(0);
    EXPECT_EQ(fieldBytes(e, pool_entry::serial), "1234567");
    EXPECT_EQ(fieldText(e, pool_entry::name), sj("ワンダー"));
    EXPECT_EQ(fieldBytes(e, pool_entry::age), "03");  // born 99, racing in 01
    EXPECT_EQ(fieldBytes(e, pool_entry::sex), "2");
    EXPECT_EQ(fieldBytes(e, pool_entry::classCode), "701");
    EXPECT_EQ(fieldBytes(e, pool_entry::trainer), "0042");
    // Owner "0000" marks the player's horse. It does enter the pool, and the drawing of a field
    // passes it over by this number.
    EXPECT_EQ(fieldBytes(horsePool().entry(1), pool_entry::trainer), "0000");
    EXPECT_EQ(fieldBytes(horsePool().entry(1), pool_entry::age), "04");
}

// ---- the cards of the day ----

TEST_F(Programme, TodaysLinesMakeTheCardsAndOtherCoursesGetEmptyFiles) {
    // The lines before and after today carry class 999 and other meeting days, so a card made from
    // the wrong line would differ from the expected one.
    Race before = race(1, 11, "  ", 999);
    before.day = 3;
    before.meetingDay = 1;
    Race first = race(1, 13, "AY", 5, 3), second = race(2, 11, "  ", 999);
    first.meetingDay = second.meetingDay = 2;
    Race after = race(1, 11, "  ", 999);
    after.meetingDay = 3;
    after.day = 5;
    Race lateToday = race(3, 11, "  ", 999);  // listed after a later date: not read
    lateToday.meetingDay = 2;
    writeProgramme(kTokyo, {before, first, second, after, lateToday});
    // Prizes of the first race.
    {
        std::string ssk = readFile("TOKYO.ssk");
        // The prizes and the grade are not in the race list; the card takes them from the result
        // record of the same race, found by meeting 1, day 2, race 1. The prizes go into different
        // places of their lists, 0 and 2, to show that the position is kept.
        char* c = ssk.data() + static_cast<size_t>(raceIndex(1, 2, 1)) * kResultRecordSize;
        setNumber(c, race_result::prize, 12000, 0);
        setNumber(c, race_result::extraPrize, 300, 2);
        *fieldAt(c, race_result::grade) = 'E';
        writeFile("TOKYO.ssk", ssk);
    }
    // Niigata races on other days only; its old cards go.
    writeProgramme(kNiigata, {before, after});
    // Leaves an old card behind for a course that has no race today. It must end as an empty file,
    // or yesterday's card would be shown as today's.
    writeFile("NIIGATA.dnm", std::string(kRaceCardSize, 'x'));

    createRaceProgramme();

    auto tokyo = cards(kTokyo);
    ASSERT_EQ(tokyo.size(), 2u);
    const std::string& c = tokyo[0];
    // The thirteen bytes are checked as one piece, so a field written at the wrong width would
    // shift the rest. "12" is meeting 1 and day 2 of it, and the "1" at the end stands for a
    // Saturday.
    EXPECT_EQ(c.substr(0, 13),
              "0594"
              "12"
              "01"
              "0704"
              "1");  // course, year, meeting, race, date, Saturday
    EXPECT_EQ(fieldText(c.data(), race_card::raceName), sj("テスト特別"));
    EXPECT_EQ(fieldBytes(c.data(), race_card::raceType), "13");
    EXPECT_EQ(fieldBytes(c.data(), race_card::symbol), "AY");
    EXPECT_EQ(fieldBytes(c.data(), race_card::weightRule), "3");
    EXPECT_EQ(fieldBytes(c.data(), race_card::classCode), "005");
    EXPECT_EQ(fieldBytes(c.data(), race_card::distance), "1600");
    EXPECT_EQ(fieldBytes(c.data(), race_card::track), "17");
    EXPECT_EQ(fieldBytes(c.data(), race_card::grade), "E");
    EXPECT_EQ(fieldBytes(c.data(), race_card::runners), "16");
    EXPECT_EQ(fieldBytes(c.data(), race_card::prize, 0), "0012000");
    EXPECT_EQ(fieldBytes(c.data(), race_card::extraPrize, 2), "0000300");
    EXPECT_EQ(fieldBytes(tokyo[1].data(), race_card::raceNo), "02");

    // A course without races gets a card file of no length, so that its old cards are gone, but no
    // digest file is created for it.
    for (int course = 0; course < kRacecourses; ++course) {
        if (course == kTokyo) continue;
        EXPECT_TRUE(exists(courseFileName(course, "dnm"))) << course;
        EXPECT_EQ(readFile(courseFileName(course, "dnm")).size(), 0u) << course;
        EXPECT_FALSE(exists(courseFileName(course, "gnr"))) << course;
    }
    // The digest run of meeting 1, day 2, in place.
    EXPECT_EQ(readFile("TOKYO.gnr").size(), static_cast<size_t>(digestDayOffset(1, 2) + kDigestDaySize));
}

// A race morning whose cards cannot be written (a full disk once the
// journal is down): the day is saved still owing its programme, which is
// made at the next half hour; no journal is left to be finished over it.
TEST_F(Programme, ADayWhoseCardsCannotBeWrittenStillOwesItsProgramme) {
    Race first = race(1, 13, "AY", 5, 3);
    first.meetingDay = 2;
    writeProgramme(kTokyo, {first});
    // Lets one whole-file write through, the journal, and fails the following ones for lack of
    // space. The failure therefore falls between the promise to write the cards and the writing of
    // them.
    plat::testing::failWholeFileWrites(1, ENOSPC);
    raceProgrammeWork();
    // Writing has to work again from here, since the save and the second attempt below both depend
    // on it.
    plat::testing::failWholeFileWrites(-1, 0);
    EXPECT_FALSE(actionHeld());
    EXPECT_TRUE(cards(kTokyo).empty());
    EXPECT_FALSE(eventPending(kEventRaceProgramme));  // not tried again at once
    ASSERT_TRUE(writeSaveFile());
    // The event is held back in memory and yet saved as pending. A game closed before the next
    // half hour thus still makes the programme when it starts again.
    EXPECT_EQ(savedPendingEvents(), 1u << kEventRaceProgramme);  // the next start makes it

    releaseHeldEvents();
    ASSERT_TRUE(eventPending(kEventRaceProgramme));
    // The work is called directly here, so the test takes the pending bit away itself. The last
    // save must then show no bit at all, neither pending nor held.
    clearEvent(kEventRaceProgramme);
    raceProgrammeWork();
    EXPECT_EQ(cards(kTokyo).size(), 1u);
    EXPECT_EQ(game().heldEvents, 0);
    ASSERT_TRUE(writeSaveFile());
    EXPECT_EQ(savedPendingEvents(), 0u);
}

// The digests are part of the cards' action: a game killed while they were
// being written (a digest run half written) has them whole at the next start.
TEST_F(Programme, TheDigestsAreFinishedWithTheCardsAfterAKill) {
    Race first = race(1, 13, "AY", 5, 3);
    first.meetingDay = 2;
    writeProgramme(kTokyo, {first});
    ProgrammeDay day = prepareProgrammeDay();
    OrderedAction action;
    ASSERT_EQ(stageCourseProgramme(day, kTokyo, action), 1);
    // Staging fills the action without touching the course's files. Writing the journal by hand
    // puts the disk in the state of a game stopped after the journal was down.
    writeFile(kActionJournal, encodeJournal(action));
    const long at = digestDayOffset(1, 2);
    // The digest file ends 100 bytes into the day's run and is filled with a letter that the
    // finished block must not contain, so any part that was not written over is found.
    writeFile("TOKYO.gnr", std::string(static_cast<size_t>(at) + 100, 'h'));
    ASSERT_EQ(finishInterruptedAction(), 1);
    const std::string block = digestBlock(kTokyo, first, 0);
    ASSERT_EQ(block.size(), static_cast<size_t>(kDigestBlockSize));
    EXPECT_EQ(block.find('h'), std::string::npos);
    // The digests are the last write of the action. Its first bytes must stand where the
    // half-written ones were.
    EXPECT_EQ(block.substr(0, 100), action.writes.back().bytes.substr(0, 100));
    EXPECT_EQ(cards(kTokyo).size(), 1u);
}

TEST_F(Programme, WithNoEligibleHorseEveryRunnerIsInventedInTheRacesClass) {
    writeProgramme(kTokyo, {race(1, 11, "  ", 5), race(2, 12, "  ", 999)});
    ASSERT_EQ(runProgrammeOf(kTokyo), 2);
    // An invented horse has no number of its own: its serial is four zeros and the class of the
    // race, so class 5 gives "0000005".
    const char* wanted[] = {"0000005", "0000999"};
    auto tokyo = cards(kTokyo);
    for (int k = 0; k < 2; ++k) {
        // The block is found by meeting, day and position, so the type and class given to this
        // race do not matter.
        std::string block = digestBlock(kTokyo, race(k + 1, 11, "  ", 5), k);
        ASSERT_EQ(block.size(), static_cast<size_t>(kDigestBlockSize));
        std::set<std::string> names;
        for (int p = 0; p < kRunners; ++p) {
            const char* r = runner(tokyo[k], p);
            EXPECT_EQ(serial(tokyo[k], p), wanted[k]);
            // Two neighbouring numbers share a bracket: runners 0 and 1 are in bracket 1, runners
            // 14 and 15 in bracket 8.
            EXPECT_EQ(fieldBytes(r, runner_entry::bracket), std::string(1, static_cast<char>('1' + p / 2)));
            std::string name(fieldBytes(r, runner_entry::horseName));
            EXPECT_NE(name, std::string(18, ' '));
            names.insert(name);
            // The digest names the runner of the same number and its parents.
            const char* d = digestEntry(block, p);
            EXPECT_EQ(fieldBytes(d, entrant_digest::horseName), name);
            EXPECT_LT(fieldNumber(d, entrant_digest::sire), 3);
            EXPECT_LT(fieldNumber(d, entrant_digest::dam), 3);
            // Race type 11 is for three-year-olds and type 12 for four-year-olds, so an invented
            // horse has one possible age in each.
            EXPECT_EQ(fieldNumber(d, entrant_digest::age), k == 0 ? 3 : 4);
            // Trainers are drawn from records 1.. of the name file, jockeys likewise.
            long trainer = fieldNumber(r, runner_entry::trainerNo);
            EXPECT_GE(trainer, 1);
            std::string name16 = trainerName(static_cast<int>(trainer));
            name16.resize(16, ' ');
            EXPECT_EQ(fieldBytes(r, runner_entry::trainerName), name16);
            EXPECT_GE(fieldNumber(r, runner_entry::jockeyNo), 1);
            EXPECT_EQ(fieldBytes(r, runner_entry::allowance), "0");
            long body = fieldNumber(r, runner_entry::bodyWeight);
            EXPECT_TRUE(body >= 450 && body <= 550) << body;
        }
        EXPECT_EQ(names.size(), 16u);  // no name twice in a race
    }
}

// A damaged name index or programme line (bytes that are no Shift-JIS) is
// not copied into the cards: those runners' jockey or trainer names and that
// race's name are blank, the others whole.
TEST_F(Programme, NamesThatDoNotDecodeAreLeftOutOfTheCards) {
    const std::string damaged = "\x81\x7F\x01\xFF\x80\xA0\x82";
    std::string jockeys, trainers;
    // Even numbers keep their names, so the same card has to show both whole and blank ones.
    for (int n = 0; n < 40; ++n) jockeys += personEntry(n, n % 2 ? damaged : jockeyName(n));
    for (int n = 0; n < 12; ++n) trainers += personEntry(n, n % 2 ? damaged : trainerName(n));
    put(kJockeyIndexFile, jockeys);
    put(kTrainerIndexFile, trainers);
    writeProgramme(kTokyo, {race(1, 11, "  ", 5), race(2, 11, "  ", 5)});
    std::string list = readFile(courseFileName(kTokyo, "dta"));
    // Skips the header and one full line, so the name of the second race is damaged and the first
    // stays whole.
    list.replace(kRaceListHeaderLength + race_list_line::layout.length + race_list_line::raceName.offset,
                 damaged.size(), damaged);
    put(courseFileName(kTokyo, "dta"), list);
    ASSERT_EQ(runProgrammeOf(kTokyo), 2);
    std::string raceName = sj("テスト特別");
    raceName.resize(race_card::raceName.width, ' ');
    EXPECT_EQ(fieldBytes(cards(kTokyo).at(0).data(), race_card::raceName), raceName);
    EXPECT_EQ(fieldBytes(cards(kTokyo).at(1).data(), race_card::raceName), std::string(race_card::raceName.width, ' '));
    const std::string card = cards(kTokyo).at(0);
    const std::string blank(16, ' ');
    int blanks = 0;
    for (int p = 0; p < kRunners; ++p) {
        const char* r = runner(card, p);
        // Jockeys and trainers follow one rule, so the same check runs over both, with the number
        // field, the name field and the function that gives the undamaged name.
        for (auto [number, name, wanted] :
             {std::tuple{runner_entry::jockeyNo, runner_entry::jockeyName, &jockeyName},
              std::tuple{runner_entry::trainerNo, runner_entry::trainerName, &trainerName}}) {
            const int n = static_cast<int>(fieldNumber(r, number));
            std::string whole = (*wanted)(n);
            whole.resize(16, ' ');
            EXPECT_EQ(fieldBytes(r, name), n % 2 ? blank : whole) << "runner " << p << " number " << n;
            blanks += n % 2;
        }
    }
    EXPECT_GT(blanks, 0);
}

TEST_F(Programme, InventedHorsesDescendFromTheStudsTheDigestCanName) {
    // Past record 255 a parent's number no longer fits the digest's byte:
    // those stallions and mares are never drawn.
    std::vector<std::string> sires(300, "アアアア"), mares(300, "イイイイ");
    // The studs that must not be drawn have a character no other name contains. One glance at a
    // runner's name then shows whether it came from one of them.
    for (int n = 256; n < 300; ++n) sires[n] = mares[n] = "ンンンン";
    writeStuds(kSireFile, sires);
    writeStuds(kMareFile, mares);
    std::vector<Race> races;
    // Twelve races of sixteen runners give 192 draws, enough to expect a stallion numbered above
    // 200 if the whole range is in use.
    for (int n = 1; n <= 12; ++n) races.push_back(race(n, 11, "  ", 999));
    writeProgramme(kTokyo, races);
    ASSERT_EQ(runProgrammeOf(kTokyo), 12);
    auto tokyo = cards(kTokyo);
    std::set<long> parents;
    for (int k = 0; k < 12; ++k) {
        std::string block = digestBlock(kTokyo, races[k], k);
        for (int p = 0; p < kRunners; ++p) {
            std::string name = fieldText(runner(tokyo[k], p), runner_entry::horseName);
            // A parent gives at least two characters, two bytes each, so the first four bytes
            // belong to the stallion.
            EXPECT_EQ(name.substr(0, 4), sj("アア")) << k << " " << p;
            EXPECT_EQ(name.find(sj("ン")), std::string::npos) << k << " " << p;
            parents.insert(fieldNumber(digestEntry(block, p), entrant_digest::sire));
        }
    }
    EXPECT_GT(*parents.rbegin(), 200);  // drawn from all of the first 256
}

// The name is the first two to five characters of the stallion's and then of the mare's, cut to
// the 18 bytes of the field. Five and five would make ten, so the last one is lost.
TEST(InventedName, TwoToFiveCharactersOfEachParentNineAtMost) {
    std::string sire = sj("アイウエオカキ"), mare = sj("サシスセソタチ");
    sire.resize(18, ' ');
    mare.resize(18, ' ');
    std::set<std::string> seen;
    seedRandom(3);
    for (int i = 0; i < 400; ++i) {
        // Both names go in padded to 18 bytes, as a pointer without a length; an unpadded string
        // would be read past its end.
        std::string n = inventedName(sire.data(), mare.data());
        ASSERT_EQ(n.size(), 18u);
        std::string text = n.substr(0, n.find_last_not_of(' ') + 1);
        int chars = static_cast<int>(text.size() / 2);
        EXPECT_GE(chars, 4);
        EXPECT_LE(chars, 9);
        EXPECT_EQ(text.substr(0, 4), sj("アイ"));
        seen.insert(text);
    }
    // 400 draws over sixteen pairs of lengths should meet both extremes. These two lines prove
    // that the shortest and the longest names do occur, where the loop shows just that the limits
    // hold.
    EXPECT_TRUE(seen.count(sj("アイウエオサシスセ")));  // five and a mare's part cut to four
    EXPECT_TRUE(seen.count(sj("アイサシ")));
    // A short name gives what it has.
    std::string shortSire = sj("ア");
    shortSire.resize(18, ' ');
    std::string n = inventedName(shortSire.data(), mare.data());
    EXPECT_EQ(n.substr(0, 2), sj("ア"));
    // A damaged stud card: a lead byte whose partner is no trail byte ends
    // the part there, so the name never holds half a character.
    std::string damaged = sj("ナニヌネノ");
    // Byte 3 is the second half of the second character. The stallion's part ends after one
    // character and the mare's begins at byte 2.
    damaged[3] = '\x0A';
    damaged.resize(18, ' ');
    for (int i = 0; i < 20; ++i) EXPECT_EQ(inventedName(damaged.data(), mare.data()).substr(0, 4), sj("ナ") + sj("サ"));
}

// Sex 1 is a colt, 2 a filly and 3 a gelding. Each case makes six races, 96 runners, and compares
// whole sets: a value outside the rule fails, and so does an allowed value that is not drawn.
TEST_F(Programme, InventedHorsesFollowTheSexAndAgeRules) {
    struct Case {
        int type;
        const char* symbol;
        std::set<int> sexes, ages;
    } cases[] = {
        {11, "A ", {2}, {3}},       {12, "AW", {1, 3}, {4}},  // the second character's rule: no fillies
        {13, "R ", {1}, {4, 5, 6}}, {14, "TG", {1, 3}, {5, 6, 7}}, {11, "IY", {1, 2}, {3}}, {11, "  ", {1, 2, 3}, {3}},
    };
    for (const Case& c : cases) {
        std::vector<Race> races;
        for (int n = 1; n <= 6; ++n) races.push_back(race(n, c.type, c.symbol, 999));
        writeProgramme(kTokyo, races);
        ASSERT_EQ(runProgrammeOf(kTokyo), 6);
        std::set<int> sexes, ages;
        for (int k = 0; k < 6; ++k) {
            std::string block = digestBlock(kTokyo, races[k], k);
            for (int p = 0; p < kRunners; ++p) {
                sexes.insert(static_cast<int>(fieldNumber(digestEntry(block, p), entrant_digest::sex)));
                ages.insert(static_cast<int>(fieldNumber(digestEntry(block, p), entrant_digest::age)));
            }
        }
        EXPECT_EQ(sexes, c.sexes) << c.symbol;
        EXPECT_EQ(ages, c.ages) << c.type;
    }
}

// ---- eligibility ----

namespace {

// Builds an entry as the pool holds it, without files. The class must have three characters and
// the trainer four, since exactly that many bytes are copied. The fixed serial is what the tests
// look for in a field, and trainer "0005" keeps the horse from counting as the player's.
std::string poolEntry(int age, char sex, const char* classCode, const char* trainer = "0005") {
    std::string e(kPoolEntrySize, ' ');
    setNumber(e.data(), pool_entry::serial, 1000001);
    setText(e.data(), pool_entry::name, sj("プールバ"));
    setNumber(e.data(), pool_entry::age, age);
    *fieldAt(e.data(), pool_entry::sex) = sex;
    std::memcpy(fieldAt(e.data(), pool_entry::classCode), classCode, 3);
    std::memcpy(fieldAt(e.data(), pool_entry::trainer), trainer, 4);
    return e;
}

// Keeps a pointer to the conditions and not a copy, so the string must live as long as the race; a
// temporary one would leave it dangling. Two characters are read from the symbol and three from
// the class.
FieldRace fieldRace(const std::string& conditions, int type, const char* symbol, const char* classCode) {
    FieldRace r{conditions.data(), type, {symbol[0], symbol[1]}, {classCode[0], classCode[1], classCode[2]}};
    return r;
}

// A prepared day without any files. Two stallions and two mares suffice for sixteen different
// names: each of the four pairs can be cut in fifteen ways, up to 60 names in all.
ProgrammeDay smallDay() {
    ProgrammeDay day;
    for (int n = 0; n < 5; ++n) day.trainers.push_back(personEntry(n, trainerName(n)));
    for (const char* name : {"アルファスター", "ベータキング"}) {
        std::string s = sj(name);
        s.resize(18, ' ');
        day.sireNames.push_back(s);
        day.mareNames.push_back(s);
    }
    return day;
}

// True when the horse is ever taken in 60 fresh draws.
bool everTaken(const std::string& entry, int type, const char* symbol, const char* classCode) {
    ProgrammeDay day = smallDay();
    std::string conditions(kResultRecordSize, '\0');
    // A field is drawn at random, so one draw without the horse proves nothing. A true result is
    // certain, while a false one rests on 60 draws that all passed it over.
    for (int i = 0; i < 60; ++i) {
        // The pool is built again for each draw, because a draw can change an entry, and a horse
        // spent in the first would be missing from the rest.
        HorsePool pool{entry};
        char digest[kDigestBlockSize];
        auto field = pickField(day, pool, fieldRace(conditions, type, symbol, classCode), digest);
        // One horse at most comes from the pool, so the others are invented; the field must still
        // be full.
        if (field.size() != 16u) ADD_FAILURE() << field.size();
        for (const std::string& c : field)
            if (fieldBytes(c.data(), pool_entry::serial) == "1000001") return true;
    }
    return false;
}

}  // namespace

TEST(PickField, EligibilityRules) {
    seedRandom(5);
    // Neighbouring cases differ in one point, age, sex, class or trainer, so a wrong answer names
    // the rule that broke. In money races a lower class may go up, "004" into "005", but a higher
    // one may not come down, "009" into "005".
    struct Case {
        int age;
        char sex;
        const char* horseClass;
        const char* trainer;
        int type;
        const char* symbol;
        const char* raceClass;
        bool eligible;
    } cases[] = {
        {3, '1', "701", "0005", 11, "  ", "701", true},
        {4, '1', "999", "0005", 11, "  ", "999", false},  // 3-year-olds only
        {4, '1', "999", "0005", 12, "  ", "999", true},
        {3, '1', "999", "0005", 13, "  ", "999", false},  // 4 and older
        {6, '1', "999", "0005", 13, "  ", "999", true},
        {4, '1', "999", "0005", 14, "  ", "999", false},  // 5 and older
        {5, '1', "999", "0005", 24, "  ", "999", true},
        {5, '1', "999", "0005", 15, "  ", "999", true},  // a type outside the groups: no age rule
        {3, '2', "999", "0005", 11, "A ", "999", true},  // fillies only
        {3, '1', "999", "0005", 11, "A ", "999", false},
        {3, '2', "999", "0005", 11, "AW", "999", false},  // the second character: no fillies
        {3, '3', "999", "0005", 11, "AW", "999", true},
        {3, '2', "999", "0005", 11, "TG", "999", false},
        {3, '2', "999", "0005", 11, "VG", "999", true},
        {3, '3', "999", "0005", 11, "IY", "999", false},  // no geldings
        {3, '3', "999", "0005", 11, "S ", "999", false},  // colts only
        {3, '1', "703", "0005", 11, "  ", "701", false},  // maiden races take their own class
        {3, '1', "703", "0005", 11, "  ", "703", true},
        {3, '1', "999", "0005", 11, "  ", "004", false},  // open class never in a money race
        {3, '1', "004", "0005", 11, "  ", "005", true},
        {4, '1', "009", "0005", 12, "  ", "005", false},
        {4, '1', "702", "0005", 12, "  ", "005", true},   // a maiden may meet a money race once
        {3, '1', "999", "0000", 11, "  ", "999", false},  // the player's horses are booked, not drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(everTaken(poolEntry(c.age, c.sex, c.horseClass, c.trainer), c.type, c.symbol, c.raceClass),
                  c.eligible)
            << c.age << c.sex << " " << c.horseClass << " in " << c.type << " '" << c.symbol << "' " << c.raceClass;
}

// The order of the tests matters here: age is looked at before class. One pool is kept for the
// whole test, since what a race does to an entry must still hold in the later ones.
TEST(PickField, AMaidenTestedAgainstAMoneyRaceIsSpentForTheDay) {
    seedRandom(9);
    ProgrammeDay day = smallDay();
    std::string conditions(kResultRecordSize, '\0');
    char digest[kDigestBlockSize];
    // Refused by age first: the maiden stays as it was.
    HorsePool pool{poolEntry(4, '1', "703") + poolEntry(3, '1', "703")};
    pickField(day, pool, fieldRace(conditions, 11, "  ", "005"), digest);
    EXPECT_EQ(fieldBytes(pool.entry(0), pool_entry::classCode), "703");
    // The second maiden has the right age and reaches the class test, which changes its class to
    // "000" whether or not it is then taken.
    EXPECT_EQ(fieldBytes(pool.entry(1), pool_entry::classCode), "000");
    // In the thirty maiden races that follow, the first horse fails on age again and the second no
    // longer has the class "703", so neither may appear.
    for (int i = 0; i < 30; ++i)
        for (const std::string& c : pickField(day, pool, fieldRace(conditions, 11, "  ", "703"), digest))
            EXPECT_NE(fieldText(c.data(), pool_entry::name), sj("プールバ"));
}

TEST(PickField, NoInventedHorseTakesTheNameOfAPlayersHorseBookedForTheRace) {
    // Twenty two-character stallions and mares make 400 names; the player's
    // horse booked for the race is called as the first pair would be.
    seedRandom(3);
    // The day's own studs are replaced by names of exactly two characters. These are always taken
    // whole, so a pair makes one fixed name and the lengths drawn make no difference.
    ProgrammeDay day = smallDay();
    day.sireNames.clear();
    day.mareNames.clear();
    const char* kana[] = {"ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ",
                          "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ", "テ", "ト"};
    for (const char* k : kana) {
        std::string s = sj(k) + sj(k);
        s.resize(18, ' ');
        day.sireNames.push_back(s);
        day.mareNames.push_back(s);
    }
    // Gives the same result at any state of the random numbers, because neither name can be cut.
    // It is padded to 18 bytes, the form in which the field's names are compared.
    const std::string booked = inventedName(day.sireNames[0].data(), day.mareNames[0].data());
    std::string conditions(kResultRecordSize, '\0');
    FieldRace race = fieldRace(conditions, 11, "  ", "999");
    race.bookedNames.push_back(booked);
    int invented = 0;
    // 3200 horses from 400 names would bring the booked one about eight times if it were not
    // refused.
    for (int i = 0; i < 200; ++i) {
        // An empty pool makes the whole field invented; the count at the end confirms that all
        // places were filled.
        HorsePool pool{std::string()};
        char digest[kDigestBlockSize];
        for (const std::string& c : pickField(day, pool, race, digest)) {
            ++invented;
            EXPECT_NE(fieldBytes(c.data(), pool_entry::name), booked) << "race " << i;
        }
    }
    EXPECT_EQ(invented, 200 * 16);
}

TEST_F(Programme, AHorseRunsAtMostOnceADayAndTheDigestFollowsTheGates) {
    // A prize of 9000 is above the limit of 4000 at three, so all of these are open class and fit
    // every race below. There are 150 of them for 128 places.
    for (int i = 0; i < 150; ++i) {
        Horse h{2000000 + i, "ホース" + std::to_string(i)};
        h.starts = 3;
        h.wins = 2;
        h.prize = 9000;  // open class at three
        h.sex = static_cast<char>('1' + i % 2);
        addHorse(h);
    }
    std::vector<Race> races;
    for (int n = 1; n <= 4; ++n) races.push_back(race(n, 11, "  ", 999));
    writeProgramme(kTokyo, races);
    writeProgramme(kNiigata, races);
    // Both courses draw from this one day. Preparing it again between them would forget the horses
    // used at Niigata and let them run at Tokyo too.
    ProgrammeDay day = prepareProgrammeDay();
    ASSERT_EQ(makeCourseProgramme(day, kNiigata), 4);
    ASSERT_EQ(makeCourseProgramme(day, kTokyo), 4);

    std::map<std::string, int> seen;
    for (int course : {kNiigata, kTokyo}) {
        auto list = cards(course);
        for (int k = 0; k < 4; ++k) {
            std::string block = digestBlock(course, races[k], k);
            for (int p = 0; p < kRunners; ++p) {
                std::string s = serial(list[k], p);
                // Invented horses share the serial of their class and would count as repeats, so
                // they are left out. The real ones begin with "2000".
                if (s.substr(0, 4) != "0000") ++seen[s];
                EXPECT_EQ(fieldBytes(digestEntry(block, p), entrant_digest::horseName),
                          fieldBytes(runner(list[k], p), runner_entry::horseName))
                    << course << " race " << k << " horse " << p;
            }
        }
    }
    EXPECT_GT(seen.size(), 30u);  // the first race takes more than sixteen
    for (const auto& [s, n] : seen) EXPECT_EQ(n, 1) << s;
}

// ---- the player's horses ----

namespace {

// The line starts as blanks, so an empty jockey leaves the field blank, which means that none was
// chosen. The fixed parts have to be set as well for the line to be a whole record.
std::string bookedLine(const char* utf8Name, const std::string& key, const char* utf8Jockey) {
    std::string line(racehorse_line::layout.length, ' ');
    setText(line.data(), racehorse_line::name, sj(utf8Name));
    setText(line.data(), racehorse_line::plannedRace, key);
    setText(line.data(), racehorse_line::jockey, sj(utf8Jockey));
    setFixed(line.data(), racehorse_line::kg);
    setFixed(line.data(), racehorse_line::lineEnd);
    return line;
}

}  // namespace

TEST_F(Programme, BookedHorsesTakeTheirPlacesAndJockeys) {
    // Numbers 1 to 16 can be drawn for sixteen runners. Jockey 1 is therefore certain to be in the
    // second race already, and the booking has to deal with him.
    writeJockeys(17);  // every drawable jockey rides every race
    for (const char* name : {"マイホースワン", "マイホースツー", "マイホーススリー"}) {
        Horse h{3000000, name, '2'};
        h.owner = "0000";
        addHorse(h);
    }
    writeProgramme(kTokyo, {race(1, 11, "  ", 999, 9), race(2, 11, "  ", 999, 9)});
    // The key names course, month, day and race. Two horses share the first race, so the second
    // must not take the place of the first.
    ASSERT_TRUE(appendRecord(kTrainingHorses, bookedLine("マイホースワン", bookingKey(kTokyo, 7, 4, 1), "").data()));
    ASSERT_TRUE(appendRecord(kTrainingHorses, bookedLine("マイホースツー", bookingKey(kTokyo, 7, 4, 1), "").data()));
    // Jockey number 0001 of the selectable table.
    ASSERT_TRUE(appendRecord(kTrainingHorses,
                             bookedLine("マイホーススリー", bookingKey(kTokyo, 7, 4, 2), " 早瀬　翔 ").data()));
    ASSERT_EQ(runProgrammeOf(kTokyo), 2);
    auto tokyo = cards(kTokyo);
    const std::string trainer = sj("専属調教師      ");

    // Finds the horses by name, as all three have the same serial. It returns every place found,
    // so a count of one shows that the horse was neither left out nor entered twice.
    auto positionsOf = [&](int k, const char* utf8Name) {
        std::vector<int> at;
        std::string name = sj(utf8Name);
        name.resize(18, ' ');
        for (int p = 0; p < kRunners; ++p)
            if (fieldBytes(runner(tokyo[k], p), runner_entry::horseName) == name) at.push_back(p);
        return at;
    };
    auto one = positionsOf(0, "マイホースワン"), two = positionsOf(0, "マイホースツー");
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_NE(one[0], two[0]);
    for (int p : {one[0], two[0]}) {
        const char* r = runner(tokyo[0], p);
        EXPECT_EQ(fieldBytes(r, runner_entry::serial), "3000000");
        EXPECT_EQ(fieldBytes(r, runner_entry::trainerNo), "0000");
        EXPECT_EQ(fieldBytes(r, runner_entry::trainerName), trainer);
        // Weights are in tenths of a kilogram: 520 is 52 kg and 590 is 59 kg.
        long w = fieldNumber(r, runner_entry::carriedWeight);
        EXPECT_TRUE(w >= 520 && w <= 590) << w;
        // A horse booked without a jockey keeps the drawn one.
        EXPECT_GE(fieldNumber(r, runner_entry::jockeyNo), 1);
    }
    // Jockey 0001 rode in race 2; the booked horse takes his horse's place.
    auto three = positionsOf(1, "マイホーススリー");
    ASSERT_EQ(three.size(), 1u);
    int riding = 0;
    for (int p = 0; p < kRunners; ++p)
        if (fieldBytes(runner(tokyo[1], p), runner_entry::jockeyNo) == "0001") ++riding;
    // The chosen jockey may not ride two horses in the race, although the draw had put him on
    // another.
    EXPECT_EQ(riding, 1);
    const char* r = runner(tokyo[1], three[0]);
    EXPECT_EQ(fieldBytes(r, runner_entry::jockeyNo), "0001");
    // The booking holds the name with a blank on either side; the card has it without the one in
    // front.
    EXPECT_EQ(fieldText(r, runner_entry::jockeyName), sj("早瀬　翔"));
    // The digest has the booked horse under its number.
    std::string block = digestBlock(kTokyo, race(2, 11, "  ", 999), 1);
    // The digest is checked too, since the booked horse comes in after the drawn one and both
    // files must name the same runner.
    EXPECT_EQ(fieldText(digestEntry(block, three[0]), entrant_digest::horseName), sj("マイホーススリー"));
    EXPECT_EQ(fieldNumber(digestEntry(block, three[0]), entrant_digest::sex), 2);
}

// ---- weights ----

TEST(Weights, WeightForAgeAtTheMonthBorders) {
    // Months stand on both sides of each step: a five-year-old in race type 13 carries 560 in May
    // and 570 in June. A filly has 10 less at three in type 11 and 20 less in the other groups
    // shown, and a gelding counts as a colt. Types 18 and 19 are jump races, with higher weights.
    struct Case {
        int type, sex, age, month, weight;
    } cases[] = {
        {11, 1, 3, 10, 530}, {11, 1, 3, 11, 540}, {11, 2, 3, 11, 530}, {13, 1, 4, 1, 550}, {13, 2, 4, 12, 530},
        {13, 1, 5, 5, 560},  {13, 1, 5, 6, 570},  {13, 2, 5, 6, 550},  {13, 1, 6, 8, 570}, {13, 1, 6, 9, 560},
        {13, 2, 6, 9, 540},  {14, 3, 7, 1, 560},  {18, 1, 3, 12, 570}, {18, 1, 5, 5, 580}, {19, 1, 6, 8, 590},
        {19, 1, 8, 1, 590},  {18, 2, 4, 1, 550},  {19, 2, 5, 7, 570},  {19, 2, 9, 1, 570},
    };
    for (const Case& c : cases) {
        // The month is not an argument but is read from the shared game state, so it has to be set
        // before each call.
        game().month = static_cast<int16_t>(c.month);
        EXPECT_EQ(weightForAge(c.type, c.sex, c.age), c.weight)
            << c.type << " sex " << c.sex << " age " << c.age << " month " << c.month;
    }
}

TEST(Weights, WeightFromLastRaceLooksForTheSameAgeAndSex) {
    struct Block {
        int sex, age, weight;
    };
    // Lays out a last race with the finishers in the order given, the winner first. Its runner
    // count limits how far the search goes, so an empty list means that there is no last race to
    // go by.
    auto record = [](std::vector<Block> blocks) {
        std::string c(kResultRecordSize, '\0');
        setNumber(c.data(), race_result::runners, static_cast<long>(blocks.size()));
        for (size_t b = 0; b < blocks.size(); ++b) {
            char* f = fieldAt(c.data(), race_result::finisher, static_cast<int>(b));
            setNumber(f, finisher_block::sex, blocks[b].sex);
            setNumber(f, finisher_block::age, blocks[b].age);
            setNumber(f, finisher_block::carriedWeight, blocks[b].weight);
        }
        return c;
    };
    // In the first case the search passes a horse of another age and a filly and takes 560 from
    // the third. Where the sex does not match, 20 is added or taken off: with no four-year-old
    // there, the winning filly's 550 becomes 570 for a colt. With no finisher at all the result is
    // 0.
    struct Case {
        std::vector<Block> blocks;
        int sex, age, weight;
    } cases[] = {
        {{{1, 4, 570}, {2, 3, 540}, {1, 3, 560}}, 1, 3, 560},  // same age, neither a filly
        {{{1, 4, 570}, {3, 3, 555}}, 1, 3, 555},               // a gelding stands for a colt
        {{{1, 3, 560}, {2, 3, 540}}, 2, 3, 540},               // a filly looks for a filly
        {{{1, 3, 560}}, 2, 3, 540},                            // else the age's weight, 2 kg off
        {{{2, 3, 540}}, 1, 3, 560},                            // and 2 kg on for a colt
        {{{1, 3, 0}, {1, 3, 570}}, 1, 3, 570},                 // no weight: the age's next step
        {{{2, 5, 550}, {1, 6, 580}}, 1, 4, 570},               // no such age: the winner's, adjusted
        {{{1, 5, 550}}, 3, 4, 550},
        {{}, 1, 3, 0},
    };
    for (const Case& c : cases) {
        std::string r = record(c.blocks);
        EXPECT_EQ(weightFromLastRace(r.data(), c.sex, c.age), c.weight) << c.sex << " " << c.age;
    }
}

TEST(Weights, EveryRuleStaysWithinFiftyTwoAndFiftyNineKilograms) {
    seedRandom(21);
    game().month = 6;
    // Rules 0 and 7 lie outside the four known ones and must keep to the limits too.
    for (int rule : {1, 2, 3, 4, 0, 7}) {
        // One weight lies below the range, one inside and one above, so both ends of the limit are
        // reached.
        for (int lastWeight : {480, 560, 600}) {
            std::string c(kResultRecordSize, '\0');
            setNumber(c.data(), race_result::weightRule, rule);
            setNumber(c.data(), race_result::raceType, 19);
            setNumber(c.data(), race_result::runners, 1);
            char* f = fieldAt(c.data(), race_result::finisher, 0);
            setNumber(f, finisher_block::sex, 1);
            setNumber(f, finisher_block::age, 4);
            setNumber(f, finisher_block::carriedWeight, lastWeight);
            std::set<int> weights;
            for (int i = 0; i < 300; ++i) {
                // The last argument takes both values in turn, and the many rounds give rules with
                // a random part the chance to leave the range.
                int w = carriedWeight(c.data(), 1, 4, i % 2 == 0);
                EXPECT_TRUE(w >= 520 && w <= 590) << rule << " " << w;
                weights.insert(w);
            }
            if (rule == 4) {
                // Rule 4 repeats the last race's weight, brought within the limits: 480 becomes
                // 520, 560 stays and 600 becomes 590. A set of one value also shows that nothing
                // random is added.
                EXPECT_EQ(weights, (std::set<int>{std::clamp(lastWeight, 520, 590)}));
            }
            if (rule == 3) {
                // Rule 3 goes by age and month, so the weight of the last race must make no
                // difference.
                EXPECT_EQ(weights, (std::set<int>{570}));  // a jump race, four in June
            }
        }
    }
}

// ---- the pending event ----

TEST_F(Programme, TheDaysWorkClosesItsWindowRestoresTheMusicAndEmptiesTheTickets) {
    // The work opens a window and changes the music, so session and display must be up first. The
    // window stack is emptied so that a window found afterwards can only be one the work left
    // open.
    plat::startSession();
    initDisplay();
    emptyWindowStack();
    music::setCurrentMusicName("ISSHO.MD");
    // One ticket is put in beforehand; without it the last check would hold even if the work
    // cleared nothing.
    game().tickets[0][0][40] = 5;
    writeProgramme(kTokyo, {race(1, 11, "  ", 999)});
    raceProgrammeWork();
    EXPECT_EQ(cards(kTokyo).size(), 1u);
    EXPECT_FALSE(anyWindowSaved());
    EXPECT_EQ(music::currentMusicName(), "ISSHO.MD");
    EXPECT_FALSE(ticketsHeld());
}
