/*
 * Locates records in the per-racecourse race files and in the graded-race list, and reads or
 * writes them by position. A racecourse number and an extension give the file name, and raceIndex
 * gives the slot that a race's result, digest and quinella line share. The fixed-record readers go
 * through readAt and the in-place writers end in writeFileAt. Because a slot is found by
 * arithmetic alone, the identity checks compare the numbers stored in a record with the race
 * wanted. The programme and graded lists are instead loaded whole and scanned.
 */
#include "records/race_files.h"

#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "records/record_file.h"

namespace {

// The position in this table is the racecourse number, and kNamesUtf8 must keep the same order.
constexpr const char* kStems[kRacecourses] = {"SAPPORO",  "HAKODATE", "FUKUSIMA", "NIIGATA", "TOKYO",
                                              "NAKAYAMA", "CHUKYO",   "KYOTO",    "HANSHIN", "KOKURA"};
constexpr const char* kNamesUtf8[kRacecourses] = {"札幌", "函館", "福島", "新潟", "東京",
                                                  "中山", "中京", "京都", "阪神", "小倉"};

bool validCourse(int course) { return course >= 0 && course < kRacecourses; }

// Reads size bytes at index * size of a race file; false (zeroed) when the
// file does not hold them whole.
bool readAt(int course, const char* extension, int index, int size, char* out) {
    // Clearing first means that a bad course, a negative index or a missing file also leaves a
    // zeroed record.
    std::memset(out, 0, size);
    if (!validCourse(course) || index < 0) return false;
    FILE* file = openFile(courseFileName(course, extension), "rb");
    if (!file) return false;
    bool ok = readBytesAt(file, static_cast<long>(index) * size, out, static_cast<size_t>(size));
    std::fclose(file);
    // A short read may have filled part of the buffer, so it is cleared again.
    if (!ok) std::memset(out, 0, size);
    return ok;
}

bool writeInPlace(int course, const char* extension, int index, int size, const char* bytes) {
    // Without the course check the empty stem would yield a name such as ".ssk".
    if (!validCourse(course) || index < 0) return false;
    return writeFileAt(courseFileName(course, extension), static_cast<long>(index) * size, bytes, size);
}

// A digit of a programme line's date, a blank in a tens position read as '0'.
int twoDigits(const char* p) {
    int tens = p[0] == ' ' ? 0 : p[0] - '0';
    // A blank here counts as 0 too, so " 5" gives 5, "1 " gives 10 and two blanks give 0; other
    // non-digits give -1.
    int ones = p[1] == ' ' ? 0 : p[1] - '0';
    if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return -1;
    return tens * 10 + ones;
}

}  // namespace

const char* courseStem(int course) { return validCourse(course) ? kStems[course] : ""; }

const char* courseName(int course) {
    static std::string names[kRacecourses];
    // Four blanks, because bookingKey copies exactly four bytes from the returned pointer.
    static const std::string blank(4, ' ');
    if (!validCourse(course)) return blank.c_str();
    // Each name is converted on first use and kept in static storage, so the returned pointer
    // outlives the call.
    if (names[course].empty()) names[course] = plat::utf8ToSjis(kNamesUtf8[course]);
    return names[course].c_str();
}

std::string courseFileName(int course, const char* extension) {
    return std::string(courseStem(course)) + "." + extension;
}

// The constant 109 is 96 + 12 + 1, which turns numbers counted from 1 into an index from 0:
// meeting 2, day 3, race 5 gives 192 + 36 + 5 - 109 = 124.
int raceIndex(int meetingNo, int meetingDay, int raceNo) { return meetingNo * 96 + meetingDay * 12 + raceNo - 109; }

std::string bookingKey(int course, int month, int day, int raceNo) {
    // In Shift-JIS each of the three signs takes two bytes, which puts the month at 0, the day at
    // 4, the race at 8 and the course name at 12.
    std::string key = plat::utf8ToSjis("  月  日  Ｒ    ");
    key.resize(16, ' ');
    std::string m = formatDigits("%2d", 2, month), d = formatDigits("%2d", 2, day), r = formatDigits("%2d", 2, raceNo);
    key.replace(0, 2, m);
    key.replace(4, 2, d);
    key.replace(8, 2, r);
    key.replace(12, 4, std::string(courseName(course), 4));
    return key;
}

int racesToday(int course) {
    if (!validCourse(course)) return 0;
    FILE* file = openFile(courseFileName(course, "dnm"), "rb");
    if (!file) return 0;
    std::fclose(file);
    // lastFileSize is taken as the size of the file just opened, so no other openFile may come in
    // between. The division drops an incomplete last card.
    return lastFileSize / kRaceCardSize;
}

bool readRaceCard(int course, int cardIndex, char* card) {
    return readAt(course, "dnm", cardIndex, kRaceCardSize, card);
}

bool readResultRecord(int course, int index, char* record) {
    return readAt(course, "ssk", index, kResultRecordSize, record);
}

bool resultIdentityMatches(const char* record, int meetingNo, int meetingDay, int raceNo) {
    return fieldNumber(record, race_result::meetingNo) == meetingNo &&
           fieldNumber(record, race_result::meetingDay) == meetingDay &&
           fieldNumber(record, race_result::raceNo) == raceNo;
}

bool writeResultRecord(int course, int index, const char* record) {
    return writeInPlace(course, "ssk", index, kResultRecordSize, record);
}

bool readDigest(int course, int index, char* block) { return readAt(course, "gnr", index, kDigestBlockSize, block); }

long digestDayOffset(int meetingNo, int meetingDay) {
    // Agrees with raceIndex, as a day is twelve blocks of 352 bytes: meeting 2, day 3 gives 10 *
    // 4224 = 42240, the same as index 120 * 352.
    return (static_cast<long>(meetingNo - 1) * 8 + (meetingDay - 1)) * kDigestDaySize;
}

bool writeDigestDay(int course, int meetingNo, int meetingDay, const char* blocks) {
    long offset = digestDayOffset(meetingNo, meetingDay);
    if (!validCourse(course) || offset < 0) return false;
    return writeFileAt(courseFileName(course, "gnr"), offset, blocks, kDigestDaySize);
}

bool readQuinellaResult(int course, int index, char* line) {
    return readAt(course, "brn", index, kQuinellaLineSize, line);
}

bool quinellaIdentityMatches(const char* line, int meetingNo, int meetingDay, int raceNo) {
    char want[12];
    // The remainders keep the text at four characters even for out-of-range or negative numbers;
    // meeting 1, day 2, race 5 gives "1205". Meeting 11 would therefore compare like meeting 1.
    std::snprintf(want, sizeof want, "%1d%1d%02d", (meetingNo % 10 + 10) % 10, (meetingDay % 10 + 10) % 10,
                  (raceNo % 100 + 100) % 100);
    return std::memcmp(line + race_card::meetingNo.offset, want, 4) == 0;
}

bool writeQuinellaResult(int course, int index, const char* line) {
    return writeInPlace(course, "brn", index, kQuinellaLineSize, line);
}

int raceLineDate(const char* line) {
    int month = twoDigits(line + race_list_line::month.offset);
    int day = twoDigits(line + race_list_line::day.offset);
    if (month < 0 || day < 0) return -1;
    // Month times 100 plus day makes dates comparable as plain numbers: March 15 becomes 315,
    // below April 1 at 401.
    return month * 100 + day;
}

std::vector<std::string> todaysRaceLines(int course, int month, int day) {
    std::vector<std::string> lines;
    if (!validCourse(course)) return lines;
    FILE* file = openFile(courseFileName(course, "dta"), "rb");
    if (!file) return lines;
    std::string bytes(static_cast<size_t>(lastFileSize), '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const size_t size = race_list_line::layout.length;
    const size_t text = race_list_line::lineEnd.offset;  // a line without its line end
    const int today = month * 100 + day;
    // The bound asks only for the 64 bytes before the line end, so a last line lacking CR LF still
    // counts, while a shorter remainder is ignored.
    for (size_t at = kRaceListHeaderLength; at + text <= bytes.size(); at += size) {
        std::string line = bytes.substr(at, size);
        line.resize(size, ' ');
        if (at + size > bytes.size()) line.replace(text, 2, "\r\n");
        int date = raceLineDate(line.data());
        // Stopping here relies on the list being in ascending date order. An unreadable date is
        // -1, so that line is skipped without ending the scan.
        if (date > today) break;
        if (date == today) lines.push_back(line);
    }
    return lines;
}

namespace {
size_t gradedEntryOffset(int i) {
    return kGradedRaceHeaderLength + static_cast<size_t>(i) * graded_race::layout.length;
}
}  // namespace

bool allGradedRacesWon(const std::string& listBytes) {
    for (int i = 0; i < kGradedRaces; ++i) {
        size_t at = gradedEntryOffset(i);
        if (at + graded_race::layout.length > listBytes.size()) return false;
        // Only the first byte of the name is tested, so a winner's name must not begin with a
        // blank.
        if (listBytes[at + graded_race::winner.offset] == ' ') return false;
    }
    return true;
}

int recordGradedWin(const char* raceName, const char* horseName) {
    FILE* file = openFile(kGradedRaceFile, "rb");
    if (!file) return -1;
    std::string bytes(static_cast<size_t>(lastFileSize), '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    for (int i = 0; i < kGradedRaces; ++i) {
        size_t at = gradedEntryOffset(i);
        if (at + graded_race::layout.length > bytes.size()) break;
        char* entry = bytes.data() + at;
        if (std::memcmp(entry + graded_race::raceName.offset, raceName, graded_race::raceName.width) != 0) continue;
        // Copies a fixed 18 bytes, so horseName must be blank-padded to that width; a winner
        // already entered is overwritten.
        std::memcpy(entry + graded_race::winner.offset, horseName, graded_race::winner.width);
        // A failed rewrite also returns -1, so the caller cannot tell it from a missing race.
        if (!plat::replaceGameFile(kGradedRaceFile, bytes.data(), bytes.size())) return -1;
        return allGradedRacesWon(bytes) ? 1 : 0;
    }
    return -1;
}

std::span<const FileLayout> raceFileLayouts() {
    struct Family {
        const char* extension;
        int header;
        const RecordLayout* layout;
    };
    static const Family families[] = {{"dta", kRaceListHeaderLength, &race_list_line::layout},
                                      {"dnm", 0, &race_card::layout},
                                      {"ssk", 0, &race_result::layout},
                                      {"gnr", 0, &digest_block::layout},
                                      {"brn", 0, &quinella_line::layout}};
    static std::vector<std::string> names;
    static std::vector<FileLayout> table;
    if (table.empty()) {
        // The table keeps c_str() pointers into these strings, so names must not reallocate or
        // change once the pointers are taken; hence all fifty names are stored before the second
        // pass, which must loop in the same order.
        names.reserve(kRacecourses * 5);
        for (int c = 0; c < kRacecourses; ++c)
            for (const Family& f : families) names.push_back(courseFileName(c, f.extension));
        size_t k = 0;
        for (int c = 0; c < kRacecourses; ++c)
            for (const Family& f : families) table.push_back({names[k++].c_str(), f.header, f.layout});
        table.push_back({kGradedRaceFile, kGradedRaceHeaderLength, &graded_race::layout});
    }
    return table;
}
