/*
 * Decides whether a player's horse may enter a race picked from a course's list. checkRace parses
 * the list row, reads the race's conditions record, finds the horse in the register's player slots
 * and passes both to meetsConditions. The horse's side is an age, a sex and a class value, which
 * classValue works out from starts, wins and counted prize money. A step that fails ends the check
 * early, and a file or record that can't be used counts as Ineligible.
 */
#include "data/race_entry.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "data/horse_register.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "platform/files.h"

namespace {

// Records are numbered from 0 and have a fixed size, so record n begins at n times that size.
constexpr long kPlayerSlotsOffset = long(kFirstPlayerSlot) * kHorseRecordSize;

// A race list row as a whole line (blank-padded), so that its fields can be
// read by the line's layout.
std::string asLine(std::string_view row) {
    // A longer row is cut and a shorter one filled with blanks, so reading a field by its offset
    // can't run past the end.
    std::string line(row.substr(0, race_list_line::layout.length));
    line.resize(race_list_line::layout.length, ' ');
    return line;
}

// At least one digit is required: " 3" passes, "  " and "3a" do not.
bool digitsOrBlanks(std::string_view s) {
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != ' ') return false;
    }
    return digit;
}

struct RaceOfLine {
    int meetingNo, meetingDay, raceNo, month, day;
};

// The race a line names; false for a blank or broken row.
bool raceOfLine(const std::string& line, RaceOfLine& r) {
    using namespace race_list_line;
    // All five fields are checked before any is converted, so r is untouched when the text itself
    // is bad.
    for (const Field* f : {&meetingNo, &meetingDay, &raceNo, &month, &day})
        if (!digitsOrBlanks(fieldBytes(line.data(), *f))) return false;
    r = {int(fieldNumber(line.data(), meetingNo)), int(fieldNumber(line.data(), meetingDay)),
         int(fieldNumber(line.data(), raceNo)), int(fieldNumber(line.data(), month)),
         int(fieldNumber(line.data(), day))};
    // When a number is out of range, r has already been filled; the caller may use it only after
    // true.
    return r.meetingNo >= 1 && r.meetingNo <= 9 && r.meetingDay >= 1 && r.meetingDay <= 8 && r.raceNo >= 1 &&
           r.raceNo <= kRacesPerDay && r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31;
}

}  // namespace

// Returns one of the special values or a money class in units of a million yen, rounded up. Starts
// are tested before wins, or a horse that never ran would count as a maiden. At four, e = 401
// gives (401 + 99) / 100 = 5 and 1500 gives 15; at five, 401 gives (401 + 199) / 200 = 3. At three
// there is one class, 4, up to 400.
int classValue(int age, int starts, int wins, long e, int month) {
    if (starts == 0) {
        if (age <= 3) return kClassNewcomer;
        if (age == 4) return month <= 3 ? kClassNewcomer : kClassUnraced;
        return kClassMaiden;
    }
    if (wins == 0) return kClassMaiden;
    if (age <= 3) return e <= 400 ? 4 : kClassOpen;
    if (age == 4) return e > 1500 ? kClassOpen : static_cast<int>((e + 99) / 100);
    // From five, classes are twice as wide: ceil(e / 200), as the record
    // screen bands them.
    return e > 3000 ? kClassOpen : static_cast<int>((e + 199) / 200);
}

HorseClass horseClassOf(const char* record) {
    const GameState& g = game();
    HorseClass h;
    h.age = horseAge(static_cast<int>(fieldNumber(record, horse_record::birthYear)), g.year);
    h.sex = *fieldAt(record, horse_record::sex);
    const CareerRecord c = careerRecord(record);
    // The division drops the last digit of the field: 4009 becomes 400, which still lies in class
    // 4 for a three-year-old.
    const long e = fieldNumber(record, horse_record::countedPrize) / 10;
    h.value = classValue(h.age, c.starts, c.firsts, e, g.month);
    return h;
}

// The age tests use the age parameter, not horse.age, because the race may lie in the next year.
// The first condition that fails decides.
bool meetsConditions(const HorseClass& horse, int age, const char* conditions) {
    if (age >= 10) return false;
    const long limit = fieldNumber(conditions, race_result::classCode);
    // The special classes need an exact match, so an open horse is the only kind that fits an open
    // race.
    if (limit == kClassOpen || limit == kClassNewcomer || limit == kClassUnraced || limit == kClassMaiden) {
        if (limit != horse.value) return false;
    } else {
        // A money class is an upper limit. Horses without a win count as 0 and so fit under it;
        // with limit 5 a horse of value 4 may run and one of value 9 may not. An open horse's 999
        // is above the money classes.
        const int value = horse.value >= kClassNewcomer && horse.value <= kClassMaiden ? 0 : horse.value;
        if (limit < value) return false;
    }
    // A type not listed here sets no age limit beyond the one at the top.
    switch (fieldNumber(conditions, race_result::raceType)) {
        case 11:
        case 21:
            if (age != 3) return false;
            break;
        case 12:
        case 22:
            if (age != 4) return false;
            break;
        case 13:
        case 18:
        case 23:
            if (age < 4) return false;
            break;
        case 14:
        case 19:
        case 24:
            if (age < 5) return false;
            break;
        default: break;
    }
    const std::string_view symbol = fieldBytes(conditions, race_result::symbol);
    if (!sexAllowed(sexRule(symbol[0], symbol[1]), horse.sex)) return false;
    return true;
}

// The buffer must hold a whole register record and is overwritten by each slot read, so its
// contents are the horse's only when the result is not -1. The name is cut or blank-padded to the
// field's width because the whole field is compared. A short read ends the search.
int findPlayerHorse(std::string_view name, char* record) {
    std::string wanted(name.substr(0, kHorseNameBytes));
    wanted.resize(kHorseNameBytes, ' ');
    FILE* f = plat::openGameFile(kHorseRegisterFile, "rb");
    if (!f) return -1;
    int found = -1;
    if (std::fseek(f, kPlayerSlotsOffset, SEEK_SET) == 0) {
        for (int number = kFirstPlayerSlot; std::fread(record, 1, kHorseRecordSize, f) == size_t(kHorseRecordSize);
             ++number) {
            if (fieldBytes(record, horse_record::name) == wanted) {
                found = number;
                break;
            }
        }
    }
    std::fclose(f);
    return found;
}

// The order of the tests fixes the answer: a row that names no race is Blank, and a race of today
// is Today even if the horse could not enter it anyway.
RaceChoice checkRace(std::string_view horseName, int course, std::string_view raceLine) {
    const GameState& g = game();
    const std::string line = asLine(raceLine);
    RaceOfLine race{};
    if (!raceOfLine(line, race)) return RaceChoice::Blank;
    if (race.month == g.month && race.day == g.day) return RaceChoice::Today;

    std::vector<char> conditions(kResultRecordSize);
    const int index = raceIndex(race.meetingNo, race.meetingDay, race.raceNo);
    // The identity test runs only after a successful read. It makes sure that the record at this
    // index really is the race named by the row.
    if (!readResultRecord(course, index, conditions.data()) ||
        !resultIdentityMatches(conditions.data(), race.meetingNo, race.meetingDay, race.raceNo))
        return RaceChoice::Ineligible;
    std::vector<char> record(kHorseRecordSize);
    if (findPlayerHorse(horseName, record.data()) < 0) return RaceChoice::Ineligible;
    const HorseClass horse = horseClassOf(record.data());
    // A race dated before today lies in the next year: the horse is a year older.
    const bool nextYear = race.month * 100 + race.day < g.month * 100 + g.day;
    // Dates compare as month x 100 + day: on 20 November (1120) a race of 5 January (105) is next
    // year's, so a horse of four is judged as five.
    return meetsConditions(horse, horse.age + (nextYear ? 1 : 0), conditions.data()) ? RaceChoice::Eligible
                                                                                     : RaceChoice::Ineligible;
}
