// A small racing world written into a test's game directory through the
// record layouts: register horses, jockey and trainer names, stallions and
// mares, programme lines and race conditions.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "tests/records/game_dir.h"

namespace race_world {

// Builds the game's data files in memory as fixed-width records, then writes them whole with put()
// or adds to them with append(). Names written here as UTF-8 pass through sj(), so the files hold
// Shift-JIS. The horse register and its index grow together, one horse at a time, while the
// person, stud and programme writers replace their whole file on each call. A programme is split
// over a list of text lines and a file of condition records, tied together by meeting, day and
// race number.
inline std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

// Opening with "wb" empties an existing file, so a second call replaces its content. ASSERT_NE
// needs a void function and leaves just this helper: the test is marked failed, yet the caller
// runs on.
inline void put(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline void append(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Keep wins at or below starts, since the difference is written as a count of its own, and give
// owner at least four characters, since four bytes are copied from it.
struct Horse {
    long serial;
    std::string name;  // UTF-8
    char sex = '1';
    int birthYear = 92;        // 3 years old in year 94
    int starts = 0, wins = 0;  // counted in the 1600 m row
    long prize = 0;            // thousands of yen
    const char* owner = "0100";
};

// A register record as the game keeps it: '0' in every unused byte.
inline std::string horseRecord(const Horse& h) {
    std::string r(kHorseRecordSize, '0');
    char* p = r.data();
    setNumber(p, horse_record::serial, h.serial);
    setText(p, horse_record::name, sj(h.name.c_str()));
    std::memcpy(fieldAt(p, horse_record::owner), h.owner, 4);
    *fieldAt(p, horse_record::sex) = h.sex;
    setNumber(p, horse_record::birthYear, h.birthYear);
    char* row = fieldAt(p, horse_record::results, 9);
    setNumber(row, results_row::counter, h.wins, 0);
    // The row keeps wins apart from the other starts, not a total: 5 starts with 2 wins put 2 in
    // counter 0 and 3 in counter 3.
    setNumber(row, results_row::counter, h.starts - h.wins, 3);
    setNumber(p, horse_record::countedPrize, h.prize);
    return r;
}

// Appends a horse to "KYOSOBA.DTA" and its entry to "KYOSOBA.NAM".
inline void addHorse(const std::string& record) {
    // The size must be read before the append, as it becomes the new record's byte offset: 0 for
    // the first horse, kHorseRecordSize for the second. A negative size counts as 0.
    long offset = std::max<long>(0, plat::gameFileSize(kHorseRegisterFile));
    append(kHorseRegisterFile, record);
    std::string entry(horse_index::layout.length, ' ');
    setNumber(entry.data(), horse_index::serial, fieldNumber(record.data(), horse_record::serial));
    // Copied from the record, where the name is already Shift-JIS, so index and register agree.
    std::memcpy(fieldAt(entry.data(), horse_index::name), record.data() + horse_record::name.offset, 18);
    setNumber(entry.data(), horse_index::offset, offset);
    append(kHorseIndexFile, entry);
}
inline void addHorse(const Horse& h) { addHorse(horseRecord(h)); }

// A person's name record: number, name, record offset.
inline std::string personEntry(int number, const std::string& sjisName, long offset = 0) {
    std::string e(person_index::layout.length, ' ');
    setNumber(e.data(), person_index::number, number);
    setText(e.data(), person_index::name, sjisName);
    setNumber(e.data(), person_index::offset, offset);
    return e;
}

// Jockeys numbered 0..count-1 named "騎手NN"; trainers likewise.
inline std::string jockeyName(int n) {
    char utf8[32];
    std::snprintf(utf8, sizeof utf8, "騎手%02d", n);
    return sj(utf8);
}
inline std::string trainerName(int n) {
    char utf8[32];
    std::snprintf(utf8, sizeof utf8, "調教師%02d", n);
    return sj(utf8);
}
inline void writeJockeys(int count) {
    std::string bytes;
    for (int n = 0; n < count; ++n) bytes += personEntry(n, jockeyName(n));
    put(kJockeyIndexFile, bytes);
}
inline void writeTrainers(int count) {
    std::string bytes;
    for (int n = 0; n < count; ++n) bytes += personEntry(n, trainerName(n));
    put(kTrainerIndexFile, bytes);
}

// Stud cards with the given names (UTF-8).
inline void writeStuds(const char* file, const std::vector<std::string>& names) {
    std::string bytes;
    for (const std::string& n : names) {
        std::string r(kStudRecordSize, ' ');
        setText(r.data(), stud_record::name, sj(n.c_str()));
        bytes += r;
    }
    put(file, bytes);
}

// symbol needs at least two characters, as conditions() copies two bytes. Type, symbol, weight
// rule, class and track reach just the conditions record, not the programme line.
struct Race {
    int meetingNo = 1, meetingDay = 1, raceNo = 1;
    int month = 7, day = 4;
    int raceType = 11;
    const char* symbol = "  ";
    int weightRule = 4;
    int classCode = 999;
    int track = 17;
    int distance = 1600;
};

// A programme line as the data set writes it: blank-padded numbers.
inline std::string raceLine(const Race& r) {
    std::string l(race_list_line::layout.length, ' ');
    char* p = l.data();
    setNumber(p, race_list_line::meetingNo, r.meetingNo);
    setNumber(p, race_list_line::meetingDay, r.meetingDay);
    setNumber(p, race_list_line::raceNo, r.raceNo);
    setNumber(p, race_list_line::month, r.month);
    setNumber(p, race_list_line::day, r.day);
    setText(p, race_list_line::raceName, sj("テスト特別"));
    setNumber(p, race_list_line::distance, r.distance);
    setFixed(p, race_list_line::lineEnd);
    return l;
}

// Starts from zero bytes, unlike the blank-filled programme line, so a field not set here stays
// binary zero.
inline std::string conditions(const Race& r) {
    std::string c(kResultRecordSize, '\0');
    char* p = c.data();
    setNumber(p, race_result::meetingNo, r.meetingNo);
    setNumber(p, race_result::meetingDay, r.meetingDay);
    setNumber(p, race_result::raceNo, r.raceNo);
    setNumber(p, race_result::raceType, r.raceType);
    std::memcpy(fieldAt(p, race_result::symbol), r.symbol, 2);
    setNumber(p, race_result::weightRule, r.weightRule);
    setNumber(p, race_result::classCode, r.classCode);
    setNumber(p, race_result::distance, r.distance);
    setNumber(p, race_result::track, r.track);
    *fieldAt(p, race_result::grade) = ' ';
    return c;
}

// The programme list and the conditions file of racecourse course.
inline void writeProgramme(int course, const std::vector<Race>& races) {
    // The header's last two bytes are its line end, so the first race line starts exactly at
    // kRaceListHeaderLength.
    std::string list(kRaceListHeaderLength - 2, ' ');
    list += "\r\n";
    for (const Race& r : races) list += raceLine(r);
    put(courseFileName(course, "dta"), list);
    std::string ssk;
    for (const Race& r : races) {
        // Records sit at their race index, not in list order, so races may come in any order and
        // gaps stay zero. A single race at index 2 gives three records, the first two all zero.
        // Races with the same numbers share one slot, where the later one wins, though each keeps
        // its list line.
        size_t at = static_cast<size_t>(raceIndex(r.meetingNo, r.meetingDay, r.raceNo)) * kResultRecordSize;
        if (ssk.size() < at + kResultRecordSize) ssk.resize(at + kResultRecordSize, '\0');
        ssk.replace(at, kResultRecordSize, conditions(r));
    }
    put(courseFileName(course, "ssk"), ssk);
}

}  // namespace race_world
