// Register records, race cards and results built through the field tables
// for the tests of the viewers, and a game directory holding the data set's
// form templates.
#pragma once
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/work_file.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/list_file.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "records/record_layout.h"

namespace vf {

// Records hold Shift JIS, where a full-width character takes two bytes, so field lengths and
// columns count converted bytes. The builders below store names as given: a Japanese name has to
// go through sj first.
inline std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

// The form templates of the data set, copied into the current directory.
inline void copyForms() {
    // Overwriting lets a test call this again in the same directory. A template missing from the
    // data set throws here.
    for (const char* name : {"kyosoba.frm", "kishu.frm", "chokyosi.frm", "denma.frm", "seiseki.frm"})
        std::filesystem::copy_file(std::string(TURF_DATASET_DIR) + "/" + name, name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// A race of a horse's history.
struct Race {
    // The date and the numbers of meeting, day and race equal those card() writes, so a default
    // Race is the race of card(4, ...), whose course is stored as 5.
    int course = 5, year = 95, meeting = 2, day = 3, race = 11;
    const char* place = "01";  // two bytes as the record holds them
    int month = 5, dayOfMonth = 14;
    int distance = 2000, weather = 1, going = 1, track = 11, bodyWeight = 480, carried = 570;
    int time = 2012, popularity = 1, horseNo = 3;
};

inline void putRace(char* record, int i, const Race& r) {
    namespace rh = race_history;
    // e is the start of history entry i, and the race_history fields are offsets within that
    // entry, not within the record. Fields not set here keep what the record held. The career
    // counters are not touched; addCareer writes those.
    char* e = fieldAt(record, horse_record::history, i);
    setNumber(e, rh::course, r.course);
    setNumber(e, rh::year, r.year);
    setNumber(e, rh::meetingNo, r.meeting);
    setNumber(e, rh::meetingDay, r.day);
    setNumber(e, rh::raceNo, r.race);
    setNumber(e, rh::horseNo, r.horseNo);
    // Two horses share a bracket: numbers 1 and 2 give 1, number 3 gives (3 + 1) / 2 = 2, and
    // number 16 gives 8.
    setNumber(e, rh::bracket, (r.horseNo + 1) / 2);
    std::memcpy(fieldAt(e, rh::place), r.place, 2);
    setNumber(e, rh::raceTime, r.time);
    setText(e, rh::jockeyName, sj("武田一郎"));
    setNumber(e, rh::runners, 16);
    setNumber(e, rh::popularity, r.popularity);
    // Month and day share one number: 14 May is 5 * 100 + 14 = 514.
    setNumber(e, rh::monthDay, r.month * 100 + r.dayOfMonth);
    // The history keeps the distance in tens, 2000 as 200, so a last digit other than 0 is lost.
    // The race card holds it in full.
    setNumber(e, rh::distance, r.distance / 10);
    setNumber(e, rh::weather, r.weather);
    setNumber(e, rh::going, r.going);
    setNumber(e, rh::track, r.track);
    setNumber(e, rh::bodyWeight, r.bodyWeight);
    setNumber(e, rh::carriedWeight, r.carried);
}

// A register horse born in birthYear; no races, counted prize in thousands.
inline std::string horse(long serial, const std::string& name, int birthYear = 92, long prize = 0) {
    // The fill is the digit '0', not a zero byte, so numeric fields left alone read as zero. Text
    // fields would show those digits and are therefore set one by one.
    std::string r(kHorseRecordSize, '0');
    char* p = r.data();
    setNumber(p, horse_record::serial, serial);
    setText(p, horse_record::name, name);
    setText(p, horse_record::ownerName, sj("北野牧場"));
    setText(p, horse_record::formText29, "");
    setText(p, horse_record::formText48, "");
    setText(p, horse_record::formText100, "");
    *fieldAt(p, horse_record::stable) = '1';
    *fieldAt(p, horse_record::breed) = '1';
    *fieldAt(p, horse_record::sex) = '1';
    setNumber(p, horse_record::coat, 3);
    setNumber(p, horse_record::birthYear, birthYear);
    setNumber(p, horse_record::birthMonth, 4);
    setNumber(p, horse_record::birthDay, 2);
    // Each slot gets its own name, ANCESTOR0 to ANCESTOR5, so a name on the screen tells which
    // slot it came from.
    for (int slot = 0; slot < 6; ++slot) setPedigreeSlotName(p, slot, "ANCESTOR" + std::to_string(slot));
    setNumber(p, horse_record::countedPrize, prize);
    setNumber(p, horse_record::changeYear, 95);
    setNumber(p, horse_record::changeMonth, 6);
    setNumber(p, horse_record::changeDay, 4);
    return r;
}

// Adds one race's place to the record's distance rows (firsts .. others).
inline void addCareer(std::string& r, int firsts, int seconds, int thirds, int others) {
    // The order of the counts is the index of the counter: 0 for firsts up to 3 for others. They
    // are written, not summed, and always into row 9, so a second call replaces the first.
    const int counts[4] = {firsts, seconds, thirds, others};
    for (int k = 0; k < 4; ++k)
        setNumber(fieldAt(r.data(), horse_record::results, 9), results_row::counter, counts[k], k);
}

inline std::string jockey(int number, const std::string& name) {
    std::string r(kJockeyRecordSize, '0');
    setNumber(r.data(), jockey_record::number, number);
    setText(r.data(), jockey_record::name, name);
    setText(r.data(), jockey_record::formCode44, "");
    setText(r.data(), jockey_record::formText139, "");
    *fieldAt(r.data(), jockey_record::stable) = '2';
    *fieldAt(r.data(), jockey_record::licence) = '1';
    for (int k = 0; k < 6; ++k) {
        setNumber(r.data(), jockey_record::lastYearFlatTotals, 0, k);
        setNumber(r.data(), jockey_record::lastYearJumpTotals, 0, k);
    }
    for (int i = 0; i < 3; ++i) {
        // As with the history, the fields of a graded win are offsets from the start of its own
        // entry.
        char* g = fieldAt(r.data(), jockey_record::gradedWins, i);
        setText(g, jockey_graded_win::raceName, "");
        setText(g, jockey_graded_win::horseName, "");
        std::memset(g, '0', 8);
        *fieldAt(g, jockey_graded_win::grade) = '0';
    }
    setNumber(r.data(), jockey_record::changeYear, 95);
    setNumber(r.data(), jockey_record::changeMonth, 6);
    setNumber(r.data(), jockey_record::changeDay, 4);
    return r;
}

inline std::string trainer(int number, const std::string& name) {
    // Filled with digits like the other register records; the change date below is the same in all
    // three.
    std::string r(kTrainerRecordSize, '0');
    setNumber(r.data(), trainer_record::number, number);
    setText(r.data(), trainer_record::name, name);
    setText(r.data(), trainer_record::formCode44, "");
    setText(r.data(), trainer_record::formText47, "");
    *fieldAt(r.data(), trainer_record::stable) = '1';
    setNumber(r.data(), trainer_record::changeYear, 95);
    setNumber(r.data(), trainer_record::changeMonth, 6);
    setNumber(r.data(), trainer_record::changeDay, 4);
    return r;
}

// A race card of today with runners 1..runners (the others empty).
struct Runner {
    long serial;
    std::string horse, jockey, trainer;
};

inline std::string card(int course, const std::vector<Runner>& runners, char grade = 'A') {
    namespace rc = race_card;
    namespace re = runner_entry;
    // Unlike the register records a card starts blank, because blanks mark an entry without a
    // runner.
    std::string c(kRaceCardSize, ' ');
    char* p = c.data();
    // The course argument counts from 0 and the field from 1, while Race::course is stored as it
    // is.
    setNumber(p, rc::course, course + 1);
    setNumber(p, rc::year, 95);
    setNumber(p, rc::meetingNo, 2);
    setNumber(p, rc::meetingDay, 3);
    setNumber(p, rc::raceNo, 11);
    setNumber(p, rc::month, 5);
    setNumber(p, rc::day, 14);
    setNumber(p, rc::weekday, 2);
    setText(p, rc::raceName, sj("ダービーステークス"));
    setNumber(p, rc::raceType, 11);
    std::memcpy(fieldAt(p, rc::symbol), "  ", 2);
    setNumber(p, rc::weightRule, 4);
    setNumber(p, rc::classCode, 999);
    setNumber(p, rc::distance, 2400);
    setNumber(p, rc::track, 11);
    *fieldAt(p, rc::grade) = grade;
    // The count stays 16 however many runners are passed.
    setNumber(p, rc::runners, 16);
    // The position in the vector is the position on the card: an empty horse name leaves a gap and
    // later runners keep their places. Runners past kRunners are dropped.
    for (size_t i = 0; i < runners.size() && i < kRunners; ++i) {
        char* e = fieldAt(p, rc::runner, static_cast<int>(i));
        const Runner& r = runners[i];
        if (r.horse.empty()) continue;  // an empty entry: its bracket stays blank
        // i counts from 0, so i = 0 and 1 give bracket 1 and i = 2 gives 2, the same pairs as in
        // putRace.
        setNumber(e, re::bracket, static_cast<long>(i / 2 + 1));
        setNumber(e, re::serial, r.serial);
        setText(e, re::horseName, r.horse);
        setNumber(e, re::bodyWeight, 468);
        setNumber(e, re::carriedWeight, 575);
        *fieldAt(e, re::allowance) = i == 1 ? '2' : '0';
        // Jockey and trainer numbers follow the position, so the second runner belongs to
        // jockey(2, ...) and trainer(2, ...).
        setNumber(e, re::jockeyNo, static_cast<long>(i + 1));
        setText(e, re::jockeyName, r.jockey);
        setNumber(e, re::trainerNo, static_cast<long>(i + 1));
        setText(e, re::trainerName, r.trainer);
    }
    return c;
}

// The row text of listState.rows as a string, cut at its NUL.
inline std::string row(int r) { return std::string(listState.rows[r], ::strnlen(listState.rows[r], kListRowBytes)); }
// Bytes of a row from a column.
inline std::string cell(int r, int column, int n) {
    // Exactly n bytes are taken, with no stop at a NUL as in row(), so column + n must stay within
    // kListRowBytes. A double-byte character counts as two columns.
    return std::string(listState.rows[r] + column, static_cast<size_t>(n));
}

}  // namespace vf
