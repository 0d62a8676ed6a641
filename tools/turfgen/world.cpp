/*
 * Builds the racing world of a new game from a seed and word lists, and writes it as the register,
 * pedigree, race and list files. World::build() runs the steps in a fixed order: programme,
 * people, pedigrees, horses, then every race of the seasons 89 to 94, then the files. Each step
 * draws from one shared random generator and one book of used names, so moving, adding or dropping
 * a draw changes everything made after it. The people and horses carry their file records with
 * them, and runRace() updates these race by race; a result record gets its running from runRace()
 * and its programme fields from write(). Indexes into the vectors double as record numbers in the
 * files, so the vectors must not be reordered once they are filled.
 */
#include "tools/turfgen/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/earnings_tables.h"
#include "data/horse_register.h"
#include "data/pedigree.h"
#include "data/person_register.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/selectable_jockeys.h"
#include "platform/console.h"
#include "tools/turfgen/world_programme.h"
#include "tools/turfgen/world_rng.h"
#include "tools/turfgen/world_words.h"

namespace {

// A horse of 9 in year 95 was born in 87 and turned 3 in 89, as the birth year counts as age 1. An
// earlier first season would find no registered horse old enough to run.
constexpr int kFirstSeason = 89;  // the oldest horses first raced then
constexpr int kLastSeason = 94;   // last season: its results stand in the files
// Record 0 is passed over wherever riders and trainers are drawn, so 120 jockeys and 100 trainers
// take part in the simulated races.
constexpr int kJockeys = 121;     // record 0 is the player's own
constexpr int kTrainers = 101;

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

// A Shift-JIS text cut to at most width bytes without splitting a character.
std::string cutSjis(const std::string& s, size_t width) {
    // Steps over whole characters: lead bytes 0x81..0x9F and 0xE0..0xFC take two bytes, all
    // others, half-width katakana included, take one. For a one-byte letter followed by a
    // double-byte character and a width of 2, the second character would end at byte 3, so only
    // the letter is kept.
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
        if (i + n > width) break;
        i += n;
    }
    return s.substr(0, i);
}

std::string padTo(const std::string& s, size_t width) {
    // The result has exactly width bytes. When the cut stops one byte short because a double-byte
    // character straddles the edge, a blank fills the gap.
    std::string t = cutSjis(s, width);
    t.append(width - t.size(), ' ');
    return t;
}

// A row of a list file on the boundaries of its column line: every field
// padded (or cut at a whole character) to its column, a blank where the
// column line has its comma, the last column to the column line's end.
std::string listRow(const std::string& columnLine, const std::vector<std::string>& fields) {
    // With the column line "AB ,CDE" and the fields "x" and "yyyy", the first column is 3 bytes
    // and the second 3, so the row is "x  ", a blank for the comma, and "yyy". Fields beyond the
    // last column are dropped, because start has then passed the end of the line.
    std::string row;
    size_t start = 0;
    for (size_t i = 0; i < fields.size() && start <= columnLine.size(); ++i) {
        size_t end = columnLine.find(',', start);
        if (end == std::string::npos) end = columnLine.size();
        if (i > 0) row += ' ';
        row += padTo(fields[i], end - start);
        start = end + 1;
    }
    return row;
}

// Cuts at a character boundary before the text reaches setText(), so that a long name cannot leave
// half a character at the end of the field. The index i picks the element of a repeated field.
void putText(char* rec, const Field& f, const std::string& text, int i = 0) {
    setText(rec, f, cutSjis(text, f.width), i);
}

// The latest graded wins of a jockey or trainer: three entries of entryLength
// bytes, newest first. Moves the older two down and writes the race's place
// into the first; returns it for the caller's own fields.
char* newestGradedWin(char* list, int entryLength, const WorldRace& race, int year) {
    // The entries overlap while they move, hence memmove. The third and oldest entry is
    // overwritten. The race_place fields sit at the same offsets in the jockeys' entries of 49
    // bytes and the trainers' of 67, which is why one function serves both.
    std::memmove(list + entryLength, list, 2 * static_cast<size_t>(entryLength));
    setNumber(list, race_place::course, race.course + 1);
    setNumber(list, race_place::year, year);
    setNumber(list, race_place::meetingNo, race.meetingNo);
    setNumber(list, race_place::meetingDay, race.meetingDay);
    setNumber(list, race_place::raceNo, race.raceNo);
    return list;
}

// ---- people ----

struct Person {
    // Equals the person's index in its vector and the record's position in the register file; the
    // result records refer to people by it.
    int number = 0;
    std::string name;
    char stable = '1';
    int skill = 50;
    int debut = 80;  // first season
    int age = 30;
    char licence = '2';  // '1' flat and jump, '2' flat, '3' jump
    std::string birthplace;
    std::vector<char> rec;
};

// ---- pedigrees ----

struct Ancestor {
    // An ancestor's sire and dam are indexes into World::ancestors, where 0 stands for no parent.
    // They are written to the ancestor file as record numbers.
    std::string name;
    int sire = 0, dam = 0;
};

// A stallion or a mare at stud. sireAncestor and damAncestor index World::ancestors, while
// Horse::sire and Horse::dam index World::sires and World::mares; the two kinds of number must not
// be mixed.
struct Stud {
    std::string name;
    int coat = 3;
    int birthYear = 80;
    int wins = 0;
    int aptitude = 1;  // 0 short, 1 middle, 2 long
    long price = 0;    // 10,000 yen
    int sireAncestor = 0, damAncestor = 0;
    double quality = 0.5;
    std::string offspring;
    // Below any real prize, so that a runner who has earned nothing still becomes the mare's first
    // notable offspring.
    long bestOffspring = -1;
    // Years with the century carried on (101 for a birth year of 01), so that they compare in
    // order.
    std::vector<int> foalYears;
};

// ---- horses ----

struct Horse {
    // The register number, rising through the register from the oldest horses to the youngest. rec
    // below is the horse's register record, kept up to date by each race.
    int32_t serial = 0;
    std::string name;
    char sex = '1';
    int birthYear = 90;
    int trainer = 1;
    int sire = 0, dam = 0;
    double ability = 50;
    int bestDistance = 1800;
    double dirtLean = 0;
    int bodyWeight = 480;
    int nextFree = 0;  // absolute day from which the horse may race again
    // The day of the last race entered, which keeps a horse out of a second race on that day.
    int usedDay = -1;
    std::vector<char> rec;
};

// One starter of one race. It lives only during runRace(); what must last is copied into the
// records of the horse, jockey, trainer and result.
struct Runner {
    int horse = -1;  // register horse, or -1 for a horse made up for the race
    double ability = 45;
    char sex = '1';
    int age = 4;
    int jockey = 1;
    int trainer = 1;
    int bodyWeight = 480;
    int carried = 550;
    int classCode = 703;
    double score = 0;
    // favour orders the betting and score the finish. Both start from the same strength but get
    // their own random part, so favourites win often but not always.
    double favour = 0;
    int popularity = 1;
    bool fell = false;
    int fellAt = 0;
    std::string madeUpName;  // given when a file needs the made-up horse's name
};

// Holds the whole world while it is made. words is a reference, so the word lists must outlive the
// object, as they do in writeWorld().
class World {
public:
    World(const WorldWords& w, unsigned long seed) : words(w), rng(seed) {}
    bool build(const std::string& outdir, int32_t& nextSerial, std::string& error);

private:
    const WorldWords& words;
    WorldRng rng;
    NameBook names;
    WorldProgramme prog;
    std::vector<Person> jockeys, trainers;
    std::vector<Ancestor> ancestors;
    std::vector<Stud> sires, mares;
    std::vector<Horse> horses;
    std::vector<std::string> owners, breeders;
    // Indexed like prog.races, as is lastWinner. Two functions share the filling: runRace() writes
    // the running of the last season, write() adds the programme's part.
    std::vector<std::vector<char>> results;  // last season's results record of every race
    std::vector<std::string> lastWinner;     // name of last season's winner of every race

    // Draws one entry of a word list. The section must have at least one entry, else the index
    // range is empty.
    const std::string& word(const char* section) {
        const auto& v = words[section];
        return v[rng.range(0, static_cast<int>(v.size()) - 1)];
    }
    void makePeople();
    void makePedigrees();
    void makeHorses();
    void simulate();
    void runRace(int raceIndexInProgramme, int year);
    std::string runnerName(Runner& r);
    void newYear();
    bool write(const std::string& outdir, std::string& error);
};

// ---- people ----

void World::makePeople() {
    // The bookable jockeys' names are fixed by the game, so they are entered in the name book
    // before any name is invented. Their trailing blanks are stripped first, since the table holds
    // them padded.
    auto selectable = selectableJockeys();
    for (int i = 1; i < kSelectableJockeys; ++i)
        names.take(std::string(selectable[i].longName.substr(0, selectable[i].longName.find_last_not_of(' ') + 1)));
    jockeys.resize(kJockeys);
    trainers.resize(kTrainers);
    for (int i = 0; i < kJockeys; ++i) {
        Person& p = jockeys[i];
        p.number = i;
        if (i == 0) {
            p.name = sj("専属騎手");
        } else if (i < kSelectableJockeys) {
            std::string n = selectable[i].longName;
            p.name = n.substr(0, n.find_last_not_of(' ') + 1);
        } else {
            p.name = makePersonName(words, rng, names);
        }
        p.stable = i == 0 ? '3' : (rng.chance(0.5) ? '1' : '2');
        // The bookable jockeys are the leading riders; the others spread out.
        p.skill = i == 0 ? 50 : i < kSelectableJockeys ? 95 - 2 * i : rng.range(20, 75);
        p.age = i == 0 ? 20 : rng.range(19, 45);
        // Riders start at 18, counted back from the world's year: one of 30 in year 95 began in
        // 83. The cap makes sure everybody has begun by the last season.
        p.debut = std::min(kLastSeason, kWorldYear - (p.age - 18));
        // Beyond the bookable riders, every eighth number rides jumps only and every third of the
        // rest rides both. runRace() needs at least 16 riders of licence '1' or '3' for a jump
        // race, so a cut in these shares or in kJockeys must leave enough.
        if (i >= kSelectableJockeys && i % 8 == 0) p.licence = '3';
        else if (i >= kSelectableJockeys && i % 3 == 0) p.licence = '1';
        else p.licence = i == 0 ? '1' : '2';
        p.birthplace = word("birthplace");
    }
    for (int i = 0; i < kTrainers; ++i) {
        Person& p = trainers[i];
        p.number = i;
        p.name = i == 0 ? sj("専属調教師") : makePersonName(words, rng, names);
        p.stable = i == 0 ? '3' : (i % 2 ? '1' : '2');
        p.skill = rng.range(20, 90);
        p.age = rng.range(36, 68);
        // A trainer begins at 34 at the earliest: one of 50 has between 1 and 16 years behind him.
        // The inner maximum keeps the range at two years or more.
        p.debut = std::min(kLastSeason, kWorldYear - rng.range(1, std::max(2, p.age - 34)));
        p.birthplace = word("birthplace");
    }
    for (int i = 0; i < 60; ++i) {
        std::string o = rng.chance(0.55) ? word("family") + word("owner_suffix") : makePersonName(words, rng, names);
        // Cut here as well as on writing, so that the shared list already holds the names as the
        // records show them.
        owners.push_back(cutSjis(o, 20));
    }
    for (int i = 0; i < 80; ++i) {
        std::string b = rng.chance(0.5) ? word("birthplace") + word("family") + word("farm_suffix")
                                        : word("family") + word("farm_suffix");
        breeders.push_back(cutSjis(b, 20));
    }
}

// ---- pedigrees ----

int coatDraw(WorldRng& rng) {
    // Chances of the coat codes 1 to 11, 99 in all. A draw of 30 passes code 1 (30 - 22 = 8) and
    // code 2 (8 - 5 = 3) and stops at code 3, since 3 is below 35.
    static const int weights[11] = {22, 5, 35, 14, 6, 3, 10, 1, 1, 1, 1};
    int total = 0;
    for (int w : weights) total += w;
    int r = rng.range(0, total - 1);
    for (int i = 0; i < 11; ++i) {
        if (r < weights[i]) return i + 1;
        r -= weights[i];
    }
    // Not reached, because r starts below the total; it only gives the function a value on every
    // path.
    return 3;
}

void World::makePedigrees() {
    // Takes index 0, which the records read as "no parent", so real ancestors start at 1.
    ancestors.push_back({std::string(), 0, 0});  // record 0: no parent
    // Returns the new ancestor's index. Parents are added before their offspring, so a sire or dam
    // number is lower than the number of the ancestor that names it.
    auto add = [&](int sire, int dam) {
        ancestors.push_back({makeHorseName(words, rng, names), sire, dam});
        return static_cast<int>(ancestors.size()) - 1;
    };
    // Three generations, oldest first, 660 ancestors with record 0 not counted. Only the oldest
    // has no parents on record. The studs below draw their parents from the youngest, so two
    // further generations stand behind each of them.
    std::vector<int> g4s, g4m, g3s, g3m, g2s, g2m;
    for (int i = 0; i < 30; ++i) g4s.push_back(add(0, 0));
    for (int i = 0; i < 90; ++i) g4m.push_back(add(0, 0));
    auto any = [&](const std::vector<int>& v) { return v[rng.range(0, static_cast<int>(v.size()) - 1)]; };
    for (int i = 0; i < 40; ++i) g3s.push_back(add(any(g4s), any(g4m)));
    for (int i = 0; i < 150; ++i) g3m.push_back(add(any(g4s), any(g4m)));
    for (int i = 0; i < 50; ++i) g2s.push_back(add(any(g3s), any(g3m)));
    for (int i = 0; i < 300; ++i) g2m.push_back(add(any(g3s), any(g3m)));

    for (int i = 0; i < 64; ++i) {
        Stud s;
        s.name = makeHorseName(words, rng, names);
        s.coat = coatDraw(rng);
        s.birthYear = rng.range(70, 89);
        s.quality = rng.real();
        s.wins = 2 + static_cast<int>(s.quality * 12) + rng.range(0, 3);
        s.aptitude = rng.range(0, 2);
        // In 10,000 yen, rounded down to tens before the base is added. A quality of 0.55 gives
        // 0.3025 * 9000 = 2722, then 2720, and a price of 3020. Squaring the quality makes the
        // best stallions stand out.
        s.price = 300 + static_cast<long>(s.quality * s.quality * 9000) / 10 * 10;
        s.sireAncestor = any(g2s);
        s.damAncestor = any(g2m);
        sires.push_back(s);
    }
    for (int i = 0; i < 240; ++i) {
        Stud m;
        m.name = makeHorseName(words, rng, names);
        m.coat = coatDraw(rng);
        m.birthYear = rng.range(72, 89);
        m.quality = rng.real();
        m.wins = static_cast<int>(m.quality * 6) + rng.range(0, 2);
        // As for the stallions but on a lower scale: a quality of 0.55 gives 726, then 720, and a
        // price of 820.
        m.price = 100 + static_cast<long>(m.quality * m.quality * 2400) / 10 * 10;
        m.sireAncestor = any(g2s);
        m.damAncestor = any(g2m);
        mares.push_back(m);
    }
}

// ---- horses ----

void World::makeHorses() {
    static const int perAge[7] = {100, 95, 85, 70, 50, 35, 22};  // ages 3..9, 457 in all
    int32_t serial = 1000000 + rng.range(0, 30);
    // Oldest first, so that the serials rise with the position in the register and an older horse
    // has the lower number.
    for (int a = 9; a >= 3; --a) {
        for (int k = 0; k < perAge[a - 3]; ++k) {
            Horse h;
            h.serial = serial;
            serial += rng.range(1, 40);
            h.name = makeHorseName(words, rng, names);
            // Two digits, with the birth year counted as age 1: a horse of 3 in year 95 was born
            // in 93. Adding 100 before the remainder keeps the value positive.
            h.birthYear = (kWorldYear - a + 1 + 100) % 100;
            int roll = rng.range(0, 99);
            h.sex = roll < 48 ? '1' : roll < 90 ? '2' : '3';
            // Sex '3' is not given to horses under 5; such a draw becomes '1'.
            if (h.sex == '3' && a < 5) h.sex = '1';
            h.trainer = rng.range(1, kTrainers - 1);
            // Parents: a stallion by his standing, a mare with one foal a year.
            for (;;) {
                // Draws until a stallion is accepted: the best nearly always, the poorest one time
                // in four. He must also be at least four years older than the foal. The loop has
                // no other end, so the register needs a stallion old enough for its oldest horses.
                int s = rng.range(0, static_cast<int>(sires.size()) - 1);
                if (rng.real() < 0.25 + 0.75 * sires[s].quality &&
                    sires[s].birthYear + 4 <= h.birthYear + 100 * (h.birthYear < 50)) {
                    h.sire = s;
                    break;
                }
            }
            // A mare must be four years older than the foal and have no other foal that year.
            // After 500 failed draws both rules are dropped, so the loop ends even when no mare is
            // left that meets them.
            for (int tries = 0;; ++tries) {
                int m = rng.range(0, static_cast<int>(mares.size()) - 1);
                Stud& mare = mares[m];
                int by = h.birthYear + (h.birthYear < 50 ? 100 : 0);
                if (mare.birthYear + 4 > by && tries < 500) continue;
                if (std::find(mare.foalYears.begin(), mare.foalYears.end(), by) != mare.foalYears.end() && tries < 500)
                    continue;
                mare.foalYears.push_back(by);
                h.dam = m;
                break;
            }
            // Parents of quality 0.5 each give a mean of 52; the range of means is 42 to 62, with
            // a spread of 7 around it.
            h.ability = rng.bell(42 + 10 * (sires[h.sire].quality + mares[h.dam].quality), 7);
            static const int bests[3] = {1300, 1900, 2500};
            h.bestDistance = bests[sires[h.sire].aptitude] + rng.range(-300, 300);
            h.dirtLean = rng.bell(0, 3);
            h.bodyWeight = h.sex == '2' ? rng.range(420, 480) : rng.range(450, 530);

            // Filled with the digit '0' so that counters and amounts read as zero before the first
            // race. runRace() adds to these fields by reading them back as numbers.
            h.rec.assign(kHorseRecordSize, '0');
            char* r = h.rec.data();
            namespace hr = horse_record;
            setNumber(r, hr::serial, h.serial);
            putText(r, hr::name, h.name);
            // The field called owner receives the trainer's number, and the text after it the
            // trainer's name. The owner's own name goes into ownerName.
            setNumber(r, hr::owner, trainers[h.trainer].number);
            putText(r, hr::formText29, trainers[h.trainer].name);
            r[hr::stable.offset] = trainers[h.trainer].stable;
            putText(r, hr::formText48, breeders[rng.range(0, static_cast<int>(breeders.size()) - 1)]);
            putText(r, hr::ownerName, owners[rng.range(0, static_cast<int>(owners.size()) - 1)]);
            r[hr::breed.offset] = rng.chance(0.97) ? '1' : '2';
            r[hr::sex.offset] = h.sex;
            setNumber(r, hr::coat, coatDraw(rng));
            setNumber(r, hr::birthYear, h.birthYear);
            setNumber(r, hr::birthMonth, rng.range(2, 5));
            setNumber(r, hr::birthDay, rng.range(1, 28));
            putText(r, hr::formText100, word("birthplace"));
            const Stud& sire = sires[h.sire];
            const Stud& dam = mares[h.dam];
            const Ancestor& damsDam = ancestors[dam.damAncestor];
            // The slots follow the dam's side: sire, dam, dam's sire, dam's dam, then the sire and
            // dam of the dam's dam. The dam's dam comes from the youngest ancestors, who all have
            // parents, so the last two are never the empty record 0.
            setPedigreeSlotName(r, 0, padTo(sire.name, 18));
            setPedigreeSlotName(r, 1, padTo(dam.name, 18));
            setPedigreeSlotName(r, 2, padTo(ancestors[dam.sireAncestor].name, 18));
            setPedigreeSlotName(r, 3, padTo(damsDam.name, 18));
            setPedigreeSlotName(r, 4, padTo(ancestors[damsDam.sire].name, 18));
            setPedigreeSlotName(r, 5, padTo(ancestors[damsDam.dam].name, 18));
            setNumber(r, hr::changeYear, kWorldYear);
            setNumber(r, hr::changeMonth, 1);
            setNumber(r, hr::changeDay, 1);
            horses.push_back(std::move(h));
        }
    }
}

// ---- last seasons, race by race ----

int horseClass(const Horse& h, int age) {
    // Reads the class from the horse's record, so it reflects every race run so far. Rows 9 to 11
    // of the result table are added up, and their first counter is the wins.
    const char* r = h.rec.data();
    int starts = 0, wins = 0;
    for (int row = 9; row <= 11; ++row)
        for (int c = 0; c < 4; ++c) {
            int n = static_cast<int>(fieldNumber(r + 289 + 12 * row, results_row::counter, c));
            starts += n;
            if (c == 0) wins += n;
        }
    // Codes from 701 to 703 are for horses without a win: never started at 3, never started when
    // older, and started but not won.
    if (starts == 0) return age == 3 ? 701 : 702;
    if (wins == 0) return 703;
    // The same winnings weigh less for an older horse. A stored 5200 becomes 5,200,000, which puts
    // a horse of 4 in class 9 and one of 5 in class 5.
    long e = fieldNumber(r, horse_record::countedPrize) * 1000;
    if (age == 3) return e <= 4000000 ? 4 : 999;
    if (age == 4) return e <= 5000000 ? 5 : e <= 9000000 ? 9 : e <= 15000000 ? 15 : 999;
    return e <= 10000000 ? 5 : e <= 18000000 ? 9 : e <= 30000000 ? 15 : 999;
}

bool eastCourse(int course) { return course <= 5; }

double madeUpAbility(WorldRng& rng, const WorldRace& r) {
    // The grade is tested before the class code, because a graded race would otherwise take the
    // mean of its class. The means lie near those of the registered horses, so that made-up
    // runners neither win nor lose everything.
    double mean = r.grade == 'A'                           ? 67
                  : (r.grade >= 'B' && r.grade <= 'D')     ? 62
                  : r.classCode == 999                     ? 58
                  : r.classCode == 15                      ? 55
                  : r.classCode == 9                       ? 52
                  : (r.classCode == 4 || r.classCode == 5) ? 48
                                                           : 42;
    return rng.bell(mean, 5);
}

long countedPrize(const WorldRace& r, int place) {
    // The part of a prize that counts towards a horse's class. A first prize of 3500 counts in
    // full, 7000 counts as 4000, and 10000 counts half, 5000. Second place counts in graded races
    // only: 3000 as 1600, 4000 as 2000. Other places count nothing.
    if (place == 0) {
        long v = r.prize[0];
        return v < 4000 ? v : v < 10000 ? 4000 : v / 2;
    }
    if (place == 1 && gradedRace(r.grade)) {
        long v = r.prize[1];
        return v < 1600 ? v : v < 4000 ? 1600 : v / 2;
    }
    return 0;
}

int weightFor(const WorldRace& r, char sex, int age, int month, WorldRng& rng) {
    bool filly = sex == '2';
    bool jump = raceIsJump(r);
    int w;
    if (jump) w = filly ? 580 : 600;
    else if (age == 3) w = filly ? 530 : (month >= 11 ? 540 : 530);
    else if (age == 4) w = filly ? 530 : 550;
    else w = filly ? 540 : 570;
    // Rule 1 varies the base weight by -50 to +30 in steps of 5, rule 2 by -10 to +20 in steps of
    // 10; other rules draw nothing. The clamp holds after both: a base of 570 with +30 ends at
    // 590.
    if (r.weightRule == 1) w += 5 * rng.range(-10, 6);
    else if (r.weightRule == 2) w += 10 * rng.range(-1, 2);
    return std::clamp(w, 520, 590);
}

const char* marginFor(double lengths, WorldRng& rng) {
    // Codes are three bytes with their blanks, because runRace() copies exactly three into the
    // result.
    if (lengths < 0.15) return rng.chance(0.5) ? "H  " : "A  ";
    static const struct {
        double upTo;
        const char* code;
    } table[] = {{0.35, "K  "}, {0.6, " 12"},  {0.85, " 34"}, {1.1, "1  "},  {1.35, "114"}, {1.6, "112"},
                 {1.85, "134"}, {2.25, "2  "}, {2.75, "212"}, {3.25, "3  "}, {3.75, "312"}, {4.5, "4  "},
                 {5.5, "5  "},  {6.5, "6  "},  {7.5, "7  "},  {8.5, "8  "},  {9.5, "9  "},  {12.0, "Z  "}};
    // The limits are exclusive: 1.2 lengths give "114", and exactly 1.35 already gives "112". From
    // 12 lengths on it is "T".
    for (const auto& t : table)
        if (lengths < t.upTo) return t.code;
    return "T  ";
}

// Minutes, seconds and tenths as one number: 1234 tenths are 2 minutes 3.4 seconds, stored as
// 2034.
int asRaceTime(int tenths) { return tenths / 600 * 1000 + tenths % 600; }

// Win odds in tenths by popularity, the middle of the odds bands.
constexpr int kOddsBand[16] = {21, 40, 57, 78, 101, 129, 168, 201, 238, 292, 348, 404, 460, 516, 572, 628};

std::string World::runnerName(Runner& r) {
    if (r.horse >= 0) return horses[r.horse].name;
    // A made-up horse is named on first need and keeps that name, so all records of the race
    // agree. The naming draws from the shared generator, so an additional call for an unnamed
    // runner changes the world after it.
    if (r.madeUpName.empty()) r.madeUpName = makeHorseName(words, rng, names);
    return r.madeUpName;
}

void World::runRace(int ri, int year) {
    const WorldRace& race = prog.races[ri];
    // A day number that grows across the seasons. It is only compared with usedDay and nextFree.
    int absDay = year * 365 + race.dayOfYear;
    bool jump = raceIsJump(race);
    bool dirt = raceIsDirt(race);
    int exactAge, minAge;
    raceAges(race.raceType, exactAge, minAge);
    char sexRule = raceSexRule(race.symbol);

    std::vector<Runner> field;
    int n = static_cast<int>(horses.size());
    // The register is walked as a ring from a random place, because the walk stops at 16 starters
    // and a fixed start would favour the first horses.
    int start = rng.range(0, n - 1);
    for (int k = 0; k < n && static_cast<int>(field.size()) < 16; ++k) {
        int hi = (start + k) % n;
        Horse& h = horses[hi];
        int age = year - h.birthYear + 1;
        // Two-digit years also make horses not yet born come out negative: in 89 one born in 93
        // gives -3, then 97, and fails the test for 3 to 9 below.
        if (age < 0) age += 100;
        if (age < 3 || age > 9) continue;
        if (h.usedDay == absDay || h.nextFree > absDay) continue;
        if (exactAge && age != exactAge) continue;
        if (minAge && age < minAge) continue;
        if (sexRule == 'F' && h.sex != '2') continue;
        if (sexRule == 'C' && h.sex != '1') continue;
        if (sexRule == 'N' && h.sex == '2') continue;
        if (sexRule == 'G' && h.sex == '3') continue;
        int cls = horseClass(h, age);
        // Codes of 100 and over, such as 701 or 999, admit their own class only. Lower codes admit
        // their class and those below: a race of class 9 takes horses of 4, 5 and 9, but not 15 or
        // a horse without a win.
        if (race.classCode >= 100 || race.classCode <= 0) {
            if (cls != race.classCode) continue;
        } else if (cls >= 100 || cls > race.classCode) {
            continue;
        }
        // Courses 0 and 1 are home to both stables. Elsewhere the course's side must match the
        // trainer's stable, else the chance to enter drops from 0.3 to 0.06. Graded races draw
        // from everywhere at 0.6.
        bool home = race.course <= 1 || eastCourse(race.course) == (trainers[h.trainer].stable == '1');
        double p = gradedRace(race.grade) ? 0.6 : home ? 0.3 : 0.06;
        // In a jump race, horses that are neither of sex '3' nor below 47 in ability enter less
        // often. Flat races are not affected.
        if (jump != (h.sex == '3' || h.ability < 47) && jump) p *= 0.3;
        if (!rng.chance(p)) continue;
        // Set on entry, before any other race is drawn up, so that the horse cannot start twice
        // that day. The rest of 13 to 45 days runs from here.
        h.usedDay = absDay;
        h.nextFree = absDay + rng.range(13, 45);
        Runner r;
        r.horse = hi;
        r.ability = h.ability;
        r.sex = h.sex;
        r.age = age;
        r.trainer = h.trainer;
        r.bodyWeight = std::clamp(h.bodyWeight + rng.range(-8, 8), 400, 560);
        r.classCode = cls;
        field.push_back(r);
    }
    // A race has 16 runners whatever the register could supply, and everything below, from the
    // gates to the odds table, counts on that. These runners keep horse at -1, have no register
    // record and obey the race's age and sex rules.
    while (field.size() < 16) {
        Runner r;
        r.ability = madeUpAbility(rng, race);
        r.age = exactAge ? exactAge : minAge == 5 ? rng.range(5, 7) : rng.range(4, 6);
        r.sex = sexRule == 'F'   ? '2'
                : sexRule == 'C' ? '1'
                : sexRule == 'N' ? (rng.chance(0.5) ? '1' : '3')
                : sexRule == 'G' ? (rng.chance(0.5) ? '1' : '2')
                                 : static_cast<char>('1' + rng.range(0, 2));
        r.trainer = rng.range(1, kTrainers - 1);
        r.bodyWeight = rng.range(420, 530);
        r.classCode = race.classCode;
        field.push_back(r);
    }
    // Gates, jockeys and weights.
    for (int p = 0; p < 16; ++p) std::swap(field[p], field[rng.range(0, 15)]);
    std::vector<bool> riding(jockeys.size(), false);
    for (Runner& r : field) {
        for (int tries = 0;; ++tries) {
            // Riders are drawn until one fits: not yet riding in this race, already begun by this
            // year, and licensed for it. For the first 40 tries the skill decides too, more
            // strictly for a horse above 58. Later tries drop the skill but not the other rules,
            // so 16 qualified riders must exist.
            int j = rng.range(1, kJockeys - 1);
            const Person& jp = jockeys[j];
            if (riding[j] || jp.debut > year) continue;
            if (jump ? jp.licence == '2' : jp.licence == '3') continue;
            if (tries < 40 && rng.range(0, 99) >= jp.skill + (r.ability > 58 ? 0 : 25)) continue;
            riding[j] = true;
            r.jockey = j;
            break;
        }
        r.carried = weightFor(race, r.sex, r.age, race.month, rng);
    }
    // The running.
    for (Runner& r : field) {
        // The best rider adds up to about 4 points. A distance 500 away from the horse's best
        // costs 2, an age of 9 costs 4, and 20 of weight above 550 costs 1. Made-up runners have
        // no best distance or surface, so they lose and gain nothing there.
        double s = r.ability + jockeys[r.jockey].skill * 0.04;
        if (r.horse >= 0) {
            const Horse& h = horses[r.horse];
            s -= std::abs(race.distance - h.bestDistance) / 250.0;
            s += dirt ? h.dirtLean : -h.dirtLean * 0.5;
        }
        if (r.age >= 8) s -= (r.age - 7) * 2.0;
        s -= (r.carried - 550) * 0.05;
        r.favour = s + rng.bell(0, 4);
        r.score = s + rng.bell(0, 6);
        r.fell = rng.chance(jump ? 0.03 : 0.002);
        // Drawn for each runner, fallen or not. It is the first of the four calls at which a
        // fallen horse is no longer shown with a position.
        r.fellAt = rng.range(0, 3);
    }
    std::vector<int> byFavour(16), order(16);
    for (int i = 0; i < 16; ++i) byFavour[i] = order[i] = i;
    // A stable sort fixes the order of equal values, so the same seed gives the same file on any
    // library.
    std::stable_sort(byFavour.begin(), byFavour.end(), [&](int a, int b) { return field[a].favour > field[b].favour; });
    for (int k = 0; k < 16; ++k) field[byFavour[k]].popularity = k + 1;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Fallen horses sort behind all the others. The loop below relies on this when it takes
        // the first finishers places as finished.
        if (field[a].fell != field[b].fell) return !field[a].fell;
        return field[a].score > field[b].score;
    });
    int finishers = 0;
    for (int i : order) finishers += field[i].fell ? 0 : 1;

    int weather = 0, going = 0;
    int roll = rng.range(0, 99);
    // Weather 4 and 5 occur in January and February only, on 3 rolls of 100. In those months that
    // leaves weather 0 the rolls 3 to 54. Weather and going count from 0 here and from 1 in the
    // records.
    if (race.month <= 2 && roll < 3) weather = rng.chance(0.5) ? 4 : 5;
    else weather = roll < 55 ? 0 : roll < 80 ? 1 : roll < 90 ? 2 : 3;
    // The going follows the weather: weather 0 leaves it at 0 nine times in ten, weather 1 allows
    // 0 or 1, and the rest give 1 to 3.
    going = weather == 0 ? (rng.chance(0.9) ? 0 : 1) : weather == 1 ? rng.range(0, 1) : rng.range(1, 3);

    // Times in tenths of a second.
    double per200 = jump ? 138 : dirt ? 125 : 119;
    per200 += going * 0.8;
    // The grade comes first, since a graded race has a class code as well and the wrong branch
    // would slow it down.
    double classAdjust = race.grade == 'A'        ? -0.012
                         : gradedRace(race.grade) ? -0.008
                         : race.classCode == 999  ? -0.004
                         : race.classCode >= 700  ? 0.012
                                                  : 0.004;
    int winnerTime = static_cast<int>(race.distance / 200.0 * per200 * (1 + classAdjust + rng.bell(0, 0.004)));
    int winnerStretch = (jump ? 400 : dirt ? 370 : 350) + going * 8 + rng.range(-12, 15);

    // All seasons change the records of horses and people, but only the last one is kept race by
    // race, because each race has a single result record.
    bool lastSeason = year == kLastSeason;
    std::vector<char>& res = results[ri];
    if (lastSeason) {
        char* rr = res.data();
        namespace rs = race_result;
        setNumber(rr, rs::course, race.course + 1);
        setNumber(rr, rs::year, year);
        setNumber(rr, rs::weather, weather + 1);
        setNumber(rr, rs::going, going + 1);
        setNumber(rr, rs::runners, 16);
        // One split for each full 200 metres: a race of 1700 has 8, and the remaining fields up to
        // 25 become zero. The clamp keeps a split at three digits.
        int steps = race.distance / 200;
        for (int k = 0; k < 25; ++k)
            setNumber(rr, rs::splitTime,
                      k < steps ? std::clamp(static_cast<int>(per200) + rng.range(-6, 6), 100, 160) : 0, k);
    }

    // Both run on from runner to runner, so each finisher's time is the one before him plus his
    // margin, never less.
    int time = winnerTime, stretch = winnerStretch;
    double prevScore = 0;
    for (int p = 0; p < 16; ++p) {
        Runner& r = field[order[p]];
        int horseNo = order[p] + 1;
        int bracket = order[p] / 2 + 1;
        bool finished = p < finishers;
        char place[3];
        std::snprintf(place, sizeof place, "%02d", p + 1);
        // Fallen horses carry "KO" instead of a number. The same two bytes go to the horse's
        // history, the result and countResult().
        if (!finished) std::memcpy(place, "KO", 3);
        const char* margin = "   ";
        if (p > 0 && finished) {
            // A score 4 points behind gives 1.8 lengths, the margin "134" and 3 tenths more. The
            // maximum guards against a negative margin.
            double lengths = std::max(0.0, (prevScore - r.score) * 0.45);
            margin = marginFor(lengths, rng);
            time += static_cast<int>(lengths * 1.7 + 0.5);
            stretch += rng.range(-2, 10);
        }
        prevScore = r.score;
        int shownTime = finished ? asRaceTime(time) : 0;
        int shownStretch = finished ? stretch : 0;

        // The runner's own record.
        if (r.horse >= 0) {
            Horse& h = horses[r.horse];
            char* hrec = h.rec.data();
            namespace hr = horse_record;
            setNumber(hrec, hr::lastRaceYear, year);
            setNumber(hrec, hr::lastRaceMonth, race.month);
            setNumber(hrec, hr::lastRaceDay, race.day);
            countResult(hrec, race.track, going, race.distance, place);
            if (finished && p < 5) {
                // Only the first five places earn money; extra and prize have five elements, so p
                // must stay below 5.
                setNumber(hrec, hr::earnings, fieldNumber(hrec, hr::earnings) + race.extra[p]);
                setNumber(hrec, hr::countedPrize, fieldNumber(hrec, hr::countedPrize) + countedPrize(race, p));
            }
            char* hist = hrec + hr::history.offset;
            // The history holds 16 races of 55 bytes, newest first. Fifteen move down and the
            // oldest falls out. It stays in order only because simulate() runs the races by date.
            std::memmove(hist + 55, hist, 15 * 55);
            namespace rh = race_history;
            setNumber(hist, rh::course, race.course + 1);
            setNumber(hist, rh::year, year);
            setNumber(hist, rh::meetingNo, race.meetingNo);
            setNumber(hist, rh::meetingDay, race.meetingDay);
            setNumber(hist, rh::raceNo, race.raceNo);
            setNumber(hist, rh::horseNo, horseNo);
            setNumber(hist, rh::bracket, bracket);
            std::memcpy(hist + rh::place.offset, place, 2);
            setNumber(hist, rh::raceTime, shownTime);
            putText(hist, rh::jockeyName, jockeys[r.jockey].name);
            setNumber(hist, rh::runners, 16);
            setNumber(hist, rh::popularity, r.popularity);
            // Month and day as one number, 4 March as 304. The distance below is stored in tens of
            // metres.
            setNumber(hist, rh::monthDay, race.month * 100 + race.day);
            setNumber(hist, rh::distance, race.distance / 10);
            setNumber(hist, rh::weather, weather + 1);
            setNumber(hist, rh::going, going + 1);
            hist[rh::grade.offset] = race.grade;
            setNumber(hist, rh::track, race.track);
            setNumber(hist, rh::bodyWeight, r.bodyWeight);
            setNumber(hist, rh::carriedWeight, r.carried);
        }

        // Jockey and trainer, as the result processing counts them.
        int c = std::min(p, 5);
        int row = courseTableRow(race.course + 1, jump);
        long counted = finished ? countedPrize(race, p) : 0;
        long extra = finished && p < 5 ? race.extra[p] : 0;
        {
            char* j = jockeys[r.jockey].rec.data();
            namespace jr = jockey_record;
            // Adds one to a counter given by its byte offset. It stops at the highest value the
            // width can hold, since a further digit would not fit the field.
            auto bump = [&](int offset, int width, const char* fmt) {
                Field f{"", offset, width, FieldKind::Digits, fmt};
                long v = fieldNumber(j, f) + 1;
                setNumber(j, f, std::min<long>(v, width == 3 ? 999 : 9999));
            };
            // Ten zero digits mean that no first ride has been written. Riders from before the
            // first season got theirs in simulate(), so this catches only those who begin later,
            // at their first race.
            if (std::string_view(j + 79, 10) == "0000000000") {
                char* fr = j + jr::firstRide.offset;
                setNumber(fr, first_win::year, year);
                setNumber(fr, first_win::monthDay, race.month * 100 + race.day);
                setNumber(fr, first_win::course, race.course + 1);
                setNumber(fr, first_win::meetingNo, race.meetingNo);
                setNumber(fr, first_win::meetingDay, race.meetingDay);
                setNumber(fr, first_win::raceNo, race.raceNo);
                putText(fr, first_win::horseName, runnerName(r));
                setNumber(fr, first_win::runners, 16);
                setNumber(fr, first_ride::place, p + 1);
                fr[first_ride::jump.offset] = jump ? '1' : '0';
            }
            // The first win is kept apart from the first ride, so a rider who wins at the first
            // attempt gets both from the same race.
            if (p == 0 && std::string_view(j + 46, 10) == "0000000000") {
                char* fw = j + jr::firstWin.offset;
                setNumber(fw, first_win::year, year);
                setNumber(fw, first_win::monthDay, race.month * 100 + race.day);
                setNumber(fw, first_win::course, race.course + 1);
                setNumber(fw, first_win::meetingNo, race.meetingNo);
                setNumber(fw, first_win::meetingDay, race.meetingDay);
                setNumber(fw, first_win::raceNo, race.raceNo);
                putText(fw, first_win::horseName, runnerName(r));
                setNumber(fw, first_win::runners, 16);
                fw[first_win::jump.offset] = jump ? '1' : '0';
            }
            // One result raises three tables: this year's by racecourse, this year's by distance,
            // and the career totals. newYear() empties the first two but leaves the career totals
            // alone. A racecourse row is 18 bytes, six counters of three digits.
            bump(161 + 18 * row + 3 * c, 3, "%03d");
            bump(809 + 18 * distanceTableRow(race.distance, dirt) + 3 * c, 3, "%03d");
            bump((jump ? 1085 : 1061) + 4 * c, 4, "%04d");
            const Field& prizeField = jump ? jr::careerJumpPrize : jr::careerFlatPrize;
            const Field& extraField = jump ? jr::careerJumpExtra : jr::careerFlatExtra;
            // Counted prize is stored ten times over, the extra prize as it is. simulate() uses
            // the same factor for the years before the first season.
            setNumber(j, prizeField, fieldNumber(j, prizeField) + counted * 10);
            setNumber(j, extraField, fieldNumber(j, extraField) + extra);
            if (p == 0 && gradedRace(race.grade)) {
                char* g = newestGradedWin(j + jr::gradedWins.offset, 49, race, year);
                putText(g, jockey_graded_win::raceName, race.name);
                putText(g, jockey_graded_win::horseName, runnerName(r));
                g[jockey_graded_win::grade.offset] = race.grade;
            }
        }
        {
            char* t = trainers[r.trainer].rec.data();
            namespace tr = trainer_record;
            // The trainers' career counters have six digits, so the upper limit differs from the
            // jockeys'.
            auto bump = [&](int offset, int width, const char* fmt) {
                Field f{"", offset, width, FieldKind::Digits, fmt};
                long v = fieldNumber(t, f) + 1;
                setNumber(t, f, std::min<long>(v, width == 3 ? 999 : 999999));
            };
            // Tables at other offsets than the jockeys': by racecourse from 75, this year's totals
            // from 723 (flat) and 741 (jump), career from 795 and 831.
            bump(75 + 18 * row + 3 * c, 3, "%03d");
            bump((jump ? 741 : 723) + 3 * c, 3, "%03d");
            bump((jump ? 831 : 795) + 6 * c, 6, "%06ld");
            const Field& prizeField = jump ? tr::careerJumpPrize : tr::careerFlatPrize;
            const Field& extraField = jump ? tr::careerJumpExtra : tr::careerFlatExtra;
            setNumber(t, prizeField, fieldNumber(t, prizeField) + counted * 10);
            setNumber(t, extraField, fieldNumber(t, extraField) + extra);
            if (p == 0 && gradedRace(race.grade)) {
                char* g = newestGradedWin(t + tr::gradedWins.offset, 67, race, year);
                putText(g, trainer_graded_win::raceName, race.name);
                // The trainers' entry ends the race name with a NUL in its last byte, so the name
                // itself has one byte less than the field.
                g[trainer_graded_win::raceName.offset + trainer_graded_win::raceName.width - 1] = '\0';
                putText(g, trainer_graded_win::horseName, runnerName(r));
                g[trainer_graded_win::grade.offset] = race.grade;
            }
        }

        if (lastSeason) {
            // Blocks of 40 bytes in finishing order, not by horse number; the horse number is
            // inside the block.
            char* fb = res.data() + race_result::finisher.offset + 40 * p;
            namespace fbk = finisher_block;
            setNumber(fb, fbk::horseNo, horseNo);
            setNumber(fb, fbk::bracket, bracket);
            std::memcpy(fb + fbk::place.offset, place, 2);
            std::memcpy(fb + fbk::margin.offset, margin, 3);
            setNumber(fb, fbk::raceTime, shownTime);
            setNumber(fb, fbk::carriedWeight, r.carried);
            setNumber(fb, fbk::bodyWeight, r.bodyWeight);
            for (int call = 0; call < 4; ++call) {
                // The positions close in on the finish: up to 4 places away at the first call,
                // only 1 at the last. They are stored as byte values from 1 to 16, not as digits,
                // and a fallen horse shows 'c' from its fall on.
                int pos = std::clamp(p + 1 + rng.range(-(4 - call), 4 - call), 1, 16);
                fb[fbk::passing.offset + call] = (!finished && call >= r.fellAt) ? 'c' : static_cast<char>(pos);
            }
            setNumber(fb, fbk::lastStretch, shownStretch);
            // A made-up horse has no serial, so its class code takes the place. Serials start at
            // 1,000,000, so the two cannot be confused.
            setNumber(fb, fbk::serial, r.horse >= 0 ? horses[r.horse].serial : r.classCode);
            setNumber(fb, fbk::sex, r.sex - '0');
            setNumber(fb, fbk::age, r.age);
            setNumber(fb, fbk::jockeyNo, jockeys[r.jockey].number);
            setNumber(fb, fbk::trainerNo, trainers[r.trainer].number);
            // The shorter the odds, the larger the weight: 21 for the favourite gives 360750 / 21
            // = 17178, 628 for the last gives 574.
            setNumber(fb, fbk::bettingWeight, 185 * 195 * 10 / kOddsBand[r.popularity - 1]);
            setNumber(fb, fbk::popularity, r.popularity);
            char* rr = res.data();
            namespace rs = race_result;
            if (p == 0) {
                setNumber(rr, rs::winner, horseNo);
                // Odds of 21 tenths pay 210.
                setNumber(rr, rs::winPayout, kOddsBand[r.popularity - 1] * 10);
                lastWinner[ri] = runnerName(r);
            }
            if (p < 3) {
                char* pp = rr + rs::placePayout.offset + 5 * p;
                setNumber(pp, place_payout::horseNo, horseNo);
                // A third of the win payout, rounded down to tens and never below 110: odds of 40
                // give 400 / 3 = 133, then 130, while odds of 21 give 70 and so 110.
                setNumber(pp, place_payout::payout, std::max(110, kOddsBand[r.popularity - 1] * 10 / 3 / 10 * 10));
            }
            if (p == 1) {
                int winnerBracket = order[0] / 2 + 1;
                // The winner's bracket is the tens digit and the second horse's the units digit:
                // brackets 3 and 5 give 35. The smaller need not come first.
                setNumber(rr, rs::bracketQuinella, winnerBracket * 10 + bracket);
                long payout =
                    static_cast<long>(kOddsBand[field[order[0]].popularity - 1]) * kOddsBand[r.popularity - 1] / 25;
                // Odds of 129 and 168 give 21672 / 25 = 866, then 860. Two favourites at 21 and 40
                // give 33 and are raised to 110.
                setNumber(rr, rs::bracketQuinellaPayout, std::clamp<long>(payout / 10 * 10, 110, 99980));
            }
        }
    }
}

// The turn of a year in the people's records: this year's tables become
// last year's.
void World::newYear() {
    for (Person& p : jockeys) {
        char* j = p.rec.data();
        // The copy must come before the clearing. Each block is copied into the space right behind
        // it: 18 rows by racecourse in 324 bytes, then 6 rows by distance in 108.
        std::memcpy(j + 485, j + 161, 324);
        std::memset(j + 161, '0', 324);
        std::memcpy(j + 917, j + 809, 108);
        std::memset(j + 809, '0', 108);
        for (int c = 0; c < 6; ++c) {
            long flat = 0, jumps = 0;
            for (int row = 0; row < kCourseRows; ++row) {
                long v = fieldNumber(j + 485 + 18 * row, place_row::counter, c);
                // From row 3 on, the odd rows hold the jump results; rows 0 to 2 and the even ones
                // hold the flat results. The sums are taken from last year's table, which was
                // filled just above.
                bool jumpRow = row >= 3 && row % 2 == 1;
                (jumpRow ? jumps : flat) += v;
            }
            setNumber(j, jockey_record::lastYearFlatTotals, flat, c);
            setNumber(j, jockey_record::lastYearJumpTotals, jumps, c);
        }
    }
    for (Person& p : trainers) {
        char* t = p.rec.data();
        std::memcpy(t + 399, t + 75, 324);
        std::memset(t + 75, '0', 324);
        // The totals of flat and jump races lie side by side, 18 bytes each, and move together.
        std::memcpy(t + 759, t + 723, 36);
        std::memset(t + 723, '0', 36);
    }
}

void World::simulate() {
    // Empty records of the people, with what the years before the first
    // simulated season gave them.
    for (Person& p : jockeys) {
        // Digits everywhere first, then blanks over the unused parts and the graded wins.
        // runRace() tests for zero digits to find an empty first ride or first win, so those must
        // not be blanked.
        p.rec.assign(kJockeyRecordSize, '0');
        char* j = p.rec.data();
        namespace jr = jockey_record;
        setNumber(j, jr::number, p.number);
        putText(j, jr::name, p.name);
        std::memset(j + jr::unused20.offset, ' ', jr::unused20.width);
        setNumber(j, Field{"", 44, 2, FieldKind::Digits, "%2d"}, p.age);
        j[jr::stable.offset] = p.stable;
        std::memset(j + jr::unused115.offset, ' ', jr::unused115.width);
        putText(j, jr::formText139, p.number == 0 ? std::string() : p.birthplace);
        j[jr::licence.offset] = p.licence;
        std::memset(j + jr::gradedWins.offset, ' ', 3 * 49);
        setNumber(j, jr::changeYear, kWorldYear);
        setNumber(j, jr::changeMonth, 1);
        setNumber(j, jr::changeDay, 1);
        // Record 0 and riders who begin in a simulated season keep empty careers; their results
        // come from the races themselves.
        if (p.number == 0 || p.debut >= kFirstSeason) continue;
        int years = kFirstSeason - p.debut;
        double winRate = 0.02 + p.skill / 100.0 * 0.14;
        // The past is estimated from the years ridden before the first season and the skill. A
        // skill of 75 wins 0.125 of the rides, so 1500 rides give 187 wins.
        long rides = static_cast<long>(years) * rng.range(200, 420);
        long wins = static_cast<long>(rides * winRate);
        long places[6] = {wins,
                          static_cast<long>(rides * winRate * 0.9),
                          static_cast<long>(rides * winRate * 0.85),
                          static_cast<long>(rides * 0.07),
                          static_cast<long>(rides * 0.07),
                          0};
        // The sixth counter takes the rides not placed in the first five, so that the six add up
        // to the rides.
        places[5] = std::max(0L, rides - places[0] - places[1] - places[2] - places[3] - places[4]);
        bool jumper = p.licence == '3';
        // Only riders of licence '3' get their past in the jump fields; those who ride both start
        // with a flat career.
        for (int c = 0; c < 6; ++c) setNumber(j, jumper ? jr::careerJumpPlaces : jr::careerFlatPlaces, places[c], c);
        setNumber(j, jumper ? jr::careerJumpPrize : jr::careerFlatPrize, wins * rng.range(5000, 9000) * 10);
        setNumber(j, jumper ? jr::careerJumpExtra : jr::careerFlatExtra, wins * rng.range(500, 2000));
        // First ride and first win in the season of the debut.
        for (int which = 0; which < 2; ++which) {
            // The race comes from the programme as it stands, whatever the year. The first win is
            // dated one year after the first ride, and its horse has a name that is not in the
            // register.
            const WorldRace& race = prog.races[rng.range(0, static_cast<int>(prog.races.size()) - 1)];
            char* e = j + (which == 0 ? jr::firstRide.offset : jr::firstWin.offset);
            setNumber(e, first_win::year, p.debut + which);
            setNumber(e, first_win::monthDay, race.month * 100 + race.day);
            setNumber(e, first_win::course, race.course + 1);
            setNumber(e, first_win::meetingNo, race.meetingNo);
            setNumber(e, first_win::meetingDay, race.meetingDay);
            setNumber(e, first_win::raceNo, race.raceNo);
            putText(e, first_win::horseName, makeHorseName(words, rng, names));
            setNumber(e, first_win::runners, 16);
            // Both entries share the leading fields and part after the number of runners, which is
            // why the jump mark is set through two different layouts.
            if (which == 0) {
                setNumber(e, first_ride::place, rng.range(1, 16));
                e[first_ride::jump.offset] = raceIsJump(race) ? '1' : '0';
            } else {
                e[first_win::jump.offset] = raceIsJump(race) ? '1' : '0';
            }
        }
    }
    for (Person& p : trainers) {
        p.rec.assign(kTrainerRecordSize, '0');
        char* t = p.rec.data();
        namespace tr = trainer_record;
        setNumber(t, tr::number, p.number);
        putText(t, tr::name, p.name);
        std::memset(t + tr::unused20.offset, ' ', tr::unused20.width);
        setNumber(t, Field{"", 44, 2, FieldKind::Digits, "%2d"}, p.age);
        t[tr::stable.offset] = p.stable;
        putText(t, tr::formText47, p.number == 0 ? std::string() : p.birthplace);
        std::memset(t + tr::unused69.offset, ' ', tr::unused69.width);
        std::memset(t + tr::gradedWins.offset, ' ', 3 * 67);
        setNumber(t, tr::changeYear, kWorldYear);
        setNumber(t, tr::changeMonth, 1);
        setNumber(t, tr::changeDay, 1);
        if (p.number == 0) continue;
        // Years as a trainer up to the world's year. Written before the test below, so that
        // trainers who begin in a simulated season have it too.
        setNumber(t, Field{"", 73, 2, FieldKind::Digits, "%2d"}, kWorldYear - p.debut);
        if (p.debut >= kFirstSeason) continue;
        long runs = static_cast<long>(kFirstSeason - p.debut) * rng.range(150, 300);
        double winRate = 0.03 + p.skill / 100.0 * 0.09;
        long wins = static_cast<long>(runs * winRate);
        // Second and third places are set equal to the wins; what is left after five places goes
        // to the sixth counter.
        long places[6] = {wins, wins, wins, static_cast<long>(runs * 0.07), static_cast<long>(runs * 0.07), 0};
        places[5] = std::max(0L, runs - 3 * wins - places[3] - places[4]);
        for (int c = 0; c < 6; ++c) setNumber(t, tr::careerFlatPlaces, places[c], c);
        setNumber(t, tr::careerFlatPrize, wins * rng.range(5000, 9000) * 10);
        setNumber(t, tr::careerFlatExtra, wins * rng.range(500, 2000));
    }

    // Result records start as NUL bytes, unlike the people's, and a slot without a race stays so
    // in the file.
    results.assign(prog.races.size(), std::vector<char>(kResultRecordSize, 0));
    lastWinner.assign(prog.races.size(), std::string());
    std::vector<int> order(prog.races.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // By day, then race number, then racecourse, as the races would follow each other. Rest days,
    // histories with the newest race first, and first rides and wins all rely on this order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const WorldRace& x = prog.races[a];
        const WorldRace& y = prog.races[b];
        if (x.dayOfYear != y.dayOfYear) return x.dayOfYear < y.dayOfYear;
        if (x.raceNo != y.raceNo) return x.raceNo < y.raceNo;
        return x.course < y.course;
    });
    for (int year = kFirstSeason; year <= kLastSeason; ++year) {
        for (int ri : order) runRace(ri, year);
        // Runs after the last season too, so the files show the start of a new year: last year's
        // tables full and this year's empty.
        newYear();
    }
    // Counts the registered horses of each trainer. Trainer 0 has none, because makeHorses() draws
    // from 1 on, and his field is left as it was.
    for (Person& p : trainers) {
        int stableSize = 0;
        for (const Horse& h : horses) stableSize += h.trainer == p.number ? 1 : 0;
        if (p.number) setNumber(p.rec.data(), Field{"", 67, 2, FieldKind::Digits, "%2d"}, stableSize);
    }
    // Each mare's notable offspring: her best runner of the register, or a
    // horse of her own past.
    for (const Horse& h : horses) {
        long prize = fieldNumber(h.rec.data(), horse_record::countedPrize);
        Stud& m = mares[h.dam];
        // Strictly greater, so among equal earners the first in the register, an older horse or
        // one of the same age, stays. Any mare with a registered foal gets a name here.
        if (prize > m.bestOffspring) {
            m.bestOffspring = prize;
            m.offspring = h.name;
        }
    }
    // Mares without a registered foal get an invented offspring half of the time; for the others
    // studCard() leaves the label and the name empty.
    for (Stud& m : mares)
        if (m.offspring.empty() && rng.chance(0.5)) m.offspring = makeHorseName(words, rng, names);
}

// ---- files ----

bool writeBytes(const std::string& path, const std::string& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing can fail as well, when buffered bytes do not reach the disk. fclose() stands first
    // so that it runs even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}

void appendRecord(std::string& out, const std::vector<char>& rec) { out.append(rec.data(), rec.size()); }

std::string coatName(int code) {
    static const char* const names[11] = {"栗毛", "栃栗毛", "鹿毛",   "黒鹿毛", "青鹿毛", "青毛",
                                          "芦毛", "栗粕毛", "鹿粕毛", "青粕毛", "白毛"};
    return sj(names[(code - 1) % 11]);
}

std::string studCard(const Stud& s, bool sire) {
    // Stud cards are blank-filled text, so a part not written below shows as blanks. The two kinds
    // differ in the fifth line: aptitude for a stallion, notable offspring for a mare.
    std::vector<char> rec(kStudRecordSize, ' ');
    char* r = rec.data();
    namespace sr = stud_record;
    markRecord(r, sire ? sr::sireLayout : sr::mareLayout, false);
    putText(r, sr::name, s.name);
    putText(r, sr::coat, coatName(s.coat));
    setNumber(r, sr::birthYear, s.birthYear);
    putText(r, sr::line3Rest, sj("生"));
    setNumber(r, sr::wins, s.wins);
    putText(r, sr::line4Rest, sj("勝"));
    if (sire) {
        static const char* const apt[3] = {"短", "中", "長"};
        putText(r, sr::aptitudeLabel, sj("適距離"));
        putText(r, sr::aptitude, "  " + sj(apt[s.aptitude]));
    } else {
        putText(r, sr::offspringLabel, s.offspring.empty() ? std::string() : sj("産駒"));
        putText(r, sr::offspring, cutSjis(s.offspring, 10));
    }
    setNumber(r, sr::price, s.price);
    putText(r, sr::line6Rest, sj("万"));
    putText(r, sr::parentsLabel, sj("父母"));
    // Record numbers in the ancestor file, which write() fills in the order of the ancestors
    // vector.
    setNumber(r, sr::sireAncestor, s.sireAncestor);
    setNumber(r, sr::damAncestor, s.damAncestor);
    putText(r, sr::line9, std::string(18, '-'));
    return std::string(rec.data(), rec.size());
}

bool World::write(const std::string& dir, std::string& error) {
    auto path = [&](const std::string& name) { return dir + "/" + name; };
    // The racehorse register with its index and name table.
    {
        std::string dta, nam, tbl;
        for (size_t i = 0; i < horses.size(); ++i) {
            appendRecord(dta, horses[i].rec);
            // The index entry ends with the record's byte offset in the register; the table file
            // keeps only the first 22 bytes. The offset follows from the position i, so all three
            // files must be written in the same order.
            char entry[28];
            std::memset(entry, ' ', sizeof entry);
            setNumber(entry, horse_index::serial, horses[i].serial);
            putText(entry, horse_index::name, horses[i].name);
            setNumber(entry, horse_index::offset, static_cast<long>(i) * kHorseRecordSize);
            nam.append(entry, 28);
            tbl.append(entry, 22);
        }
        if (!writeBytes(path(kHorseRegisterFile), dta, error) || !writeBytes(path(kHorseIndexFile), nam, error) ||
            !writeBytes(path(kHorseTableFile), tbl, error))
            return false;
    }
    // People.
    auto people = [&](const std::vector<Person>& list, const char* dtaName, const char* namName, const char* tblName,
                      int size) {
        std::string dta, nam, tbl;
        for (size_t i = 0; i < list.size(); ++i) {
            appendRecord(dta, list[i].rec);
            // The same pair for people: 24 bytes in the index, 18 in the table, with the offset
            // counted in records of the given size.
            char entry[24];
            std::memset(entry, ' ', sizeof entry);
            setNumber(entry, person_index::number, list[i].number);
            putText(entry, person_index::name, list[i].name);
            setNumber(entry, person_index::offset, static_cast<long>(i) * size);
            nam.append(entry, 24);
            tbl.append(entry, 18);
        }
        return writeBytes(path(dtaName), dta, error) && writeBytes(path(namName), nam, error) &&
               writeBytes(path(tblName), tbl, error);
    };
    if (!people(jockeys, kJockeyRegisterFile, kJockeyIndexFile, kJockeyTableFile, kJockeyRecordSize) ||
        !people(trainers, kTrainerRegisterFile, kTrainerIndexFile, kTrainerTableFile, kTrainerRecordSize))
        return false;
    {
        std::string ura = sj("通常訓,地獄特,精神修,ﾘﾗｯｸｽ ,デート,お  酒") + "\r\n";
        ura += std::string(41, ' ') + "\r\n";
        if (!writeBytes(path(kJockeyDiaryFile), ura, error)) return false;
    }
    // The bookable jockeys.
    {
        std::string kijo = sj(kSelectableJockeyTitleUtf8) + "\r\n";
        auto table = selectableJockeys();
        for (size_t i = 0; i < table.size(); ++i) {
            // The first row's commas mark the column boundaries; the other rows have blanks in the
            // same places. The first row also keeps its stable column blank.
            const char* sep = i == 0 ? "," : " ";
            std::string stable = "    ";
            for (const Person& p : jockeys)
                if (i > 0 && p.number == std::atoi(table[i].number.c_str()))
                    stable = sj(p.stable == '1' ? "美浦" : "栗東");
            kijo += table[i].shortName + sep + table[i].longName + sep + stable + "\r\n";
        }
        if (!writeBytes(path(kSelectableJockeyFile), kijo, error)) return false;
    }
    // Pedigrees.
    {
        std::string sire, mare, anc;
        for (const Stud& s : sires) sire += studCard(s, true);
        for (const Stud& m : mares) mare += studCard(m, false);
        for (const Ancestor& a : ancestors) {
            char rec[kAncestorRecordSize];
            markRecord(rec, ancestor_record::layout, false);
            putText(rec, ancestor_record::name, a.name);
            setNumber(rec, ancestor_record::sire, a.sire);
            setNumber(rec, ancestor_record::dam, a.dam);
            anc.append(rec, sizeof rec);
        }
        if (!writeBytes(path(kSireFile), sire, error) || !writeBytes(path(kMareFile), mare, error) ||
            !writeBytes(path(kAncestorFile), anc, error))
            return false;
    }
    // The yearly earnings tables, summed as the New Year sums them.
    {
        // Added up from the finished horse records, so it must come after simulate().
        EarningsTables tables;
        for (const Horse& h : horses) tables.addHorse(h.rec.data());
        if (!writeBytes(path(kSireEarningsFile), tables.sireBytes(), error) ||
            !writeBytes(path(kDamEarningsFile), tables.damBytes(), error))
            return false;
    }
    // The race files of every racecourse.
    for (int c = 0; c < kRacecourses; ++c) {
        std::string list = padTo(sj("回 日  R 月  日  レース名"), 48) + padTo(sj("距離"), 13) + "\r\n";
        int meetings = prog.meetings[c];
        // Each meeting has 96 slots. A race's place is computed by raceIndex(), and slots of races
        // not held stay NUL.
        std::string ssk(static_cast<size_t>(meetings) * 96 * kResultRecordSize, '\0');
        bool first = true;
        for (int ri : prog.byCourse[c]) {
            const WorldRace& r = prog.races[ri];
            char line[66];
            std::memset(line, ' ', sizeof line);
            namespace rl = race_list_line;
            setNumber(line, rl::meetingNo, r.meetingNo);
            setNumber(line, rl::meetingDay, r.meetingDay);
            setNumber(line, rl::raceNo, r.raceNo);
            setNumber(line, rl::month, r.month);
            setNumber(line, rl::day, r.day);
            putText(line, rl::raceName, r.name);
            setNumber(line, rl::distance, r.distance);
            std::string tail = "m " + sj(raceIsJump(r) ? "障" : raceIsDirt(r) ? "ダ" : "芝");
            putText(line, rl::filler58, tail);
            setFixed(line, rl::lineEnd);
            if (first) {
                // The first record carries the column boundaries.
                for (const Field* f : {&rl::sep1, &rl::sep3, &rl::sep6, &rl::sep9, &rl::sep12, &rl::sep53})
                    line[f->offset] = ',';
                first = false;
            }
            list.append(line, sizeof line);

            std::vector<char>& rec = results[ri];
            char* rr = rec.data();
            namespace rs = race_result;
            // Adds the programme's fields to the record that already holds last season's running.
            // The copy into ssk follows when both parts are complete.
            setNumber(rr, rs::meetingNo, r.meetingNo);
            setNumber(rr, rs::meetingDay, r.meetingDay);
            setNumber(rr, rs::raceNo, r.raceNo);
            setNumber(rr, rs::monthDay, r.month * 100 + r.day);
            setNumber(rr, rs::weekday, weekdayCode(r.weekday));
            setNumber(rr, rs::raceType, r.raceType);
            rr[rs::symbol.offset] = r.symbol[0];
            rr[rs::symbol.offset + 1] = r.symbol[1];
            setNumber(rr, rs::classCode, r.classCode);
            setNumber(rr, rs::weightRule, r.weightRule);
            setNumber(rr, rs::distance, r.distance);
            setNumber(rr, rs::track, r.track);
            rr[rs::grade.offset] = r.grade;
            for (int p = 0; p < 5; ++p) {
                setNumber(rr, rs::prize, r.prize[p], p);
                setNumber(rr, rs::extraPrize, r.extra[p], p);
            }
            long at = static_cast<long>(raceIndex(r.meetingNo, r.meetingDay, r.raceNo)) * kResultRecordSize;
            std::memcpy(&ssk[at], rr, kResultRecordSize);
        }
        // Both start empty, with as many race slots as the result file, so the same race index
        // leads to the right place in each.
        std::string gnr(static_cast<size_t>(meetings) * 96 * kDigestBlockSize, '\0');
        std::string brn(static_cast<size_t>(meetings) * 96 * kQuinellaLineSize, '\0');
        if (!writeBytes(path(courseFileName(c, "dta")), list, error) ||
            !writeBytes(path(courseFileName(c, "ssk")), ssk, error) ||
            !writeBytes(path(courseFileName(c, "gnr")), gnr, error) ||
            !writeBytes(path(courseFileName(c, "brn")), brn, error))
            return false;
    }
    // The top races, whose winners the player collects.
    {
        // The grade numeral as the game writes it everywhere, in the game's own character.
        std::string g1 = sj("Ｇ") + glyph(kGlyphGrade1) + sj("勝利馬") + "\r\n";
        std::string header =
            padTo(sj(" レース名"), 24) + "," + padTo(sj("競馬場"), 6) + "," + padTo(sj(" 距離"), 6) + ",";
        // The header line is stretched so that both lines together have exactly
        // kGradedRaceHeaderLength bytes. The title's length is taken off, along with 2 bytes for
        // the line end; otherwise the records of 66 bytes would not start where the fixed offset
        // expects them.
        header = padTo(header, kGradedRaceHeaderLength - static_cast<int>(g1.size()) - 2) + "\r\n";
        g1 += header;
        for (int t = 0; t < 16; ++t) {
            const WorldRace& r = prog.races[prog.topRaces[t]];
            char line[66];
            std::memset(line, ' ', sizeof line);
            putText(line, graded_race::raceName, r.name);
            // Racecourse and distance inside their columns of the column line
            // (bytes 25..30 and 32..37), the boundaries at 24, 31 and 38 blank.
            char dist[16];
            // Five digits' room and the "m" make 6 bytes, so 2400 becomes " 2400m" and fills its
            // column.
            std::snprintf(dist, sizeof dist, "%5dm", r.distance);
            const std::string middle = " " + padTo(courseName(r.course), 6) + " " + dist;
            putText(line, graded_race::middle, middle);
            line[64] = '\r';
            line[65] = '\n';
            g1.append(line, sizeof line);
        }
        if (!writeBytes(path(kGradedRaceFile), g1, error)) return false;
    }
    // Every graded race of the season with last season's winner.
    {
        // The list's title line, then the column line whose commas mark the
        // columns, then a line for every race.
        // The last column as wide as a horse's name.
        const std::string columns =
            sj(" 月 日 ,競馬場,  レ  ー  ス  名          ,格  ,距離 ,") + padTo(sj("前年の勝ち馬"), 18);
        std::string jusho = sj("重  賞  レ  ー  ス  一  覧") + "\r\n" + columns + "\r\n";
        std::vector<int> graded;
        for (size_t i = 0; i < prog.races.size(); ++i)
            if (gradedRace(prog.races[i].grade)) graded.push_back(static_cast<int>(i));
        // By date and then racecourse, as the list is read, not in the programme's order.
        std::stable_sort(graded.begin(), graded.end(), [&](int a, int b) {
            const WorldRace& x = prog.races[a];
            const WorldRace& y = prog.races[b];
            return x.dayOfYear != y.dayOfYear ? x.dayOfYear < y.dayOfYear : x.course < y.course;
        });
        for (int i : graded) {
            const WorldRace& r = prog.races[i];
            char date[8], dist[8];
            std::snprintf(date, sizeof date, " %2d/%2d", r.month, r.day);
            std::snprintf(dist, sizeof dist, "%4dm", r.distance);
            // listRow() cuts or pads each entry to the width between the commas, so a long race
            // name cannot shift the columns behind it. The winner's name comes from runRace() of
            // the last season and may be a made-up horse.
            jusho += listRow(columns, {date, " " + std::string(courseName(r.course)), " " + r.name, gradeLabel(r.grade),
                                       dist, lastWinner[i]}) +
                     "\r\n";
        }
        if (!writeBytes(path("JUSHO.DTA"), jusho, error)) return false;
    }
    return true;
}

bool World::build(const std::string& outdir, int32_t& nextSerial, std::string& error) {
    // The programme comes first, since simulate() and the files need it. It already draws from the
    // generator, so a change there alters all that follows.
    prog = buildProgramme(words, rng);
    // The names in the "top" list, of which there must be at least 16, are reserved before any
    // person or horse is named.
    for (int i = 0; i < 16; ++i) names.take(words["top"][i]);
    makePeople();
    makePedigrees();
    makeHorses();
    simulate();
    int32_t top = 0;
    for (const Horse& h : horses) top = std::max(top, h.serial);
    // The next full ten thousand above the highest serial: 1,009,345 gives 1,010,000. It is
    // strictly higher even when the highest serial is itself a full ten thousand, so a new horse
    // cannot get a number already used.
    nextSerial = (top / 10000 + 1) * 10000;
    return write(outdir, error);
}

}  // namespace

bool writeWorld(const std::string& outdir, unsigned long seed, const std::string& wordsDir, int32_t& nextSerial,
                std::string& error) {
    // Loaded before World is made, because World keeps a reference to it. If the loading fails,
    // nothing has been written yet.
    WorldWords words;
    if (!loadWorldWords(wordsDir, words, error)) return false;
    World world(words, seed);
    return world.build(outdir, nextSerial, error);
}
