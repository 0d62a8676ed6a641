/*
 * Reads the racehorse register and keeps its derived values: pedigree names, ages, result counters
 * and career totals. Searches by name and the highest serial go through forEachHorse, which scans
 * the whole file in chunks, while lookups by serial use horseIndexMap, held in memory and loaded
 * again when the index file has changed. Names are compared as blank-padded fields of fixed width,
 * so a name must be padded before it can match.
 */
#include "records/horse_register.h"

#include <sys/stat.h>

#include <algorithm>

#include <cstring>

#include "platform/files.h"
#include "records/record_file.h"

namespace {

// Distance from the start of one pedigree name to the next. The bytes between a name's end and the
// next slot are left alone by setPedigreeSlotName.
constexpr int kSlotStride = 27;
constexpr int kCounterLimit = 999;

std::string paddedName(std::string_view name) {
    std::string s(name.substr(0, kHorseNameBytes));
    s.resize(kHorseNameBytes, ' ');
    return s;
}

// Reads a whole small file (an index or a table) into bytes; empty when absent.
std::string readWhole(const char* path) {
    std::string bytes;
    FILE* file = openFile(path, "rb");
    if (!file) return bytes;
    bytes.resize(static_cast<size_t>(lastFileSize));
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    // Cut to what was really read, so a short read leaves no zero bytes at the end.
    bytes.resize(got);
    std::fclose(file);
    return bytes;
}

}  // namespace

// The view points into the record, trailing blanks included, and lasts only as long as the
// record's buffer.
std::string_view pedigreeSlotName(const char* record, int slot) {
    return {record + horse_record::pedigree.offset + slot * kSlotStride, kHorseNameBytes};
}

void setPedigreeSlotName(char* record, int slot, std::string_view name) {
    std::string s = paddedName(name);
    std::memcpy(record + horse_record::pedigree.offset + slot * kSlotStride, s.data(), kHorseNameBytes);
}

int horseAge(int birthYear, int year) {
    // A horse is 1 in its birth year. Two-digit years may pass from 99 to 0: born in 98, in year 1
    // it gets 1 - 98 + 1 = -96, plus 100 makes 4.
    int age = year - birthYear + 1;
    if (age < 0) age += 100;
    return age;
}

// Picks one row from each of three blocks: 0 to 4 surface, 5 to 8 going, 9 to 11 distance. Track
// code 24, going 1 and 1,800 metres give rows 2, 6 and 10. An unknown going is counted in row 5.
ResultsRows resultsRows(int trackCode, int goingIndex, int distanceMetres) {
    ResultsRows rows{};
    if (trackCode >= 11 && trackCode <= 16) rows.surface = 1;
    else if (trackCode == 24 || trackCode == 26 || trackCode == 28) rows.surface = 2;
    else if (trackCode == 23 || trackCode == 25 || trackCode == 27) rows.surface = 3;
    else if (trackCode >= 51 && trackCode <= 59) rows.surface = 4;
    else rows.surface = 0;
    rows.going = 5 + (goingIndex >= 0 && goingIndex <= 3 ? goingIndex : 0);
    rows.distance = distanceMetres <= 1600 ? 9 : distanceMetres <= 2200 ? 10 : 11;
    return rows;
}

int resultsColumn(std::string_view place) {
    // "01" to "03" give columns 0 to 2; anything else, such as "10", a blank or a single digit,
    // falls into column 3 with the unplaced starts.
    if (place.size() >= 2 && place[0] == '0' && place[1] >= '1' && place[1] <= '3') return place[1] - '1';
    return 3;
}

void countResult(char* record, int trackCode, int goingIndex, int distanceMetres, std::string_view place) {
    ResultsRows rows = resultsRows(trackCode, goingIndex, distanceMetres);
    int column = resultsColumn(place);
    for (int row : {rows.surface, rows.going, rows.distance}) {
        char* r = fieldAt(record, horse_record::results, row);
        long v = fieldNumber(r, results_row::counter, column);
        // A counter at 999 stays there.
        if (v < kCounterLimit) setNumber(r, results_row::counter, v + 1, column);
    }
}

CareerRecord careerRecord(const char* record) {
    CareerRecord c{};
    // Only the distance rows are summed: countResult enters each race in all three blocks, so
    // adding the others too would count it again.
    for (int row = 9; row <= 11; ++row) {
        const char* r = fieldAt(record, horse_record::results, row);
        int counts[4];
        for (int k = 0; k < 4; ++k) counts[k] = static_cast<int>(fieldNumber(r, results_row::counter, k));
        c.firsts += counts[0];
        c.seconds += counts[1];
        c.thirds += counts[2];
        c.starts += counts[0] + counts[1] + counts[2] + counts[3];
    }
    return c;
}

bool neverRaced(const char* record) { return careerRecord(record).starts == 0; }

bool horseListed(const char* record) { return record[horse_record::name.offset] != ' '; }

// Visits the records in file order, numbered from 0, empty ones included, until visit returns
// false. The result is the number of records visited, the stopping one among them. The chunk is
// static: a record pointer must not be kept after the visit, and visit must not call forEachHorse
// itself.
int forEachHorse(const std::function<bool(const char* record, int number)>& visit) {
    FILE* file = openFile(kHorseRegisterFile, "rb");
    if (!file) return 0;
    static char chunk[kHorsesPerChunk * kHorseRecordSize];
    int number = 0;
    bool going = true;
    while (going) {
        size_t got = std::fread(chunk, 1, sizeof chunk, file);
        int records = static_cast<int>(got / kHorseRecordSize);
        for (int i = 0; i < records && going; ++i, ++number) going = visit(chunk + i * kHorseRecordSize, number);
        if (got < sizeof chunk) break;
    }
    std::fclose(file);
    return number;
}

int32_t highestHorseSerial() {
    int32_t top = 0;
    forEachHorse([&](const char* record, int) {
        const Field& f = horse_record::serial;
        // A serial with any byte that is not a digit, a blank for instance, is passed over.
        for (int i = 0; i < f.width; ++i)
            if (record[f.offset + i] < '0' || record[f.offset + i] > '9') return true;
        top = std::max(top, static_cast<int32_t>(fieldNumber(record, f)));
        return true;
    });
    return top;
}

void readHorse(char* buffer, int number) { readRecord(buffer, kHorseRegisterFile, kHorseRecordSize, number); }

// Returns a copy, which a later reload of the map does not touch.
std::vector<int32_t> findHorseBySerial(int32_t serial) { return horseIndexMap().offsetsOfSerial(serial); }

// ---- the index held for the run ----

const std::vector<int32_t>& HorseIndexMap::offsetsOfSerial(long serial) const {
    // Static, so that the reference returned for an unknown serial stays valid.
    static const std::vector<int32_t> none;
    auto at = bySerial_.find(serial);
    return at == bySerial_.end() ? none : at->second;
}

long HorseIndexMap::offsetOfName(std::string_view name18) const {
    // A longer name is cut but a shorter one is not padded, and the keys have full width, so the
    // caller must pad.
    auto at = byName_.find(std::string(name18.substr(0, kHorseNameBytes)));
    return at == byName_.end() ? -1 : at->second;
}

void HorseIndexMap::load(const std::string& bytes) {
    bySerial_.clear();
    byName_.clear();
    const size_t size = horse_index::layout.length;
    entries_ = bytes.size() / size;
    for (size_t at = 0; at + size <= bytes.size(); at += size) {
        const char* entry = bytes.data() + at;
        const auto offset = static_cast<int32_t>(fieldNumber(entry, horse_index::offset));
        // A serial keeps all its offsets in file order, whereas emplace keeps only the first
        // offset of a repeated name.
        bySerial_[fieldNumber(entry, horse_index::serial)].push_back(offset);
        byName_.emplace(std::string(fieldAt(entry, horse_index::name), kHorseNameBytes), offset);
    }
}

namespace {

// The index file as it was read: which file, its size and last change, and
// the game's own writes of it by then.
struct IndexFileState {
    // Stays false when stat fails; the file's other values are then 0, so an absent file compares
    // equal to itself until writes changes.
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    uint64_t writes = 0;
    bool operator==(const IndexFileState&) const = default;
};

IndexFileState indexFileState() {
    IndexFileState s;
    struct stat st;
    s.writes = plat::gameFileWrites(kHorseIndexFile);
    if (::stat(plat::hostPath(kHorseIndexFile).c_str(), &st) != 0) return s;
    s.known = true;
    s.dev = st.st_dev, s.ino = st.st_ino, s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec, s.mtimeNsec = st.st_mtim.tv_nsec;
    s.ctimeSec = st.st_ctim.tv_sec, s.ctimeNsec = st.st_ctim.tv_nsec;
    return s;
}

uint64_t indexReads = 0;

}  // namespace

const HorseIndexMap& horseIndexMap() {
    static HorseIndexMap map;
    static IndexFileState loaded;
    static bool ever = false;
    // Checked already while the game's files are held, and not written since.
    static uint64_t checkedIn = 0;
    const uint64_t stretch = plat::heldGameFilesStretch();
    // Within one stretch of held files the write count alone decides, which saves the stat. A
    // stretch of 0 never takes this way out.
    if (ever && stretch != 0 && checkedIn == stretch && plat::gameFileWrites(kHorseIndexFile) == loaded.writes)
        return map;
    checkedIn = stretch;
    // The state is taken before the file is read: a change in between differs from loaded at the
    // next full check and causes another load.
    const IndexFileState now = indexFileState();
    if (!ever || !(now == loaded)) {
        ever = true;
        loaded = now;
        ++indexReads;
        // An absent index empties the map. A reload also invalidates references taken from
        // offsetsOfSerial earlier.
        map.load(now.known ? readWhole(kHorseIndexFile) : std::string());
    }
    return map;
}

uint64_t horseIndexReads() { return indexReads; }

// Gives the record number of the first match, not a file offset, or -1.
int findHorseByName(std::string_view name) {
    std::string wanted = paddedName(name);
    int found = -1;
    forEachHorse([&](const char* record, int number) {
        if (std::memcmp(record + horse_record::name.offset, wanted.data(), kHorseNameBytes) != 0) return true;
        found = number;
        return false;
    });
    return found;
}

std::vector<std::string> horseNamesBySerial(const std::vector<int32_t>& serials) {
    std::vector<std::string> names(serials.size());
    std::string table = readWhole(kHorseTableFile);
    const int size = horse_table::layout.length;
    for (size_t at = 0; at + size <= table.size(); at += size) {
        const char* entry = table.data() + at;
        // The table's entries are read with the serial and name fields of horse_index, so both
        // layouts must keep these two in the same place.
        long serial = fieldNumber(entry, horse_index::serial);
        for (size_t k = 0; k < serials.size(); ++k)
            if (serials[k] == serial) names[k] = std::string(fieldBytes(entry, horse_index::name));
    }
    return names;
}

int freePlayerSlot() {
    long size = 0;
    if (FILE* file = openFile(kHorseRegisterFile, "rb")) {
        size = lastFileSize;
        std::fclose(file);
    }
    int records = static_cast<int>(size / kHorseRecordSize);
    // While the register ends before the last player slot, the answer is the number just past its
    // last record.
    if (records < kFirstPlayerSlot + kPlayerSlots) return records;
    char first = 0;
    for (int n = kFirstPlayerSlot; n < kFirstPlayerSlot + kPlayerSlots; ++n) {
        // With a record length of 1 the number is a byte offset, so only the first byte of slot n
        // is read; a blank there marks the slot as free.
        readRecord(&first, kHorseRegisterFile, 1, n * kHorseRecordSize);
        if (first == ' ') return n;
    }
    return -1;
}
