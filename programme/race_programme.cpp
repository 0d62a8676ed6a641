// The race day's programme: every racecourse in table order, every race of
// today's programme lines, sixteen runners each.
#include "programme/race_programme.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/random.h"
#include "data/pedigree.h"
#include "data/person_register.h"
#include "data/player_files.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/record_file.h"
#include "data/selectable_jockeys.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/sj_literal.h"

namespace {

constexpr int kNameRecordSize = 24;  // "KISHU.NAM", "CHOKYOSI.NAM"
// The entrant digest keeps a parent's record number in one byte, so an
// invented horse descends from the first 256 stallions and mares only.
constexpr int kDigestParents = 256;
// Nine double-byte characters are 18 bytes, exactly the width of the name field of a pool entry.
constexpr int kInventedNameChars = 9;
// Two full parts would make ten characters, one more than a name holds, so inventedName still has
// to trim the mare's part.
constexpr int kNamePartChars = 5;
// Invented horses are drawn again while their name repeats one of the race;
// with pedigree files too small to give new names this bounds the search.
constexpr int kNameDraws = 64;
// Bounds the search of inventedTrainer, which would otherwise not end if the records it draws from
// all carried the player's number.
constexpr int kTrainerDraws = 64;
// Besides naming the trainer, this number marks a gate as taken by the player: pickField keeps
// such horses out of the draw, and placePlayersHorses looks for it when it searches for a free
// gate.
constexpr const char* kPlayersTrainer = "0000";
constexpr const char* kWaitMusic = "WAIT.MD";

// Cuts a file's bytes into fixed-size records; a shorter remainder at the end is dropped, so each
// returned string has exactly the given size.
std::vector<std::string> splitRecords(const std::string& bytes, size_t size) {
    std::vector<std::string> records;
    for (size_t at = 0; at + size <= bytes.size(); at += size) records.push_back(bytes.substr(at, size));
    return records;
}

// The names (first 18 bytes) of the first 256 records of a stud file.
std::vector<std::string> studNames(const char* name) {
    std::vector<std::string> names;
    FILE* file = openFile(name, "rb");
    if (!file) return names;
    // The buffer has room for 256 records and is then cut to the bytes really read. A shorter file
    // therefore gives fewer names, and a missing one gives an empty list, which pickField handles
    // with a blank name.
    std::string bytes(static_cast<size_t>(kDigestParents) * kStudRecordSize, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    for (size_t at = 0; at + kStudRecordSize <= bytes.size(); at += kStudRecordSize)
        names.push_back(bytes.substr(at, kPedigreeNameBytes));
    return names;
}

int personNumber(const std::string& record) {
    return static_cast<int>(fieldNumber(record.data(), person_index::number));
}

// The sex code as the digest keeps it: the number 1..3.
int sexNumber(char sex) { return sex >= '1' && sex <= '3' ? sex - '0' : 0; }

// The two ranges in which the first byte of a double-byte Shift-JIS character lies; single-byte
// text fails the test and so ends a name part in leadingChars.
bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Leading non-blank double-byte characters of an 18-byte name, at most five;
// a lead byte without a trail byte (a damaged card) ends them.
int leadingChars(const char* name) {
    int n = 0;
    while (n < kNamePartChars && 2 * n + 1 < kPedigreeNameBytes) {
        unsigned char a = name[2 * n], b = name[2 * n + 1];
        // The pair 0x81 0x40 is the full-width space, so the count stops at the padding or at a
        // gap inside the name. A name that starts with a single-byte character gives 0.
        if (!leadByte(a) || (a == 0x81 && b == 0x40) || !textDecodes(std::string_view(name + 2 * n, 2))) break;
        ++n;
    }
    return n;
}

// Writes name, sex and age, and leaves the two parent fields to the caller: pickField blanks them
// for a register horse and stores record numbers in them for an invented one.
void writeDigestEntry(char* digestBlock, int position, const char* poolEntry) {
    char* d = fieldAt(digestBlock, digest_block::entrant, position);
    std::memcpy(fieldAt(d, entrant_digest::horseName), fieldAt(poolEntry, pool_entry::name),
                entrant_digest::horseName.width);
    setNumber(d, entrant_digest::sex, sexNumber(*fieldAt(poolEntry, pool_entry::sex)));
    setNumber(d, entrant_digest::age, fieldNumber(poolEntry, pool_entry::age));
}

void blankDigestParents(char* digestBlock, int position) {
    char* d = fieldAt(digestBlock, digest_block::entrant, position);
    *fieldAt(d, entrant_digest::sire) = ' ';
    *fieldAt(d, entrant_digest::dam) = ' ';
}

// Defined by exclusion: whatever is not open, newcomer, unraced or maiden counts as a money class,
// so a code such as "000" does too.
bool moneyClassRace(std::string_view classCode) {
    return classCode != kClassOpen && classCode != kClassNewcomer && classCode != kClassUnraced &&
           classCode != kClassMaiden;
}

bool maidenClass(std::string_view classCode) {
    return classCode == kClassNewcomer || classCode == kClassUnraced || classCode == kClassMaiden;
}

int inventedAge(AgeRule rule) {
    switch (rule) {
        case AgeRule::Exactly3: return 3;
        case AgeRule::Exactly4: return 4;
        case AgeRule::AtLeast4: return randomRange(4, 6);
        case AgeRule::AtLeast5: return randomRange(5, 7);
        case AgeRule::None: break;
    }
    return randomRange(4, 6);  // the data set's races all name an age group
}

// The result must satisfy the same sex rule that pickField applies to register horses, so each
// restricted rule draws among the codes it admits; without a restriction all three are equally
// possible.
char inventedSex(SexRule rule) {
    switch (rule) {
        case SexRule::FilliesOnly: return '2';
        case SexRule::ColtsOnly: return '1';
        case SexRule::NoFillies: return randomRange(0, 1) == 0 ? '3' : '1';
        case SexRule::NoGeldings: return randomRange(0, 1) == 0 ? '1' : '2';
        case SexRule::None: break;
    }
    return static_cast<char>('0' + randomRange(1, 3));
}

// A trainer number of a random trainer record 1..T-1 other than the
// player's; blanks when the name file gives none.
std::string inventedTrainer(const ProgrammeDay& day) {
    // Record 0 of the trainer file is left out here, as it is in the name search of fillRunner, so
    // at least two records are needed before there is one to draw.
    const int t = static_cast<int>(day.trainers.size());
    if (t < 2) return "    ";
    for (int draw = 0; draw < kTrainerDraws; ++draw) {
        std::string number = formatDigits("%04d", 4, personNumber(day.trainers[randomRange(1, t - 1)]));
        if (number != kPlayersTrainer) return number;
    }
    return "    ";
}

}  // namespace

// ---- the rules of a race ----

AgeRule ageRule(int raceType) {
    // Types 18 and 19 share the age groups of 13 and 14 but are the two that weightForAge treats
    // as jump races. A type not listed puts no limit on age.
    switch (raceType) {
        case 11:
        case 21: return AgeRule::Exactly3;
        case 12:
        case 22: return AgeRule::Exactly4;
        case 13:
        case 18:
        case 23: return AgeRule::AtLeast4;
        case 14:
        case 19:
        case 24: return AgeRule::AtLeast5;
        default: return AgeRule::None;
    }
}

bool ageAllowed(AgeRule rule, int age) {
    switch (rule) {
        case AgeRule::Exactly3: return age == 3;
        case AgeRule::Exactly4: return age == 4;
        case AgeRule::AtLeast4: return age >= 4;
        case AgeRule::AtLeast5: return age >= 5;
        case AgeRule::None: break;
    }
    return true;
}

// ---- weights ----

int weightFromLastRace(const char* conditions, int sex, int age) {
    // The count stored in the record is capped at sixteen so that a larger number cannot lead the
    // loops past the finisher blocks.
    const int blocks = std::min<int>(static_cast<int>(fieldNumber(conditions, race_result::runners)), kRunners);
    const bool filly = sex == 2;
    auto block = [&](int b) { return fieldAt(conditions, race_result::finisher, b); };
    auto blockSex = [&](int b) { return static_cast<int>(fieldNumber(block(b), finisher_block::sex)); };
    auto blockAge = [&](int b) { return static_cast<int>(fieldNumber(block(b), finisher_block::age)); };
    auto blockWeight = [&](int b) { return static_cast<int>(fieldNumber(block(b), finisher_block::carriedWeight)); };
    // A filly carries two kilograms less than a colt.
    auto adjusted = [&](int b) {
        // Example: if the weight is taken from a colt at 570, a filly gets 550; if it is taken
        // from a filly at 550, a colt or gelding gets 570. Between colts and geldings nothing
        // changes.
        int w = blockWeight(b);
        bool fillyAhead = blockSex(b) == 2;
        if (filly && !fillyAhead) w -= 20;
        if (!filly && fillyAhead) w += 20;
        return w;
    };
    // A block without a weight is no finisher to go by.
    for (int b = 0; b < blocks; ++b) {
        // First choice: a finisher of the same age whose weight needs no correction. Colts and
        // geldings count as one group here, while a filly matches another filly only.
        if (blockAge(b) != age || blockWeight(b) == 0) continue;
        if (blockSex(b) == sex || (!filly && blockSex(b) != 2)) return blockWeight(b);
    }
    // Second choice: the same age but the other group, as the loop above found no direct match.
    // The weight is therefore shifted by 2.0 kg one way or the other.
    for (int b = 0; b < blocks; ++b)
        if (blockAge(b) == age && blockWeight(b) != 0) return adjusted(b);
    // Last resort: the first block whatever its age, even when the record reports no runners. The
    // result may then lie below the legal range, and carriedWeight is what brings it back.
    return adjusted(0);
}

int weightForAge(int raceType, int sex, int age) {
    // Kilograms by row (flat colt, flat filly, jump colt, jump filly) and
    // column (age 3 to October, age 3 from November, age 4, age 5 to May,
    // age 5 from June and age 6 to August, age 6 from September and others).
    static constexpr int kTable[4][6] = {
        {53, 54, 55, 56, 57, 56}, {53, 53, 53, 54, 55, 54}, {57, 57, 57, 58, 59, 59}, {55, 55, 55, 56, 57, 57}};
    const int month = game().month;
    // The last column is the default, so it serves ages above six, and also any age below three.
    int column = 5;
    if (age == 3) column = month <= 10 ? 0 : 1;
    else if (age == 4) column = 2;
    else if (age == 5) column = month <= 5 ? 3 : 4;
    else if (age == 6) column = month <= 8 ? 4 : 5;
    const bool jump = raceType == 18 || raceType == 19;
    // Example: a five-year-old filly in a type 18 race in June has row 2 + 1 = 3 and column 4,
    // which gives 57 kg, returned as 570.
    const int row = (jump ? 2 : 0) + (sex == 2 ? 1 : 0);
    return kTable[row][column] * 10;
}

int carriedWeight(const char* conditions, int sex, int age, bool playersHorse) {
    int weight;
    switch (fieldNumber(conditions, race_result::weightRule)) {
        // Moves the earlier weight in half-kilogram steps by up to 5.0 kg either way. Example: 570
        // with a draw of 7 becomes 605, which the clamp below reduces to 590.
        case 1: weight = weightFromLastRace(conditions, sex, age) + 5 * randomRange(-10, 10); break;
        // Whole kilograms here, at most two up or down: 560 can become 540, 550, 560, 570 or 580.
        case 2: weight = weightFromLastRace(conditions, sex, age) + 10 * randomRange(-2, 2); break;
        case 3:
            weight = weightForAge(static_cast<int>(fieldNumber(conditions, race_result::raceType)), sex, age);
            break;
        case 4: weight = weightFromLastRace(conditions, sex, age); break;
        // The player's range already equals the legal one. The wider range of the other horses is
        // cut by the clamp, so every draw from 450 to 519 ends as 520 and the lightest weight
        // comes up often.
        default: weight = playersHorse ? randomRange(520, 590) : randomRange(450, 600); break;
    }
    return std::clamp(weight, kLightestWeight, kHeaviestWeight);
}

// ---- the field ----

std::string inventedName(const char* sireName, const char* mareName) {
    const int a = leadingChars(sireName), b = leadingChars(mareName);
    // The part is capped at the characters the name really has, so the copy below cannot take in
    // padding or half a character when fewer than two are usable.
    int fromSire = std::min(randomRange(2, a), a);
    int fromMare = std::min(randomRange(2, b), b);
    // The stallion's part has priority: five and five characters become five and four.
    fromMare = std::min(fromMare, kInventedNameChars - fromSire);
    std::string name(sireName, 2 * fromSire);
    name.append(mareName, 2 * fromMare);
    // Padding with blanks to the full 18 bytes matters because names are compared over the whole
    // field, here in pickField and later in the pool.
    name.resize(pool_entry::name.width, ' ');
    return name;
}

// Changes the pool as well as returning the field: the used marks set here persist, so a horse
// taken for one race is out of the draw for the later races and racecourses of the day. The result
// can hold more than sixteen entries, while the digest block receives the first sixteen.
std::vector<std::string> pickField(ProgrammeDay& day, HorsePool& pool, const FieldRace& race, char* digestBlock) {
    const AgeRule ages = ageRule(race.raceType);
    const SexRule sexes = sexRule(race.symbol[0], race.symbol[1]);
    const std::string_view raceClass(race.classCode, 3);
    const bool moneyRace = moneyClassRace(raceClass);
    std::vector<std::string> candidates;

    // 1. The register's horses, each eligible one taken with probability 1/3.
    for (int i = 0; i < pool.count(); ++i) {
        char* e = pool.entry(i);
        // The used mark is tested before anything else, which also keeps out maidens that an
        // earlier money race turned to "000".
        if (poolEntryUsed(e)) continue;
        if (!ageAllowed(ages, static_cast<int>(fieldNumber(e, pool_entry::age)))) continue;
        if (!sexAllowed(sexes, *fieldAt(e, pool_entry::sex))) continue;
        char* horseClass = fieldAt(e, pool_entry::classCode);
        if (moneyRace) {
            // A maiden met in a money race is spent for the day; open-class
            // horses sort above every money class and never run in one.
            if (maidenClass(std::string_view(horseClass, 3))) std::memcpy(horseClass, kClassSpent, 3);
            // Codes have equal length, so comparing bytes orders them like numbers: a "009" race
            // admits "004", "005" and "009" but not "015" or "999". A maiden just turned to "000"
            // passes too, which gives it one chance in this race before the mark excludes it from
            // the next.
            if (std::memcmp(horseClass, raceClass.data(), 3) > 0) continue;
        } else if (std::string_view(horseClass, 3) != raceClass) {
            continue;
        }
        // The player's horses do not enter by chance; placePlayersHorses puts them in when they
        // are booked for the race.
        if (std::memcmp(fieldAt(e, pool_entry::trainer), kPlayersTrainer, 4) == 0) continue;
        // A horse passed over here stays unmarked unless it was a maiden in a money race, so it
        // can still be drawn for a later race.
        if (randomRange(0, 2) != 0) continue;
        // The copy is taken before the mark is set, so the candidate keeps its class code while
        // the pool entry shows the horse as used.
        candidates.emplace_back(e, kPoolEntrySize);
        markPoolEntryUsed(e);
    }

    // 2. The first sixteen taken fill the digest.
    const int taken = static_cast<int>(candidates.size());
    // Candidates beyond the sixteenth get no digest entry yet; makeCourseProgramme builds theirs
    // when it draws the gates.
    for (int p = 0; p < std::min(taken, kRunners); ++p) {
        writeDigestEntry(digestBlock, p, candidates[p].data());
        blankDigestParents(digestBlock, p);
    }

    // 3. Invented horses fill the rest.
    const int sires = static_cast<int>(day.sireNames.size()), mares = static_cast<int>(day.mareNames.size());
    const std::string blankName(kPedigreeNameBytes, ' ');
    while (static_cast<int>(candidates.size()) < kRunners) {
        int sire = 0, mare = 0;
        std::string name;
        // If all 64 draws repeat a name, the last one stands, so the field is still filled. That
        // happens when both stud files are missing, since every invented name is then blank.
        for (int draw = 0; draw < kNameDraws; ++draw) {
            sire = randomRange(0, sires - 1);
            mare = randomRange(0, mares - 1);
            name = inventedName(sires > 0 ? day.sireNames[sire].data() : blankName.data(),
                                mares > 0 ? day.mareNames[mare].data() : blankName.data());
            bool repeated =
                std::any_of(candidates.begin(), candidates.end(),
                            [&](const std::string& c) {
                                return std::memcmp(fieldAt(c.data(), pool_entry::name), name.data(),
                                                   pool_entry::name.width) == 0;
                            }) ||
                std::any_of(race.bookedNames.begin(), race.bookedNames.end(), [&](const std::string& booked) {
                    // The player's horses are not among the candidates yet, so their names have to
                    // be checked separately.
                    return booked.compare(0, pool_entry::name.width, name, 0, pool_entry::name.width) == 0;
                });
            if (!repeated) break;
        }
        // The array starts uninitialised; the six fields written below cover all 35 bytes of an
        // entry. A field added to the layout must be set here as well.
        char entry[kPoolEntrySize];
        // An invented horse has no serial of its own: four zeros and the class code stand in its
        // place, "0000703" in a maiden race, so invented horses of one class share it.
        std::memcpy(fieldAt(entry, pool_entry::serial), "0000", 4);
        std::memcpy(fieldAt(entry, pool_entry::serial) + 4, race.classCode, 3);
        setText(entry, pool_entry::name, name);
        setNumber(entry, pool_entry::age, inventedAge(ages));
        *fieldAt(entry, pool_entry::sex) = inventedSex(sexes);
        std::memcpy(fieldAt(entry, pool_entry::classCode), race.classCode, 3);
        std::memcpy(fieldAt(entry, pool_entry::trainer), inventedTrainer(day).data(), 4);
        // Taken before the entry is appended, so the size is the index the new candidate is about
        // to get and its digest entry lands at the same place.
        const int position = static_cast<int>(candidates.size());
        writeDigestEntry(digestBlock, position, entry);
        char* d = fieldAt(digestBlock, digest_block::entrant, position);
        // The lists hold the stud records in file order from the first, so an index into them is
        // also the parent's record number in the file.
        setNumber(d, entrant_digest::sire, sire);
        setNumber(d, entrant_digest::dam, mare);
        candidates.emplace_back(entry, kPoolEntrySize);
    }
    return candidates;
}

// ---- one racecourse ----

namespace {

// Both sides of the name comparison go through this, so names that differ only in trailing blanks
// or zero bytes count as equal.
std::string trimmedName(std::string_view name) {
    size_t end = name.size();
    while (end > 0 && (name[end - 1] == ' ' || name[end - 1] == '\0')) --end;
    return std::string(name.substr(0, end));
}

// A name of the jockeys' index that the register does not hold (a damaged
// index) is blanked: the runner rides without a name rather than carry one
// into the histories that no jockey has. An unreadable register leaves the
// index as it is.
void blankUnregisteredJockeys(std::vector<std::string>& jockeys) {
    std::set<std::string> registered;
    forEachJockey([&](const char* record, int) {
        registered.insert(trimmedName(fieldBytes(record, jockey_record::name)));
        return true;
    });
    if (registered.empty()) return;
    // The record itself remains, with its number; just the name field is emptied. Removing the
    // record would shift the places that the jockey shuffle relies on.
    for (std::string& j : jockeys)
        if (j.size() == kNameRecordSize && !registered.count(trimmedName(fieldBytes(j.data(), person_index::name))))
            setText(j.data(), person_index::name, "");
}

}  // namespace

ProgrammeDay prepareProgrammeDay() {
    ProgrammeDay day;
    day.jockeys = splitRecords(readWholeFile(kJockeyIndexFile), kNameRecordSize);
    blankUnregisteredJockeys(day.jockeys);
    // Places past the end of a short name file stay empty: no jockey.
    day.jockeyCount = static_cast<int>(day.jockeys.size());
    // Gates use places 1 to 16, so seventeen strings must exist; fillRunner recognises an empty
    // one and leaves the jockey fields blank.
    if (day.jockeyCount < kRunners + 1) day.jockeys.resize(kRunners + 1);
    day.trainers = splitRecords(readWholeFile(kTrainerIndexFile), kNameRecordSize);
    // Done once for the day: building the pool again between racecourses would lose the used marks
    // and let a horse run twice.
    buildHorsePool();
    const int lines = recordCount(kTrainingHorses);
    for (int k = 0; k < lines; ++k) {
        std::string line(racehorse_line::layout.length, ' ');
        if (readPlayerRecord(kTrainingHorses, k, line.data())) day.playerLines.push_back(line);
    }
    day.sireNames = studNames(kSireFile);
    day.mareNames = studNames(kMareFile);
    return day;
}

namespace {

// Card header step: the line's identity, name and distance, and the
// conditions of the race.
void writeCardHeader(char* card, int course, const std::string& line, const char* conditions) {
    const GameState& g = game();
    // Racecourses count from 0 in the program and from 1 on the card.
    setNumber(card, race_card::course, course + 1);
    setNumber(card, race_card::year, g.year);
    copyDigits(card, race_card::meetingNo, line.data() + race_list_line::meetingNo.offset);
    copyDigits(card, race_card::meetingDay, line.data() + race_list_line::meetingDay.offset);
    copyDigits(card, race_card::raceNo, line.data() + race_list_line::raceNo.offset);
    copyDigits(card, race_card::month, line.data() + race_list_line::month.offset);
    copyDigits(card, race_card::day, line.data() + race_list_line::day.offset);
    setNumber(card, race_card::weekday, weekdayCode(g.weekday));
    copyText(card, race_card::raceName, line.data() + race_list_line::raceName.offset);
    copyDigits(card, race_card::distance, line.data() + race_list_line::distance.offset);
    setNumber(card, race_card::raceType, fieldNumber(conditions, race_result::raceType));
    // A conditions record that could not be read is zeros: its codes read as blanks.
    for (int i = 0; i < 2; ++i) {
        char c = fieldAt(conditions, race_result::symbol)[i];
        fieldAt(card, race_card::symbol)[i] = c == '\0' ? ' ' : c;
    }
    setNumber(card, race_card::weightRule, fieldNumber(conditions, race_result::weightRule));
    setNumber(card, race_card::classCode, fieldNumber(conditions, race_result::classCode));
    setNumber(card, race_card::track, fieldNumber(conditions, race_result::track));
    char grade = *fieldAt(conditions, race_result::grade);
    *fieldAt(card, race_card::grade) = grade == '\0' ? ' ' : grade;
    for (int i = 0; i < 5; ++i) setNumber(card, race_card::prize, fieldNumber(conditions, race_result::prize, i), i);
    for (int i = 0; i < 3; ++i)
        setNumber(card, race_card::extraPrize, fieldNumber(conditions, race_result::extraPrize, i), i);
    setNumber(card, race_card::runners, kRunners);
}

// The conditions record of a race from the open conditions file; zeros
// when the file does not hold it whole.
std::string readConditions(FILE* file, int index) {
    std::string record(kResultRecordSize, '\0');
    const long offset = static_cast<long>(index) * kResultRecordSize;
    // A seek beyond the end of a file can succeed, so the length of the read is what shows that
    // the record is missing or cut short. The buffer is then zeroed again, since a partial read
    // may already have changed it.
    if (!file || index < 0 || std::fseek(file, offset, SEEK_SET) != 0 || std::ftell(file) != offset ||
        std::fread(record.data(), 1, record.size(), file) != record.size())
        record.assign(kResultRecordSize, '\0');
    return record;
}

void shuffleJockeys(std::vector<std::string>& jockeys, int realJockeys) {
    // Record 0 takes no part, so with fewer than two records there is nothing to draw from.
    if (realJockeys < 2) return;
    // Places are swapped rather than copied, so a record sits in one place and no jockey record
    // fills two gates of a race. The list is the day's own, so each race shuffles the order left
    // by the one before.
    for (int s = 1; s <= kRunners; ++s) std::swap(jockeys[s], jockeys[randomRange(1, realJockeys - 1)]);
}

void fillRunner(char* runner, int position, const std::string& candidate, const std::string& jockey,
                const ProgrammeDay& day, const char* conditions) {
    // Two neighbouring gates share a bracket: positions 0 and 1 give 1, positions 14 and 15 give
    // 8.
    setNumber(runner, runner_entry::bracket, position / 2 + 1);
    std::memcpy(fieldAt(runner, runner_entry::serial), fieldAt(candidate.data(), pool_entry::serial), 7);
    std::memcpy(fieldAt(runner, runner_entry::horseName), fieldAt(candidate.data(), pool_entry::name), 18);
    if (!jockey.empty()) {
        setNumber(runner, runner_entry::jockeyNo, personNumber(jockey));
        copyText(runner, runner_entry::jockeyName, fieldAt(jockey.data(), person_index::name));
    }
    const char* trainer = fieldAt(candidate.data(), pool_entry::trainer);
    std::memcpy(fieldAt(runner, runner_entry::trainerNo), trainer, 4);
    const long trainerNo = fieldNumber(candidate.data(), pool_entry::trainer);
    // A blank trainer, as inventedTrainer may return, is no number to look up; the name then keeps
    // the blanks the card was created with.
    const bool trainerGiven = std::any_of(trainer, trainer + 4, [](char c) { return c != ' '; });
    for (size_t t = 1; trainerGiven && t < day.trainers.size(); ++t) {
        if (personNumber(day.trainers[t]) != trainerNo) continue;
        copyText(runner, runner_entry::trainerName, fieldAt(day.trainers[t].data(), person_index::name));
        break;
    }
    const int sex = sexNumber(*fieldAt(candidate.data(), pool_entry::sex));
    const int age = static_cast<int>(fieldNumber(candidate.data(), pool_entry::age));
    // Weighed as an ordinary runner for now; a player's horse that takes this gate is weighed
    // again in placePlayersHorses.
    setNumber(runner, runner_entry::carriedWeight, carriedWeight(conditions, sex, age, false));
    setNumber(runner, runner_entry::bodyWeight, randomRange(450, 550));
    *fieldAt(runner, runner_entry::allowance) = '0';
}

// The player's horses booked for this race take their places in the field.
void placePlayersHorses(ProgrammeDay& day, char* card, char* digestBlock, const std::string& key,
                        const char* conditions) {
    int lo = 0, hi = kRunners - 1, placed = 0;
    static const std::string kTrainerName = plat::utf8ToSjis("専属調教師      ");
    for (const std::string& line : day.playerLines) {
        if (placed >= kRunners) break;
        // The planned race stored with the horse must equal the booking key in all its bytes:
        // racecourse, month, day and race number.
        if (line.compare(racehorse_line::plannedRace.offset, racehorse_line::plannedRace.width, key) != 0) continue;
        ++placed;
        auto runner = [&](int p) { return fieldAt(card, race_card::runner, p); };
        const int booked = findSelectableJockey(
            std::string_view(line).substr(racehorse_line::jockey.offset, racehorse_line::jockey.width));
        int position = -1;
        // If the booked jockey already rides in this race, the player's horse takes over that
        // runner's gate, so the jockey does not appear twice on the card.
        if (booked >= 0) {
            const std::string& number = selectableJockeys()[booked].number;
            for (int p = 0; p < kRunners && position < 0; ++p)
                if (std::memcmp(fieldAt(runner(p), runner_entry::jockeyNo), number.data(), 4) == 0) position = p;
        }
        if (position < 0) {
            do {
                // An end of the range is cut off once drawn, and a gate in the middle is
                // recognised by the player's trainer number. Example: drawing 15 lowers hi to 14;
                // drawing 7 leaves the range alone, but a later 7 shows "0000" and is drawn again
                // while gates remain in the range.
                position = randomRange(lo, hi);
                if (position == lo) ++lo;
                else if (position == hi) --hi;
            } while (std::memcmp(fieldAt(runner(position), runner_entry::trainerNo), kPlayersTrainer, 4) == 0 &&
                     lo <= hi);
        }
        char* r = runner(position);
        // The search gets the start of the line, so the horse's name must be the first field of
        // the record.
        if (const char* entry = horsePool().findByName(line.data())) {
            std::memcpy(fieldAt(r, runner_entry::serial), fieldAt(entry, pool_entry::serial), 7);
            std::memcpy(fieldAt(r, runner_entry::horseName), fieldAt(entry, pool_entry::name), 18);
            const int sex = sexNumber(*fieldAt(entry, pool_entry::sex));
            const int age = static_cast<int>(fieldNumber(entry, pool_entry::age));
            setNumber(r, runner_entry::carriedWeight, carriedWeight(conditions, sex, age, true));
            // The digest entry is replaced together with the runner, since both are read by gate
            // position.
            writeDigestEntry(digestBlock, position, entry);
        }
        if (booked >= 0) {
            const SelectableJockey& j = selectableJockeys()[booked];
            std::memcpy(fieldAt(r, runner_entry::jockeyNo), j.number.data(), 4);
            setText(r, runner_entry::jockeyName, j.longName);
        }
        // Written for every placed horse, as the gate search for the next one relies on it.
        std::memcpy(fieldAt(r, runner_entry::trainerNo), kPlayersTrainer, 4);
        setText(r, runner_entry::trainerName, kTrainerName);
    }
}

}  // namespace

int makeCourseProgramme(ProgrammeDay& day, int course) {
    const GameState& g = game();
    HorsePool& pool = horsePool();

    // One block for each race the day can hold; blocks of races that do not take place stay blank.
    std::string digestRun(kDigestDaySize, ' ');
    std::string cards;
    int k = 0;
    const std::vector<std::string> lines = todaysRaceLines(course, g.month, g.day);
    FILE* conditionsFile = lines.empty() ? nullptr : openFile(courseFileName(course, "ssk"), "rb");
    for (std::string line : lines) {
        if (k >= kRacesPerDay) break;  // the digest run holds twelve races
        // Only the leading character is touched: " 5" becomes "05". This comes before the header
        // is written because the digits are copied to the card as they stand.
        for (const Field* f : {&race_list_line::raceNo, &race_list_line::month, &race_list_line::day})
            if (line[f->offset] == ' ') line[f->offset] = '0';
        const int meetingNo = static_cast<int>(fieldNumber(line.data(), race_list_line::meetingNo));
        const int meetingDay = static_cast<int>(fieldNumber(line.data(), race_list_line::meetingDay));
        const int raceNo = static_cast<int>(fieldNumber(line.data(), race_list_line::raceNo));
        std::string conditions = readConditions(conditionsFile, raceIndex(meetingNo, meetingDay, raceNo));

        std::string card(kRaceCardSize, ' ');
        writeCardHeader(card.data(), course, line, conditions.data());
        const std::string key = bookingKey(course, g.month, g.day, raceNo);

        FieldRace race{
            conditions.data(), static_cast<int>(fieldNumber(conditions.data(), race_result::raceType)), {}, {}};
        // The codes come from the card and not from the conditions, so writeCardHeader must have
        // run: it has already replaced zero bytes in the symbol by blanks.
        std::memcpy(race.symbol, fieldAt(card.data(), race_card::symbol), 2);
        std::memcpy(race.classCode, fieldAt(card.data(), race_card::classCode), 3);
        for (const std::string& horse : day.playerLines)
            if (horse.compare(racehorse_line::plannedRace.offset, racehorse_line::plannedRace.width, key) == 0)
                race.bookedNames.push_back(horse.substr(racehorse_line::name.offset, racehorse_line::name.width));
        char* digestBlock = digestRun.data() + static_cast<size_t>(k) * kDigestBlockSize;
        std::vector<std::string> candidates = pickField(day, pool, race, digestBlock);

        // Gates. Each candidate's digest entry moves with it, so the digest
        // stays in horse-number order whatever the field's size.
        const int c = static_cast<int>(candidates.size());
        std::vector<std::string> entries(c);
        for (int p = 0; p < c; ++p) {
            if (p < kRunners) {
                entries[p].assign(fieldAt(digestBlock, digest_block::entrant, p), entrant_digest::layout.length);
            } else {
                entries[p].assign(entrant_digest::layout.length, ' ');
                // Position 0 makes the separate string stand for a whole block, which needs the
                // first entrant to begin at offset 0 of the block.
                writeDigestEntry(entries[p].data(), 0, candidates[p].data());
            }
        }
        for (int p = 0; p < kRunners; ++p) {
            // The partner is drawn from all candidates, so with twenty of them number 18 can move
            // into a gate and push its occupant out of the field. A horse left out this way keeps
            // its used mark.
            int r = randomRange(0, c - 1);
            std::swap(candidates[p], candidates[r]);
            std::swap(entries[p], entries[r]);
        }
        for (int p = 0; p < kRunners; ++p)
            std::memcpy(fieldAt(digestBlock, digest_block::entrant, p), entries[p].data(), entries[p].size());

        // The shuffle precedes the filling, and gate p takes jockey p + 1, because place 0 of the
        // list is not used.
        shuffleJockeys(day.jockeys, day.jockeyCount);
        for (int p = 0; p < kRunners; ++p)
            fillRunner(fieldAt(card.data(), race_card::runner, p), p, candidates[p], day.jockeys[p + 1], day,
                       conditions.data());
        // Must follow both the filling of the runners and the reordering of the digest: it looks
        // up jockeys already on the card and overwrites gates in their final order.
        placePlayersHorses(day, card.data(), digestBlock, key, conditions.data());
        cards += card;
        ++k;
    }

    if (conditionsFile) std::fclose(conditionsFile);

    // A racecourse that raced on neither day keeps its empty card file.
    const std::string cardFile = courseFileName(course, "dnm");
    // With no race today the card string is empty, so a file that still holds cards of an earlier
    // day is replaced by an empty one.
    if (k > 0 || plat::gameFileSize(cardFile) != 0) plat::replaceGameFile(cardFile, cards.data(), cards.size());
    if (k > 0) {
        // One meeting number and day serve the whole digest run and are read from the last card,
        // so the races of a racecourse on one day are expected to belong to the same meeting day.
        const char* last = cards.data() + static_cast<size_t>(k - 1) * kRaceCardSize;
        writeDigestDay(course, static_cast<int>(fieldNumber(last, race_card::meetingNo)),
                       static_cast<int>(fieldNumber(last, race_card::meetingDay)), digestRun.data());
    }
    return k;
}

void createRaceProgramme() {
    // Remembered before the waiting music starts, so that it can be resumed at the end.
    const std::string music = music::currentMusicName();
    music::switchMusic(kWaitMusic, game().musicFlag == '1');
    const char* lines[] = {"     出馬表作成中     "_sj, "しばらくお待ち下さい。"_sj};
    openWaitWindow(2, lines);
    ProgrammeDay day = prepareProgrammeDay();
    // All racecourses share one day and one pool, so the earlier ones choose first and the later
    // ones draw from the horses left over.
    for (int course = 0; course < kRacecourses; ++course) makeCourseProgramme(day, course);
    closeWaitWindow(2, lines);
    music::switchMusic(music, game().musicFlag == '1');
}

void raceProgrammeWork() {
    createRaceProgramme();
    emptyTickets();
}
