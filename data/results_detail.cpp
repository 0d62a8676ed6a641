/*
 * Shows the stored result of one race as a filled-in form. showResultsDetail runs a course menu
 * and a race list, and the chosen list line goes through fillResultsForm to readResultsForm. There
 * the line gives meeting, day and race number, these give an index, and the index finds the result
 * record, the entrant digest and the quinella line. Record and quinella line are compared with the
 * three numbers before they are shown. The put functions then write at fixed rows and columns,
 * after loadForm. Screen and list state are shared with the callers, so they are pushed before a
 * form and popped after it.
 */
#include "data/results_detail.h"

#include <cstdio>
#include <cstring>
#include <string>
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
#include "data/person_register.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/record_file.h"
#include "data/record_text.h"
#include "display/mouse.h"
#include "display/text.h"
#include "platform/sj_literal.h"

namespace rr = race_result;
namespace fb = finisher_block;
namespace rl = race_list_line;

namespace {

constexpr int kSplitTimes = 25;
// Thirteen splits of four characters with twelve dashes between them take 64 columns; the other
// twelve go on the next row.
constexpr int kSplitsOnFirstLine = 13;
constexpr int kListVisible = 12;
constexpr int kMenuX = 8, kMenuY = 112;

long number(const char* record, const Field& f, int i = 0) { return fieldNumber(record, f, i); }

void put(int row, int column, const std::string& text) { placeString(row, column, text); }

// A number with a comma after every third digit from the right, leading
// zeros blank: the digits of format.
void putYen(int row, int column, const char* format, long value) {
    // A negative amount is shown as zero, so no minus sign gets among the digits to be grouped.
    if (value < 0) value = 0;
    formatYen(row, column, formatted(format, value).c_str());
}

// Two characters of a month or a day, a leading zero blank.
std::string twoWithBlank(long value) {
    // The value is cut to two digits, so 5 gives " 5" and 12 stays "12".
    std::string s = formatted("%02ld", value % 100);
    if (s[0] == '0') s[0] = ' ';
    return s;
}

// Race line `line` of the programme list (after its heading), 64 bytes; ""
// when the list has no such line.
std::string raceLine(int course, int line) {
    const std::string file = readWholeFile(courseFileName(course, "dta"));
    size_t at = file.find('\n');
    for (int i = 0; at != std::string::npos && i < line; ++i) at = file.find('\n', at + 1);
    if (at == std::string::npos || at + 1 >= file.size()) return "";
    std::string l = file.substr(at + 1, 64);
    l.resize(64, ' ');
    return l;
}

// A name table (".TBL"): the names of numbers, the file read once.
struct NameTable {
    // numberBytes chooses the entry layout: 4 reads the horse index fields, any other value the
    // person index fields. entrySize must be above zero, or the search would not move forward.
    std::string bytes;
    int entrySize, numberBytes;

    std::string name(long wanted) const {
        // A linear search that takes the first match. The bound leaves out an incomplete entry at
        // the end of the file, and an empty file simply finds nothing.
        for (size_t at = 0; at + entrySize <= bytes.size(); at += entrySize) {
            const char* e = bytes.data() + at;
            long n = numberBytes == 4 ? number(e, horse_index::serial) : number(e, person_index::number);
            if (n == wanted) {
                return numberBytes == 4 ? std::string(fieldBytes(e, horse_index::name))
                                        : std::string(fieldBytes(e, person_index::name));
            }
        }
        // An unknown number gives blanks instead of an empty string, so placing the result still
        // overwrites the name column.
        return std::string(numberBytes == 4 ? 18 : 16, ' ');
    }
};

// The heading texts, ready to be placed. They are built once per form and used three times: in
// full at the top and shortened above both runner tables.
struct Heading {
    std::string year, meeting, course, meetingDay, raceNo, month, day, weekday, raceName, raceType, classText, track,
        weather, going, weightRule, distance, runners;
    SymbolLabels symbols;
};

// Turns the record's codes and numbers into text. The remainders keep each number within the
// columns meant for it, whatever the record holds.
Heading heading(const char* record, int course, const std::string& raceName) {
    Heading h;
    h.year = fullWidth(formatted("%2ld", number(record, rr::year) % 100));
    h.meeting = fullWidth(formatted("%ld", number(record, rr::meetingNo) % 10));
    h.course = courseName(course);
    h.meetingDay = fullWidth(formatted("%ld", number(record, rr::meetingDay) % 10));
    h.raceNo = formatted("%2ld", number(record, rr::raceNo) % 100);
    // Month and day share one number: 1225 gives month 12 and day 25, and 405 gives " 4" and " 5".
    const long md = number(record, rr::monthDay);
    h.month = twoWithBlank(md / 100);
    h.day = twoWithBlank(md % 100);
    h.weekday = weekdayLabel(static_cast<int>(number(record, rr::weekday)));
    h.raceName = raceName;
    h.raceType = raceTypeLabel(static_cast<int>(number(record, rr::raceType)));
    h.classText = classLabel(static_cast<int>(number(record, rr::classCode)));
    h.track = trackLabel(static_cast<int>(number(record, rr::track)));
    // Weather and going are stored counting from 1 while their label functions are called counting
    // from 0, hence the subtraction.
    h.weather = weatherLabel(static_cast<int>(number(record, rr::weather)) - 1);
    h.going = goingLabel(static_cast<int>(number(record, rr::going)) - 1);
    h.weightRule = weightRuleLabel(static_cast<int>(number(record, rr::weightRule)));
    const long metres = number(record, rr::distance);
    // Four digits with leading zeros make sure there is a first digit to put before the comma:
    // 1600 becomes "1,600" and 800 becomes "0,800".
    std::string d = formatted("%04ld", metres < 0 ? 0 : metres % 10000);
    h.distance = d.substr(0, 1) + "," + d.substr(1);
    h.runners = formatted("%2ld", number(record, rr::runners) % 100);
    std::string_view symbol = fieldBytes(record, rr::symbol);
    h.symbols = symbolLabels(symbol[0], symbol[1]);
    return h;
}

// The shorter heading of the two runner tables, on rows h and h + 1.
void putShortHeading(int h, const Heading& d) {
    put(h, 2, d.year);
    put(h, 8, d.meeting);
    put(h, 12, d.course);
    put(h, 16, d.meetingDay);
    put(h, 20, d.raceNo);
    put(h, 24, d.month);
    put(h, 28, d.day);
    put(h, 33, d.weekday);
    put(h, 37, d.raceType);
    put(h, 57, d.classText);
    put(h + 1, 11, d.weightRule);
    put(h + 1, 19, d.distance);
    put(h + 1, 28, d.runners);
    put(h + 1, 34, d.track);
    put(h + 1, 51, d.weather);
    put(h + 1, 57, d.going);
}

// A time in tenths as "%03d" with a point before its last digit ("48.2").
std::string tenthsText(long tenths) {
    // Held between 0 and 999 so that the text is always four characters: 482 gives "48.2", 95
    // gives "09.5" and 1200 gives "99.9".
    if (tenths > 999) tenths = 999;
    std::string s = formatted("%03ld", tenths < 0 ? 0 : tenths);
    return s.substr(0, s.size() - 1) + "." + s.substr(s.size() - 1);
}

// The first zero ends the list of splits, so n counts the times before it and later entries are
// ignored. With no times at all both sums show "00.0" and both split rows get empty text.
void putSplitTimes(const char* record) {
    long split[kSplitTimes];
    int n = 0;
    while (n < kSplitTimes && (split[n] = number(record, rr::splitTime, n)) != 0) ++n;
    // The last four and the last three, summed as far as there are times.
    long four = 0, three = 0;
    // k counts back from the last split, and the sum of three leaves out the fourth from the end.
    // Final splits of 120, 118, 119 and 125 give 482 and 362, shown as "48.2" and "36.2".
    for (int k = 0; k < 4 && k < n; ++k) {
        four += split[n - 1 - k];
        if (k < 3) three += split[n - 1 - k];
    }
    put(9, 10, tenthsText(four));
    put(9, 24, tenthsText(three));
    std::string line[2];
    for (int k = 0; k < n; ++k) {
        std::string& l = line[k < kSplitsOnFirstLine ? 0 : 1];
        // The dash goes only between splits on the same row, so neither row starts or ends with
        // one.
        if (!l.empty()) l += "-";
        // Three places keep the point in the same position: 121 becomes "12.1" and 98 becomes "
        // 9.8".
        std::string s = formatted("%3ld", split[k] % 1000);
        l += s.substr(0, 2) + "." + s.substr(2);
    }
    put(11, 4, line[0]);
    put(12, 4, line[1]);
}

// Most payouts come from the result record itself; the quinella is kept in a file of its own and
// is looked up by course and race index.
void putPayouts(const char* record, int meetingNo, int meetingDay, int raceNo, int course, int index) {
    put(15, 12, fullWidth(formatted("%2ld", number(record, rr::winner) % 100)));
    putYen(15, 18, "%07ld", number(record, rr::winPayout));
    for (int j = 0; j < 3; ++j) {
        const char* place = fieldAt(record, rr::placePayout, j);
        put(16, 12 + 20 * j, fullWidth(formatted("%2ld", number(place, place_payout::horseNo) % 100)));
        putYen(16, 18 + 20 * j, "%07ld", number(place, place_payout::payout));
    }
    // The two brackets are the two digits of one number: 37 is shown as 3 and 7 with a dash
    // between.
    const std::string pair = formatted("%2ld", number(record, rr::bracketQuinella) % 100);
    put(18, 12, fullWidth(pair.substr(0, 1)) + "－"_sj + fullWidth(pair.substr(1, 1)));
    putYen(18, 18, "%07ld", number(record, rr::bracketQuinellaPayout));
    std::vector<char> quinella(kQuinellaLineSize);
    // The identity check keeps another race's line found under this index off the screen. If the
    // read or the check fails, row 19 is left as it was.
    if (readQuinellaResult(course, index, quinella.data()) &&
        quinellaIdentityMatches(quinella.data(), meetingNo, meetingDay, raceNo)) {
        std::string a(fieldBytes(quinella.data(), quinella_line::winner));
        std::string b(fieldBytes(quinella.data(), quinella_line::second));
        if (a[0] == '0') a[0] = ' ';
        if (b[0] == '0') b[0] = ' ';
        put(19, 12, a + "-" + b);
        std::string digits(fieldBytes(quinella.data(), quinella_line::payout));
        // This payout is stored as text and goes to formatYen without passing through a number, so
        // anything that is not a digit is made a zero first.
        for (char& c : digits)
            if (c < '0' || c > '9') c = '0';
        formatYen(19, 17, digits.c_str());
    }
}

// Tells an unused finisher block from a runner. The second byte of the place is tested because
// "01" and "KO" both fill it; a horse number of zero also counts as unused.
bool blockBlank(const char* block) {
    const char second = *(fieldAt(block, fb::place) + 1);
    return second == ' ' || second == '\0' || number(block, fb::horseNo) == 0;
}

// Fills both runner tables in one pass, finisher block j going to row 26 + j of the first and 47 +
// j of the second. Names come from the register, the digest or the two person tables.
void putRunners(const char* record, const char* digest) {
    std::vector<int32_t> serials;
    for (int j = 0; j < kRunners; ++j)
        serials.push_back(static_cast<int32_t>(number(fieldAt(record, rr::finisher, j), fb::serial)));
    // All serials are looked up in one call before the loop. Unused blocks stay in the list too,
    // so that horseNames[j] belongs to block j.
    const std::vector<std::string> horseNames = horseNamesBySerial(serials);
    const NameTable jockeys{readWholeFile(kJockeyTableFile), person_table::layout.length, 2};
    const NameTable trainers{readWholeFile(kTrainerTableFile), person_table::layout.length, 2};
    for (int j = 0; j < kRunners; ++j) {
        const char* block = fieldAt(record, rr::finisher, j);
        const int first = 26 + j, second = 47 + j;
        if (blockBlank(block)) {
            blankRow(first, kHorseFormWidth);
            blankRow(second, kHorseFormWidth);
            continue;
        }
        std::string_view place = fieldBytes(block, fb::place);
        // Places 1 to 9 are stored with a leading zero and shown as one full-width digit: "03"
        // becomes ３. Places from 10 up, and codes other than "KO", are placed as they stand.
        if (place[0] == '0' && place[1] >= '0' && place[1] <= '9') {
            put(first, 0, fullWidthDigit(place[1] - '0'));
        } else if (place == "KO") {
            put(first, 0, "落馬"_sj);
        } else {
            put(first, 0, std::string(place));
        }
        put(first, 6, fullWidthDigit(static_cast<int>(number(block, fb::bracket) % 10)));
        const long horseNo = number(block, fb::horseNo);
        put(first, 10, formatted("%2ld", horseNo % 100));
        // Serials above 999 are named from the horse register. For the others the digest entry is
        // found by horse number, not by j, since the blocks have an order of their own. If the
        // horse number is out of range too, the name, sex and age columns are not written.
        if (serials[j] > 999) {
            std::string name = horseNames[j];
            name.resize(kHorseNameBytes, ' ');
            put(first, 14, name);
            put(first, 34, sexLabel(static_cast<int>(number(block, fb::sex))));
            put(first, 37, formatted("%2ld", number(block, fb::age) % 100));
        } else if (horseNo >= 1 && horseNo <= kRunners) {
            const char* entrant = fieldAt(digest, digest_block::entrant, static_cast<int>(horseNo - 1));
            std::string name(fieldBytes(entrant, entrant_digest::horseName));
            // A digest that was never written names nobody: the block's own
            // sex and age stand then.
            const bool written = name[0] != '\0';
            // NUL bytes become blanks, so the name keeps its full width and can be placed as
            // ordinary text.
            for (char& c : name)
                if (c == '\0') c = ' ';
            put(first, 14, name);
            put(first, 34,
                sexLabel(static_cast<int>(written ? number(entrant, entrant_digest::sex) : number(block, fb::sex))));
            put(first, 37,
                formatted("%2ld", (written ? number(entrant, entrant_digest::age) : number(block, fb::age)) % 100));
        }
        char weight[16];
        // The weight is stored in tenths: 555 is shown as "55.5".
        std::snprintf(weight, sizeof weight, "%2.1f",
                      static_cast<double>(number(block, fb::carriedWeight) % 1000) / 10.0);
        put(first, 41, weight);
        put(first, 47, jockeys.name(number(block, fb::jockeyNo)));
        const long time = number(block, fb::raceTime);
        if (time == 0) {
            put(first, 63, "      ");
        } else {
            // The four digits are placed in three groups: 1345 puts "1" at column 63, "34" at 65
            // and "5" at 68. Columns 64 and 67 are not touched here, whereas the six blanks for a
            // missing time cover them as well.
            const std::string t = formatted("%04ld", time % 10000);
            put(first, 63, t.substr(0, 1));
            put(first, 65, t.substr(1, 2));
            put(first, 68, t.substr(3, 1));
        }
        // The second table: only for runners with a body weight.
        const long bodyWeight = number(block, fb::bodyWeight);
        if (bodyWeight == 0) {
            blankRow(second, kHorseFormWidth);
            continue;
        }
        put(second, 2, marginLabel(fieldBytes(block, fb::margin)));
        put(second, 10, formatted("%3ld", bodyWeight % 1000));
        put(second, 17, formatted("%2ld", number(block, fb::popularity) % 100));
        putYen(second, 20, "%08ld", number(block, fb::bettingWeight) % 100000000);
        for (int k = 0; k < 4; ++k) {
            const long call = number(block, fb::passing, k);
            // The character 'c' has the value 99, so a stored 99 is shown as a cross and not as a
            // number.
            put(second, 32 + 3 * k, call == 'c' ? "×"_sj : formatted("%2ld", call % 100));
        }
        const long stretch = number(block, fb::lastStretch);
        char text[16];
        // Also in tenths, 362 giving "36.2"; a zero means no time and is shown as four blanks.
        std::snprintf(text, sizeof text, "%4.1f", static_cast<double>(stretch % 1000) / 10.0);
        put(second, 50, stretch == 0 ? std::string("    ") : std::string(text));
        put(second, 57, trainers.name(number(block, fb::trainerNo)));
    }
}

void noResult(int course, int line) {
    char where[32];
    std::snprintf(where, sizeof where, "%d : %d", course + 1, line);
    const char* lines[3] = {"     Message      ", "データが有りません"_sj, where};
    showNotice(3, lines);
}

}  // namespace

// Adds the notice to readResultsForm, which itself fails without a message. Returns 0 when the
// form is filled and -1 when there is nothing to show.
int fillResultsForm(int course, int line) {
    if (readResultsForm(course, line) == 0) return 0;
    noResult(course, line);
    return -1;
}

// Does all its checks before loadForm, so a return of -1 comes before any part of the form has
// been loaded or written.
int readResultsForm(int course, int line) {
    const std::string l = raceLine(course, line);
    // Must come before the fields are read, because an empty line has no bytes at their offsets.
    if (l.empty()) return -1;
    const int meetingNo = static_cast<int>(fieldNumber(l.data(), rl::meetingNo));
    const int meetingDay = static_cast<int>(fieldNumber(l.data(), rl::meetingDay));
    const int raceNo = static_cast<int>(fieldNumber(l.data(), rl::raceNo));
    // The name is used only if it starts with the first byte of a double-byte character; otherwise
    // blanks of the same width stand in for it.
    const std::string raceName = isLeadByte(static_cast<uint8_t>(l[rl::raceName.offset]))
                                     ? std::string(fieldBytes(l.data(), rl::raceName))
                                     : std::string(rl::raceName.width, ' ');
    const int index = raceIndex(meetingNo, meetingDay, raceNo);
    // Both buffers start filled with zeros. A digest that stays so makes putRunners use the sex
    // and age of the finisher block.
    std::vector<char> digest(kDigestBlockSize), record(kResultRecordSize);
    readDigest(course, index, digest.data());
    // The order matters: the identity and the runner count are looked at only once the record has
    // been read. A record with no runners counts as no result.
    if (meetingNo < 1 || meetingDay < 1 || raceNo < 1 || !readResultRecord(course, index, record.data()) ||
        !resultIdentityMatches(record.data(), meetingNo, meetingDay, raceNo) || number(record.data(), rr::runners) == 0)
        return -1;
    // A record of an earlier season is last season's result of this race, none of this season's.
    if (number(record.data(), rr::year) != game().year % 100) return -1;
    const char* r = record.data();
    loadForm("seiseki.frm", kHorseFormWidth);
    const Heading h = heading(r, course, raceName);
    put(1, 2, h.year);
    put(1, 9, h.meeting);
    put(1, 14, h.course);
    put(1, 18, h.meetingDay);
    put(1, 23, h.raceNo);
    put(1, 28, h.month);
    put(1, 32, h.day);
    put(1, 37, h.weekday);
    put(2, 2, h.raceName);
    put(3, 2, h.raceType);
    put(3, 21, h.classText);
    put(4, 2, h.track);
    put(4, 18, h.weather);
    put(4, 24, h.going);
    put(5, 2, h.weightRule);
    put(5, 10, h.distance);
    put(5, 19, h.runners);
    put(6, 2, h.symbols.first);
    if (!h.symbols.second.empty()) put(6, 18, h.symbols.second);
    for (int place = 1; place <= 5; ++place) {
        // The two prizes are scaled differently: a stored 52000 is shown as 5,200 in the prize
        // column but as 520 in the extra prize column. Places 1 to 5 take rows 4 to 8.
        putYen(4 + place - 1, 42, "%05ld", number(r, rr::prize, place - 1) / 10 % 100000);
        putYen(4 + place - 1, 59, "%05ld", number(r, rr::extraPrize, place - 1) / 100 % 100000);
    }
    putSplitTimes(r);
    putPayouts(r, meetingNo, meetingDay, raceNo, course, index);
    // Each short heading starts four rows above its table, whose rows begin at 26 and 47 in
    // putRunners.
    putShortHeading(22, h);
    putShortHeading(43, h);
    putRunners(r, digest.data());
    return 0;
}

// Two nested loops: the outer one chooses a course, the inner one shows races of that course until
// the list is left, which leads back to the menu.
void showResultsDetail() {
    const char* names[kRacecourses + 1];
    for (int c = 0; c < kRacecourses; ++c) names[c] = courseName(c);
    // The entry after the last course leads back, so its index equals kRacecourses and is caught
    // by the range test below.
    names[kRacecourses] = "戻る"_sj;
    for (;;) {
        const Extent e = menuExtent(kMenuX, kMenuY, kRacecourses + 1, names);
        // The area under the menu is saved before the menu is drawn and restored with the same
        // corners afterwards. If it can't be saved, the whole function ends without showing the
        // menu.
        if (saveRect(kMenuX, kMenuY, e.right, e.bottom) != 0) return;
        const int course = runMenu(kMenuX, kMenuY, kRacecourses + 1, names, nullptr);
        hideMouse();
        restoreRect(kMenuX, kMenuY, e.right, e.bottom);
        showMouse();
        if (course < 0 || course >= kRacecourses) return;
        // Declared outside the inner loop, so the same window state serves every return to the
        // list and is closed once, when the list is left.
        ListWindow w{};
        w.visible = kListVisible;
        w.saveUnder = 1;
        for (;;) {
            const int line = listFromFile(courseFileName(course, "dta"), w);
            if (line < 0) break;
            // Screen and list state are pushed here and popped in reverse order, whether or not
            // the form could be filled. The column widths are cleared after the push, so the pop
            // brings back the list's own.
            pushScreen();
            pushListState();
            std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
            if (fillResultsForm(course, line) == 0) showForm(" 成 績 詳 細 "_sj, 0, 28, 21, kResultsFormRows);
            popListState();
            popScreen();
        }
        closeListWindow(w);
    }
}
