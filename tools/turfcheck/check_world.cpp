/*
 * Checks the registers, pedigrees, season files, jockey lists and save of a data set, each by
 * itself and then against the others. Files are read whole and cut into records of fixed length,
 * whose fields are tested against their layouts before their values are compared. What one check
 * learns, such as numbers, names, races and the highest horse serial, goes into a shared Tables
 * object that later checks look things up in, so the order of the calls matters. Problems go
 * through one report per file, which limits how many lines a badly damaged file can produce.
 */
#include "tools/turfcheck/check_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "core/game_state.h"
#include "data/data_files.h"
#include "data/horse_register.h"
#include "data/pedigree.h"
#include "data/person_register.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/selectable_jockeys.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tools/turfcheck/check_texts.h"

namespace {

// Record numbers below this belong to the data set's own horses, which must have a trainer of the
// register. It is also the least number of records the register may hold.
constexpr int kDataSetHorses = 457;
// There are no leap years: 29 February is refused, and each year has the same 365 days.
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kProblemsPerFile = 25;

// In UTF-8, control bytes as \xNN: a problem stays on its one line whatever
// a damaged field holds.
std::string utf8(std::string_view sjis) {
    std::string out;
    for (char c : plat::sjisToUtf8(sjis)) {
        // The test runs on the converted text. Bytes of a multi-byte UTF-8 character are all 0x80
        // or above, so they pass unchanged and only single control characters are escaped: a line
        // feed becomes \x0A.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Strips blanks and zero bytes from the end only. Neither can be the second byte of a Shift-JIS
// character, as those start at 0x40, so no character is cut in half. Names must go through this
// before they are stored in or looked up in the tables, or the padding would make equal names
// differ.
std::string trimmed(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    return std::string(s.substr(0, e));
}

// Replaces whatever bytes held before, but only once the file has opened: on false the old content
// is still there.
bool readWhole(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[65536];
    size_t n;
    bytes.clear();
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return true;
}

// The month is tested first because it indexes the table of month lengths. The && order keeps a
// month of 0 or 13 from reading outside it.
bool validDate(int month, int day) { return month >= 1 && month <= 12 && day >= 1 && day <= kMonthLength[month - 1]; }
// Adds the lengths of the months before: 1 March is 31 + 28 + 1 = 60. The month must be valid, as
// the table is indexed without a test.
int dayOfYear(int month, int day) {
    int d = day;
    for (int m = 1; m < month; ++m) d += kMonthLength[m - 1];
    return d;
}
// 0 Sunday .. 6 Saturday; every 1 January is a Friday.
int weekdayOf(int month, int day) { return (dayOfYear(month, day) - 1 + 5) % 7; }

// An empty text is not a number, so callers that convert after this test have at least one digit.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The problems of one file, at most kProblemsPerFile lines of them.
struct FileReport {
    // A reference, not a copy: the list must outlive the report, since the destructor still writes
    // to it.
    CheckProblems& out;
    std::string file;
    int count = 0;
    FileReport(CheckProblems& o, std::string f) : out(o), file(std::move(f)) {}
    // The closing line appears when the report goes out of scope: 30 problems give 25 lines and "5
    // further problems". A copy of a report would have a destructor and a count of its own and
    // could write that line a second time, so pass reports by reference.
    ~FileReport() {
        if (count > kProblemsPerFile)
            out.add(file + ": " + std::to_string(count - kProblemsPerFile) + " further problems");
    }
    void add(const std::string& what) {
        if (++count <= kProblemsPerFile) out.add(file + ": " + what);
    }
    // Record numbers in the messages count from 0, as the loops that call this do.
    void record(int n, const std::string& what) { add("record " + std::to_string(n) + ": " + what); }
};

// The fields of one record against their kinds: digits where digits
// belong, constants, boundaries, text that decodes.
void checkFields(FileReport& rep, int n, const char* rec, const RecordLayout& layout) {
    for (const FieldValue& v : layoutElements(layout)) {
        const Field& f = *v.field;
        // Shape comes first: only a text field whose element is well formed goes on to the
        // decoding test, so one element gives at most one problem. The callers read numbers out of
        // the record afterwards whatever was reported here.
        if (!elementWellFormed(rec, v)) {
            std::string shown = utf8(std::string_view(rec + v.offset, f.width));
            const char* what = f.kind == FieldKind::Digits  ? "not digits"
                               : f.kind == FieldKind::Fixed ? "not its constant"
                                                            : "not a boundary";
            rep.record(n, v.path + ": " + what + " \"" + shown + "\"");
        } else if (f.kind == FieldKind::Text && !sjisDecodes(std::string_view(rec + v.offset, f.width))) {
            rep.record(n, v.path + ": text that is not Shift-JIS");
        }
    }
}

// A file of whole records after a header: its records, or false with a
// problem when it is missing or its size does not fit.
bool readRecords(const std::string& dir, const std::string& name, int header, int length, bool required,
                 CheckProblems& problems, std::string& bytes, int& count) {
    // Set before anything can fail, so a caller that goes on after false loops over no records
    // even when bytes holds a file of the wrong size.
    count = 0;
    if (!readWhole(dir + "/" + name, bytes)) {
        if (required) problems.add(name + ": missing");
        return false;
    }
    // Signed on purpose: a file shorter than its header gives a negative body, which is refused,
    // where an unsigned difference would wrap to a huge number. With a header of 100 and records
    // of 66, 232 bytes are 2 records; 100 bytes are a valid file of none.
    long body = static_cast<long>(bytes.size()) - header;
    if (body < 0 || body % length != 0) {
        problems.add(name + ": size " + std::to_string(bytes.size()) + " is not " + std::to_string(header) +
                     " + whole records of " + std::to_string(length));
        return false;
    }
    count = static_cast<int>(body / length);
    return true;
}

// Filled as the checks go along and read by the later ones. A set left empty by an unreadable file
// makes the lookups that depend on it fail too.
struct Tables {
    // Jockeys and trainers by number, names of jockeys, studs and ancestors.
    std::set<int> jockeyNumbers, trainerNumbers;
    std::set<std::string> jockeyNames, sireNames, mareNames;
    int ancestors = 0;
    int sires = 0, mares = 0;  // records of SIRE.DTA and MARE.DTA
    // The season: every race of every racecourse by (course, meeting, day, race).
    struct Race {
        int month, day, distance;
        std::string name;
        // Stays -1 until the race's record in the results file has been found and names the same
        // race. The horse histories compare track and grade only when it is no longer -1.
        int track = -1;
        char grade = ' ';
    };
    std::map<std::tuple<int, int, int, int>, Race> races;
    // Highest serial seen in the horse register, 0 when none was read. The save's next serial must
    // lie above it.
    int32_t topSerial = 0;
};

// ---- people ----

void checkPeople(const std::string& dir, bool jockeys, Tables& t, CheckProblems& problems) {
    // One routine serves both registers. They share the number, name and index layout and differ
    // in file names, record length and the offsets of their tables, chosen by the jockeys flag
    // here and further down.
    const char* dtaName = jockeys ? kJockeyRegisterFile : kTrainerRegisterFile;
    const char* namName = jockeys ? kJockeyIndexFile : kTrainerIndexFile;
    const char* tblName = jockeys ? kJockeyTableFile : kTrainerTableFile;
    const RecordLayout& layout = jockeys ? jockey_record::layout : trainer_record::layout;
    int size = layout.length;
    std::string dta, nam, tbl;
    int n = 0, nn = 0, nt = 0;
    bool haveDta = readRecords(dir, dtaName, 0, size, true, problems, dta, n);
    bool haveNam = readRecords(dir, namName, 0, 24, true, problems, nam, nn);
    bool haveTbl = readRecords(dir, tblName, 0, 18, true, problems, tbl, nt);
    // Index and table are compared with the register's records, so without the register there is
    // nothing to hold them against.
    if (!haveDta) return;
    FileReport rep(problems, dtaName);
    std::set<int>& numbers = jockeys ? t.jockeyNumbers : t.trainerNumbers;
    if (n == 0) rep.add("no records");
    for (int i = 0; i < n; ++i) {
        const char* r = dta.data() + static_cast<size_t>(i) * size;
        checkFields(rep, i, r, layout);
        std::string_view number(r, 4);
        // Without four digits the record has no number to enter, and the rest of its checks are
        // skipped.
        if (!allDigits(number)) continue;
        int num = std::atoi(std::string(number).c_str());
        if (!numbers.insert(num).second) rep.record(i, "number " + std::string(number) + " twice");
        std::string name = trimmed(std::string_view(r + 4, 16));
        if (jockeys) t.jockeyNames.insert(name);
        if (i == 0) {
            std::string own = plat::utf8ToSjis(jockeys ? "専属騎手" : "専属調教師");
            if (num != 0 || name != own) rep.record(0, "is not the player's own \"0000\" " + utf8(own));
        }
        char stable = r[jockeys ? jockey_record::stable.offset : trainer_record::stable.offset];
        if (stable < '1' || stable > '3') rep.record(i, "stable code '" + std::string(1, stable) + "'");
        // A row is 18 bytes, six counters of three digits. A counter at 999 shows the most that
        // three digits can hold, so a sum with it in proves nothing, and the comparisons below are
        // left out for that table.
        auto capped = [&](int offset, int rows) {
            for (int k = 0; k < rows * 6; ++k)
                if (std::string_view(r + offset + 3 * k, 3) == "999") return true;
            return false;
        };
        // Sums one counter over all rows. Counter 4 of row 2 lies at offset + 2 * 18 + 4 * 3 =
        // offset + 48, the same place that the search for 999 reaches with k = 16.
        auto total = [&](int offset, int rows, int c) {
            long s = 0;
            for (int row = 0; row < rows; ++row) s += fieldNumber(r + offset + 18 * row, place_row::counter, c);
            return s;
        };
        if (jockeys) {
            char licence = r[jockey_record::licence.offset];
            if (licence < '0' || licence > '3') rep.record(i, "licence code '" + std::string(1, licence) + "'");
            // Every ride counts once in the course table and once in the distance rows.
            for (int year = 0; year < 2; ++year) {
                // Byte offsets in the record, this year's tables before last year's. The distance
                // tables are six rows of 18 bytes, so the second follows the first directly: 809 +
                // 108 = 917. A change to the record layout must be carried over here by hand.
                int courses = year ? 485 : 161, distances = year ? 917 : 809;
                if (capped(courses, kCourseRows) || capped(distances, 6)) continue;
                for (int c = 0; c < 6; ++c)
                    if (total(courses, kCourseRows, c) != total(distances, 6, c))
                        rep.record(i, std::string(year ? "last" : "this") +
                                          " year's course and distance tables differ in counter " + std::to_string(c));
            }
            if (!capped(485, kCourseRows)) {
                // Rows 3, 5, 7 and so on of the course table go into the jump sum; rows 0 to 2 and
                // the even rows from 4 on go into the flat sum.
                for (int c = 0; c < 6; ++c) {
                    long flat = 0, jump = 0;
                    for (int row = 0; row < kCourseRows; ++row) {
                        long v = fieldNumber(r + 485 + 18 * row, place_row::counter, c);
                        (row >= 3 && row % 2 == 1 ? jump : flat) += v;
                    }
                    if (flat != fieldNumber(r, jockey_record::lastYearFlatTotals, c) ||
                        jump != fieldNumber(r, jockey_record::lastYearJumpTotals, c)) {
                        rep.record(i, "last year's totals are not the sums of last year's course table");
                        // One problem is enough for a record, whichever of the six counters
                        // differs first.
                        break;
                    }
                }
            }
            for (int which = 0; which < 2; ++which) {
                const char* e = r + (which ? jockey_record::firstRide.offset : jockey_record::firstWin.offset);
                // Ten zeros mean that there is no such ride or win yet, which must not be tested
                // as a date.
                if (std::string_view(e, 10) == "0000000000") continue;
                // Month and day are one number: 1027 is split by / 100 and % 100 into month 10 and
                // day 27.
                int md = static_cast<int>(fieldNumber(e, first_win::monthDay));
                int course = static_cast<int>(fieldNumber(e, first_win::course));
                if (!validDate(md / 100, md % 100) || course < 1 || course > 27)
                    rep.record(i,
                               std::string(which ? "first ride" : "first win") + " has no valid date and racecourse");
            }
        } else {
            for (int year = 0; year < 2; ++year) {
                // The trainer record holds the same kind of tables at other offsets, with two rows
                // of place counters in the part of the jockey's six distance rows. Two rows are 36
                // bytes, so 723 + 36 = 759 is where last year's begin.
                int courses = year ? 399 : 75, flat = year ? 759 : 723;
                if (capped(courses, kCourseRows) || capped(flat, 2)) continue;
                for (int c = 0; c < 6; ++c)
                    if (total(courses, kCourseRows, c) != total(flat, 2, c))
                        rep.record(i, std::string(year ? "last" : "this") +
                                          " year's course table and place counters differ in counter " +
                                          std::to_string(c));
            }
        }
        int gradedAt = jockeys ? jockey_record::gradedWins.offset : trainer_record::gradedWins.offset;
        // The entry is longer for trainers, but in both kinds the last byte is the grade letter,
        // which is why it is read at gradedSize - 1.
        int gradedSize = jockeys ? 49 : 67;
        for (int g = 0; g < 3; ++g) {
            const char* e = r + gradedAt + g * gradedSize;
            // An entry of only blanks and zeros is an unused one and is passed over.
            if (std::all_of(e, e + gradedSize, [](char ch) { return ch == ' ' || ch == '0'; })) continue;
            char grade = e[gradedSize - 1];
            int course = static_cast<int>(fieldNumber(e, race_place::course));
            if (grade < 'A' || grade > 'D' || course < 1 || course > 10)
                rep.record(i, "graded win " + std::to_string(g) + " names no graded race");
        }
    }
    if (haveNam) {
        // A report of its own, so that many faults in the index do not use up the lines of the
        // register's report.
        FileReport nrep(problems, namName);
        for (int k = 0; k < nn; ++k) {
            const char* e = nam.data() + 24 * k;
            long offset = fieldNumber(e, person_index::offset);
            int num = static_cast<int>(fieldNumber(e, person_index::number));
            // The offset is in bytes and must hit the start of a record that exists. Only then is
            // it used to read from the register below, so this test has to stay in front.
            if (offset < 0 || offset % size != 0 || offset / size >= n) {
                nrep.record(k, "offset " + std::to_string(offset) + " is no record");
                continue;
            }
            const char* r = dta.data() + offset;
            if (std::atoi(std::string(r, 4).c_str()) != num ||
                std::string_view(r + 4, 16) != std::string_view(e + 2, 16))
                nrep.record(k, "number " + std::to_string(num) + " does not match its record");
        }
        if (nn < n) nrep.add("fewer entries than records");
        if (haveTbl) {
            FileReport trep(problems, tblName);
            if (nt != nn) trep.add("holds " + std::to_string(nt) + " entries, the index " + std::to_string(nn));
            // The table repeats the first 18 bytes of each 24-byte index entry, which take in the
            // name at bytes 2 to 17. When the counts differ, only the common part is compared.
            for (int k = 0; k < std::min(nt, nn); ++k)
                if (std::memcmp(tbl.data() + 18 * k, nam.data() + 24 * k, 18) != 0)
                    trep.record(k, "differs from the index");
        }
    }
}

// ---- pedigrees ----

void checkPedigrees(const std::string& dir, Tables& t, CheckProblems& problems) {
    std::string anc;
    int na = 0;
    if (readRecords(dir, kAncestorFile, 0, kAncestorRecordSize, true, problems, anc, na)) {
        FileReport rep(problems, kAncestorFile);
        // The stud files checked next test their parents against this number, so the ancestors
        // must come first.
        t.ancestors = na;
        if (na == 0) rep.add("no records");
        for (int i = 0; i < na; ++i) {
            const char* r = anc.data() + static_cast<size_t>(i) * kAncestorRecordSize;
            checkFields(rep, i, r, ancestor_record::layout);
            long s = fieldNumber(r, ancestor_record::sire), d = fieldNumber(r, ancestor_record::dam);
            // Parents are record numbers counted from 0: with 500 records the highest valid parent
            // is 499. Record 0 stands for "no parent", so it has to be blank and its own parents
            // 0.
            if (s >= na || d >= na) rep.record(i, "a parent beyond the end of the file");
            if (i == 0 && (!fieldBlank(r, ancestor_record::name) || s != 0 || d != 0))
                rep.record(0, "is not the blank \"no parent\" record");
        }
    }
    // The first turn takes the sires, the second the mares. A file that cannot be used is skipped
    // and leaves its count at 0, while the other one is still checked.
    for (int sire = 1; sire >= 0; --sire) {
        const char* name = sire ? kSireFile : kMareFile;
        std::string bytes;
        int n = 0;
        if (!readRecords(dir, name, 0, kStudRecordSize, true, problems, bytes, n)) continue;
        FileReport rep(problems, name);
        if (n == 0) rep.add("no records");
        (sire ? t.sires : t.mares) = n;
        for (int i = 0; i < n; ++i) {
            const char* r = bytes.data() + static_cast<size_t>(i) * kStudRecordSize;
            checkFields(rep, i, r, sire ? stud_record::sireLayout : stud_record::mareLayout);
            (sire ? t.sireNames : t.mareNames).insert(trimmed(std::string_view(r, 18)));
            if (fieldNumber(r, stud_record::sireAncestor) >= t.ancestors ||
                fieldNumber(r, stud_record::damAncestor) >= t.ancestors)
                rep.record(i, "a parent beyond the end of " + std::string(kAncestorFile));
        }
    }
    for (int sire = 1; sire >= 0; --sire) {
        const char* name = sire ? kSireEarningsFile : kDamEarningsFile;
        std::string bytes;
        int n = 0;
        if (!readRecords(dir, name, 0, kEarningsRecordSize, true, problems, bytes, n)) continue;
        FileReport rep(problems, name);
        if (n > (sire ? kSireEarningsCapacity : kDamEarningsCapacity)) rep.add("more records than the table holds");
        for (int i = 0; i < n; ++i) {
            const char* r = bytes.data() + static_cast<size_t>(i) * kEarningsRecordSize;
            checkFields(rep, i, r, earnings_record::layout);
            double e = fieldReal(r, earnings_record::earnings);
            // A NaN compares false with everything, so e < 0 alone would let it pass; isfinite
            // catches it together with the infinities.
            if (!std::isfinite(e) || e < 0) rep.record(i, "earnings are not a sum of yen");
        }
    }
}

// ---- the season ----

// One race's entrant digest: all zeros until the programme has made the
// day, all blanks when the day it made had fewer races than twelve (its
// run is cleared with blanks); else sixteen entrants, each a name of its
// own, a sex 1..3, an age, and parents that are record numbers of the stud
// files or blank (a horse of the register, whose pedigree is its own; a
// blank is also the number 32, so the two parents are not held to each
// other).
void checkDigestBlock(FileReport& rep, int i, const char* block, const Tables& t) {
    if (std::all_of(block, block + kDigestBlockSize, [](char ch) { return ch == 0; })) return;
    if (std::all_of(block, block + kDigestBlockSize, [](char ch) { return ch == ' '; })) return;
    checkFields(rep, i, block, digest_block::layout);
    std::set<std::string> names;
    for (int p = 0; p < kRunners; ++p) {
        const char* e = block + digest_block::entrant.offset + p * entrant_digest::layout.length;
        const std::string who = "entrant " + std::to_string(p) + ": ";
        // Taken at full width with its padding. All names of a block have the same width, so equal
        // names still compare equal.
        const std::string name(e + entrant_digest::horseName.offset, entrant_digest::horseName.width);
        if (fieldBlank(e, entrant_digest::horseName)) rep.record(i, who + "no name");
        else if (!names.insert(name).second) rep.record(i, who + "\"" + utf8(trimmed(name)) + "\" is named twice");
        // Sex and age are plain byte values, not digits. The cast matters where char is signed:
        // the byte C8 (hex) has to read as 200, not as -56.
        const int sex = static_cast<unsigned char>(e[entrant_digest::sex.offset]);
        const int age = static_cast<unsigned char>(e[entrant_digest::age.offset]);
        const unsigned char sire = e[entrant_digest::sire.offset], dam = e[entrant_digest::dam.offset];
        if (sex < 1 || sex > 3) rep.record(i, who + "sex " + std::to_string(sex) + " is not 1 to 3");
        if (age < 2 || age > 99) rep.record(i, who + "age " + std::to_string(age) + " is not 2 to 99");
        if (sire != ' ' && sire >= t.sires)
            rep.record(i, who + "sire " + std::to_string(sire) + " is beyond the end of " + kSireFile);
        if (dam != ' ' && dam >= t.mares)
            rep.record(i, who + "dam " + std::to_string(dam) + " is beyond the end of " + kMareFile);
    }
}

// Declared ahead because the race lists are checked with it before its definition. It is another
// overload than the one for the text files: it takes a least number of records and can hand the
// records back.
void checkListFile(const std::string& dir, const std::string& name, int minRecords, CheckProblems& problems,
                   std::vector<std::string>* rows = nullptr);

void checkRaceFiles(const std::string& dir, Tables& t, CheckProblems& problems) {
    // Collected over all racecourses and judged after the loop, because how many courses race on
    // one date is known only once every list has been read.
    std::map<int, std::set<int>> coursesByDay;
    for (int c = 0; c < kRacecourses; ++c) {
        std::string listName = courseFileName(c, "dta");
        std::string list;
        int lines = 0;
        if (!readRecords(dir, listName, kRaceListHeaderLength, 66, true, problems, list, lines)) continue;
        checkListFile(dir, listName, 1, problems);
        FileReport rep(problems, listName);
        int lastDate = 0, lastMeeting = 0, maxIndex = -1;
        std::map<std::pair<int, int>, std::set<int>> racesOfDay;  // (meeting, day) -> race numbers
        std::map<std::pair<int, int>, int> dateOfDay;
        for (int i = 0; i < lines; ++i) {
            const char* l = list.data() + kRaceListHeaderLength + 66 * i;
            namespace rl = race_list_line;
            checkFields(rep, i, l, rl::layout);
            int meeting = static_cast<int>(fieldNumber(l, rl::meetingNo));
            int mday = static_cast<int>(fieldNumber(l, rl::meetingDay));
            int race = static_cast<int>(fieldNumber(l, rl::raceNo));
            int month = static_cast<int>(fieldNumber(l, rl::month));
            int day = static_cast<int>(fieldNumber(l, rl::day));
            // These three numbers form the key of the race and its place in the results file. A
            // line out of range is dropped here, before it can distort maxIndex or the counts of
            // races a day.
            if (meeting < 1 || meeting > 9 || mday < 1 || mday > 8 || race < 1 || race > 12) {
                rep.record(i, "meeting, day or race number out of range");
                continue;
            }
            if (!validDate(month, day)) {
                rep.record(i, "no valid date");
                continue;
            }
            // Month and day as one number, 27 October as 1027, so that dates of the year compare
            // in order.
            int date = month * 100 + day;
            if (date < lastDate) rep.record(i, "out of date order");
            lastDate = date;
            // The weekday follows from the date alone: 3 January gives (3 - 1 + 5) % 7 = 0, a
            // Sunday, and 2 January gives 6, a Saturday.
            int wd = weekdayOf(month, day);
            if (wd != 0 && wd != 6) rep.record(i, "not on a Saturday or Sunday");
            if (meeting < lastMeeting)
                rep.record(i, "meeting " + std::to_string(meeting) + " after meeting " + std::to_string(lastMeeting));
            // Keeps the highest meeting so far. After meetings 3, 2, 3 only the 2 is reported, and
            // it does not lower the mark for the lines that follow.
            lastMeeting = std::max(lastMeeting, meeting);
            auto key = std::make_pair(meeting, mday);
            if (!racesOfDay[key].insert(race).second)
                rep.record(i, "race " + std::to_string(race) + " twice on one day");
            auto known = dateOfDay.find(key);
            // The first line of a meeting day fixes its date, and later lines of that day are held
            // to it.
            if (known == dateOfDay.end()) dateOfDay[key] = date;
            else if (known->second != date) rep.record(i, "one meeting day on two dates");
            coursesByDay[date].insert(c);
            // The highest record number the season needs in the files kept by race. It starts at
            // -1, so a list without a usable line needs no records.
            maxIndex = std::max(maxIndex, raceIndex(meeting, mday, race));
            Tables::Race entry{month, day, static_cast<int>(fieldNumber(l, rl::distance)),
                               std::string(l + rl::raceName.offset, rl::raceName.width)};
            // Racecourses count from 0 in the loop and from 1 in the key, since the horses'
            // histories name them from 1.
            t.races[{c + 1, meeting, mday, race}] = entry;
        }
        // Meeting days follow one another in date order.
        for (auto it = dateOfDay.begin(); it != dateOfDay.end(); ++it) {
            // The map is sorted by meeting and then day, so the next entry is the following day
            // held. Day 3 dated 1027 and day 4 dated 1026 is reported; a pair that spans two
            // meetings is not compared.
            auto next = std::next(it);
            if (next != dateOfDay.end() && next->first.first == it->first.first && next->second < it->second)
                rep.add("meeting " + std::to_string(it->first.first) + " day " + std::to_string(next->first.second) +
                        " before day " + std::to_string(it->first.second));
        }
        std::set<int> meetingsHeld;
        for (const auto& entry : racesOfDay) meetingsHeld.insert(entry.first.first);
        // The numbers differ and start at 1 or above, so they run without a gap exactly when the
        // highest equals their count: 1, 2, 3 passes, while 1, 3 has highest 3 and count 2.
        if (!meetingsHeld.empty() && *meetingsHeld.rbegin() != static_cast<int>(meetingsHeld.size()))
            rep.add("meetings are not numbered 1 to " + std::to_string(meetingsHeld.size()));
        for (const auto& [key, racesSet] : racesOfDay)
            if (racesSet.size() != 12)
                rep.add("meeting " + std::to_string(key.first) + " day " + std::to_string(key.second) + " holds " +
                        std::to_string(racesSet.size()) + " races, not 12");

        // Conditions and results of every race of the list.
        std::string sskName = courseFileName(c, "ssk");
        std::string ssk;
        int records = 0;
        if (readRecords(dir, sskName, 0, kResultRecordSize, true, problems, ssk, records)) {
            FileReport srep(problems, sskName);
            // Numbers start at 0, so a highest number of 95 needs 96 records.
            if (records <= maxIndex)
                srep.add("holds " + std::to_string(records) + " records; the season needs " +
                         std::to_string(maxIndex + 1));
            // Taken by reference because track and grade are written back into the table. It holds
            // the races of the courses read so far, hence the test of the course in each turn.
            for (auto& [key, race] : t.races) {
                if (std::get<0>(key) != c + 1) continue;
                int idx = raceIndex(std::get<1>(key), std::get<2>(key), std::get<3>(key));
                // A race beyond the end of the file has no record to read. The short file itself
                // was reported above.
                if (idx >= records) continue;
                const char* r = ssk.data() + static_cast<size_t>(idx) * kResultRecordSize;
                namespace rs = race_result;
                if (!resultIdentityMatches(r, std::get<1>(key), std::get<2>(key), std::get<3>(key))) {
                    srep.record(idx, "does not name meeting " + std::to_string(std::get<1>(key)) + " day " +
                                         std::to_string(std::get<2>(key)) + " race " +
                                         std::to_string(std::get<3>(key)));
                    // A record of another race would differ in nearly everything. The comparisons
                    // are left out, and the race keeps its track of -1.
                    continue;
                }
                if (fieldNumber(r, rs::monthDay) != race.month * 100 + race.day)
                    srep.record(idx, "date differs from the programme list");
                if (fieldNumber(r, rs::distance) != race.distance)
                    srep.record(idx, "distance differs from the programme list");
                int track = static_cast<int>(fieldNumber(r, rs::track));
                int type = static_cast<int>(fieldNumber(r, rs::raceType));
                int cls = static_cast<int>(fieldNumber(r, rs::classCode));
                int rule = static_cast<int>(fieldNumber(r, rs::weightRule));
                char grade = r[rs::grade.offset];
                // The label functions are asked whether they know a code: a blank label means that
                // they do not. The temporary Field describes the label as 10 bytes of text from
                // its start, so that the blank test for record fields can be used on it.
                if (fieldBlank(trackLabel(track).c_str(), Field{"", 0, 10, FieldKind::Text}))
                    srep.record(idx, "unknown track code " + std::to_string(track));
                if (fieldBlank(raceTypeLabel(type).c_str(), Field{"", 0, 18, FieldKind::Text}))
                    srep.record(idx, "unknown race type " + std::to_string(type));
                if (!((cls >= 1 && cls <= 100) || (cls >= 701 && cls <= 703) || cls == 999))
                    srep.record(idx, "unknown class " + std::to_string(cls));
                if (rule < 1 || rule > 4) srep.record(idx, "unknown weight rule " + std::to_string(rule));
                if (grade != ' ' && (grade < 'A' || grade > 'E')) srep.record(idx, "unknown grade");
                for (int p = 0; p < 5; ++p)
                    if (fieldNumber(r, rs::prize, p) < 0 || fieldNumber(r, rs::extraPrize, p) < 0)
                        srep.record(idx, "a negative prize");
                if (fieldNumber(r, rs::prize, 0) <= 0) srep.record(idx, "no first prize");
                // Stored even when a code was reported as unknown. The list of top races and the
                // horse histories are checked against these two values, so this loop must run
                // before both.
                race.track = track;
                race.grade = grade;
                // Finisher blocks, once a result stands in the record.
                if (fieldNumber(r, rs::runners) == 16) {
                    std::set<int> numbers;
                    for (int p = 0; p < 16; ++p) {
                        const char* fb = r + rs::finisher.offset + 40 * p;
                        std::string_view place(fb + finisher_block::place.offset, 2);
                        int no = static_cast<int>(fieldNumber(fb, finisher_block::horseNo));
                        // The number goes into the set only when it is 1 to 16, as || stops at the
                        // first failure. Sixteen finishers without a problem therefore carry each
                        // number exactly once.
                        if (no < 1 || no > 16 || !numbers.insert(no).second)
                            srep.record(idx, "finisher " + std::to_string(p + 1) + " has no horse number of its own");
                        if (place != "KO" && !allDigits(place))
                            srep.record(idx, "finisher " + std::to_string(p + 1) + " has no place");
                    }
                }
            }
        }
        long needed = maxIndex + 1;
        for (const char* ext : {"gnr", "brn"}) {
            std::string name = courseFileName(c, ext);
            std::string bytes;
            int n = 0;
            // The first letter of the extension decides the record length here and which contents
            // check runs below.
            int length = ext[0] == 'g' ? kDigestBlockSize : kQuinellaLineSize;
            // The count is tested only if the file was read, so a missing or misshapen file does
            // not also give a problem for too few records.
            if (readRecords(dir, name, 0, length, true, problems, bytes, n) && n < needed)
                problems.add(name + ": holds " + std::to_string(n) + " records; the season needs " +
                             std::to_string(needed));
            if (ext[0] == 'g') {
                FileReport grep(problems, name);
                for (int i = 0; i < n; ++i)
                    checkDigestBlock(grep, i, bytes.data() + static_cast<size_t>(i) * kDigestBlockSize, t);
            }
            if (ext[0] == 'b') {
                FileReport brep(problems, name);
                for (int i = 0; i < n; ++i) {
                    const char* q = bytes.data() + static_cast<size_t>(i) * kQuinellaLineSize;
                    // A line of zero bytes holds no odds and would fail the field checks, so it is
                    // passed over.
                    if (std::all_of(q, q + kQuinellaLineSize, [](char ch) { return ch == 0; })) continue;
                    checkFields(brep, i, q, quinella_line::layout);
                }
            }
        }
        std::string cards;
        int nc = 0;
        // The cards are optional: when absent they give no problem, though a file that is there
        // must still consist of whole records.
        if (readRecords(dir, courseFileName(c, "dnm"), 0, kRaceCardSize, false, problems, cards, nc)) {
            // Today's race cards, once the game has made them.
            FileReport crep(problems, courseFileName(c, "dnm"));
            if (nc > 12) crep.add("more than twelve races");
            for (int k = 0; k < nc; ++k) {
                const char* card = cards.data() + static_cast<size_t>(k) * kRaceCardSize;
                checkFields(crep, k, card, race_card::layout);
                if (fieldNumber(card, race_card::course) != c + 1) crep.record(k, "a card of another racecourse");
            }
        }
    }
    // At most four racecourses may share one date.
    for (const auto& [date, courses] : coursesByDay)
        if (courses.size() > 4)
            problems.add("programme lists: " + std::to_string(courses.size()) + " racecourses race on " +
                         std::to_string(date / 100) + "/" + std::to_string(date % 100));

    // The top races of "G1.LST".
    std::string g1;
    if (!readWhole(dir + "/" + kGradedRaceFile, g1)) {
        problems.add(std::string(kGradedRaceFile) + ": missing");
    } else if (g1.size() != static_cast<size_t>(kGradedRaceHeaderLength + kGradedRaces * 66)) {
        problems.add(std::string(kGradedRaceFile) + ": size " + std::to_string(g1.size()) + " is not " +
                     std::to_string(kGradedRaceHeaderLength + kGradedRaces * 66));
    } else {
        // Shown as a list whose rows are the 64-byte entries, the winner's column added to the column line.
        std::vector<std::string> lines;
        for (size_t at = 0; at < g1.size();) {
            // When no line end is left, find gives its largest value and min turns it into the
            // file's size. The rest becomes the last line, and at moves past the end and stops the
            // loop.
            const size_t end = std::min(g1.find("\r\n", at), g1.size());
            lines.push_back(g1.substr(at, end - at));
            at = end + 2;
        }
        // The width is given here, so that the rows are measured against the entry and not against
        // the length of the column line. The problems go straight to the common list and do not
        // count towards the limit of the report for this file.
        checkListRows(kGradedRaceFile, lines, graded_race::layout.length - 2, problems.lines);
        FileReport rep(problems, kGradedRaceFile);
        std::set<std::string> topNames;
        // An entry's name has 24 bytes, the programme's name may be longer, so it is cut to 24 for
        // the lookup. Only races whose results record was matched carry a grade other than the
        // blank.
        for (const auto& [key, race] : t.races)
            if (race.grade == 'A') topNames.insert(race.name.substr(0, 24));
        std::set<std::string> seen;
        for (int i = 0; i < kGradedRaces; ++i) {
            const char* e = g1.data() + kGradedRaceHeaderLength + 66 * i;
            checkFields(rep, i, e, graded_race::layout);
            std::string name(e, 24);
            if (!topNames.count(name))
                rep.record(i, "\"" + utf8(trimmed(name)) + "\" is no top-grade race of the programme");
            // With every entry a top race and none repeated, the list names as many different top
            // races as it has entries.
            if (!seen.insert(name).second) rep.record(i, "the same race twice");
            if (std::string_view(e + 64, 2) != "\r\n") rep.record(i, "no line end");
        }
    }
}

// A list file: a title line, records of at most 79 characters, text that decodes.
void checkListFile(const std::string& dir, const std::string& name, int minRecords, CheckProblems& problems,
                   std::vector<std::string>* rows) {
    // Milder about line ends than the check of the glossary list: a bare LF ends a line as CR LF
    // does, and the last line may have no end at all.
    std::string bytes;
    if (!readWhole(dir + "/" + name, bytes)) {
        problems.add(name + ": missing");
        return;
    }
    FileReport rep(problems, name);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    // The title line is not a record, so asking for 1 record needs 2 lines. The conditional keeps
    // 0 - 1 from wrapping around for an empty file.
    if (static_cast<int>(lines.size()) < minRecords + 1)
        rep.add("holds " + std::to_string(lines.size() ? lines.size() - 1 : 0) + " records, fewer than " +
                std::to_string(minRecords));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > 79) rep.add("line " + std::to_string(i + 1) + " is longer than 79 characters");
        if (!sjisDecodes(lines[i])) rep.add("line " + std::to_string(i + 1) + " is not Shift-JIS");
    }
    if (lines.size() > 1 && lines[1].find(',') == std::string::npos) rep.add("the first record marks no columns");
    // A width of 0 takes the length of the first record as the width of all the others.
    checkListRows(name, lines, 0, problems.lines);
    // Hands back the lines after the title, so position 0 is the first record. The min keeps the
    // start inside the vector when the file is empty. A file that did not open leaves rows as the
    // caller passed it.
    if (rows) rows->assign(lines.begin() + std::min<size_t>(1, lines.size()), lines.end());
}

// ---- horses ----

void checkHorses(const std::string& dir, Tables& t, CheckProblems& problems) {
    std::string dta, nam, tbl;
    int n = 0, nn = 0, nt = 0;
    bool haveDta = readRecords(dir, kHorseRegisterFile, 0, kHorseRecordSize, true, problems, dta, n);
    bool haveNam = readRecords(dir, kHorseIndexFile, 0, 28, true, problems, nam, nn);
    bool haveTbl = readRecords(dir, kHorseTableFile, 0, 22, true, problems, tbl, nt);
    if (!haveDta) return;
    FileReport rep(problems, kHorseRegisterFile);
    if (n < kDataSetHorses || n > kFirstPlayerSlot + kPlayerSlots)
        rep.add("holds " + std::to_string(n) + " records, not 457 to 477");
    // Serial and offset are kept as pairs: a horse counts as indexed only if one and the same
    // entry has its serial and points at its record.
    std::set<std::pair<int32_t, long>> indexed;
    if (haveNam)
        for (int k = 0; k < nn; ++k) {
            const char* e = nam.data() + 28 * k;
            indexed.insert(
                {static_cast<int32_t>(fieldNumber(e, horse_index::serial)), fieldNumber(e, horse_index::offset)});
        }
    std::set<long> serials;
    for (int i = 0; i < n; ++i) {
        const char* r = dta.data() + static_cast<size_t>(i) * kHorseRecordSize;
        namespace hr = horse_record;
        // A blank first byte means a free place only in the player's slots. In an earlier record
        // it is not excused here.
        if (r[0] == ' ' && i >= kFirstPlayerSlot) continue;  // a free player's slot
        if (!horseListed(r)) continue;                       // an emptied record
        checkFields(rep, i, r, hr::layout);
        std::string_view serialText(r, 7);
        if (!allDigits(serialText)) {
            rep.record(i, "serial \"" + utf8(serialText) + "\" is not seven digits");
            continue;
        }
        long serial = fieldNumber(r, hr::serial);
        if (!serials.insert(serial).second) rep.record(i, "serial " + std::string(serialText) + " twice");
        // Taken for each listed horse with a valid serial, since the save is checked against the
        // highest of them.
        t.topSerial = std::max<int32_t>(t.topSerial, static_cast<int32_t>(serial));
        if (haveNam && !indexed.count({static_cast<int32_t>(serial), static_cast<long>(i) * kHorseRecordSize}))
            rep.record(i, "serial " + std::string(serialText) + " has no entry in " + kHorseIndexFile);
        int trainer = static_cast<int>(fieldNumber(r, hr::owner));
        // Trainer 0 is accepted only from record 457 on, past the data set's own horses. Any other
        // number must have been entered by the trainers' check, which has to run first.
        if (trainer == 0 ? i < kDataSetHorses : !t.trainerNumbers.count(trainer))
            rep.record(i, "trainer " + std::string(r + 25, 4) + " is not in " + kTrainerRegisterFile);
        char sex = r[hr::sex.offset], breed = r[hr::breed.offset];
        if (sex < '1' || sex > '3') rep.record(i, "sex code '" + std::string(1, sex) + "'");
        if (breed < '1' || breed > '3') rep.record(i, "breed code '" + std::string(1, breed) + "'");
        long coat = fieldNumber(r, hr::coat);
        if (coat < 1 || coat > 11) rep.record(i, "coat colour " + std::to_string(coat));
        if (!validDate(static_cast<int>(fieldNumber(r, hr::birthMonth)),
                       static_cast<int>(fieldNumber(r, hr::birthDay))))
            rep.record(i, "no valid birth date");
        // Slots 0 and 1 of the pedigree are the sire and the dam. They are trimmed the same way as
        // the names collected from the stud files, or the lookup would fail on padding.
        std::string sire = trimmed(pedigreeSlotName(r, 0)), dam = trimmed(pedigreeSlotName(r, 1));
        if (!t.sireNames.count(sire)) rep.record(i, "sire \"" + utf8(sire) + "\" is not in " + kSireFile);
        if (!t.mareNames.count(dam)) rep.record(i, "dam \"" + utf8(dam) + "\" is not in " + kMareFile);
        // The three groups of the results table count the same races.
        long groups[3] = {0, 0, 0};
        bool capped = false;
        for (int row = 0; row < 12; ++row)
            for (int c = 0; c < 4; ++c) {
                long v = fieldNumber(r + hr::results.offset + 12 * row, results_row::counter, c);
                capped |= v >= 999;
                // Rows 0 to 4 are surface, 5 to 8 going and 9 to 11 distance. Each race counts
                // once in each group, so a horse with 10 races must show 10 three times. A counter
                // at 999 switches the comparison off.
                groups[row < 5 ? 0 : row < 9 ? 1 : 2] += v;
            }
        if (!capped && (groups[0] != groups[1] || groups[1] != groups[2]))
            rep.record(i, "surface, going and distance rows count " + std::to_string(groups[0]) + ", " +
                              std::to_string(groups[1]) + " and " + std::to_string(groups[2]) + " races");
        // Every race of the history is a race of the programme, ridden by a jockey of the register.
        int entries = 0;
        for (int h = 0; h < 16; ++h) {
            const char* e = r + hr::history.offset + 55 * h;
            namespace rh = race_history;
            // A month and day of "0000" marks an unused place in the history, which is neither
            // checked nor counted.
            if (std::string_view(e + rh::monthDay.offset, 4) == "0000") continue;
            ++entries;
            std::string at = "history " + std::to_string(h) + ": ";
            int course = static_cast<int>(fieldNumber(e, rh::course));
            auto key = std::make_tuple(course, static_cast<int>(fieldNumber(e, rh::meetingNo)),
                                       static_cast<int>(fieldNumber(e, rh::meetingDay)),
                                       static_cast<int>(fieldNumber(e, rh::raceNo)));
            auto it = t.races.find(key);
            if (it == t.races.end()) {
                rep.record(i, at + "no race of the programme lists");
            } else {
                const Tables::Race& race = it->second;
                int md = static_cast<int>(fieldNumber(e, rh::monthDay));
                if (md != race.month * 100 + race.day) rep.record(i, at + "date differs from the programme list");
                // The history keeps the distance in tens of metres, the programme in metres: 2400
                // is stored as 240.
                if (fieldNumber(e, rh::distance) != race.distance / 10)
                    rep.record(i, at + "distance differs from the programme list");
                // Compared only where the conditions were found. Otherwise each history entry of
                // that race would repeat a fault already reported for the results file.
                if (race.track >= 0 && fieldNumber(e, rh::track) != race.track)
                    rep.record(i, at + "track differs from the conditions");
                if (race.track >= 0 && e[rh::grade.offset] != race.grade)
                    rep.record(i, at + "grade differs from the conditions");
            }
            // A blank jockey is a race run without one: the programme leaves a
            // runner without a jockey when the jockeys' name file is short.
            std::string jockey = trimmed(std::string_view(e + rh::jockeyName.offset, 16));
            if (!jockey.empty() && !t.jockeyNames.count(jockey))
                rep.record(i, at + "jockey \"" + utf8(jockey) + "\" is not in " + kJockeyRegisterFile);
            std::string_view place(e + rh::place.offset, 2);
            // Each letter is one double-byte character and fills the two-byte place field exactly.
            // Being static, the list is converted once and not for every history entry.
            static const std::string letters[] = {plat::utf8ToSjis("Ｂ"), plat::utf8ToSjis("Ｐ"),
                                                  plat::utf8ToSjis("Ｃ"), plat::utf8ToSjis("Ｓ"),
                                                  plat::utf8ToSjis("Ｘ")};
            // std::stoi throws on text without a number, so allDigits must stand before it in the
            // condition.
            bool placeKnown =
                place == "KO" || std::find(std::begin(letters), std::end(letters), place) != std::end(letters) ||
                (allDigits(place) && std::stoi(std::string(place)) >= 1 && std::stoi(std::string(place)) <= 58);
            if (!placeKnown) rep.record(i, at + "place \"" + utf8(place) + "\" is no place");
            long horseNo = fieldNumber(e, rh::horseNo), bracket = fieldNumber(e, rh::bracket);
            if (horseNo < 1 || horseNo > 16 || bracket < 1 || bracket > 8)
                rep.record(i, at + "horse or bracket number out of range");
            long weather = fieldNumber(e, rh::weather), going = fieldNumber(e, rh::going);
            if (weather < 1 || weather > 6 || going < 1 || going > 7)
                rep.record(i, at + "weather or going out of range");
        }
        // The history holds 16 races at most and the table counts them all, so the history may
        // show fewer but not more. Any one group would do for the comparison, as they have to
        // agree.
        if (!capped && entries > groups[2]) rep.record(i, "more races in the history than in the results table");
    }
    if (haveNam) {
        FileReport nrep(problems, kHorseIndexFile);
        for (int k = 0; k < nn; ++k) {
            long offset = fieldNumber(nam.data() + 28 * k, horse_index::offset);
            // Only the position is tested here. Whether serial and offset belong together was
            // settled from the register's side above.
            if (offset < 0 || offset % kHorseRecordSize != 0 || offset / kHorseRecordSize >= n)
                nrep.record(k, "offset " + std::to_string(offset) + " is no record");
        }
        if (haveTbl) {
            FileReport trep(problems, kHorseTableFile);
            if (nt != nn) trep.add("holds " + std::to_string(nt) + " entries, the index " + std::to_string(nn));
            // Each table entry is the first 22 bytes of the 28-byte index entry. If the counts
            // differ, the common part is still compared.
            for (int k = 0; k < std::min(nt, nn); ++k)
                if (std::memcmp(tbl.data() + 22 * k, nam.data() + 28 * k, 22) != 0)
                    trep.record(k, "differs from the index");
        }
    }
}

void checkJockeyLists(const std::string& dir, Tables& t, CheckProblems& problems) {
    std::vector<std::string> rows;
    checkListFile(dir, kSelectableJockeyFile, kSelectableJockeys, problems, &rows);
    // The file must list the same jockeys in the same order as the table the program has built in,
    // because rows are matched by position and by the bytes of the short name alone. A row that is
    // missing counts as a mismatch.
    auto table = selectableJockeys();
    FileReport rep(problems, kSelectableJockeyFile);
    for (size_t i = 0; i < table.size(); ++i) {
        if (i >= rows.size() || rows[i].compare(0, kJockeyShortNameBytes, table[i].shortName) != 0)
            rep.record(static_cast<int>(i), "is not the bookable jockey " + utf8(trimmed(table[i].shortName)));
        std::string longName = trimmed(table[i].longName);
        // Entry 0 is not looked up in the register. The others need both their number and their
        // long name there, though the two are looked up separately.
        if (i > 0 && (!t.jockeyNumbers.count(std::atoi(table[i].number.c_str())) || !t.jockeyNames.count(longName)))
            rep.record(static_cast<int>(i),
                       "jockey " + table[i].number + " " + utf8(longName) + " is not in " + kJockeyRegisterFile);
    }
    std::string ura;
    if (readWhole(dir + "/" + kJockeyDiaryFile, ura)) {  // deleted after the exclusive jockey rides
        FileReport urep(problems, kJockeyDiaryFile);
        // The fields are read only when the size is right, as they lie at a fixed place behind the
        // header.
        if (ura.size() != 86) urep.add("size " + std::to_string(ura.size()) + " is not 86");
        else checkFields(urep, 0, ura.data() + kJockeyDiaryHeaderLength, jockey_diary::layout);
    }
}

void checkSave(const std::string& dir, const Tables& t, CheckProblems& problems) {
    std::string bytes;
    if (!readWhole(dir + "/" + kSaveFileName, bytes)) {
        problems.add(std::string(kSaveFileName) + ": missing");
        return;
    }
    FileReport rep(problems, kSaveFileName);
    // The size is settled before decoding, because the decoder gets only a pointer and cannot know
    // where the buffer ends.
    if (bytes.size() != kSaveFileSize) {
        rep.add("size " + std::to_string(bytes.size()) + " is not " + std::to_string(kSaveFileSize));
        return;
    }
    GameState g;
    decodeBlockA(g, reinterpret_cast<const uint8_t*>(bytes.data()));
    // The weekday is held to 0 to 6 but not compared with the date.
    if (g.year < 0 || g.year > 99 || !validDate(g.month, g.day) || g.weekday < 0 || g.weekday > 6 || g.hour < 0 ||
        g.hour > 23 || g.minute < 0 || g.minute > 59)
        rep.add("no valid date and time");
    if (g.waitCount < 0 || g.waitCount > 99) rep.add("clock slowness " + std::to_string(g.waitCount) + " out of 0..99");
    if (!std::isfinite(g.money)) rep.add("money is not a number");
    // The next serial has to be free: with 1200 as the highest in the register, 1201 is the least
    // that passes. A lower one could give a new horse a serial that is already taken.
    if (g.nextHorseSerial <= t.topSerial)
        rep.add("next horse serial " + std::to_string(g.nextHorseSerial) + " is not above every serial of " +
                kHorseRegisterFile);
}

}  // namespace

// Makes the register code's own decoding test available outside, so that both judge a text by the
// same rule.
bool sjisDecodes(std::string_view s) { return textDecodes(s); }

// The order is part of the check. The digests of the race files need the numbers of sires and
// mares, the horses need the people, the stud names and the races, and the save needs the highest
// serial of the horses. A check moved forward would look things up in empty tables and report
// faults that are not there.
void checkWorld(const std::string& dir, CheckProblems& problems) {
    Tables t;
    checkPeople(dir, true, t, problems);
    checkPeople(dir, false, t, problems);
    checkPedigrees(dir, t, problems);
    checkRaceFiles(dir, t, problems);
    checkHorses(dir, t, problems);
    checkJockeyLists(dir, t, problems);
    checkListFile(dir, "JUSHO.DTA", 1, problems);
    checkSave(dir, t, problems);
}
