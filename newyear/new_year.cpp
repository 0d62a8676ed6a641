#include "newyear/new_year.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/random.h"
#include "core/speaker.h"
#include "data/earnings_tables.h"
#include "data/horse_register.h"
#include "data/money_action.h"
#include "data/ordered_action.h"
#include "data/pedigree.h"
#include "data/person_register.h"
#include "data/player_file_edits.h"
#include "data/player_files.h"
#include "data/record_file.h"
#include "music/music.h"
#include "platform/files.h"
#include "platform/sj_literal.h"

namespace {

constexpr int kRetirementAge = 10;
constexpr int kAnnouncementSeconds = 5;
constexpr size_t kAnnouncedNameBytes = 28;
constexpr size_t kAnnouncementWord = 10;  // "乗馬" in the announcement
constexpr int kCounterCap = 999;          // a three-digit counter
constexpr int kFirstKana = 0x8341, kLastKana = 0x838D, kNotKana = 0x837F;
constexpr unsigned char kKanaN[2] = {0x83, 0x93};      // ン
constexpr unsigned char kLongVowel[2] = {0x81, 0x5B};  // ー
constexpr int kNewHorseAge = 3;
constexpr int kFreshLetterDraws = 64;  // first letters tried for a successor whose every turn is taken

bool startsWith(std::string_view s, const unsigned char (&c)[2]) {
    return s.size() >= 2 && static_cast<unsigned char>(s[0]) == c[0] && static_cast<unsigned char>(s[1]) == c[1];
}

// Today as the registers of people keep it: "%2d%2d%2d", blank-padded.
void setPeoplesDate(char* record, const Field& year, const Field& month, const Field& day) {
    const GameState& g = game();
    setText(record, year, formatDigits("%2d", year.width, g.year));
    setText(record, month, formatDigits("%2d", month.width, g.month));
    setText(record, day, formatDigits("%2d", day.width, g.day));
}

// Copies this year's bytes over last year's and clears this year's with '0'.
void shiftYear(char* record, const Field& thisYear, const Field& lastYear, int bytes) {
    std::memcpy(fieldAt(record, lastYear), fieldAt(record, thisYear), size_t(bytes));
    std::memset(fieldAt(record, thisYear), '0', size_t(bytes));
}

long courseCounter(const char* record, const Field& table, int row, int column) {
    return fieldNumber(fieldAt(fieldAt(record, table), course_table::row, row), place_row::counter, column);
}

// Every whole record of a register through change, staged as the whole
// file (a torn last record kept as it is); a register that does not open
// is skipped.
void stageClosedRegister(OrderedAction& action, const char* file, int recordSize, void (*change)(char*)) {
    std::string bytes = readWholeFile(file);
    if (bytes.empty()) return;
    for (size_t at = 0; at + size_t(recordSize) <= bytes.size(); at += size_t(recordSize)) change(bytes.data() + at);
    stageWholeFile(action, file, std::move(bytes));
}

void stageAgedFile(OrderedAction& action, const PlayerFile& file) {
    std::string bytes;
    if (agedRecords(file, bytes) > 0) stageWholeFile(action, file.name, std::move(bytes));
}

// Appends at the last whole entry of an index file, so a replay writes the
// same place.
void stageEntryAppend(OrderedAction& action, const char* file, int entrySize, std::string bytes) {
    long size = plat::gameFileSize(file);
    if (size < 0) size = 0;
    stageInPlace(action, file, size / entrySize * entrySize, std::move(bytes));
}

// Record number's horse of another owner made into a new three-year-old in
// the same slot: a new serial and name, born two years ago, its racing
// record started over; owner, sex, colour and pedigree stay.
void makeSuccessor(OrderedAction& action, char* record, int number, std::set<std::string>& names) {
    namespace hr = horse_record;
    const GameState& g = game();
    const int32_t serial = takeHorseSerial();
    setNumber(record, hr::serial, serial);
    const std::string old(fieldBytes(record, hr::name));
    const int e = nameCharacters(old);
    const int f = e > 1 ? randomRange(1, e - 1) : 0;
    // Horses are found by their names: a successor takes no name another
    // horse of the register holds. The other turns of the name come first,
    // then a fresh first letter.
    std::string name = successorName(old, f, drawKatakana);
    auto taken = [&](const std::string& n) { return n != old && names.count(n) > 0; };
    for (int turn = 1; taken(name) && turn < e; ++turn) name = successorName(old, turn, drawKatakana);
    for (int draw = 0; taken(name) && draw < kFreshLetterDraws; ++draw) {
        const int code = drawKatakana();
        name[0] = static_cast<char>((code >> 8) & 0xFF);
        name[1] = static_cast<char>(code & 0xFF);
        name.replace(0, 2, normaliseKana(name.substr(0, 2)));
    }
    names.insert(name);
    setText(record, hr::name, name);
    int born = g.year - (kNewHorseAge - 1);
    if (born < 0) born += 100;
    setNumber(record, hr::birthYear, born);
    std::memset(record + hr::results.offset, '0', size_t(hr::changeYear.offset - hr::results.offset));
    setNumber(record, hr::changeYear, g.year);
    setNumber(record, hr::changeMonth, g.month);
    setNumber(record, hr::changeDay, g.day);
    const int64_t offset = int64_t(number) * kHorseRecordSize;
    stageInPlace(action, kHorseRegisterFile, offset, std::string(record, kHorseRecordSize));

    char entry[28];
    std::memset(entry, ' ', sizeof entry);
    setNumber(entry, horse_index::serial, serial);
    setText(entry, horse_index::name, fieldBytes(record, hr::name));
    setNumber(entry, horse_index::offset, static_cast<long>(offset));
    stageEntryAppend(action, kHorseIndexFile, horse_index::layout.length, std::string(entry, 28));
    stageEntryAppend(action, kHorseTableFile, horse_table::layout.length, std::string(entry, 22));
}

// One horse of ten or more retired: its stud record (or the riding horse's
// price for the player's), then its slot (a successor, or blank for the
// player's with the horse out of his files), then the money, all written
// through the journal before the secretary says so.
void retire(char* record, int number, const RetirementNotice& notice, std::set<std::string>& names) {
    GameState& g = game();
    RetirementNews news;
    news.name = std::string(fieldBytes(record, horse_record::name));
    news.outcome = retirementOf(record);
    news.players = fieldBytes(record, horse_record::owner) == "0000";

    const Accounts before = accounts();
    OrderedAction action;
    const bool paid = news.outcome == Retirement::RidingHorse && news.players;
    if (paid) {
        g.money += kRidingHorsePrice;
        addIncome(kLedgerHorseTrade, kRidingHorsePrice);
    }
    if (news.outcome != Retirement::RidingHorse) stageStudRecord(action, record);
    if (!news.players) {
        makeSuccessor(action, record, number, names);
    } else {
        stageTrainingHorseRemoval(action, findByName(kTrainingHorses, news.name));
        std::memset(record, ' ', kHorseRecordSize);
        stageInPlace(action, kHorseRegisterFile, int64_t(number) * kHorseRecordSize,
                     std::string(record, kHorseRecordSize));
    }
    if (paid) stageSaveFile(action);
    // The price only with the horse gone: an action that cannot start leaves
    // the horse and the money as they were.
    if (!settle(action, before)) return;
    if (paid) showCash();
    if (notice) notice(news);
}

void announce(const RetirementNews& news) {
    GameState& g = game();
    std::string name = news.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name.resize(kAnnouncedNameBytes, ' ');
    std::string said = "が引退して乗馬になりました。"_sj;
    said.replace(kAnnouncementWord, 4, retirementWord(news.outcome), 4);

    static uint8_t portrait[kPortraitBufferSize];
    SpeakerDialog dialog;
    dialog.x = 176;
    dialog.y = 120;
    dialog.lines = 2;
    dialog.text[0] = name.c_str();
    dialog.text[1] = said.c_str();
    dialog.pictureBuffer = portrait;
    dialog.pictureFile = "hisho.xg4";
    dialog.caption = "  秘  書  "_sj;
    g.timeoutSeconds = kAnnouncementSeconds;
    showSpeakerDialog(dialog);
    g.timeoutSeconds = 0;
}

}  // namespace

int nameCharacters(std::string_view name) {
    const size_t blank = name.find(' ');
    return static_cast<int>((blank == std::string_view::npos ? name.size() : blank) / 2);
}

int drawKatakana() {
    // One code fewer than the range: the codes from 0x837F on move up one.
    const int code = randomRange(kFirstKana, kLastKana - 1);
    return code >= kNotKana ? code + 1 : code;
}

std::string successorName(std::string_view name18, int f, const std::function<int()>& drawKana) {
    const int e = nameCharacters(name18);
    std::string name(name18.substr(0, kHorseNameBytes));
    name.resize(kHorseNameBytes, ' ');
    if (e <= 1 || f < 1 || f >= e) return name;
    const std::string chars = name.substr(0, size_t(e) * 2);
    std::string turned = chars.substr(size_t(f) * 2) + chars.substr(0, size_t(f) * 2);
    if (startsWith(turned, kKanaN) || startsWith(turned, kLongVowel)) {
        const int code = drawKana();
        turned[0] = static_cast<char>((code >> 8) & 0xFF);
        turned[1] = static_cast<char>(code & 0xFF);
    }
    turned.replace(0, 2, normaliseKana(turned.substr(0, 2)));
    name.replace(0, turned.size(), turned);
    return name;
}

void closeJockeyYear(char* r) {
    namespace jr = jockey_record;
    shiftYear(r, jr::thisYearCourses, jr::lastYearCourses, course_table::layout.length);
    shiftYear(r, jr::thisYearDistances, jr::lastYearDistances,
              jr::thisYearDistances.width * jr::thisYearDistances.count);
    for (int j = 0; j < place_row::counter.count; ++j) {
        long flat = courseCounter(r, jr::lastYearCourses, 0, j) + courseCounter(r, jr::lastYearCourses, 1, j);
        long jump = 0;
        for (int row = 2; row < kCourseRows; row += 2) flat += courseCounter(r, jr::lastYearCourses, row, j);
        for (int row = 3; row < kCourseRows; row += 2) jump += courseCounter(r, jr::lastYearCourses, row, j);
        // A busy year's sum stays inside its three digits.
        setNumber(r, jr::lastYearFlatTotals, std::min<long>(flat, kCounterCap), j);
        setNumber(r, jr::lastYearJumpTotals, std::min<long>(jump, kCounterCap), j);
    }
    setPeoplesDate(r, jr::changeYear, jr::changeMonth, jr::changeDay);
}

void closeTrainerYear(char* r) {
    namespace tr = trainer_record;
    shiftYear(r, tr::thisYearCourses, tr::lastYearCourses, course_table::layout.length);
    shiftYear(r, tr::thisYearFlat, tr::lastYearFlat, place_row::layout.length);
    shiftYear(r, tr::thisYearJump, tr::lastYearJump, place_row::layout.length);
    setPeoplesDate(r, tr::changeYear, tr::changeMonth, tr::changeDay);
}

void closeJockeyRegister() {
    OrderedAction action;
    stageClosedRegister(action, kJockeyRegisterFile, kJockeyRecordSize, closeJockeyYear);
    runOrderedAction(action);
}
void closeTrainerRegister() {
    OrderedAction action;
    stageClosedRegister(action, kTrainerRegisterFile, kTrainerRecordSize, closeTrainerYear);
    runOrderedAction(action);
}

int retireHorses(const RetirementNotice& notice) {
    FILE* f = openFile(kHorseRegisterFile, "rb");
    if (!f) return 0;
    static char chunk[kHorsesPerChunk * kHorseRecordSize];
    // The names the register holds, which no successor takes.
    std::set<std::string> names;
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        for (size_t i = 0; i + kHorseRecordSize <= got; i += kHorseRecordSize)
            if (horseListed(chunk + i)) names.emplace(fieldBytes(chunk + i, horse_record::name));
    if (std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    int number = 0, retired = 0;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, f);
        const int records = static_cast<int>(got / kHorseRecordSize);
        for (int i = 0; i < records; ++i, ++number) {
            char* record = chunk + size_t(i) * kHorseRecordSize;
            if (!horseListed(record)) continue;
            if (horseAge(static_cast<int>(fieldNumber(record, horse_record::birthYear)), game().year) < kRetirementAge)
                continue;
            retire(record, number, notice, names);
            ++retired;
        }
        if (got < sizeof chunk) break;
    }
    std::fclose(f);
    return retired;
}

void turnTheYear(const RetirementNotice& notice) {
    // The ages, the people's years and the earnings tables change with the
    // save file that says the year has turned, as one action: a game ended
    // in the middle has turned them all or none, and never turns them twice.
    // Each retirement after it is an action of its own; those a game ended
    // in the middle did not reach wait for the next year.
    OrderedAction action;
    stageAgedFile(action, kFoals);
    stageAgedFile(action, kTrainingHorses);
    stageClosedRegister(action, kJockeyRegisterFile, kJockeyRecordSize, closeJockeyYear);
    stageClosedRegister(action, kTrainerRegisterFile, kTrainerRecordSize, closeTrainerYear);
    std::string sires, dams;
    if (rebuiltEarningsTables(sires, dams)) {
        stageWholeFile(action, kSireEarningsFile, std::move(sires));
        stageWholeFile(action, kDamEarningsFile, std::move(dams));
    }
    stageSaveFile(action);
    runOrderedAction(action);
    retireHorses(notice);
}

void newYear() {
    const GameState& g = game();
    const std::string music = music::currentMusicName();
    music::switchMusic("WAIT.MD", g.musicFlag == '1');
    const char* wait[2] = {"    年次処理実行中    "_sj, "しばらくお待ち下さい。"_sj};
    openWaitWindow(2, wait);
    turnTheYear(announce);
    closeWaitWindow(2, wait);
    music::switchMusic(music, g.musicFlag == '1');
}
