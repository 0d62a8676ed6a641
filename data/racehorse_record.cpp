/*
 * Builds two displays in the shared buffer listState.rows: the list of racehorses and the record
 * form of one horse. A list row carries its register number behind the visible text, and picking a
 * row leads through that number to the record, which is read and spread over the form. Since both
 * use the same rows, the list's state is pushed before a form is filled and popped after it.
 * Within the form the charts are filled before the history, and the distance chart before the
 * body-weight chart, whose average it gathers.
 */
#include "data/racehorse_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "data/form.h"
#include "data/form_view.h"
#include "data/horse_register.h"
#include "data/list_file.h"
#include "data/list_window.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/record_file.h"
#include "data/record_text.h"
#include "display/mouse.h"
#include "platform/console.h"
#include "platform/sj_literal.h"

namespace hr = horse_record;
namespace rh = race_history;

namespace {

// ---- the list's row ----
constexpr int kListRowText = 52;    // the NUL after the class
// The number lies behind the NUL, outside the row's text. Sorting moves whole rows, so it stays
// with its horse.
constexpr int kListRowRecord = 53;  // the hidden int16 record number
constexpr int kPrizeColumn = 39;
constexpr int kPrizeDigits = 6;
constexpr int kListVisible = 10;

// ---- the record form ----
constexpr int kHistoryPageRow[3] = {23, 44, 65};
// The first entry row of each chart. The horse's name goes four rows above it and, on the third
// chart, the average body weight two rows above.
constexpr int kChartRow[3] = {89, 110, 131};
constexpr int kHistoryEntries = 16;

// Counter 0 holds the wins; the four counters of a row together make up the starts, as fillListRow
// adds them.
int counter(const char* record, int row, int k) {
    return static_cast<int>(fieldNumber(fieldAt(record, hr::results, row), results_row::counter, k));
}

// Sum of counter k over the distance rows 9..11: the career.
int careerCounter(const char* record, int k) {
    int sum = 0;
    for (int row = 9; row <= 11; ++row) sum += counter(record, row, k);
    return sum;
}

// Keeps a number within the digits its column has room for.
int cap(int value, int most) { return value > most ? most : value; }

std::string bytes(const char* record, const Field& f, int i = 0) { return std::string(fieldBytes(record, f, i)); }

// The history entry's row on a page: groups of 5, 5 and 6 with a blank row
// between groups.
int entryRow(int page, int i) { return kHistoryPageRow[page] + i + (i >= 5 ? 1 : 0) + (i >= 10 ? 1 : 0); }

// A fixed template padded with blanks to the form's width.
std::string templateLine(std::string line) {
    // Widths are in bytes, so the text must already be Shift-JIS when it gets here.
    if (static_cast<int>(line.size()) < kHorseFormWidth) line.append(kHorseFormWidth - line.size(), ' ');
    return line.substr(0, kHorseFormWidth);
}

// The row is blanked first, so nothing of its earlier text remains beside the new line.
void placeLine(int row, const std::string& line) {
    blankRow(row, kHorseFormWidth);
    placeString(row, 0, line);
}

// The field is a slice of the record without a NUL of its own, so its width is passed along with
// the pointer.
void placeDigits(int row, int column, const char* record, const Field& f, int i = 0) {
    std::string_view d = fieldBytes(record, f, i);
    placeNumber(row, column, d.data(), static_cast<int>(d.size()));
}

// The seven digits of a money field followed by "000", in yen.
void placeThousands(int row, int column, const char* record, const Field& f) {
    // The multiplication is done on the text: "   4000" becomes "0004000000", four million yen.
    // Blanks turn into zeros so that only digits reach formatYen.
    std::string digits = bytes(record, f) + "000";
    for (char& c : digits)
        if (c == ' ') c = '0';
    formatYen(row, column, digits.c_str());
}

// The distance of a history entry: its three digits and "0", in yen format.
void placeDistance(int row, int column, const char* entry) {
    // The field counts tens of metres: "160" becomes "1600".
    std::string digits = bytes(entry, rh::distance) + "0";
    for (char& c : digits)
        if (c == ' ') c = '0';
    formatYen(row, column, digits.c_str());
}

// The racecourse name of a history entry; blanks for a number outside 1..10.
std::string entryCourseName(const char* entry) {
    // The record numbers the racecourses from 1, while courseName counts from 0.
    const long n = fieldNumber(entry, rh::course);
    return courseName(static_cast<int>(n) - 1);
}

// '1'..'4' become the indexes 0..3 of goingLabel. '7' is taken as '5', index 4, which is past that
// table and so shows as blanks.
int goingIndexOfDigit(char digit) {
    if (digit == '7') digit = '5';
    return digit - '1';
}

// The result is two bytes wide in every case, blanks included, to fill the same column of the
// charts.
std::string oneCharGoing(char digit) {
    switch (digit) {
        case '1': return "良"_sj;
        case '2': return "稍"_sj;
        case '3': return "重"_sj;
        case '4': return "不"_sj;
        default: return "  ";
    }
}

// The programme lists of the racecourses, each read at most once per form.
struct ProgrammeLists {
    // The flag is kept apart from the bytes, so a list that came back empty is not read again for
    // the next entry.
    std::array<std::string, kRacecourses> bytes;
    std::array<bool, kRacecourses> read{};

    // The 40-byte name of the race, or "" when no line names it.
    std::string raceName(int course, int meetingNo, int meetingDay, int raceNo) {
        // An entry without a valid course arrives here as -1 or some other number outside the
        // arrays.
        if (course < 0 || course >= kRacecourses) return "";
        if (!read[course]) {
            bytes[course] = readWholeFile(courseFileName(course, "dta"));
            read[course] = true;
        }
        const std::string& b = bytes[course];
        // The search starts at the first line break, so the file's first line is not taken for a
        // race.
        size_t at = b.find('\n');
        while (at != std::string::npos && at + 1 < b.size()) {
            const size_t start = at + 1;
            // The end of this line is found before any test, so the continue below already has its
            // next starting point. A last line without a line break ends at the end of the data.
            at = b.find('\n', start);
            const size_t end = at == std::string::npos ? b.size() : at;
            // A line too short to hold the whole name field is passed over, since reading the name
            // would run past it.
            if (end - start < static_cast<size_t>(race_list_line::raceName.offset + race_list_line::raceName.width))
                continue;
            const char* line = b.data() + start;
            if (fieldNumber(line, race_list_line::meetingNo) == meetingNo &&
                fieldNumber(line, race_list_line::meetingDay) == meetingDay &&
                fieldNumber(line, race_list_line::raceNo) == raceNo)
                return std::string(fieldBytes(line, race_list_line::raceName));
        }
        return "";
    }
};

// Fills rows 0 to 20 of the form from the record. The year is the game's, needed only for the age,
// as the record holds just the year of birth.
void fillIdentity(const char* record, int year) {
    placeDigits(0, 58, record, hr::changeYear);
    placeDigits(0, 62, record, hr::changeMonth);
    placeDigits(0, 66, record, hr::changeDay);
    placeString(1, 0, bytes(record, hr::name));
    placeString(1, 20, breedText(*fieldAt(record, hr::breed)));
    placeString(1, 28, sexText(*fieldAt(record, hr::sex)).substr(0, 2));
    placeDigits(1, 32, record, hr::birthYear);
    placeDigits(1, 36, record, hr::birthMonth);
    placeDigits(1, 40, record, hr::birthDay);
    const int age = horseAge(static_cast<int>(fieldNumber(record, hr::birthYear)), year);
    placeString(1, 48, formatted("%2ld", age).substr(0, 2));
    placeString(1, 54, coatText(static_cast<int>(fieldNumber(record, hr::coat))));
    placeString(1, 67, stableText(*fieldAt(record, hr::stable)));
    // The pedigree: sire; dam and dam's sire; dam's dam and her sire; her dam.
    static constexpr int at[6][2] = {{2, 3}, {3, 3}, {3, 28}, {4, 28}, {4, 55}, {5, 55}};
    for (int slot = 0; slot < 6; ++slot)
        placeString(at[slot][0], at[slot][1], std::string(pedigreeSlotName(record, slot)));
    placeString(9, 14, bytes(record, hr::formText29));
    placeString(11, 14, bytes(record, hr::ownerName));
    placeString(13, 14, bytes(record, hr::formText48));
    placeString(15, 14, bytes(record, hr::formText100));
    placeThousands(17, 15, record, hr::countedPrize);
    placeThousands(19, 15, record, hr::earnings);
    // Row 8 is the career total, summed from distance rows and capped at 999 for its three digits.
    // The twelve rows of results follow below it in the same four columns, seven apart.
    for (int k = 0; k < 4; ++k) placeString(8, 48 + 7 * k, formatted("%3ld", cap(careerCounter(record, k), 999)));
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 4; ++k)
            placeDigits(9 + i, 48 + 7 * k, fieldAt(record, hr::results, i), results_row::counter, k);
}

// An unused history entry is marked by "0000" as its month and day; the other fields aren't looked
// at.
bool entryEmpty(const char* entry) { return fieldBytes(entry, rh::monthDay) == "0000"; }

// Year, month and day of an entry at columns 0, 3 and 6.
void placeEntryDate(int row, const char* entry) {
    placeDigits(row, 0, entry, rh::year);
    // Month and day share one four-digit field: "0527" is placed as 05 and 27.
    std::string_view md = fieldBytes(entry, rh::monthDay);
    placeNumber(row, 3, md.data(), 2);
    placeNumber(row, 6, md.data() + 2, 2);
}

// Meeting, racecourse, day and race of an entry, as every history page shows them.
void placeEntryRace(int row, const char* entry) {
    placeString(row, 9, bytes(entry, rh::meetingNo));
    placeString(row, 12, entryCourseName(entry));
    placeString(row, 16, bytes(entry, rh::meetingDay));
    placeDigits(row, 20, entry, rh::raceNo);
}

// Each of the 16 entries gets one row on each of three pages. Its row is blanked even when the
// entry is empty, so that nothing of the loaded form shows there; a used entry gets the page's
// template first and its values on top of it.
void fillHistory(const char* record) {
    static const char* const templates[3] = {
        "  .  .    回     日   Ｒ",
        "  .  .    回     日   Ｒ       m   頭  枠   番   着  :  :    人",
        "  .  .    回     日   Ｒ                     .     K",
    };
    std::string lines[3];
    // Converted and padded once, before the loop, because every used entry starts from the same
    // three lines.
    for (int page = 0; page < 3; ++page) lines[page] = templateLine(plat::utf8ToSjis(templates[page]));
    ProgrammeLists programme;
    for (int i = 0; i < kHistoryEntries; ++i) {
        const char* entry = fieldAt(record, hr::history, i);
        for (int page = 0; page < 3; ++page) blankRow(entryRow(page, i), kHorseFormWidth);
        if (entryEmpty(entry)) continue;
        for (int page = 0; page < 3; ++page) {
            const int row = entryRow(page, i);
            placeLine(row, lines[page]);
            placeEntryDate(row, entry);
            placeEntryRace(row, entry);
        }
        // Page 0: the race's name from the programme list of its season.
        const int year = static_cast<int>(fieldNumber(entry, rh::year));
        std::string name(40, ' ');
        // Entries of the years 80 to 92 keep a blank name, and no programme list is read for them.
        // For other years the name also stays blank when no line matches.
        if (year < 80 || year > 92) {
            std::string found = programme.raceName(static_cast<int>(fieldNumber(entry, rh::course)) - 1,
                                                   static_cast<int>(fieldNumber(entry, rh::meetingNo)),
                                                   static_cast<int>(fieldNumber(entry, rh::meetingDay)),
                                                   static_cast<int>(fieldNumber(entry, rh::raceNo)));
            if (!found.empty()) name = found;
        }
        placeString(entryRow(0, i), 27, name);
        // Page 1: distance, field, numbers, place, time, popularity, weather and going.
        int row = entryRow(1, i);
        placeDistance(row, 26, entry);
        placeDigits(row, 33, entry, rh::runners);
        placeString(row, 38, bytes(entry, rh::bracket));
        placeDigits(row, 42, entry, rh::horseNo);
        placeString(row, 47, historyPlaceText(fieldBytes(entry, rh::place), true));
        std::string_view time = fieldBytes(entry, rh::raceTime);
        // The time is four digits, minute, seconds and tenth, set around the colons of the
        // template: "1345" shows as 1:34:5.
        placeText(row, 52, time.data(), 1);
        placeText(row, 54, time.data() + 1, 2);
        placeText(row, 57, time.data() + 3, 1);
        placeDigits(row, 59, entry, rh::popularity);
        // Both digits count from 1 and the label tables from 0. A blank digit gives a negative
        // index, for which the labels are blank.
        const char weatherDigit = *fieldAt(entry, rh::weather), goingDigit = *fieldAt(entry, rh::going);
        placeString(row, 64, weatherLabel(weatherDigit - '1'));
        placeString(row, 69, goingLabel(goingIndexOfDigit(goingDigit)));
        // Page 2: jockey, weights, weather, going and track.
        row = entryRow(2, i);
        placeString(row, 26, bytes(entry, rh::jockeyName));
        std::string_view carried = fieldBytes(entry, rh::carriedWeight);
        // The carried weight is in tenths, with the point standing in the template: "565" shows as
        // 56.5.
        placeText(row, 43, carried.data(), 2);
        placeText(row, 46, carried.data() + 2, 1);
        placeString(row, 48, bytes(entry, rh::bodyWeight));
        placeString(row, 53, weatherLabel(weatherDigit - '1'));
        placeString(row, 58, goingLabel(goingIndexOfDigit(goingDigit)));
        placeString(row, 63, trackLabel(static_cast<int>(fieldNumber(entry, rh::track))));
    }
}

// The body-weight band of a race: -3 .. 3 around the average.
int weightBand(int d, int average) {
    // More than 8 away from the average is the outer band. Inside it, the 3 added away from the
    // average rounds the quotient outwards: 1 to 4 above gives 1, as (4 + 3) / 4 = 1, and 5 to 8
    // gives 2. Below the average the same holds with a minus sign, and only an equal weight gives
    // 0.
    if (d > average + 8) return 3;
    if (d < average - 8) return -3;
    return d < average ? (d - 3 - average) / 4 : (d + 3 - average) / 4;
}

// Fills the charts of going, distance and body weight, in that order. In each of them the
// finishing place is written in the column of the band that the race falls in, so the horse's best
// conditions can be read from the columns.
void fillCharts(const char* record) {
    // Each chart's line template is the form's first line of the chart.
    std::string templates[3];
    // The templates must be taken before any entry is placed, as the first entry is written over
    // the very row its template comes from. The length is bounded by the form's width and short
    // rows are filled with blanks.
    for (int c = 0; c < 3; ++c) {
        templates[c] =
            std::string(listState.rows[kChartRow[c]], ::strnlen(listState.rows[kChartRow[c]], kHorseFormWidth));
        if (static_cast<int>(templates[c].size()) < kHorseFormWidth)
            templates[c].append(kHorseFormWidth - templates[c].size(), ' ');
    }
    const std::string name = bytes(record, hr::name);
    for (int c = 0; c < 3; ++c) {
        const int p = kChartRow[c];
        placeString(p - 4, 0, name);
        placeDigits(p - 4, 65, record, hr::changeMonth);
        placeDigits(p - 4, 69, record, hr::changeDay);
    }
    long weightSum = 0;
    int weights = 0;
    for (int c = 0; c < 3; ++c) {
        const int p = kChartRow[c];
        int average = 0;
        if (c == 2) {
            // The sum was gathered while the second chart was filled, so this chart must come
            // after it. With no weight known the average is 0 and its place stays blank, which
            // also avoids a division by zero.
            average = weights > 0 ? static_cast<int>(weightSum / weights) : 0;
            placeString(p - 2, 43, weights > 0 ? formatted("%3ld", average) : std::string("   "));
        }
        for (int i = 0; i < kHistoryEntries; ++i) {
            const char* entry = fieldAt(record, hr::history, i);
            const int row = p + i;
            // An empty entry keeps the form's own row: the chart's grid runs on
            // below the last race.
            if (entryEmpty(entry)) continue;
            placeLine(row, templates[c]);
            placeEntryDate(row, entry);
            placeString(row, 10, entryCourseName(entry));
            placeString(row, 16, trackLabel(static_cast<int>(fieldNumber(entry, rh::track))));
            const std::string place = historyPlaceText(fieldBytes(entry, rh::place), false);
            const char goingDigit = *fieldAt(entry, rh::going);
            const int bodyWeight = static_cast<int>(fieldNumber(entry, rh::bodyWeight));
            if (c == 0) {
                // The columns are 32, 39, 46 and 53. With another digit the row keeps its date and
                // distance but shows no place.
                if (goingDigit >= '1' && goingDigit <= '4') placeString(row, 32 + 7 * (goingDigit - '1'), place);
                placeDistance(row, 62, entry);
                placeDigits(row, 71, entry, rh::bodyWeight);
            } else if (c == 1) {
                const int distance = static_cast<int>(fieldNumber(entry, rh::distance)) * 10;
                // Bands are 400 m wide and end on round distances: 1200 gives 399 / 400 = 0, 1600
                // gives 799 / 400 = 1, 2800 gives 4. From 2810 m it is band 5. Distances too short
                // for the first band would turn negative and are put into band 0 below.
                const int band = distance < 2810 ? (distance - 801) / 400 : 5;
                placeString(row, 30 + 6 * (band < 0 ? 0 : band), place);
                placeString(row, 66, oneCharGoing(goingDigit));
                placeDigits(row, 71, entry, rh::bodyWeight);
                // A missing weight reads as 0 and is left out, or it would pull the average down.
                if (bodyWeight > 0) {
                    weightSum += bodyWeight;
                    ++weights;
                }
            } else {
                // Bands -3 to 3 give the columns 29 to 59, with the average in column 44.
                placeString(row, 44 + 5 * weightBand(bodyWeight, average), place);
                placeString(row, 64, oneCharGoing(goingDigit));
                placeDistance(row, 68, entry);
            }
        }
    }
}

// The list row of a listed horse.
void fillListRow(char* row, const char* record, int number, int year, int month) {
    // The row is blanked up to its NUL first, since the fields below are copied without
    // terminators and leave gaps between them.
    std::memset(row, ' ', kListRowText);
    std::memcpy(row, fieldAt(record, hr::name), kHorseNameBytes);
    std::memcpy(row + 19, sexText(*fieldAt(record, hr::sex)).data(), 2);
    const int age = horseAge(static_cast<int>(fieldNumber(record, hr::birthYear)), year);
    // Both forms are four bytes, the number copied below: one full-width digit, or from ten on two
    // plain digits, followed by the two-byte character for years.
    std::string ageText =
        age >= 0 && age <= 9 ? fullWidthDigit(age) + "歳"_sj : formatted("%02ld", age % 100) + "歳"_sj;
    std::memcpy(row + 22, ageText.data(), 4);
    std::string career;
    // Four groups of three bytes, such as " 3- 2- 1- 5 " once the last dash is blanked. The cap of
    // 99 keeps it at twelve bytes, which end just before the prize column.
    for (int k = 0; k < 4; ++k) career += formatted("%2ld-", cap(careerCounter(record, k), 99));
    career.back() = ' ';
    std::memcpy(row + 27, career.data(), career.size());
    std::string_view prize = fieldBytes(record, hr::countedPrize);
    // The first six of the field's seven digits are taken, which shows thousands of yen as units
    // of ten thousand: "0004000" gives "000400", then "   400".
    std::memcpy(row + kPrizeColumn, prize.data(), kPrizeDigits);
    // The loop stops before the last digit, so a prize of nothing still shows a 0. Blanks sort
    // below digits, so the text order that the prize sort uses stays the numeric one.
    for (int c = kPrizeColumn; c < kPrizeColumn + kPrizeDigits - 1 && row[c] == '0'; ++c) row[c] = ' ';
    int wins = careerCounter(record, 0), starts = 0;
    for (int k = 0; k < 4; ++k) starts += careerCounter(record, k);
    // The record counts thousands of yen and classText expects yen.
    const long classMoney = fieldNumber(record, hr::countedPrize) * 1000;
    std::string cls = classText(age, wins, starts, classMoney, month);
    std::memcpy(row + 46, cls.data(), std::min<size_t>(cls.size(), 6));
    row[kListRowText] = '\0';
    const int16_t n = static_cast<int16_t>(number);
    // Copied by bytes, since the odd offset need not be aligned for an int16.
    std::memcpy(row + kListRowRecord, &n, sizeof n);
}

}  // namespace

// The label takes yen and an upper limit belongs to its class: at three, 4,000,000 is still " 400"
// and anything above it is open. The same money can mean different classes: 6,000,000 is " 900" at
// four but " 500" at five, where the limits are doubled. Each label is six bytes, with the glyph
// as the last two of a money class.
std::string classText(int age, int wins, int starts, long classMoney, int month) {
    const std::string mark = glyph(kGlyphMoneyClass);
    if (starts == 0) {
        if (age == 3) return "新  馬"_sj;
        if (age == 4) return month <= 3 ? "新  馬"_sj : "未出走"_sj;
        return "未勝利"_sj;
    }
    if (wins == 0) return "未勝利"_sj;
    long open = 30000000, upper = 18000000, middle = 10000000;
    if (age == 3) return classMoney > 4000000 ? "ｵｰﾌﾟﾝ "_sj : " 400" + mark;
    if (age == 4) open = 15000000, upper = 9000000, middle = 5000000;
    if (classMoney > open) return "ｵｰﾌﾟﾝ "_sj;
    if (classMoney > upper) return "1500" + mark;
    if (classMoney > middle) return " 900" + mark;
    return " 500" + mark;
}

// Rows follow the order in which forEachHorse gives the register. The whole buffer is cleared
// first, so rows past the returned count hold blanks rather than horses of an earlier list.
int fillRacehorseList(int year, int month) {
    for (auto& row : listState.rows) {
        std::memset(row, ' ', kListRowBytes - 1);
        row[kListRowBytes - 1] = '\0';
    }
    int rows = 0;
    forEachHorse([&](const char* record, int number) {
        if (!horseListed(record)) return true;
        // At the cap the callback returns false and writes nothing more, which keeps the row index
        // inside the list.
        if (rows >= kRacehorseListCap) return false;
        fillListRow(listState.rows[rows++], record, number, year, month);
        return true;
    });
    return rows;
}

// Only a row below the count returned by fillRacehorseList has a number. Past that the two bytes
// are blanks and would read as a meaningless number, while -1 is given only outside the buffer.
int racehorseListRecord(int row) {
    if (row < 0 || row >= kListRows) return -1;
    int16_t n;
    std::memcpy(&n, listState.rows[row] + kListRowRecord, sizeof n);
    return n;
}

// Sorts the highest prize first by comparing the six prize characters. The sort is stable, so
// horses with equal prizes keep their order from the register.
void sortRacehorseListByPrize(int rows) {
    if (rows <= 1) return;
    // The rows are read and written up to this count, so it must not exceed the buffer.
    if (rows > kListRows) rows = kListRows;
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return std::memcmp(listState.rows[a] + kPrizeColumn, listState.rows[b] + kPrizeColumn, kPrizeDigits) > 0;
    });
    // The order is worked out on indexes and then applied from a copy, because writing the rows in
    // place would overwrite some before they were moved.
    std::vector<char> copy(static_cast<size_t>(rows) * kListRowBytes);
    std::memcpy(copy.data(), listState.rows, copy.size());
    for (int i = 0; i < rows; ++i)
        std::memcpy(listState.rows[i], copy.data() + static_cast<size_t>(order[i]) * kListRowBytes, kListRowBytes);
}

// Replaces the contents of listState.rows. The form must be loaded first, since fillCharts takes
// its templates from the loaded rows.
void fillRacehorseForm(const char* record, int year) {
    loadForm("kyosoba.frm", kHorseFormWidth);
    fillIdentity(record, year);
    fillCharts(record);  // takes the chart templates before the history pages change nothing of them
    fillHistory(record);
}

// Builds the list, offers to sort it, then shows records for as long as rows are picked. Only the
// answer 0 sorts; otherwise the list stays in register order.
void showRacehorseList() {
    GameState& g = game();
    const int rows = fillRacehorseList(g.year, g.month);
    const char* ask[2] = {"        Message         ", "賞金順に並べ替えますか？"_sj};
    if (askYesNo(2, ask) == 0) {
        const char* wait[1] = {"しばらくお待ち下さい。"_sj};
        openWaitWindow(1, wait);
        sortRacehorseListByPrize(rows);
        closeWaitWindow(1, wait);
    }
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    // With one blank after each column these widths lead to the columns 19, 22, 27, 39 and 46,
    // where fillListRow puts the sex, age, career, prize and class. A change on one side needs the
    // same change on the other.
    static constexpr int16_t widths[] = {18, 2, 4, 11, 6};
    std::memcpy(listState.columnWidths, widths, sizeof widths);
    ListWindow w{};
    std::snprintf(w.title, sizeof w.title, "%s", " 現役馬一覧     性 年齢   戦   績   本賞金 クラス"_sj);
    w.total = static_cast<int16_t>(rows);
    w.visible = kListVisible;
    w.saveUnder = 1;
    const int width = kListRowText;
    // Centres the window from its text size: 52 columns of 8 give x = (597 - 416) / 2 = 90, and
    // ten rows of 20 with 32 around them give y = 133 / 2 + 35 = 101.
    w.x = static_cast<int16_t>((597 - 8 * width) / 2);
    w.y = static_cast<int16_t>((365 - (20 * kListVisible + 32)) / 2 + 35);
    for (;;) {
        const int picked = listWindow(w);
        if (picked < 0) break;
        // The record form is built in the list's own rows, so screen and list are saved first and
        // restored in the opposite order, ready for the next pick.
        pushScreen();
        pushListState();
        std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
        // The row's number is read after the push, so this relies on pushListState leaving the
        // rows as they are.
        showRacehorseRecord(racehorseListRecord(picked));
        popListState();
        popScreen();
    }
    closeListWindow(w);
}

// Overwrites listState.rows with the form, so a caller that still needs its list must push it
// beforehand, as both callers here do.
void showRacehorseRecord(int recordNumber) {
    std::vector<char> record(kHorseRecordSize);
    readRecord(record.data(), kHorseRegisterFile, kHorseRecordSize, recordNumber);
    fillRacehorseForm(record.data(), game().year);
    showForm(" 競 走 馬 "_sj, 0, 28, 21, kRacehorseFormRows);
}

void showRacehorseByName(std::string_view name) {
    const int number = findHorseByName(name);
    // An unknown name returns before anything is pushed, so pushes and pops stay in balance.
    if (number < 0) return;
    pushScreen();
    pushListState();
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    showRacehorseRecord(number);
    popListState();
    popScreen();
}
