/*
 * Decides what becomes of a horse that leaves racing and, if it goes to stud, builds and stages
 * the records that follow. stageStudRecord drives the rest: it takes the outcome from
 * retirementOf, resolves the two parents with ancestorNumber and puts their numbers into the card
 * from studCard. It then stages the card, new ancestors, an earnings line and the lines for a
 * horse of the player. Both parent lookups share one string holding the ancestor file, so the
 * dam's numbers count a sire record just added. The files are not written here; the ordered action
 * gets the bytes.
 */
#include "records/stud_record.h"

#include <cstring>

#include "core/game_state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/record_file.h"

namespace {

constexpr int kLineBytes = 20;                  // 18 bytes and CR LF
constexpr long kRidingHorsePrizeLimit = 10000;  // x 10,000 yen

// The card's line 5 as a stud line's column takes it: ten bytes from 106
// for a stallion (the aptitude letter lands in the middle), from 105 for a
// mare (the offspring).
constexpr Field kStallionColumn{"stallionColumn", 106, 10, FieldKind::Text};
constexpr Field kMareColumn{"mareColumn", 105, 10, FieldKind::Text};
constexpr Field kLine5{"line5", 100, 18, FieldKind::Text};

// The coat colour names of the pedigree cards, by colour number 1..11.
std::string coatName(long code) {
    static const char* names[] = {"栗毛", "栃栗毛", "鹿毛",   "黒鹿毛", "青鹿毛", "青毛",
                                  "芦毛", "栗粕毛", "鹿粕毛", "青粕毛", "白毛"};
    // A colour number outside 1 to 11 gives six blanks. The longest names, three characters, fill
    // the six bytes exactly.
    std::string name = code >= 1 && code <= 11 ? plat::utf8ToSjis(names[code - 1]) : "";
    name.resize(6, ' ');
    return name;
}

// The field counts thousands of yen, so a tenth of it counts 10,000s, rounded down: 100,009 gives
// 10,000, still a riding horse, and 100,010 gives 10,001.
long countedPrizeTenThousands(const char* record) { return fieldNumber(record, horse_record::countedPrize) / 10; }

// Blocks 0, 1 and 2 are the short, middle and long distance rows, which are rows 9 to 11 of the
// results. Columns 0 to 2 hold the placings and column 3 the other results.
long blockCount(const char* record, int block, int column) {
    return fieldNumber(fieldAt(record, horse_record::results, 9 + block), results_row::counter, column);
}

bool playersHorse(const char* record) { return fieldBytes(record, horse_record::owner) == "0000"; }

std::string ancestorLine(std::string_view name, int sire, int dam) {
    std::string line(kAncestorRecordSize, ' ');
    markRecord(line.data(), ancestor_record::layout, false);
    setText(line.data(), ancestor_record::name, name.substr(0, kPedigreeNameBytes));
    setNumber(line.data(), ancestor_record::sire, sire);
    setNumber(line.data(), ancestor_record::dam, dam);
    return line;
}

// Appends to a table of fixed records at its last whole record.
void stageRecordAppend(OrderedAction& action, const char* file, int recordSize, const std::string& bytes) {
    long size = plat::gameFileSize(file);
    // A negative size, as for a file that is not there, starts the table at offset 0.
    if (size < 0) size = 0;
    stageInPlace(action, file, size / recordSize * recordSize, bytes);
}

}  // namespace

Retirement retirementOf(const char* record) {
    const char sex = *fieldAt(record, horse_record::sex);
    if (countedPrizeTenThousands(record) <= kRidingHorsePrizeLimit || sex == '3') return Retirement::RidingHorse;
    return sex == '1' ? Retirement::Stallion : Retirement::Broodmare;
}

const char* retirementWord(Retirement r) {
    switch (r) {
        case Retirement::Stallion: return "種馬"_sj;
        case Retirement::Broodmare: return "肌馬"_sj;
        case Retirement::RidingHorse: break;
    }
    // Reached for a riding horse, and also for a value outside the enum.
    return "乗馬"_sj;
}

int distanceAptitude(const char* record) {
    long ratio[3];
    for (int i = 0; i < 3; ++i) {
        const long placed = blockCount(record, i, 0) + blockCount(record, i, 1) + blockCount(record, i, 2);
        const long others = blockCount(record, i, 3);
        // Whole-number division, with no other results counted as one: 5 placings and 0 others
        // give 5, while 9 and 2 give 4. Close records can tie this way, 5 and 2 giving the same 2
        // as 4 and 2.
        ratio[i] = placed / (others == 0 ? 1 : others);
    }
    // The other two categories are reached by wrapping the index. A tie for the best, or three
    // zeros, passes no test and ends in -1.
    for (int i = 0; i < 3; ++i)
        if (ratio[i] > ratio[(i + 1) % 3] && ratio[i] > ratio[(i + 2) % 3]) return i;
    return -1;
}

int ancestorNumber(const char* record, int parent, std::string& names) {
    const std::string wanted = normaliseKana(pedigreeSlotName(record, parent));
    const int count = static_cast<int>(names.size() / kAncestorRecordSize);
    // Both sides are normalised, so small and large kana match, and the first match wins when a
    // name occurs twice.
    for (int k = 0; k < count; ++k) {
        std::string_view name(names.data() + size_t(k) * kAncestorRecordSize, kPedigreeNameBytes);
        if (normaliseKana(name) == wanted) return k;
    }
    // Not there: the new records go after the last whole one.
    names.resize(size_t(count) * kAncestorRecordSize);
    const int m = count;
    if (parent == 0) {
        names += ancestorLine(pedigreeSlotName(record, 0), 0, 0);
        return m;
    }
    // The dam (m), her sire (m + 1), her dam (m + 2) with her own parents
    // (m + 3, m + 4), as the pedigree chart reads the dam's line.
    names += ancestorLine(pedigreeSlotName(record, 1), m + 1, m + 2);
    names += ancestorLine(pedigreeSlotName(record, 2), 0, 0);
    names += ancestorLine(pedigreeSlotName(record, 3), m + 3, m + 4);
    names += ancestorLine(pedigreeSlotName(record, 4), 0, 0);
    names += ancestorLine(pedigreeSlotName(record, 5), 0, 0);
    return m;
}

std::string studCard(const char* record, int sireAncestor, int damAncestor) {
    std::string card(kStudRecordSize, ' ');
    char* c = card.data();
    for (int line = 0; line < 10; ++line) {
        c[line * kLineBytes + 18] = '\r';
        c[line * kLineBytes + 19] = '\n';
    }
    // The tenth and last line is a rule of dashes, 18 wide so that its line end stays.
    std::memset(c + 9 * kLineBytes, '-', 18);
    const bool stallion = *fieldAt(record, horse_record::sex) == '1';

    setText(c, stud_record::name, fieldBytes(record, horse_record::name));
    setText(c, stud_record::coat, coatName(fieldNumber(record, horse_record::coat)));
    const long y = fieldNumber(record, horse_record::birthYear);
    // Two-digit years split at 29: 30 becomes 1930 and 29 becomes 2029.
    setNumber(c, stud_record::birthYear, y > 29 ? 1900 + y : 2000 + y);
    setText(c, stud_record::line3Rest, "生"_sj);
    const CareerRecord career = careerRecord(record);
    setNumber(c, stud_record::wins, career.firsts);
    setText(c, stud_record::line4Rest, "勝"_sj);
    // A fifth of the counted prize money, in 10,000s of yen. It is held to five digits: 600,000
    // would give 120,000 and is written as 99,999.
    long price = countedPrizeTenThousands(record) / 5;
    setNumber(c, stud_record::price, price > 99999 ? 99999 : price);
    setText(c, stud_record::line6Rest, "万"_sj);
    setText(c, stud_record::parentsLabel, "父母"_sj);
    setNumber(c, stud_record::sireAncestor, sireAncestor);
    setNumber(c, stud_record::damAncestor, damAncestor);

    if (stallion) {
        static const char* words[3] = {"適距離    短  ", "適距離    中  ", "適距離    長  "};
        const int aptitude = distanceAptitude(record);
        // The text is 14 bytes, with the distance character at bytes 110 and 111 of the card. The
        // stallion column, ten bytes from 106, therefore has it in the middle. Without a clear
        // best distance the line stays blank.
        if (aptitude >= 0) std::memcpy(c + kLine5.offset, plat::utf8ToSjis(words[aptitude]).data(), 14);
    } else {
        setText(c, kLine5, "産駒"_sj);
    }
    return card;
}

int stageStudRecord(OrderedAction& action, const char* record) {
    const Retirement kind = retirementOf(record);
    if (kind == Retirement::RidingHorse) return -1;
    const bool stallion = kind == Retirement::Stallion;

    // Ancestors first: their numbers go into the card.
    std::string names = readWholeFile(kAncestorFile);
    // The end of the last whole record, where the staged tail has to start; the lookups append
    // from the same point.
    const size_t namesBefore = names.size() / kAncestorRecordSize * kAncestorRecordSize;
    const int sire = ancestorNumber(record, 0, names);
    const int dam = ancestorNumber(record, 1, names);
    const std::string card = studCard(record, sire, dam);

    const char* cards = stallion ? kSireFile : kMareFile;
    long cardsSize = plat::gameFileSize(cards);
    // The number of whole cards is also the new card's number, and it is what the index line and
    // the caller receive.
    const int n = static_cast<int>((cardsSize < 0 ? 0 : cardsSize) / kStudRecordSize);
    stageInPlace(action, cards, int64_t(n) * kStudRecordSize, card);
    if (names.size() > namesBefore) stageInPlace(action, kAncestorFile, namesBefore, names.substr(namesBefore));

    const char* earnings = stallion ? kSireEarningsFile : kDamEarningsFile;
    const int capacity = stallion ? kSireEarningsCapacity : kDamEarningsCapacity;
    const long earningsSize = plat::gameFileSize(earnings);
    // A full earnings table just gets no new line; the card and the rest are still staged.
    if ((earningsSize < 0 ? 0 : earningsSize) / kEarningsRecordSize < capacity) {
        std::string line(kEarningsRecordSize, ' ');
        setText(line.data(), earnings_record::name, fieldBytes(record, horse_record::name));
        setReal(line.data(), earnings_record::earnings,
                double(fieldNumber(record, horse_record::countedPrize)) * 1000.0);
        stageRecordAppend(action, earnings, kEarningsRecordSize, line);
    }

    if (playersHorse(record)) {
        char studLine[55];
        std::memset(studLine, ' ', sizeof studLine);
        markRecord(studLine, stud_line::layout, false);
        // Name, coat, wins and price are copied from the finished card, so the player's line
        // cannot differ from it.
        setText(studLine, stud_line::name, fieldBytes(card.data(), stud_record::name));
        setText(studLine, stud_line::coat, fieldBytes(card.data(), stud_record::coat));
        int age = game().year - static_cast<int>(fieldNumber(card.data(), stud_record::birthYear) % 100) + 1;
        // The century is dropped from the card's year, so the difference may wrap: born 1998, in
        // year 3, gives 3 - 98 + 1 = -94, then 6.
        if (age < 0) age += 100;
        setNumber(studLine, stud_line::age, age);
        setText(studLine, stud_line::ageUnit, "歳"_sj);
        setText(studLine, stud_line::wins, fieldBytes(card.data(), stud_record::wins));
        setText(studLine, stud_line::column, fieldBytes(card.data(), stallion ? kStallionColumn : kMareColumn));
        setText(studLine, stud_line::price, fieldBytes(card.data(), stud_record::price));
        char indexLine[kIndexLineSize];
        std::memset(indexLine, ' ', sizeof indexLine);
        markRecord(indexLine, index_line::layout, false);
        // The card's number goes under the horse's own side, and kNoParent marks the other one.
        setNumber(indexLine, index_line::sire, stallion ? n : kNoParent);
        setNumber(indexLine, index_line::dam, stallion ? kNoParent : n);
        stageAppend(action, stallion ? kStallions : kMares, studLine);
        stageAppend(action, stallion ? kStallionsIndex : kMaresIndex, indexLine);
    }
    return n;
}
