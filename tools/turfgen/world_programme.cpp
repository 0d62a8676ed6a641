/*
 * Builds one racing year: thirteen blocks of four weekends, with twelve races at each open
 * racecourse on both Saturday and Sunday. For a race day, twelve slots are laid out from the date,
 * altered for jumps and graded Sundays, then turned into races by drawing distance, symbol, name
 * and prizes. The fixed top races take over the eleventh race of their Sunday. Races are collected
 * per course and joined at the end, so final indexes exist only after that last pass. Adding,
 * removing or reordering a draw from the shared generator changes what later draws give.
 */
#include "tools/turfgen/world_programme.h"

#include <set>

#include "data/race_codes.h"
#include "platform/console.h"

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The values index kShapes and the per-course lists and counters, and are stored in
// WorldRace::course, so the order here must match the rows of kShapes.
enum Course { SAPPORO, HAKODATE, FUKUSIMA, NIIGATA, TOKYO, NAKAYAMA, CHUKYO, KYOTO, HANSHIN, KOKURA };

// The season in thirteen blocks of four weekends; each racecourse of a
// block holds one meeting of eight days there.
constexpr int kBlocks = 13;
// Columns after the -1 are filled with zero, which is SAPPORO, so the -1 is what ends a block. It
// also takes one of the five columns, leaving room for at most four courses.
constexpr int kBlockCourses[kBlocks][5] = {
    {NAKAYAMA, KYOTO, KOKURA, -1},             // January
    {TOKYO, KYOTO, KOKURA, -1},                // February
    {NAKAYAMA, HANSHIN, CHUKYO, -1},           // March
    {NAKAYAMA, HANSHIN, FUKUSIMA, -1},         // April
    {TOKYO, KYOTO, NIIGATA, -1},               // May
    {TOKYO, HANSHIN, CHUKYO, -1},              // June
    {HAKODATE, FUKUSIMA, CHUKYO, -1},          // early summer
    {HAKODATE, NIIGATA, KOKURA, -1},           // summer
    {SAPPORO, NIIGATA, KOKURA, -1},            // late summer
    {SAPPORO, NAKAYAMA, CHUKYO, HANSHIN, -1},  // September
    {TOKYO, KYOTO, FUKUSIMA, -1},              // October
    {TOKYO, KYOTO, FUKUSIMA, -1},              // November
    {NAKAYAMA, HANSHIN, -1},                   // December
};

struct CourseShape {
    bool left;    // left-handed
    bool jumps;   // holds jump races
    int turf[9];  // distances, 0-terminated
    int dirt[6];
    // A jump race draws one of the first two entries, so a course with jumps needs both filled.
    int jump[4];
    // Becomes the track code of the jump races; raceIsJump recognises codes from 51 up.
    int jumpTrack;
};

constexpr CourseShape kShapes[10] = {
    {false, false, {1200, 1500, 1800, 2000, 2600}, {1000, 1700, 2400}, {0}, 0},
    {false, false, {1200, 1800, 2000, 2600}, {1000, 1700, 2400}, {0}, 0},
    {false, true, {1200, 1700, 1800, 2000, 2600}, {1000, 1150, 1700, 2400}, {2750, 3350}, 54},
    {true, true, {1200, 1400, 1600, 1800, 2000, 2200}, {1200, 1700, 1800, 2500}, {2890, 3250}, 53},
    {true, true, {1400, 1600, 1800, 2000, 2300, 2400, 2500, 3200}, {1300, 1400, 1600, 2100}, {3000, 3100}, 53},
    {false, true, {1200, 1600, 1800, 2000, 2200, 2500, 3600}, {1200, 1800, 2400}, {3200, 3600}, 51},
    {true, true, {1200, 1700, 1800, 2000, 2500}, {1000, 1700, 2300}, {3000, 3300}, 53},
    {false, true, {1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000, 3200}, {1200, 1400, 1800, 1900}, {3100, 3500}, 55},
    {false, true, {1200, 1400, 1600, 2000, 2200, 2500, 3000}, {1200, 1400, 1700, 2000}, {3000, 3110}, 54},
    {false, true, {1200, 1700, 1800, 2000, 2600}, {1000, 1700}, {2860, 3390}, 54},
};

// Only these courses can draw grade 'B' on a Sunday, and only they hold the graded jump race of a
// meeting.
bool mainCourse(int c) { return c == TOKYO || c == NAKAYAMA || c == KYOTO || c == HANSHIN; }

// Block and weekend count from 0, and the race is run on the Sunday. The course must be listed for
// that block in kBlockCourses, or the race is never placed: block 3, weekend 1 at HANSHIN is day 2
// + 84 + 7 + 1 = 94, 4 April. The prize is in thousands of yen.
struct TopRace {
    int course, block, weekend;
    int raceType;
    const char* symbol;
    int distance;
    int weightRule;
    long prize;
};

// The sixteen top races, in the order of "G1.LST" (names from the word list).
constexpr TopRace kTopRaces[16] = {
    {HANSHIN, 3, 1, 12, "A ", 1600, 3, 95000},   {NAKAYAMA, 3, 2, 12, "  ", 2000, 3, 100000},
    {KYOTO, 4, 0, 13, "  ", 3200, 4, 130000},    {TOKYO, 4, 2, 13, "  ", 1600, 4, 100000},
    {TOKYO, 5, 0, 12, "A ", 2400, 3, 100000},    {TOKYO, 5, 1, 12, "  ", 2400, 3, 170000},
    {HANSHIN, 5, 3, 13, "  ", 2200, 4, 130000},  {NAKAYAMA, 9, 3, 13, "  ", 1200, 4, 95000},
    {KYOTO, 10, 2, 12, "  ", 3000, 3, 110000},   {KYOTO, 10, 1, 12, "A ", 2000, 3, 95000},
    {TOKYO, 10, 3, 13, "  ", 2000, 4, 130000},   {KYOTO, 11, 2, 13, "  ", 1600, 4, 100000},
    {TOKYO, 11, 3, 13, "  ", 2400, 4, 200000},   {KYOTO, 11, 1, 13, "A ", 2200, 4, 95000},
    {NAKAYAMA, 12, 1, 11, "  ", 1600, 3, 70000}, {NAKAYAMA, 12, 3, 13, "  ", 2500, 4, 180000},
};

// Literals here are UTF-8, while names in the records are Shift-JIS, so every literal that goes
// into a name passes through this.
std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

// The age part of an ordinary race's name. It has to agree with the ages raceAges gives for the
// same type.
std::string typeWord(int type, bool fillies) {
    std::string w;
    switch (type) {
        case 11: w = "３歳"; break;
        case 12: w = "４歳"; break;
        case 13: w = "４歳以上"; break;
        case 14: w = "５歳以上"; break;
        case 18: w = "障害４歳以上"; break;
        default: w = "障害５歳以上"; break;
    }
    if (fillies) w += "牝馬";
    return sj(w.c_str());
}

// The class part of an ordinary race's name; 999, the open class, takes the default.
std::string classWord(int cls) {
    switch (cls) {
        case 701: return sj("新馬");
        case 702: return sj("未出走");
        case 703: return sj("未勝利");
        case 4: return sj("４００万下");
        case 5: return sj("５００万下");
        case 9: return sj("９００万下");
        case 15: return sj("１５００万下");
        default: return sj("オープン");
    }
}

// First prize in thousands of yen before any raise. Graded and top races replace it, and specials
// add a fifth to it.
long classPrize(int cls, int type) {
    bool jump = type == 18 || type == 19;
    switch (cls) {
        case 701: return type == 11 ? 4800 : 5000;
        case 702: return 4500;
        case 703: return jump ? 6200 : (type == 11 ? 4700 : 4800);
        case 4: return 7400;
        case 5: return 7800;
        case 9: return 10500;
        case 15: return 14500;
        default: return jump ? 13000 : 21000;
    }
}

// Each prize is a percentage of the first, cut down to a multiple of ten. A first prize of 4700
// gives 4700, 1880, 1170 (from 1175), 700 (from 705) and 470.
void setPrizes(WorldRace& r, long first, bool withExtra) {
    const int share[5] = {100, 40, 25, 15, 10};
    for (int p = 0; p < 5; ++p) r.prize[p] = first * share[p] / 100 / 10 * 10;
    r.extra = {};
    if (withExtra) {
        // Extra money is counted in hundreds of yen but first in thousands, so first / 2 is really
        // a twentieth of the first prize: 95000 gives 47500, that is 4.75 million yen. The last
        // two places stay zero.
        r.extra[0] = first / 2;
        r.extra[1] = first / 5;
        r.extra[2] = first * 13 / 100;
    }
}

// Draws evenly among the listed distances within lo..hi. When just one fits, range returns it
// without using a draw, so changing a limit can also shift later draws.
int pickDistance(const int* list, WorldRng& rng, int lo, int hi) {
    int n = 0, fit[12];
    for (int i = 0; list[i] && i < 9; ++i)
        if (list[i] >= lo && list[i] <= hi) fit[n++] = list[i];
    // With nothing in the limits the whole list is used, which keeps the index below valid for any
    // list that is not empty.
    if (n == 0) {
        for (int i = 0; list[i] && i < 9; ++i) fit[n++] = list[i];
    }
    return fit[rng.range(0, n - 1)];
}

// One race of a day: its conditions before the name is given.
struct Slot {
    // The type may be changed by the Sunday roll before the race is made; a top race ignores both
    // values.
    int type, cls;
    bool dirt, jump;
    char grade;  // ' ', 'E' special, 'B'..'D' graded
    // Limits flat races only; jump slots carry 9999, which is not consulted.
    int maxDistance;
};

}  // namespace

// Takes off whole months until the rest fits: day 94 loses 31, 28 and 31, leaving 4 April. Expects
// 1..365; day 366 would come out as month 13, day 1.
void dateOfDay(int dayOfYear, int& month, int& day) {
    int d = dayOfYear;
    month = 1;
    while (month <= 12 && d > kMonthLength[month - 1]) d -= kMonthLength[month++ - 1];
    day = d;
}

// The 5 makes day 1 a Friday, so day 2 gives 6 and day 3 gives 0. The Saturdays and Sundays of
// buildProgramme rely on this.
int weekdayOfDay(int dayOfYear) { return (dayOfYear - 1 + 5) % 7; }

// Either mark is enough; the programme sets both on its jump races.
bool raceIsJump(const WorldRace& r) { return r.track >= 51 || r.raceType == 18 || r.raceType == 19; }
bool raceIsDirt(const WorldRace& r) { return r.track >= 23 && r.track <= 28; }

// At most one of the two results is set. Types 21 to 24 have the same ages as 11 to 14, and an
// unknown type leaves both at 0, meaning no age rule.
void raceAges(int raceType, int& exactAge, int& minAge) {
    exactAge = minAge = 0;
    switch (raceType) {
        case 11:
        case 21: exactAge = 3; break;
        case 12:
        case 22: exactAge = 4; break;
        case 13:
        case 18:
        case 23: minAge = 4; break;
        case 14:
        case 19:
        case 24: minAge = 5; break;
        default: break;
    }
}

char raceSexRule(const char symbol[2]) {
    switch (sexRule(symbol[0], symbol[1])) {
        case SexRule::FilliesOnly: return 'F';
        case SexRule::ColtsOnly: return 'C';
        case SexRule::NoFillies: return 'N';
        case SexRule::NoGeldings: return 'G';
        case SexRule::None: break;
    }
    return ' ';
}

// Needs sixteen names in the "top" section and no empty list among those used, which
// loadWorldWords checks beforehand.
WorldProgramme buildProgramme(const WorldWords& words, WorldRng& rng) {
    WorldProgramme prog;
    const auto& places = words["place"];
    const auto& seasons = words["season"];
    const auto& specialSuffix = words["special_suffix"];
    const auto& stakesSuffix = words["stakes_suffix"];
    const auto& topNames = words["top"];
    std::set<std::string> stakesNames;
    // The top names are reserved first, so that the ordinary stakes draws avoid them.
    for (int i = 0; i < 16; ++i) stakesNames.insert(topNames[i]);
    // Draws a place or season and a suffix until the name fits 40 bytes and is new. After some
    // 5000 tries a repeated name is accepted, so a small word list cannot hold the loop up on
    // duplicates. Jump stakes have a fixed suffix and use no draw for it.
    auto stakesName = [&](bool jump, bool unique) {
        for (int tries = 0;; ++tries) {
            const auto& first = rng.chance(0.6) ? places : seasons;
            std::string n = first[rng.range(0, static_cast<int>(first.size()) - 1)];
            n +=
                jump ? sj("ジャンプステークス") : stakesSuffix[rng.range(0, static_cast<int>(stakesSuffix.size()) - 1)];
            if (n.size() > 40) continue;
            if (!unique && !stakesNames.count(n)) return n;
            if (unique && (stakesNames.insert(n).second || tries > 5000)) return n;
        }
    };
    // Special races may share a name, so nothing is recorded here.
    auto specialName = [&]() {
        const auto& first = rng.chance(0.7) ? places : seasons;
        std::string n = first[rng.range(0, static_cast<int>(first.size()) - 1)];
        return n + specialSuffix[rng.range(0, static_cast<int>(specialSuffix.size()) - 1)];
    };

    // The loops below run block by block, while the result must be sorted by course. Each list
    // here still fills in date and race order.
    std::array<std::vector<WorldRace>, 10> perCourse;
    for (int b = 0; b < kBlocks; ++b) {
        for (int ci = 0; kBlockCourses[b][ci] >= 0; ++ci) {
            int course = kBlockCourses[b][ci];
            const CourseShape& shape = kShapes[course];
            // Counted up before use, so the first meeting of a course is number 1.
            int meeting = ++prog.meetings[course];
            for (int k = 0; k < 4; ++k) {
                for (int sunday = 0; sunday < 2; ++sunday) {
                    // Day 2 is the first Saturday. The last Sunday is 2 + 336 + 21 + 1 = 360, so
                    // the season stays inside the year.
                    int doy = 2 + 28 * b + 7 * k + sunday;
                    int month, day;
                    dateOfDay(doy, month, day);
                    // Day 170 is the first Saturday of block 6, so this change falls between
                    // meetings. The later limits first take effect on days 205 and 240, and the
                    // 250 used below on day 254.
                    bool young = doy >= 170;  // three-year-olds from the summer
                    bool youngMaidens = doy >= 200;
                    bool youngMoney = doy >= 240;
                    bool spring = doy < 170;
                    // While four-year-olds have races of their own in spring, the open-age races
                    // start at five; from summer they start at four.
                    int older = spring ? 14 : 13;
                    // Slot i is race i + 1. Race 11 is the day's open race, a special on Saturday
                    // and graded on Sunday. Later steps overwrite single slots, so their order
                    // matters.
                    Slot slots[12] = {
                        {youngMaidens ? 11 : 12, 703, true, false, ' ', 1800},
                        {doy >= 250 ? 13 : 12, 703, false, false, ' ', 2200},
                        {young ? 11 : 12, young ? 701 : (doy < 90 ? 701 : 702), sunday == 0, false, ' ', 1800},
                        {12, 703, true, false, ' ', 2000},
                        {young ? 11 : 12, young ? 701 : 703, false, false, ' ', 1800},
                        {youngMoney && sunday == 0 ? 11 : older, youngMoney && sunday == 0 ? 4 : 5, true, false, ' ',
                         1800},
                        {spring ? 12 : 13, 5, false, false, ' ', 2400},
                        {older, 9, true, false, ' ', 2400},
                        {older, 9, false, false, 'E', 2600},
                        {older, 15, (k + sunday) % 2 == 0, false, 'E', 2600},
                        {older, 999, false, false, sunday ? 'C' : 'E', 3600},
                        {13, 9, true, false, ' ', 2400},
                    };
                    // Must come before the jump race is placed, which takes the same slot and has
                    // to win.
                    if (doy >= 250) slots[3] = {13, 703, true, false, ' ', 2000};
                    // Gives six jump races a meeting: every Saturday and the Sundays of weekends 0
                    // and 2. Two are maidens (Saturdays of weekends 0 and 2), the other four are
                    // open.
                    if (shape.jumps && (sunday == 0 || k % 2 == 0))
                        slots[3] = {18, (k + sunday) % 2 ? 999 : 703, false, true, ' ', 9999};
                    // One graded jump race a meeting, on the second Saturday, in place of race 8.
                    if (shape.jumps && sunday == 0 && k == 1 && mainCourse(course))
                        slots[7] = {18, 999, false, true, 'C', 9999};
                    if (sunday) {
                        // One roll decides grade, age and surface together. A 60 at a main course
                        // in spring gives grade 'C', four-year-olds only (60 % 3 is 0) and dirt
                        // (60 % 5 is 0).
                        int roll = rng.range(0, 99);
                        slots[10].grade = mainCourse(course) ? (roll < 35   ? 'B'
                                                                : roll < 85 ? 'C'
                                                                            : 'D')
                                                             : (roll < 60 ? 'C' : 'D');
                        if (youngMoney && roll % 4 == 0) slots[10].type = 11;
                        else if (spring && roll % 3 == 0) slots[10].type = 12;
                        if (roll % 5 == 0) slots[10].dirt = true;
                    }
                    int top = -1;
                    // If two entries named the same course and Sunday, the later would win and the
                    // earlier would never be placed.
                    for (int t = 0; t < 16; ++t)
                        if (kTopRaces[t].course == course && kTopRaces[t].block == b && kTopRaces[t].weekend == k &&
                            sunday)
                            top = t;
                    for (int rn = 1; rn <= 12; ++rn) {
                        const Slot& s = slots[rn - 1];
                        WorldRace r;
                        r.course = course;
                        r.meetingNo = meeting;
                        r.meetingDay = 2 * k + sunday + 1;
                        r.raceNo = rn;
                        r.month = month;
                        r.day = day;
                        r.dayOfYear = doy;
                        r.weekday = sunday ? 0 : 6;
                        r.raceType = s.type;
                        r.classCode = s.cls;
                        r.grade = s.grade;
                        // The second roll happens only when the first condition fails, so an
                        // ordinary race has 12 chances in 100 of 'A' and about 5 of 'D'. Graded
                        // and special races cannot get 'A' here.
                        if (!s.jump && s.grade == ' ' && s.cls != 701 && rng.range(0, 99) < 12) {
                            r.symbol[0] = 'A';
                        } else if (!s.jump && rng.range(0, 99) < 6) {
                            r.symbol[0] = 'D';
                        }
                        bool fillies = r.symbol[0] == 'A';
                        if (s.jump) {
                            r.track = shape.jumpTrack;
                            r.distance = shape.jump[rng.range(0, 1)];
                        } else if (s.dirt) {
                            r.track = shape.left ? 23 : 24;
                            r.distance = pickDistance(shape.dirt, rng, 1000, s.maxDistance);
                        } else {
                            r.track = shape.left ? 11 : 17;
                            r.distance = pickDistance(shape.turf, rng, 1000, s.maxDistance);
                            // The chance is drawn only when distance and course qualify, giving
                            // code 12 at NIIGATA and 18 at the other two.
                            if (r.distance >= 1600 && (course == KYOTO || course == NIIGATA || course == HANSHIN) &&
                                rng.chance(0.3))
                                r.track += 1;  // the outer course
                        }
                        bool ageOnly = s.type == 11 || s.type == 12;
                        r.weightRule = ageOnly ? 3 : (s.jump ? 4 : 4);
                        long first = classPrize(s.cls, s.type);
                        // The slot was already drawn as a graded Sunday race. Type, symbol,
                        // distance and surface are all replaced, so a top race is on turf even if
                        // the roll chose dirt.
                        if (rn == 11 && top >= 0) {
                            const TopRace& t = kTopRaces[top];
                            r.topIndex = top;
                            r.name = topNames[top];
                            r.grade = 'A';
                            r.raceType = t.raceType;
                            r.symbol[0] = t.symbol[0];
                            r.symbol[1] = t.symbol[1];
                            r.classCode = 999;
                            r.distance = t.distance;
                            r.track = shape.left ? 11 : 17;
                            r.weightRule = t.weightRule;
                            first = t.prize;
                            prog.topRaces[top] = -1;  // filled below
                        } else if (r.grade >= 'B' && r.grade <= 'D') {
                            r.name = stakesName(s.jump, true);
                            r.classCode = 999;
                            // The name, weight rule and prize are drawn in this order; a graded
                            // jump race has a fixed prize and skips the last draw.
                            r.weightRule = rng.chance(0.5) ? 1 : 2;
                            first = s.jump           ? 40000
                                    : r.grade == 'B' ? rng.range(55, 65) * 1000L
                                    : r.grade == 'C' ? rng.range(38, 45) * 1000L
                                                     : rng.range(30, 34) * 1000L;
                        } else if (r.grade == 'E') {
                            r.name = specialName();
                            r.weightRule = s.cls == 999 ? 2 : (rng.chance(0.4) ? 1 : 4);
                            // A 9-class special therefore pays 12600 instead of 10500.
                            first = first * 6 / 5;
                        } else {
                            r.name = typeWord(r.raceType, fillies) + classWord(r.classCode);
                        }
                        // Cuts at an even byte, which keeps the characters whole in a name made
                        // only of two-byte ones.
                        if (r.name.size() > 40) r.name.resize(40);
                        // The class test brings in the open jump races, which have no grade but
                        // still pay extra money.
                        setPrizes(r, first, r.grade != ' ' || r.classCode == 999);
                        perCourse[course].push_back(r);
                    }
                }
            }
        }
    }
    for (int c = 0; c < 10; ++c) {
        for (const WorldRace& r : perCourse[c]) {
            // The size before push_back is the index this race is about to get, and it replaces
            // the -1 set above.
            if (r.topIndex >= 0) prog.topRaces[r.topIndex] = static_cast<int>(prog.races.size());
            prog.byCourse[c].push_back(static_cast<int>(prog.races.size()));
            prog.races.push_back(r);
        }
    }
    return prog;
}
