/*
 * Gathers the state of the player's stable by joining several files. gatherMyStable walks the
 * training horses, pairs each with his dates record by position, and lets addRecord and
 * addRacesToEnter fill in his past races and those open to him. Both lean on listedRaces, which
 * reads a course's programme once and keeps it until the game date changes, and on the results
 * records, which supply surface and prize money. Foals, mares, stallions and shares become
 * finished text rows.
 */
#include "notebook/my_stable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/calendar.h"
#include "core/game_state.h"
#include "data/condition_bonus.h"
#include "data/horse_register.h"
#include "data/player_files.h"
#include "data/race_codes.h"
#include "data/race_entry.h"
#include "data/race_files.h"
#include "platform/files.h"
#include "platform/sj_literal.h"

namespace {

constexpr int kComingDays = 8;
constexpr int kLastRaces = 5;

// A file that cannot be opened gives an empty string, so the callers find no records in it, as in
// an empty file.
std::string readAll(const std::string& name) {
    std::string bytes;
    FILE* f = plat::openGameFile(name, "rb");
    if (!f) return bytes;
    char buffer[8192];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// Cuts zero bytes as well as blanks from the end, but only blanks from the front. The second byte
// of a Shift-JIS character is never 0x20, so cutting blanks bytewise cannot split one.
std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

// The records of a player's file, each as its bytes.
std::vector<std::string> records(const PlayerFile& file) {
    std::vector<std::string> out;
    const std::string bytes = readAll(file.name);
    const size_t length = static_cast<size_t>(file.layout->length);
    // An incomplete piece at the end is left out. The position in the result equals the record
    // number in the file, which gatherMyStable needs for pairing horses with dates.
    for (size_t at = static_cast<size_t>(file.headerLength); at + length <= bytes.size(); at += length)
        out.push_back(bytes.substr(at, length));
    return out;
}

char surfaceOf(int track) {
    if (jumpTrack(track)) return 'J';
    return dirtTrack(track) ? 'D' : 'T';
}

// The conditions record of a programme race: distance, surface and prize.
void addConditions(ProgrammeRace& r, int meetingNo, int meetingDay) {
    std::vector<char> conditions(kResultRecordSize);
    // Without a readable record of this very race, r keeps surface 0 and prize 0.
    if (!readResultRecord(r.course, raceIndex(meetingNo, meetingDay, r.raceNo), conditions.data()) ||
        !resultIdentityMatches(conditions.data(), meetingNo, meetingDay, r.raceNo))
        return;
    r.surface = surfaceOf(static_cast<int>(fieldNumber(conditions.data(), race_result::track)));
    // The winner's prize is stored in thousands of yen: 50000 becomes 5000 in the notebook's unit
    // of 10,000 yen.
    r.prize = fieldNumber(conditions.data(), race_result::prize, 0) / 10;
}

struct ListedRace {
    ProgrammeRace race;
    int meetingNo, meetingDay;
    std::string line;
};

// Every race line of a course's programme list, kept per course for one
// gathering.
const std::vector<ListedRace>& listedRaces(int course) {
    static std::map<int, std::vector<ListedRace>> cache;
    static int cachedOn = -1;
    const GameState& g = game();
    const int today = g.year * 10000 + g.month * 100 + g.day;
    // A course already read is not read again on the same game date. References handed out earlier
    // end with the clear; filling in another course leaves them valid, because a map does not move
    // its elements.
    if (cachedOn != today) {
        cache.clear();
        cachedOn = today;
    }
    auto it = cache.find(course);
    if (it != cache.end()) return it->second;
    std::vector<ListedRace>& out = cache[course];
    const std::string bytes = readAll(courseFileName(course, "dta"));
    const size_t size = race_list_line::layout.length;
    const size_t text = race_list_line::lineEnd.offset;
    // The last line may lack its line end: the loop asks for the bytes before it, and the resize
    // fills up with blanks.
    for (size_t at = kRaceListHeaderLength; at + text <= bytes.size(); at += size) {
        std::string line = bytes.substr(at, size);
        line.resize(size, ' ');
        const int date = raceLineDate(line.data());
        if (date < 0) continue;
        ListedRace l;
        l.line = line;
        l.meetingNo = static_cast<int>(fieldNumber(line.data(), race_list_line::meetingNo));
        l.meetingDay = static_cast<int>(fieldNumber(line.data(), race_list_line::meetingDay));
        l.race.course = course;
        // The date is month times 100 plus day: 612 gives month 6, day 12.
        l.race.month = date / 100;
        l.race.day = date % 100;
        l.race.raceNo = static_cast<int>(fieldNumber(line.data(), race_list_line::raceNo));
        l.race.name = trimmed(fieldBytes(line.data(), race_list_line::raceName));
        l.race.distance = static_cast<int>(fieldNumber(line.data(), race_list_line::distance));
        if (l.race.raceNo < 1 || l.race.raceNo > kRacesPerDay) continue;
        out.push_back(std::move(l));
    }
    return out;
}

int courseOfName(std::string_view shortName) {
    for (int c = 0; c < kRacecourses; ++c)
        if (shortName == std::string_view(courseName(c), 4)) return c;
    return -1;
}

// The planned race of a booking ("%2d月%2d日%2dＲ" and the course's name).
ProgrammeRace bookedRace(std::string_view planned) {
    ProgrammeRace r;
    // The fields sit at fixed byte offsets, two bytes for each Japanese character and the wide Ｒ:
    // in " 6月12日10Ｒ東京" the month is at 0, the day at 4, the race at 8 and the course at 12,
    // sixteen bytes together.
    if (planned.size() < 16) return r;
    const int course = courseOfName(planned.substr(12, 4));
    const int month = std::atoi(std::string(planned.substr(0, 2)).c_str());
    const int day = std::atoi(std::string(planned.substr(4, 2)).c_str());
    const int raceNo = std::atoi(std::string(planned.substr(8, 2)).c_str());
    r.month = month;
    r.day = day;
    r.raceNo = raceNo;
    // An unknown course name leaves date and race number with course -1; a race the programme
    // lacks gets its course as well, but no name or distance.
    if (course < 0) return r;
    for (const ListedRace& l : listedRaces(course))
        if (l.race.month == month && l.race.day == day && l.race.raceNo == raceNo) {
            r = l.race;
            addConditions(r, l.meetingNo, l.meetingDay);
            return r;
        }
    r.course = course;
    return r;
}

// The name a course's programme gives to a race slot, empty when none.
std::string nameOfSlot(int course, int meetingNo, int meetingDay, int raceNo) {
    for (const ListedRace& l : listedRaces(course))
        if (l.meetingNo == meetingNo && l.meetingDay == meetingDay && l.race.raceNo == raceNo) return l.race.name;
    return {};
}

// What a race of the record paid the owner: the race's results record, when
// it is still this race's, with its prize and extra prize of the place.
long earnedIn(const char* entry, int course, int meetingNo, int meetingDay, int raceNo, int place) {
    if (place < 1 || place > 5) return 0;
    std::vector<char> result(kResultRecordSize);
    if (!readResultRecord(course, raceIndex(meetingNo, meetingDay, raceNo), result.data()) ||
        !resultIdentityMatches(result.data(), meetingNo, meetingDay, raceNo))
        return 0;
    // The identity check is given meeting and race number but no year. Without this comparison the
    // same slot of another year would lend its prize.
    if (fieldNumber(result.data(), race_result::year) != fieldNumber(entry, race_history::year)) return 0;
    // The owner gets 800 yen for each thousand of the prize, 80 percent, and 100 yen for each unit
    // of extra prize: 50000 without extra pays 40,000,000 yen.
    return fieldNumber(result.data(), race_result::prize, place - 1) * 800 +
           fieldNumber(result.data(), race_result::extraPrize, place - 1) * 100;
}

void addRecord(TrainingHorse& h) {
    std::vector<char> record(kHorseRecordSize);
    if (findPlayerHorse(h.name, record.data()) < 0) return;
    const int thisYear = game().year % 100;
    for (int i = 0; i < horse_record::history.count; ++i) {
        const char* entry = fieldAt(record.data(), horse_record::history, i);
        if (fieldNumber(entry, race_history::monthDay) == 0) break;
        PastRace p;
        const int monthDay = static_cast<int>(fieldNumber(entry, race_history::monthDay));
        p.month = monthDay / 100;
        p.day = monthDay % 100;
        // The record counts courses from 1, the code from 0. A number outside the racecourses
        // leaves the race without name and earnings.
        p.course = static_cast<int>(fieldNumber(entry, race_history::course)) - 1;
        p.raceNo = static_cast<int>(fieldNumber(entry, race_history::raceNo));
        const int meetingNo = static_cast<int>(fieldNumber(entry, race_history::meetingNo));
        const int meetingDay = static_cast<int>(fieldNumber(entry, race_history::meetingDay));
        p.place = std::string(fieldBytes(entry, race_history::place));
        p.runners = static_cast<int>(fieldNumber(entry, race_history::runners));
        // "KO" or a letter goes to earnedIn as place 0, which pays nothing.
        const bool numbered = p.place[0] >= '0' && p.place[0] <= '9';
        if (p.course >= 0 && p.course < kRacecourses) {
            p.name = nameOfSlot(p.course, meetingNo, meetingDay, p.raceNo);
            p.earned =
                earnedIn(entry, p.course, meetingNo, meetingDay, p.raceNo, numbered ? std::atoi(p.place.c_str()) : 0);
        }
        if (fieldNumber(entry, race_history::year) == thisYear) h.yearEarned += p.earned;
        // The loop runs on after five races, because the year's sum takes in the whole history.
        if (static_cast<int>(h.last.size()) < kLastRaces) h.last.push_back(p);
    }
}

// The races of the coming days that the registration would take for him.
void addRacesToEnter(TrainingHorse& h) {
    for (int course = 0; course < kRacecourses; ++course)
        for (const ListedRace& l : listedRaces(course)) {
            const int days = daysUntil(l.race.month, l.race.day);
            if (days < 1 || days > kComingDays) continue;
            // Asked before addConditions, so that a results record is read only for a race he may
            // enter.
            if (checkRace(h.name, course, l.line) != RaceChoice::Eligible) continue;
            ProgrammeRace r = l.race;
            addConditions(r, l.meetingNo, l.meetingDay);
            h.mayEnter.push_back(r);
        }
    // A stable sort keeps races of the same day in the order of the courses and their lists.
    std::stable_sort(h.mayEnter.begin(), h.mayEnter.end(), [](const ProgrammeRace& a, const ProgrammeRace& b) {
        return daysUntil(a.month, a.day) < daysUntil(b.month, b.day);
    });
}

std::string studRow(const std::string& r) {
    return trimmed(fieldBytes(r.data(), stud_line::name)) + "  " + trimmed(fieldBytes(r.data(), stud_line::age)) +
           trimmed(fieldBytes(r.data(), stud_line::ageUnit));
}

}  // namespace

// Subtracts the two days of the year and adds 365 when the date has passed. From 28 December to 5
// January, with a February of 28 days, that is 5 - 362 + 365 = 8; yesterday comes out as 364.
int daysUntil(int month, int day) {
    const GameState& g = game();
    auto dayOfYear = [](int m, int d) {
        int n = d;
        for (int i = 1; i < m && i <= 12; ++i) n += monthLength(i);
        return n;
    };
    int n = dayOfYear(month, day) - dayOfYear(g.month, g.day);
    if (n < 0) n += 365;
    return n;
}

const char* conditionWord(int bonus) {
    switch (bonus) {
        case 2: return "絶好調"_sj;
        case 1: return "好調"_sj;
        case 0: return "普通"_sj;
        case -1: return "不調"_sj;
        // Takes -2 and also a bonus outside the range.
        default: return "絶不調"_sj;
    }
}

// The listed races come without addConditions, so surface and prize stay 0 here.
std::vector<ProgrammeRace> courseProgramme(int course) {
    std::vector<ProgrammeRace> out;
    for (const ListedRace& l : listedRaces(course)) out.push_back(l.race);
    return out;
}

MyStable gatherMyStable() {
    MyStable s;
    const std::vector<std::string> lines = records(kTrainingHorses);
    const std::vector<std::string> dates = records(kTrainingDates);
    for (size_t k = 0; k < lines.size(); ++k) {
        TrainingHorse h;
        // Kept apart from the index in s.horses: records without a name are skipped, and the two
        // then differ.
        h.k = static_cast<int>(k);
        h.line = lines[k];
        h.name = trimmed(fieldBytes(h.line.data(), racehorse_line::name));
        if (h.name.empty()) continue;
        // A horse without a dates record gets a blank one, so the reads below still have bytes to
        // work on.
        const std::string datesLine = k < dates.size() ? dates[k] : std::string(57, ' ');
        h.condition = trainingBonus(datesLine.data());
        // One column serves two uses: with a rest end in the dates record it holds the rest word,
        // otherwise the training course.
        const std::string column = trimmed(fieldBytes(h.line.data(), racehorse_line::training));
        if (!fieldBlank(datesLine.data(), training_dates::restEnds)) {
            h.rest = column;
            h.restEnds = std::string(fieldBytes(datesLine.data(), training_dates::restEnds));
        } else {
            h.training = column;
        }
        const std::string_view planned = fieldBytes(h.line.data(), racehorse_line::plannedRace);
        h.booked = trimmed(planned).size() > 0;
        if (h.booked) {
            h.next = bookedRace(planned);
            h.jockey = trimmed(fieldBytes(h.line.data(), racehorse_line::jockey));
        }
        addRecord(h);
        addRacesToEnter(h);
        s.horses.push_back(std::move(h));
    }
    for (const std::string& r : records(kFoals)) {
        std::string row = trimmed(fieldBytes(r.data(), foal_line::name));
        if (row.empty()) row = "（名前なし）"_sj;
        row += "  " + std::string(fieldBytes(r.data(), foal_line::sex)) + " " +
               trimmed(fieldBytes(r.data(), foal_line::age)) + "  " + "父 "_sj +
               trimmed(fieldBytes(r.data(), foal_line::sire)) + "  " + "母 "_sj +
               trimmed(fieldBytes(r.data(), foal_line::dam));
        s.others.push_back({"仔馬"_sj, row});
    }
    const std::vector<std::string> coverings = records(kCoverings);
    for (const std::string& r : records(kMares)) {
        std::string row = studRow(r);
        // Her covering as the covering file has it: covered and waiting, or in foal.
        for (const std::string& c : coverings)
            if (fieldBytes(c.data(), covering_record::mareName) == fieldBytes(r.data(), stud_line::name)) {
                const std::string status = trimmed(fieldBytes(c.data(), covering_record::status));
                if (!status.empty())
                    row += "  " + trimmed(fieldBytes(c.data(), covering_record::stallionName)) + " " + status;
            }
        s.others.push_back({"肌馬"_sj, row});
    }
    for (const std::string& r : records(kStallions)) s.others.push_back({"種馬"_sj, studRow(r)});
    for (const std::string& r : records(kShares)) s.others.push_back({"種付権"_sj, studRow(r)});
    return s;
}
