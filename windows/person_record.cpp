/*
 * Shows jockeys and trainers, as lists to pick from and as full record forms. A list fills the
 * shared rows from the register, and the picked row number is then read as a record number; the
 * lookup by name finds that number by scanning instead. Either way the record is read, its fields
 * are placed over a loaded form and the form is shown. Lists and forms use the same rows in
 * listState, so the screen and the list state are parked before a form opens and put back in
 * reverse order afterwards.
 */
#include "windows/person_record.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "platform/sj_literal.h"
#include "records/form.h"
#include "records/list_file.h"
#include "records/person_register.h"
#include "records/race_codes.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "windows/form_view.h"
#include "windows/list_window.h"
#include "windows/record_text.h"

namespace jr = jockey_record;
namespace tr = trainer_record;

namespace {

// The caps keep a counter within the four digits and a sum within the five digits that statRow
// formats.
constexpr int kCounterCap = 9999;
constexpr int kSumCap = 99999;
constexpr int kListVisible = 10;
constexpr int kNameBytes = 16;

// ---- reading counters ----

PlaceCounts countersAt(const char* at, int width) {
    PlaceCounts c;
    // A field made up on the spot, six counters of the given width, so that one reader serves the
    // tables of 3, 4 and 6 digits.
    const Field f{"counter", 0, width, FieldKind::Digits, nullptr, 6};
    for (int k = 0; k < 6; ++k) c.count[k] = fieldNumber(at, f, k);
    return c;
}

// Two steps: the table's place in the record, then the row's place in the table. Course counters
// are 3 digits wide in both registers.
PlaceCounts courseRow(const char* record, const Field& table, int row) {
    return countersAt(fieldAt(fieldAt(record, table), course_table::row, row), 3);
}

PlaceCounts plus(const PlaceCounts& a, const PlaceCounts& b) {
    PlaceCounts c;
    for (int k = 0; k < 6; ++k) c.count[k] = a.count[k] + b.count[k];
    return c;
}

std::string bytes(const char* record, const Field& f, int i = 0) { return std::string(fieldBytes(record, f, i)); }

void placeDigits(int row, int column, const char* record, const Field& f, int i = 0) {
    std::string_view d = fieldBytes(record, f, i);
    placeNumber(row, column, d.data(), static_cast<int>(d.size()));
}

// Nine digits followed by "00", in yen.
void placeHundreds(int row, int column, const char* record, const Field& f) {
    std::string digits = bytes(record, f) + "00";
    // Anything but a digit becomes '0', so a blank field gives a zero amount. A field of
    // "000001234" goes on as "00000123400", that is 123400 yen.
    for (char& c : digits)
        if (c < '0' || c > '9') c = '0';
    formatYen(row, column, digits.c_str());
}

// An entry of first ride, first win or a graded win that holds nothing yet:
// all its bytes '0' (or blank).
bool entryEmpty(const char* entry, int length) {
    // NUL bytes count as blank too; a single other character makes the whole entry count as
    // filled.
    for (int i = 0; i < length; ++i)
        if (entry[i] != '0' && entry[i] != ' ' && entry[i] != '\0') return false;
    return true;
}

// The racecourse name of a two-digit number 1..10; blanks otherwise.
std::string courseNameOf(const char* digits) {
    // The record counts courses from 1 and courseName from 0, so "05" asks for index 4.
    const Field f{"course", 0, 2, FieldKind::Digits};
    return courseName(static_cast<int>(fieldNumber(digits, f)) - 1);
}

std::string flatOrJump(char code) {
    if (code == '0') return "平地"_sj;
    if (code == '1') return "障害"_sj;
    return "";
}

// A first ride (with its place) or a first win on its row of the jockey form.
void placeFirstRace(int row, const char* entry, bool withPlace) {
    namespace fw = first_win;
    // Both kinds of entry are read through the first_win fields up to the horse's name, so
    // first_ride must keep those at the same offsets. Only the length, the place and the jump flag
    // come from its own layout.
    const int length = withPlace ? first_ride::layout.length : fw::layout.length;
    if (entryEmpty(entry, length)) return;
    placeDigits(row, 8, entry, fw::year);
    std::string_view md = fieldBytes(entry, fw::monthDay);
    // Month and day share one four-digit field: "0412" puts "04" at column 12 and "12" at column
    // 16.
    placeNumber(row, 12, md.data(), 2);
    placeNumber(row, 16, md.data() + 2, 2);
    placeString(row, 22, bytes(entry, fw::meetingNo));
    placeString(row, 25, courseNameOf(fieldAt(entry, fw::course)));
    placeString(row, 29, bytes(entry, fw::meetingDay));
    placeDigits(row, 32, entry, fw::raceNo);
    placeDigits(row, 36, entry, fw::runners);
    if (withPlace) placeDigits(row, 40, entry, first_ride::place);
    placeString(row, 46, bytes(entry, fw::horseName));
    placeString(row, 65, flatOrJump(*fieldAt(entry, withPlace ? first_ride::jump : fw::jump)));
}

// A graded win on row 7 + i: the race's place, name (22 bytes), grade and horse.
void placeGradedWin(int row, const char* entry, int length, const Field& raceName, const Field& horseName,
                    const Field& grade) {
    namespace rp = race_place;
    // An empty entry leaves the row as the form file has it.
    if (entryEmpty(entry, length)) return;
    placeDigits(row, 0, entry, rp::year);
    placeString(row, 4, bytes(entry, rp::meetingNo));
    placeString(row, 7, courseNameOf(fieldAt(entry, rp::course)));
    placeString(row, 11, bytes(entry, rp::meetingDay));
    placeDigits(row, 14, entry, rp::raceNo);
    // From column 20 a name of 22 bytes ends at column 41, clear of the grade at 43.
    std::string name = bytes(entry, raceName).substr(0, 22);
    for (char& c : name)
        if (c == '\0') c = ' ';
    placeString(row, 20, name);
    const char g = *fieldAt(entry, grade);
    // A grade outside 'A' to 'E' is written as four blanks.
    placeString(row, 43, g >= 'A' && g <= 'E' ? gradeLabel(g) : std::string("    "));
    placeString(row, 50, bytes(entry, horseName));
}

// The two-digit year of the last change, and the one before it.
std::string thisYear(const char* record, const Field& f) { return bytes(record, f); }
std::string lastYear(const char* record, const Field& f) {
    const long y = fieldNumber(record, f);
    // Adding 99 instead of taking 1 away keeps the value from going negative at the turn of the
    // century: 97 gives 96, and 00 gives 99.
    return formatted("%02ld", (y + 99) % 100);
}

void yearHeading(int row, const std::string& year) {
    placeString(row, 31, year);
    placeString(row, 45, year);
}

void placeChangeDate(const char* record, const Field& year, const Field& month, const Field& day) {
    placeDigits(0, 53, record, year);
    placeDigits(0, 57, record, month);
    placeDigits(0, 61, record, day);
}

// The cells pass through a 32-byte buffer, so n must not exceed 32.
void copyCells(int fromRow, int toRow, int column, int n) {
    char cells[32];
    std::memcpy(cells, listState.rows[fromRow] + column, static_cast<size_t>(n));
    placeText(toRow, column, cells, n);
}

void clearRows() {
    for (auto& row : listState.rows) {
        std::memset(row, ' ', kListRowBytes - 1);
        row[kListRowBytes - 1] = '\0';
    }
}

// A list row: the name, then the career's flat firsts, seconds, thirds and
// places below fifth at the given columns, leading zeros blank; the row ends
// at end.
void fillPersonRow(char* row, const char* record, const Field& name, const Field& places, const int (&columns)[4],
                   int end) {
    // Indexes into the six counters; 3 and 4, the fourth and fifth places, have no column in the
    // list.
    static constexpr int kShownPlaces[4] = {0, 1, 2, 5};
    std::memset(row, ' ', static_cast<size_t>(end));
    std::memcpy(row, fieldAt(record, name), static_cast<size_t>(name.width));
    for (int k = 0; k < 4; ++k) {
        char* cell = row + columns[k];
        std::memcpy(cell, fieldAt(record, places, kShownPlaces[k]), static_cast<size_t>(places.width));
        // The last digit is never blanked, so a count of zero still shows: "0000" becomes "   0"
        // and "0120" becomes " 120".
        for (int c = 0; c < places.width - 1 && (cell[c] == '0' || cell[c] == ','); ++c) cell[c] = ' ';
    }
    // NULs inside the copied fields would end the row early, so they become blanks before the row
    // gets its own end.
    for (int c = 0; c < end; ++c)
        if (row[c] == '\0') row[c] = ' ';
    row[end] = '\0';
}

// What differs between the two lists. The four widths leave the fifth column to the rest of the
// row, and each column starts one byte after the previous one ends to make room for the separator.
// Widths 16, 4, 4, 4 give starts 17, 22, 27 and 32, which must match the columns used by fill; the
// last ends at rowWidth 36.
struct PersonList {
    const char* title;
    int16_t widths[4];
    int rowWidth;
    int (*fill)();
    void (*show)(int);
};

void runPersonList(const PersonList& list) {
    const int rows = list.fill();
    // Clearing all slots first leaves a 0 after the four widths and drops those of an earlier
    // list.
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    std::memcpy(listState.columnWidths, list.widths, sizeof list.widths);
    ListWindow w{};
    std::snprintf(w.title, sizeof w.title, "%s", list.title);
    w.total = static_cast<int16_t>(rows);
    w.visible = kListVisible;
    w.saveUnder = 1;
    // Centres the window by row width at 8 pixels a character: 36 gives x = 154 and 44 gives x =
    // 122. Ten visible rows give y = 66 + 35 = 101.
    w.x = static_cast<int16_t>((597 - 8 * list.rowWidth) / 2);
    w.y = static_cast<int16_t>((365 - (20 * kListVisible + 32)) / 2 + 35);
    for (;;) {
        const int picked = listWindow(w);
        if (picked < 0) break;
        pushScreen();
        // The form is built in the same rows as the list, so without parking them the list would
        // come back with the form's text. The window itself stays drawn, and the loop returns to
        // it.
        pushListState();
        std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
        // The row number is used as the record number, so fill must put record r in row r; sorting
        // the list or leaving a record out would open the wrong person.
        list.show(picked);
        popListState();
        popScreen();
    }
    closeListWindow(w);
}

// Names are compared over all 16 bytes, so a shorter one is filled with blanks and a longer one is
// cut.
std::string paddedName(std::string_view name) {
    std::string n(name.substr(0, kNameBytes));
    n.resize(kNameBytes, ' ');
    return n;
}

// Scans a register for the first record of that name, shows it with the
// screen and the list state parked.
void showByName(std::string_view name, int (*forEach)(const std::function<bool(const char*, int)>&),
                void (*show)(int)) {
    const std::string wanted = paddedName(name);
    int found = -1;
    forEach([&](const char* record, int number) {
        // Both registers must hold the name at byte 4 for this shared comparison. Returning true
        // goes on to the next record, false ends the scan.
        if (std::memcmp(record + 4, wanted.data(), kNameBytes) != 0) return true;
        found = number;
        return false;
    });
    // An unknown name returns before anything is parked, so pushes and pops stay paired.
    if (found < 0) return;
    pushScreen();
    pushListState();
    clearRows();
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    show(found);
    popListState();
    popScreen();
}

}  // namespace

// Writes six counters, their sum, the share of firsts and the share of firsts and seconds
// together. Negative counters count as 0. With 10 firsts, 5 seconds and 85 unplaced the sum is 100
// and the ratios are 0.100 and 0.150.
void statRow(int row, const PlaceCounts& counts) {
    long sum = 0;
    for (int k = 0; k < 6; ++k) {
        long v = counts.count[k] < 0 ? 0 : counts.count[k];
        // The sum takes the value before the cap, so the total and the ratios stay right when a
        // counter shows as 9999.
        sum += v;
        if (v > kCounterCap) v = kCounterCap;
        formatYen(row, 10 + 6 * k, formatted("%04ld", v).c_str());
    }
    formatYen(row, 47, formatted("%05ld", sum > kSumCap ? kSumCap : sum).c_str());
    // A person without rides divides by 1 instead of 0 and gets 0.000. As no ratio can exceed 1,
    // the text always has the five characters placed.
    const double total = sum == 0 ? 1.0 : static_cast<double>(sum);
    const long first = counts.count[0] < 0 ? 0 : counts.count[0];
    const long second = counts.count[1] < 0 ? 0 : counts.count[1];
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%1.3f", static_cast<double>(first) / total);
    placeText(row, 56, ratio, 5);
    std::snprintf(ratio, sizeof ratio, "%1.3f", static_cast<double>(first + second) / total);
    placeText(row, 64, ratio, 5);
}

int fillJockeyList() {
    clearRows();
    int rows = 0;
    // Start bytes that follow from the widths in showJockeyList.
    static constexpr int columns[4] = {17, 22, 27, 32};
    forEachJockey([&](const char* record, int) {
        // Records beyond the row buffer are left out, and returning false stops the scan.
        if (rows >= kListRows) return false;
        fillPersonRow(listState.rows[rows++], record, jr::name, jr::careerFlatPlaces, columns, 36);
        return true;
    });
    return rows;
}

int fillTrainerList() {
    clearRows();
    int rows = 0;
    static constexpr int columns[4] = {17, 24, 31, 38};
    forEachTrainer([&](const char* record, int) {
        if (rows >= kListRows) return false;
        fillPersonRow(listState.rows[rows++], record, tr::name, tr::careerFlatPlaces, columns, 44);
        return true;
    });
    return rows;
}

// Builds the whole jockey form in the shared rows, overwriting what they hold. The form file is
// loaded first because the fields are placed over its text.
void fillJockeyForm(const char* record) {
    loadForm("kishu.frm", kPersonFormWidth);
    placeString(0, 0, bytes(record, jr::name));
    placeString(0, 19, stableText(*fieldAt(record, jr::stable)));
    placeString(0, 44, licenceText(*fieldAt(record, jr::licence)));
    placeChangeDate(record, jr::changeYear, jr::changeMonth, jr::changeDay);
    placeString(1, 8, bytes(record, jr::formText139));
    placeHundreds(1, 54, record, jr::careerFlatPrize);
    placeString(2, 12, bytes(record, jr::formCode44));
    placeHundreds(2, 54, record, jr::careerJumpPrize);
    placeFirstRace(4, fieldAt(record, jr::firstRide), true);
    placeFirstRace(5, fieldAt(record, jr::firstWin), false);
    for (int i = 0; i < 3; ++i)
        placeGradedWin(7 + i, fieldAt(record, jr::gradedWins, i), jockey_graded_win::layout.length,
                       jockey_graded_win::raceName, jockey_graded_win::horseName, jockey_graded_win::grade);
    // This year's totals from the racecourse rows: flat rows 0, 1, 2, 4 .. 16,
    // jump rows 3, 5 .. 17.
    PlaceCounts flat, jump;
    for (int row = 0; row < kCourseRows; ++row) {
        // Row 1 is odd but flat, hence the lower bound of 3.
        const bool jumpRow = row >= 3 && row % 2 == 1;
        PlaceCounts& into = jumpRow ? jump : flat;
        into = plus(into, courseRow(record, jr::thisYearCourses, row));
    }
    statRow(12, flat);
    statRow(13, jump);
    statRow(14, plus(flat, jump));
    // Last year's and the career totals are stored ready in the record, so only this year's are
    // added up from the courses.
    flat = countersAt(fieldAt(record, jr::lastYearFlatTotals), 3);
    jump = countersAt(fieldAt(record, jr::lastYearJumpTotals), 3);
    statRow(15, flat);
    statRow(16, jump);
    statRow(17, plus(flat, jump));
    flat = countersAt(fieldAt(record, jr::careerFlatPlaces), 4);
    jump = countersAt(fieldAt(record, jr::careerJumpPlaces), 4);
    statRow(18, flat);
    statRow(19, jump);
    statRow(20, plus(flat, jump));
    yearHeading(22, thisYear(record, jr::changeYear));
    placeDigits(22, 49, record, jr::changeMonth);
    placeDigits(22, 53, record, jr::changeDay);
    for (int i = 0; i < 6; ++i) statRow(25 + i, countersAt(fieldAt(record, jr::thisYearDistances, i), 3));
    yearHeading(32, lastYear(record, jr::changeYear));
    for (int i = 0; i < 6; ++i) statRow(35 + i, countersAt(fieldAt(record, jr::lastYearDistances, i), 3));
    // The course tables repeat the headings of the distance tables: columns 30 to 57 hold the
    // years, and for this year the month and day. The copies must come after rows 22 and 32 are
    // filled.
    copyCells(22, 42, 30, 28);
    copyCells(32, 63, 30, 28);
    for (int i = 0; i < kCourseRows; ++i) statRow(44 + i, courseRow(record, jr::thisYearCourses, i));
    for (int i = 0; i < kCourseRows; ++i) statRow(65 + i, courseRow(record, jr::lastYearCourses, i));
}

// Builds the trainer form the same way, but this year's totals are stored in the record rather
// than summed, there are no distance tables, and both headings are written directly.
void fillTrainerForm(const char* record) {
    loadForm("chokyosi.frm", kPersonFormWidth);
    placeString(0, 0, bytes(record, tr::name));
    placeString(0, 19, stableText(*fieldAt(record, tr::stable)));
    placeChangeDate(record, tr::changeYear, tr::changeMonth, tr::changeDay);
    placeString(1, 8, bytes(record, tr::formText47));
    placeHundreds(1, 54, record, tr::careerFlatPrize);
    placeString(2, 12, bytes(record, tr::formCode44));
    placeHundreds(2, 54, record, tr::careerJumpPrize);
    placeDigits(4, 20, record, tr::formCode67);
    placeDigits(5, 20, record, tr::formCode73);
    for (int i = 0; i < 3; ++i)
        placeGradedWin(7 + i, fieldAt(record, tr::gradedWins, i), trainer_graded_win::layout.length,
                       trainer_graded_win::raceName, trainer_graded_win::horseName, trainer_graded_win::grade);
    PlaceCounts flat = countersAt(fieldAt(record, tr::thisYearFlat), 3);
    PlaceCounts jump = countersAt(fieldAt(record, tr::thisYearJump), 3);
    statRow(12, flat);
    statRow(13, jump);
    statRow(14, plus(flat, jump));
    flat = countersAt(fieldAt(record, tr::lastYearFlat), 3);
    jump = countersAt(fieldAt(record, tr::lastYearJump), 3);
    statRow(15, flat);
    statRow(16, jump);
    statRow(17, plus(flat, jump));
    // Trainer career counters are 6 digits wide and can pass the cap of 9999 in statRow; the sum
    // still uses the full values.
    flat = countersAt(fieldAt(record, tr::careerFlatPlaces), 6);
    jump = countersAt(fieldAt(record, tr::careerJumpPlaces), 6);
    statRow(18, flat);
    statRow(19, jump);
    statRow(20, plus(flat, jump));
    yearHeading(21, thisYear(record, tr::changeYear));
    placeDigits(21, 49, record, tr::changeMonth);
    placeDigits(21, 53, record, tr::changeDay);
    for (int i = 0; i < kCourseRows; ++i) statRow(23 + i, courseRow(record, tr::thisYearCourses, i));
    yearHeading(42, lastYear(record, tr::changeYear));
    for (int i = 0; i < kCourseRows; ++i) statRow(44 + i, courseRow(record, tr::lastYearCourses, i));
}

// Overwrites the shared rows, so a caller with a list open must have parked the list state.
void showJockeyRecord(int n) {
    std::vector<char> record(kJockeyRecordSize);
    readRecord(record.data(), kJockeyRegisterFile, kJockeyRecordSize, n);
    fillJockeyForm(record.data());
    showForm(" 騎    手 "_sj, 15, 28, 21, kJockeyFormRows);
}

void showTrainerRecord(int n) {
    std::vector<char> record(kTrainerRecordSize);
    readRecord(record.data(), kTrainerRegisterFile, kTrainerRecordSize, n);
    fillTrainerForm(record.data());
    showForm(" 調 教 師 "_sj, 15, 28, 21, kTrainerFormRows);
}

void showJockeyList() {
    runPersonList(
        PersonList{" 騎    手      1着  2着  3着 着外"_sj, {16, 4, 4, 4}, 36, fillJockeyList, showJockeyRecord});
}

// Six-digit counters need wider columns: widths 16, 6, 6, 6 give starts 17, 24, 31 and 38, the
// ones fillTrainerList uses, and a row of 44.
void showTrainerList() {
    runPersonList(PersonList{
        " 調 教 師       1着    2着    3着   着外"_sj, {16, 6, 6, 6}, 44, fillTrainerList, showTrainerRecord});
}

// The scan and the display must belong to the same register, because the number found by one is
// read by the other.
void showJockeyByName(std::string_view name) { showByName(name, forEachJockey, showJockeyRecord); }
void showTrainerByName(std::string_view name) { showByName(name, forEachTrainer, showTrainerRecord); }
