#include "rules/race_result.h"

#include "rules/odds.h"
#include "rules/race_model.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "platform/files.h"
#include "records/horse_register.h"
#include "records/ordered_action.h"
#include "records/person_register.h"
#include "records/player_files.h"
#include "records/race_codes.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "rules/odds.h"
#include "rules/race_model.h"

namespace {

constexpr const char* kPlayersNumber = "0000";  // the player's jockey, trainer, owner
constexpr int kTrainingHeader = 62;             // USERHORS.DTA
constexpr int kDatesHeader = 57;                // USERHORS.URA
constexpr int kFinishers = kOutcomeHorses;
constexpr int kSplitSlots = 25;
constexpr char kFellMark = 'c';

ResultFileTraffic traffic;

// The record the last result built, with the race it belongs to.
struct BuiltResult {
    bool valid = false;
    int course = -1;
    std::string card;
    int16_t finishOrder[kOutcomeHorses] = {};
    int16_t fallSlot = 0;
    std::array<char, kResultRecordSize> record{};
};
BuiltResult built;

const char* runnerOf(const char* card, int horse) { return fieldAt(card, race_card::runner, horse); }

bool sameBytes(const char* p, const char* text, size_t n) { return std::memcmp(p, text, n) == 0; }

// The largest number a field of that many digits holds.
long fieldLimit(const Field& f) {
    long limit = 1;
    for (int i = 0; i < f.width && limit < 1000000000L; ++i) limit *= 10;
    return limit - 1;
}

// Adds to a counter or total of digits, stopping at what its width holds.
void addCapped(char* record, const Field& f, long amount, int i = 0) {
    long v = fieldNumber(record, f, i);
    if (v < 0) v = 0;
    setNumber(record, f, std::min(fieldLimit(f), v + amount), i);
}

// One counter of a row of six (places 1..5, others) inside a table.
void addToRow(char* record, const Field& table, int row, int column) {
    char* r = fieldAt(record, table) + row * place_row::layout.length;
    addCapped(r, place_row::counter, 1, column);
}

bool validOutcome(const RaceOutcome& o) {
    if (o.course < 0 || o.course >= kRacecourses || o.cardIndex < 0 || o.cardIndex >= kRacesPerDay) return false;
    if (o.card.size() != static_cast<size_t>(kRaceCardSize)) return false;
    if (o.fallSlot < 0 || o.fallSlot > kFinishers) return false;
    bool seen[kFinishers] = {};
    for (int p = 0; p < kFinishers; ++p) {
        int h = o.finishOrder[p];
        if (h < 0 || h >= kFinishers || seen[h]) return false;
        seen[h] = true;
    }
    return true;
}

int cardNumber(const char* card, const Field& f) { return static_cast<int>(fieldNumber(card, f)); }

int raceIndexOf(const char* card) {
    return raceIndex(cardNumber(card, race_card::meetingNo), cardNumber(card, race_card::meetingDay),
                     cardNumber(card, race_card::raceNo));
}

bool dirtTrack(int track) { return track >= 23 && track <= 28; }

int clampIndex(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// Today's weather and the going of the race's surface, as indices.
int weatherOf(int course) { return clampIndex(game().weather[course], 5); }
int goingOf(int course, int track) {
    return clampIndex(dirtTrack(track) ? game().dirtGoing[course] : game().turfGoing[course], 3);
}

void setToday(char* record, const Field& year, const Field& month, const Field& day) {
    setNumber(record, year, game().year);
    setNumber(record, month, game().month);
    setNumber(record, day, game().day);
}

// ---- the player's horse files ----

// Uses up the booking of every horse booked for this race and counts the
// race in its training dates. True when a line changed.
bool useUpBookings(const std::string& key, std::string& horses, std::string& dates) {
    const size_t line = racehorse_line::layout.length, dateLine = training_dates::layout.length;
    bool changed = false;
    for (size_t k = 0; kTrainingHeader + (k + 1) * line <= horses.size(); ++k) {
        char* r = horses.data() + kTrainingHeader + k * line;
        if (!sameBytes(fieldAt(r, racehorse_line::plannedRace), key.data(), racehorse_line::plannedRace.width))
            continue;
        // The training column, the planned race and the booked jockey.
        std::memset(fieldAt(r, racehorse_line::training), ' ',
                    racehorse_line::lineEnd.offset - racehorse_line::training.offset);
        if (k == 0) {  // the first record keeps the column commas
            setBoundary(r, racehorse_line::b39, true);
            setBoundary(r, racehorse_line::b56, true);
        }
        changed = true;
        const size_t at = kDatesHeader + k * dateLine;
        if (at + dateLine > dates.size()) continue;
        char* d = dates.data() + at;
        const long races = fieldNumber(d, training_dates::racesSinceRest);
        std::memset(d, ' ', training_dates::lineEnd.offset);
        setNumber(d, training_dates::racesSinceRest, std::min(fieldLimit(training_dates::racesSinceRest), races + 1));
    }
    return changed;
}

// ---- sex and age of the runners ----

struct SexAge {
    int sex = 0, age = 0;
};

// A register horse's sex code (1 colt, 2 filly, 3 gelding) and age by its
// record; a horse made up for the race (no record of its serial) by its
// entry in the race's digest.
void runnersSexAge(const RaceOutcome& o, int index, SexAge out[kFinishers]) {
    const HorseIndexMap& names = horseIndexMap();
    FILE* file = openFile(kHorseRegisterFile, "rb");
    const long registerSize = file ? lastFileSize : 0;
    char digest[kDigestBlockSize];
    bool digestRead = false, digestTried = false;
    // The index entries of each runner's serial, in the index's order.
    long serials[kFinishers];
    for (int h = 0; h < kFinishers; ++h) serials[h] = fieldNumber(runnerOf(o.card.data(), h), runner_entry::serial);
    static const std::vector<int32_t> none;
    for (int h = 0; h < kFinishers; ++h) {
        const long serial = serials[h];
        const std::vector<int32_t>& entries = file ? names.offsetsOfSerial(serial) : none;
        bool found = false;
        for (size_t k = 0; !found && k < entries.size(); ++k) {
            const long offset = entries[k];
            char record[kHorseRecordSize];
            if (offset < 0 || offset + kHorseRecordSize > registerSize) continue;
            if (!readBytesAt(file, offset, record, kHorseRecordSize)) continue;
            traffic.bytesRead += kHorseRecordSize;
            if (fieldNumber(record, horse_record::serial) != serial || !horseListed(record)) continue;
            const char sex = *fieldAt(record, horse_record::sex);
            out[h].sex = sex >= '0' && sex <= '9' ? sex - '0' : 0;
            out[h].age = horseAge(static_cast<int>(fieldNumber(record, horse_record::birthYear)), game().year);
            found = true;
        }
        if (found) continue;
        if (!digestTried) {
            digestTried = true;
            digestRead = readDigest(o.course, index, digest);
            traffic.bytesRead += kDigestBlockSize;
        }
        if (!digestRead) continue;
        const char* d = fieldAt(digest, digest_block::entrant, h);
        out[h].sex = static_cast<int>(fieldNumber(d, entrant_digest::sex));
        out[h].age = static_cast<int>(fieldNumber(d, entrant_digest::age));
    }
    if (file) std::fclose(file);
}

// ---- the results record ----

// Exchange sort of positions 0..15 by key: swap when better(key[h], key[d]).
template <typename Better>
void exchangeSort(int order[kFinishers], const long key[kFinishers], Better better) {
    for (int d = 0; d < kFinishers - 1; ++d)
        for (int h = d; h < kFinishers; ++h)
            if (better(key[order[h]], key[order[d]])) std::swap(order[h], order[d]);
}

// Fills the result fields of record for the outcome; money is the player's
// prize money won (yen).
void fillResult(const RaceOutcome& o, char* record, double& money) {
    const char* card = o.card.data();
    const int track = cardNumber(card, race_card::track);
    // Who ran, when and in what weather.
    setNumber(record, race_result::course, o.course + 1);
    setNumber(record, race_result::year, cardNumber(card, race_card::year));
    setNumber(record, race_result::meetingNo, cardNumber(card, race_card::meetingNo));
    setNumber(record, race_result::meetingDay, cardNumber(card, race_card::meetingDay));
    setNumber(record, race_result::raceNo, cardNumber(card, race_card::raceNo));
    setNumber(record, race_result::weather, weatherOf(o.course) + 1);
    setNumber(record, race_result::going, goingOf(o.course, track) + 1);
    setNumber(record, race_result::runners, kRunners);

    // Payouts: win, place of the first three, bracket quinella.
    const int first = o.finishOrder[0], second = o.finishOrder[1];
    setNumber(record, race_result::winner, first + 1);
    setNumber(record, race_result::winPayout, o.payouts[0]);
    std::memset(fieldAt(record, race_result::zero77), 0, race_result::zero77.width);
    for (int p = 0; p < 3; ++p) {
        char* entry = fieldAt(record, race_result::placePayout, p);
        setNumber(entry, place_payout::horseNo, o.finishOrder[p] + 1);
        setNumber(entry, place_payout::payout, o.payouts[1 + p]);
    }
    std::memset(fieldAt(record, race_result::zero102), 0, race_result::zero102.width);
    setNumber(record, race_result::bracketQuinella, (first / 2 + 1) * 10 + second / 2 + 1);
    setNumber(record, race_result::bracketQuinellaPayout, o.payouts[4]);
    std::memset(fieldAt(record, race_result::zero117), 0, race_result::zero117.width);

    // A time for every 200 m run.
    const int splits = std::clamp(static_cast<int>(fieldNumber(record, race_result::distance)) / 200, 0, kSplitSlots);
    std::memset(fieldAt(record, race_result::splitTime), 0, race_result::splitTime.width * kSplitSlots);
    for (int i = 0; i < splits; ++i) setNumber(record, race_result::splitTime, randomRange(110, 140), i);

    // How much the public bet on each horse.
    const int a = randomRange(185, 200), b = randomRange(185, 200);
    SexAge sexAge[kFinishers];
    runnersSexAge(o, raceIndexOf(card), sexAge);

    long weight[kFinishers];
    for (int p = 0; p < kFinishers; ++p) {
        const int h = o.finishOrder[p];
        const bool finished = p < o.fallSlot;
        const char* runner = runnerOf(card, h);
        char* block = fieldAt(record, race_result::finisher, p);
        setNumber(block, finisher_block::horseNo, h + 1);
        setNumber(block, finisher_block::bracket, h / 2 + 1);
        std::memcpy(fieldAt(block, finisher_block::place), finished ? formatDigits("%02d", 2, p + 1).data() : "KO", 2);
        std::memcpy(fieldAt(block, finisher_block::margin), finished && p > 0 ? marginCode(o.margin[p]) : "   ", 3);
        setNumber(block, finisher_block::raceTime, finished ? o.time[p] : 0);
        long stretch = 0;
        if (finished)
            stretch = p == 0 ? o.winnerStretch
                             : fieldNumber(fieldAt(record, race_result::finisher, p - 1), finisher_block::lastStretch) +
                                   randomRange(-2, 10);
        setNumber(block, finisher_block::lastStretch, stretch);
        setNumber(block, finisher_block::carriedWeight, fieldNumber(runner, runner_entry::carriedWeight));
        long body = fieldNumber(runner, runner_entry::bodyWeight) + randomRange(-20, 20);
        if (body < 400) body = randomRange(400, 550);
        setNumber(block, finisher_block::bodyWeight, body);
        setNumber(block, finisher_block::serial, fieldNumber(runner, runner_entry::serial));
        setNumber(block, finisher_block::sex, sexAge[h].sex);
        setNumber(block, finisher_block::age, sexAge[h].age);
        setNumber(block, finisher_block::jockeyNo, fieldNumber(runner, runner_entry::jockeyNo));
        setNumber(block, finisher_block::trainerNo, fieldNumber(runner, runner_entry::trainerNo));
        // Odds below 1 (none computed) count as 1, so every horse has a weight.
        const float odds = std::isfinite(o.winOdds[h]) && o.winOdds[h] >= 1.0f ? o.winOdds[h] : 1.0f;
        weight[p] = std::max(1L, static_cast<long>(static_cast<double>(a) * b / odds));
        setNumber(block, finisher_block::bettingWeight, weight[p]);
        // Prize money for the first five of the player's horses that finished.
        if (finished && p < 5 && sameBytes(fieldAt(runner, runner_entry::trainerNo), kPlayersNumber, 4))
            money += fieldNumber(record, race_result::prize, p) * 800.0 +
                     fieldNumber(record, race_result::extraPrize, p) * 100.0;
    }

    // Popularity: the order of the betting weights, largest first.
    int order[kFinishers];
    for (int p = 0; p < kFinishers; ++p) order[p] = p;
    exchangeSort(order, weight, [](long x, long y) { return x > y; });
    for (int r = 0; r < kFinishers; ++r)
        setNumber(fieldAt(record, race_result::finisher, order[r]), finisher_block::popularity, r + 1);

    // Passing order at the four calls, nearest the lead first.
    for (int c = 0; c < kOutcomeCalls; ++c) {
        long col[kFinishers];
        int horses[kFinishers], position[kFinishers];
        for (int h = 0; h < kFinishers; ++h) col[h] = o.callCols[c][h], horses[h] = h;
        exchangeSort(horses, col, [](long x, long y) { return x < y; });
        for (int r = 0; r < kFinishers; ++r) position[horses[r]] = r;
        for (int p = 0; p < kFinishers; ++p) {
            const int h = o.finishOrder[p];
            setNumber(fieldAt(record, race_result::finisher, p), finisher_block::passing,
                      col[h] == kFellBeforeCall ? kFellMark : position[h] + 1, c);
        }
    }
}

}  // namespace

namespace {

// The race's results record with the outcome filled in. usable is false when
// the file's record did not read or names another race: the record is then
// made from the card (its distance, track, grade and prizes) and not written.
void buildResult(const RaceOutcome& o, char* record, bool& usable, double& money) {
    const char* card = o.card.data();
    const int index = raceIndexOf(card);
    usable = readResultRecord(o.course, index, record) &&
             resultIdentityMatches(record, cardNumber(card, race_card::meetingNo),
                                   cardNumber(card, race_card::meetingDay), cardNumber(card, race_card::raceNo));
    traffic.bytesRead += kResultRecordSize;
    if (!usable) {
        std::memset(record, 0, kResultRecordSize);
        setNumber(record, race_result::distance, fieldNumber(card, race_card::distance));
        setNumber(record, race_result::track, fieldNumber(card, race_card::track));
        *fieldAt(record, race_result::grade) = *fieldAt(card, race_card::grade);
        for (int p = 0; p < race_card::prize.count; ++p)
            setNumber(record, race_result::prize, fieldNumber(card, race_card::prize, p), p);
        for (int p = 0; p < race_card::extraPrize.count; ++p)
            setNumber(record, race_result::extraPrize, fieldNumber(card, race_card::extraPrize, p), p);
    }
    money = 0;
    fillResult(o, record, money);
    built.valid = true;
    built.course = o.course;
    built.card = o.card;
    std::memcpy(built.finishOrder, o.finishOrder, sizeof built.finishOrder);
    built.fallSlot = o.fallSlot;
    std::memcpy(built.record.data(), record, kResultRecordSize);
}

// The built record of this race; built now (nothing written) when the last
// one was of another race.
const char* resultFor(const RaceOutcome& o) {
    if (!validOutcome(o)) return nullptr;
    if (built.valid && built.course == o.course && built.card == o.card && built.fallSlot == o.fallSlot &&
        std::memcmp(built.finishOrder, o.finishOrder, sizeof built.finishOrder) == 0)
        return built.record.data();
    char record[kResultRecordSize];
    bool usable = false;
    double money = 0;
    buildResult(o, record, usable, money);
    return built.record.data();
}

std::string quinellaLine(const RaceOutcome& o) {
    std::string line(kQuinellaLineSize, '0');
    std::memcpy(line.data(), o.card.data(), race_card::weekday.offset + 1);
    setNumber(line.data(), quinella_line::winner, o.finishOrder[0] + 1);
    setNumber(line.data(), quinella_line::second, o.finishOrder[1] + 1);
    setNumber(line.data(), quinella_line::payout, std::clamp<long>(o.payouts[5], 0, fieldLimit(quinella_line::payout)));
    return line;
}

// The journal (or its frame of the log), then the writes themselves.
void countWritten() { traffic.bytesWritten += static_cast<long>(bytesWrittenByLastAction()); }

}  // namespace

long countedPrize(int place, char grade, long firstPrize, long secondPrize) {
    if (place == 0) {
        if (firstPrize < 4000) return firstPrize;
        if (firstPrize < 10000) return 4000;
        return firstPrize / 2;
    }
    if (place == 1 && gradedRace(grade)) {
        if (secondPrize < 1600) return secondPrize;
        if (secondPrize < 4000) return 1600;
        return secondPrize / 2;
    }
    return 0;
}

const char* builtResultRecord() { return built.valid ? built.record.data() : nullptr; }

ResultFileTraffic& resultFileTraffic() { return traffic; }

namespace {

// The race's own records, the player's files and the money staged into
// action; synced says the action needs the disk's syncs (the player's share).
bool stageResult(const RaceOutcome& o, OrderedAction& action, bool& synced) {
    if (!validOutcome(o)) return false;
    const char* card = o.card.data();
    // The player's jockey has ridden: his training dates are used up.
    for (int h = 0; h < kRunners; ++h)
        if (sameBytes(fieldAt(runnerOf(card, h), runner_entry::jockeyNo), kPlayersNumber, 4)) {
            plat::removeGameFile(kJockeyDiaryFile);
            break;
        }

    const std::string key =
        bookingKey(o.course, cardNumber(card, race_card::month), cardNumber(card, race_card::day), o.cardIndex + 1);

    // The player's horses that ran: booking used up, race counted.
    std::string horses = readWholeFile(kTrainingHorses.name), dates = readWholeFile(kTrainingDates.name);
    traffic.bytesRead += static_cast<long>(horses.size() + dates.size());
    if (useUpBookings(key, horses, dates)) {
        stageWholeFile(action, kTrainingHorses.name, std::move(horses));
        if (!dates.empty()) stageWholeFile(action, kTrainingDates.name, std::move(dates));
    }

    // The results record, the quinella line and the prize money.
    char record[kResultRecordSize];
    bool usable = false;
    double money = 0;
    buildResult(o, record, usable, money);
    const int index = raceIndexOf(card);
    const std::string line = quinellaLine(o);
    synced = !action.writes.empty() || money > 0;
    // The player's files, the race's records and the money happen together
    // or, after a kill, are finished at the next start.
    if (usable)
        stageInPlace(action, courseFileName(o.course, "ssk"), static_cast<int64_t>(index) * kResultRecordSize,
                     std::string(record, kResultRecordSize));
    stageInPlace(action, courseFileName(o.course, "brn"), static_cast<int64_t>(index) * kQuinellaLineSize, line);
    if (money > 0) {
        game().money += money;
        addIncome(kLedgerPrizes, money);
        stageSaveFile(action);
    }
    return true;
}

void runStaged(const OrderedAction& action, bool synced) {
    if (!synced) {
        runUnsyncedAction(action);
        countWritten();
        return;
    }
    // The prize money is already the player's in the game; a race whose
    // journal could not even be written would let a later save keep the
    // money without the race: the game stops instead, nothing more saved.
    if (!runOrderedAction(action) && !actionsStopped()) stopTakingActions();
    countWritten();
}

}  // namespace

bool processResult(const RaceOutcome& o) {
    OrderedAction action;
    bool synced = false;
    if (!stageResult(o, action, synced)) return false;
    runStaged(action, synced);
    return true;
}

namespace {

// A register opened for updating records in place, each record read and
// written straight at its offset, or (given an action) staged into the
// action, a record staged once read back from there. A register that is not
// there is not updated; one that cannot be opened for writing is reported.
class RegisterFile {
public:
    RegisterFile(const char* name, int recordSize, OrderedAction* into = nullptr)
        : name_(name), size_(recordSize), into_(into) {
        file_ = openFile(name, into ? "rb" : "r+b");
        fileSize_ = file_ ? lastFileSize : 0;
        if (!file_ && plat::gameFileSize(name) >= 0) plat::reportWriteFailure(name, errno ? errno : EACCES);
    }
    ~RegisterFile() {
        if (file_ && std::fclose(file_) != 0 && !failed_) plat::reportWriteFailure(name_, errno ? errno : EIO);
    }
    RegisterFile(const RegisterFile&) = delete;
    RegisterFile& operator=(const RegisterFile&) = delete;

    explicit operator bool() const { return file_ != nullptr; }
    bool read(long offset, char* record) {
        if (!file_ || offset < 0 || offset + size_ > fileSize_) return false;
        if (auto s = staged_.find(offset); s != staged_.end()) {
            std::memcpy(record, s->second.data(), static_cast<size_t>(size_));
            return true;
        }
        if (!readBytesAt(file_, offset, record, static_cast<size_t>(size_))) return false;
        traffic.bytesRead += size_;
        return true;
    }
    void write(long offset, const char* record) {
        if (into_) {
            staged_[offset].assign(record, static_cast<size_t>(size_));
            return;
        }
        errno = 0;
        if (!writeBytesAt(file_, offset, record, static_cast<size_t>(size_))) {
            if (!failed_) plat::reportWriteFailure(name_, errno ? errno : EIO);
            failed_ = true;
            return;
        }
        traffic.bytesWritten += size_;
    }

    // The staged records into the action, in the order of their offsets.
    void stage() {
        for (auto& [offset, bytes] : staged_) stageInPlace(*into_, name_, offset, std::move(bytes));
        staged_.clear();
    }

private:
    const char* name_;
    int size_;
    OrderedAction* into_;
    std::map<long, std::string> staged_;
    FILE* file_ = nullptr;
    long fileSize_ = 0;
    bool failed_ = false;
};

// The index entries of a register (".NAM", read whole): record offsets by number.
struct RegisterIndex {
    std::string bytes;
    const RecordLayout& layout;
    const Field& number;
    const Field& offset;
    RegisterIndex(const char* name, const RecordLayout& l, const Field& n, const Field& o)
        : bytes(readWholeFile(name)), layout(l), number(n), offset(o) {
        traffic.bytesRead += static_cast<long>(bytes.size());
    }
    // For each wanted number, the offsets of every entry of that number in
    // the order of the index, each once; the index is read through once.
    std::array<std::vector<long>, kFinishers> offsetsOf(const std::array<long, kFinishers>& wanted) const {
        std::array<std::vector<long>, kFinishers> found;
        const size_t size = layout.length;
        for (size_t at = 0; at + size <= bytes.size(); at += size) {
            const char* e = bytes.data() + at;
            const long n = fieldNumber(e, number);
            long off = 0;
            bool read = false;
            for (int k = 0; k < kFinishers; ++k) {
                if (wanted[k] != n) continue;
                if (!read) off = fieldNumber(e, offset), read = true;
                if (std::find(found[k].begin(), found[k].end(), off) == found[k].end()) found[k].push_back(off);
            }
        }
        return found;
    }
};

// What every register update needs of one finisher.
struct Finisher {
    int place;      // 0..15
    bool finished;  // not a faller
    int horse;      // 0..15
    const char* block;
    const char* runner;
    int column;    // of a row of six: places 1..5, then all others (a faller there)
    long counted;  // counted prize, thousands of yen
    long extra;    // extra prize of places 1..5, thousands of yen
};

struct Race {
    const char* card;
    const char* record;
    int courseNumber;  // 1..10
    int track;
    int distance;
    bool jump;
    char grade;
    int weather, going;
};

Race raceOf(const RaceOutcome& o, const char* record) {
    Race r{};
    r.card = o.card.data();
    r.record = record;
    r.courseNumber = o.course + 1;
    r.track = cardNumber(r.card, race_card::track);
    r.distance = cardNumber(r.card, race_card::distance);
    r.jump = r.track >= 51;
    r.grade = *fieldAt(r.card, race_card::grade);
    r.weather = static_cast<int>(fieldNumber(record, race_result::weather)) - 1;
    r.going = static_cast<int>(fieldNumber(record, race_result::going)) - 1;
    return r;
}

Finisher finisherOf(const RaceOutcome& o, const Race& race, int p) {
    Finisher f{};
    f.place = p;
    f.finished = p < o.fallSlot;
    f.horse = o.finishOrder[p];
    f.block = fieldAt(race.record, race_result::finisher, p);
    f.runner = runnerOf(race.card, f.horse);
    // A faller counts among the others wherever it lies: no prize, no win.
    f.column = f.finished ? std::min(p, 5) : 5;
    if (f.finished) {
        f.counted = countedPrize(p, race.grade, fieldNumber(race.record, race_result::prize, 0),
                                 fieldNumber(race.record, race_result::prize, 1));
        f.extra = p < 5 ? fieldNumber(race.record, race_result::extraPrize, p) : 0;
    }
    return f;
}

bool won(const Finisher& f) { return f.finished && f.place == 0; }

// The 18 bytes of the horse's name on the card.
const char* horseName(const Finisher& f) { return fieldAt(f.runner, runner_entry::horseName); }

// The race's first eight card bytes, the racecourse, year, meeting, day and race.
void copyRacePlace(char* to, const char* card) { std::memcpy(to, card, race_card::month.offset); }

// The first ride or first win of a person: when the race is, what and how.
void writeFirst(char* entry, const Race& race, const Finisher& f) {
    std::memcpy(fieldAt(entry, first_win::year), fieldAt(race.card, race_card::year), 2);
    std::memcpy(fieldAt(entry, first_win::monthDay), fieldAt(race.card, race_card::month), 4);
    setNumber(entry, first_win::course, race.courseNumber);
    std::memcpy(fieldAt(entry, first_win::meetingNo), fieldAt(race.card, race_card::meetingNo), 4);
    std::memcpy(fieldAt(entry, first_win::horseName), horseName(f), first_win::horseName.width);
    setNumber(entry, first_win::runners, kRunners);
}

bool allZeros(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != '0') return false;
    return true;
}

// Moves the entries of a newest-first list down by one; the oldest drops off.
void shiftDown(char* first, int entrySize, int count) {
    std::memmove(first + entrySize, first, static_cast<size_t>(entrySize) * (count - 1));
}

void updateHorse(char* record, const Race& race, const Finisher& f) {
    setToday(record, horse_record::lastRaceYear, horse_record::lastRaceMonth, horse_record::lastRaceDay);
    setToday(record, horse_record::changeYear, horse_record::changeMonth, horse_record::changeDay);
    const std::string_view place = fieldBytes(f.block, finisher_block::place);
    countResult(record, race.track, race.going, race.distance, place);
    if (f.finished && f.place < 5) {
        addCapped(record, horse_record::earnings, f.extra);
        addCapped(record, horse_record::countedPrize, f.counted);
    }
    // The race goes to the top of the history.
    char* entry = fieldAt(record, horse_record::history);
    shiftDown(entry, race_history::layout.length, horse_record::history.count);
    copyRacePlace(entry, race.card);
    setNumber(entry, race_history::horseNo, f.horse + 1);
    setNumber(entry, race_history::bracket, f.horse / 2 + 1);
    std::memcpy(fieldAt(entry, race_history::place), place.data(), 2);
    setNumber(entry, race_history::raceTime,
              std::min(fieldLimit(race_history::raceTime), fieldNumber(f.block, finisher_block::raceTime)));
    std::memcpy(fieldAt(entry, race_history::jockeyName), fieldAt(f.runner, runner_entry::jockeyName),
                race_history::jockeyName.width);
    setNumber(entry, race_history::runners, kRunners);
    setNumber(entry, race_history::popularity, fieldNumber(f.block, finisher_block::popularity));
    std::memcpy(fieldAt(entry, race_history::monthDay), fieldAt(race.card, race_card::month), 4);
    std::memcpy(fieldAt(entry, race_history::distance), fieldAt(race.card, race_card::distance), 3);
    setNumber(entry, race_history::weather, race.weather + 1);
    setNumber(entry, race_history::going, race.going + 1);
    *fieldAt(entry, race_history::grade) = race.grade;
    std::memcpy(fieldAt(entry, race_history::track), fieldAt(race.card, race_card::track), 2);
    setNumber(entry, race_history::bodyWeight,
              std::clamp<long>(fieldNumber(f.block, finisher_block::bodyWeight), 0, 999));
    setNumber(entry, race_history::carriedWeight,
              std::clamp<long>(fieldNumber(f.block, finisher_block::carriedWeight), 0, 999));
}

// The course table's row of this race.
int courseRow(const Race& race) { return courseTableRow(std::clamp(race.courseNumber, 1, kRacecourses), race.jump); }

void updateJockey(char* record, const Race& race, const Finisher& f) {
    char* ride = fieldAt(record, jockey_record::firstRide);
    if (allZeros(ride, 10)) {
        writeFirst(ride, race, f);
        setNumber(ride, first_ride::place, f.place + 1);
        setNumber(ride, first_ride::jump, race.jump ? 1 : 0);
    }
    char* win = fieldAt(record, jockey_record::firstWin);
    if (won(f) && allZeros(win, 10)) {
        writeFirst(win, race, f);
        setNumber(win, first_win::jump, race.jump ? 1 : 0);
    }
    addToRow(record, jockey_record::thisYearCourses, courseRow(race), f.column);
    addToRow(record, jockey_record::thisYearDistances, distanceTableRow(race.distance, dirtTrack(race.track)),
             f.column);
    addCapped(record, race.jump ? jockey_record::careerJumpPlaces : jockey_record::careerFlatPlaces, 1, f.column);
    addCapped(record, race.jump ? jockey_record::careerJumpPrize : jockey_record::careerFlatPrize, f.counted * 10);
    addCapped(record, race.jump ? jockey_record::careerJumpExtra : jockey_record::careerFlatExtra, f.extra);
    if (won(f) && gradedRace(race.grade)) {
        char* entry = fieldAt(record, jockey_record::gradedWins);
        shiftDown(entry, jockey_graded_win::layout.length, jockey_record::gradedWins.count);
        copyRacePlace(entry, race.card);
        std::memcpy(fieldAt(entry, jockey_graded_win::raceName), fieldAt(race.card, race_card::raceName),
                    jockey_graded_win::raceName.width);
        std::memcpy(fieldAt(entry, jockey_graded_win::horseName), horseName(f), jockey_graded_win::horseName.width);
        *fieldAt(entry, jockey_graded_win::grade) = race.grade;
    }
    setToday(record, jockey_record::changeYear, jockey_record::changeMonth, jockey_record::changeDay);
}

// Returns true when the player's own trainer has won a top-grade race.
bool updateTrainer(char* record, const Race& race, const Finisher& f) {
    addToRow(record, trainer_record::thisYearCourses, courseRow(race), f.column);
    addToRow(record, race.jump ? trainer_record::thisYearJump : trainer_record::thisYearFlat, 0, f.column);
    addCapped(record, race.jump ? trainer_record::careerJumpPlaces : trainer_record::careerFlatPlaces, 1, f.column);
    addCapped(record, race.jump ? trainer_record::careerJumpPrize : trainer_record::careerFlatPrize, f.counted * 10);
    addCapped(record, race.jump ? trainer_record::careerJumpExtra : trainer_record::careerFlatExtra, f.extra);
    bool topGrade = false;
    if (won(f) && gradedRace(race.grade)) {
        char* entry = fieldAt(record, trainer_record::gradedWins);
        shiftDown(entry, trainer_graded_win::layout.length, trainer_record::gradedWins.count);
        copyRacePlace(entry, race.card);
        char* name = fieldAt(entry, trainer_graded_win::raceName);
        std::memcpy(name, fieldAt(race.card, race_card::raceName), trainer_graded_win::raceName.width);
        name[trainer_graded_win::raceName.width - 1] = '\0';  // the race name's last byte is a NUL
        std::memcpy(fieldAt(entry, trainer_graded_win::horseName), horseName(f), trainer_graded_win::horseName.width);
        *fieldAt(entry, trainer_graded_win::grade) = race.grade;
        topGrade = race.grade == 'A' && sameBytes(fieldAt(record, trainer_record::number), kPlayersNumber, 4);
    }
    setToday(record, trainer_record::changeYear, trainer_record::changeMonth, trainer_record::changeDay);
    return topGrade;
}

// A top-grade race won by the player's stable, for the graded-race list.
struct GradedWin {
    const char* raceName;
    const char* horseName;
};

void recordGradedWins(const std::vector<GradedWin>& wins) {
    // With all sixteen won the game is cleared.
    for (const GradedWin& w : wins)
        if (recordGradedWin(w.raceName, w.horseName) == 1) requestEvent(kEventClearByGradedRaces);
}

void updateRunnerRecordsInto(const RaceOutcome& o, OrderedAction* into) {
    const char* record = resultFor(o);
    if (!record) return;
    const Race race = raceOf(o, record);
    const HorseIndexMap& index = horseIndexMap();
    RegisterFile file(kHorseRegisterFile, kHorseRecordSize, into);
    if (!file) return;
    std::array<long, kFinishers> serials;
    for (int p = 0; p < kFinishers; ++p)
        serials[p] = fieldNumber(fieldAt(record, race_result::finisher, p), finisher_block::serial);
    // Each offset of a serial once, in the index's order.
    std::array<std::vector<long>, kFinishers> offsets;
    for (int p = 0; p < kFinishers; ++p)
        for (long off : index.offsetsOfSerial(serials[p]))
            if (std::find(offsets[p].begin(), offsets[p].end(), off) == offsets[p].end()) offsets[p].push_back(off);
    for (int p = 0; p < kFinishers; ++p) {
        const Finisher f = finisherOf(o, race, p);
        const long serial = serials[p];
        for (long offset : offsets[p]) {
            char horse[kHorseRecordSize];
            // A slot taken over by another horse keeps the old index entry.
            if (!file.read(offset, horse) || fieldNumber(horse, horse_record::serial) != serial) continue;
            updateHorse(horse, race, f);
            file.write(offset, horse);
        }
    }
    if (into) file.stage();
}

void updateJockeyRecordsInto(const RaceOutcome& o, OrderedAction* into) {
    const char* record = resultFor(o);
    if (!record) return;
    const Race race = raceOf(o, record);
    const RegisterIndex index(kJockeyIndexFile, person_index::layout, person_index::number, person_index::offset);
    RegisterFile file(kJockeyRegisterFile, kJockeyRecordSize, into);
    if (!file) return;
    std::array<long, kFinishers> numbers;
    for (int p = 0; p < kFinishers; ++p)
        numbers[p] = fieldNumber(fieldAt(record, race_result::finisher, p), finisher_block::jockeyNo);
    const auto offsets = index.offsetsOf(numbers);
    for (int p = 0; p < kFinishers; ++p) {
        const Finisher f = finisherOf(o, race, p);
        const long number = numbers[p];
        for (long offset : offsets[p]) {
            char jockey[kJockeyRecordSize];
            if (!file.read(offset, jockey) || fieldNumber(jockey, jockey_record::number) != number) continue;
            updateJockey(jockey, race, f);
            file.write(offset, jockey);
        }
    }
    if (into) file.stage();
}

void updateTrainerRecordsInto(const RaceOutcome& o, OrderedAction* into, std::vector<GradedWin>* wins) {
    const char* record = resultFor(o);
    if (!record) return;
    const Race race = raceOf(o, record);
    const RegisterIndex index(kTrainerIndexFile, person_index::layout, person_index::number, person_index::offset);
    RegisterFile file(kTrainerRegisterFile, kTrainerRecordSize, into);
    if (!file) return;
    std::array<long, kFinishers> numbers;
    for (int p = 0; p < kFinishers; ++p)
        numbers[p] = fieldNumber(fieldAt(record, race_result::finisher, p), finisher_block::trainerNo);
    const auto offsets = index.offsetsOf(numbers);
    for (int p = 0; p < kFinishers; ++p) {
        const Finisher f = finisherOf(o, race, p);
        const long number = numbers[p];
        for (long offset : offsets[p]) {
            char trainer[kTrainerRecordSize];
            if (!file.read(offset, trainer) || fieldNumber(trainer, trainer_record::number) != number) continue;
            const bool topGrade = updateTrainer(trainer, race, f);
            file.write(offset, trainer);
            // The player's stable has won a top-grade race: into the list.
            if (topGrade) wins->push_back({fieldAt(race.card, race_card::raceName), horseName(f)});
        }
    }
    if (into) file.stage();
}

}  // namespace

void updateRunnerRecords(const RaceOutcome& o) { updateRunnerRecordsInto(o, nullptr); }
void updateJockeyRecords(const RaceOutcome& o) { updateJockeyRecordsInto(o, nullptr); }
void updateTrainerRecords(const RaceOutcome& o) {
    std::vector<GradedWin> wins;
    updateTrainerRecordsInto(o, nullptr, &wins);
    recordGradedWins(wins);
}

namespace {
RaceRecordedHook raceRecorded = nullptr;
}  // namespace

void setRaceRecordedHook(RaceRecordedHook hook) { raceRecorded = hook; }

void recordRaceResult(const RaceOutcome& outcome) {
    // The race's records and the sixteen runners' horse, jockey and trainer
    // records are one action: a game ended at any moment of it has the race
    // in all of them or in none (and settles it again at the next start).
    OrderedAction action;
    bool synced = false;
    if (!stageResult(outcome, action, synced)) return;
    updateRunnerRecordsInto(outcome, &action);
    updateJockeyRecordsInto(outcome, &action);
    std::vector<GradedWin> wins;
    updateTrainerRecordsInto(outcome, &action, &wins);
    runStaged(action, synced);
    recordGradedWins(wins);
    if (raceRecorded) raceRecorded(outcome);
}

RaceOutcome raceOutcome(int course, int cardIndex, const std::string& card, const RaceRun& run, const RaceTimes& times,
                        const int32_t payouts[kOutcomePayouts]) {
    RaceOutcome o;
    o.course = course;
    o.cardIndex = cardIndex;
    o.card = card;
    o.fallSlot = run.fallSlot;
    for (int p = 0; p < kHorses; ++p) {
        o.finishOrder[p] = run.finishOrder[p];
        o.margin[p] = static_cast<int16_t>(p < times.finishers ? times.margin[p] : -1);
        o.time[p] = p < times.finishers ? times.time[p] : 0;
        o.winOdds[p] = winOdds(p + 1);
    }
    o.winnerStretch = times.finishers > 0 ? times.stretch[0] : 0;
    for (int c = 0; c < kCalls; ++c)
        for (int h = 0; h < kHorses; ++h) o.callCols[c][h] = run.callCols[c][h];
    for (int i = 0; i < kOutcomePayouts; ++i) o.payouts[i] = payouts[i];
    return o;
}
