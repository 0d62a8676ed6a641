// Records of the stable's tests, written through the field tables: a
// player's horse in the register and in USERHORS.DTA, a race's conditions.
#pragma once
#include <string>

#include "platform/console.h"
#include "records/horse_register.h"
#include "records/player_files.h"
#include "records/race_files.h"
#include "records/record_layout.h"

namespace stablefix {

inline std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

struct Horse {
    std::string name = sj("テストホース");
    char sex = '1';
    int birthYear = 93;  // three in 95
    int starts = 0, wins = 0;
    long countedPrize = 0;  // thousands of yen, as the register keeps it
    std::string pedigree[6];
};

// A register record of the player's horse.
inline std::string horseRecord(const Horse& h) {
    std::string r(kHorseRecordSize, '0');
    char* c = r.data();
    setNumber(c, horse_record::serial, 1234567);
    setText(c, horse_record::name, h.name);
    setText(c, horse_record::owner, "0000");
    *fieldAt(c, horse_record::sex) = h.sex;
    setNumber(c, horse_record::coat, 3);
    setNumber(c, horse_record::birthYear, h.birthYear);
    for (int slot = 0; slot < 6; ++slot) setPedigreeSlotName(c, slot, h.pedigree[slot]);
    // All starts in the short distance row: wins first, the rest unplaced.
    char* row = fieldAt(c, horse_record::results, 9);
    setNumber(row, results_row::counter, h.wins, 0);
    setNumber(row, results_row::counter, h.starts - h.wins, 3);
    setNumber(c, horse_record::countedPrize, h.countedPrize);
    return r;
}

// KYOSOBA.DTA with the data set's records blank and the horse in the first
// player's slot.
inline std::string registerWith(const std::string& record) {
    return std::string(size_t(kFirstPlayerSlot) * kHorseRecordSize, ' ') + record;
}

// A RacehorseLine of USERHORS.DTA.
inline std::string racehorseLine(const std::string& name, bool first) {
    std::string r(racehorse_line::layout.length, ' ');
    markRecord(r.data(), racehorse_line::layout, first);
    setText(r.data(), racehorse_line::name, name);
    setText(r.data(), racehorse_line::sex, sj("牡"));
    setText(r.data(), racehorse_line::age, sj("３歳"));
    setNumber(r.data(), racehorse_line::bodyWeight, 470);
    return r;
}

// A race's conditions record, its identity bytes naming the race.
inline std::string conditions(int meetingNo, int meetingDay, int raceNo, int raceType, const char* symbol,
                              int classCode) {
    std::string r(kResultRecordSize, '\0');
    char* c = r.data();
    setNumber(c, race_result::meetingNo, meetingNo);
    setNumber(c, race_result::meetingDay, meetingDay);
    setNumber(c, race_result::raceNo, raceNo);
    setNumber(c, race_result::raceType, raceType);
    setText(c, race_result::symbol, symbol);
    setNumber(c, race_result::classCode, classCode);
    return r;
}

// A race list row: meeting, day, race number, month and day as the lists
// write them (blank-padded).
inline std::string raceRow(int meetingNo, int meetingDay, int raceNo, int month, int day) {
    std::string r(race_list_line::layout.length, ' ');
    setNumber(r.data(), race_list_line::meetingNo, meetingNo);
    setNumber(r.data(), race_list_line::meetingDay, meetingDay);
    setNumber(r.data(), race_list_line::raceNo, raceNo);
    setNumber(r.data(), race_list_line::month, month);
    setNumber(r.data(), race_list_line::day, day);
    setText(r.data(), race_list_line::raceName, sj("テスト特別"));
    return r.substr(0, 64);
}

}  // namespace stablefix
