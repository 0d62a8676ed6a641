/*
 * Turns the bytes of a player file into those it should have after an append or a removal, and
 * stages the result. readPlayerFile supplies the bytes, bytesAfterAppend and bytesAfterRemoval
 * compute without touching the disk, and the stage functions join the two. Functions that write at
 * once, such as appendRecord and removeRecord, use the same computing functions.
 */
#include "data/player_file_edits.h"

#include <cstring>

#include "data/record_file.h"

namespace {

int countIn(const PlayerFile& file, size_t size) {
    if (size < static_cast<size_t>(file.headerLength)) return 0;
    return static_cast<int>((size - file.headerLength) / file.layout->length);
}

}  // namespace

bool readPlayerFile(const PlayerFile& file, std::string& bytes) {
    FILE* f = openFile(file.name, "rb");
    if (!f) return false;
    // Sized from lastFileSize, then cut to what fread delivered, so a short read leaves no zero
    // bytes to be counted as records.
    bytes.assign(static_cast<size_t>(lastFileSize), '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return true;
}

std::string bytesAfterAppend(const PlayerFile& file, const std::string& current, const char* record) {
    const int length = file.layout->length;
    const int count = countIn(file, current.size());
    std::string bytes;
    if (count == 0) bytes = headerBytes(file);
    else bytes = current.substr(0, file.headerLength + static_cast<size_t>(count) * length);
    std::string line(record, length);
    for (const FieldValue& v : layoutElements(*file.layout))
        if (v.field->kind == FieldKind::Boundary) line[v.offset] = count == 0 ? ',' : ' ';
    bytes += line;
    return bytes;
}

// Edits bytes in place. A k out of range leaves them as they were, and so does the only record of
// a file that goes: there removeFile alone reports the change.
bool bytesAfterRemoval(const PlayerFile& file, std::string& bytes, int k, bool& removeFile, char* removed) {
    const int length = file.layout->length;
    const int count = countIn(file, bytes.size());
    removeFile = false;
    if (k < 0 || k >= count) return false;
    const size_t header = file.headerLength;
    char* records = bytes.data() + header;
    if (removed) std::memcpy(removed, records + static_cast<size_t>(k) * length, length);
    if (count == 1) {
        if (file.keptWhenEmpty) bytes.resize(header);
        else removeFile = true;
        return true;
    }
    // The first record's boundary bytes, to carry into the new first record.
    const std::string firstRecord(records, length);
    bytes.erase(header + static_cast<size_t>(k) * length, length);
    // Drops a torn last record too: a header of 52, three records of 55 and 10 stray bytes make
    // 227; the erase leaves 172, and this 52 + 110 = 162.
    bytes.resize(header + static_cast<size_t>(count - 1) * length);
    // Taken again, as erase and resize may leave the old pointer invalid.
    records = bytes.data() + header;
    for (const FieldValue& v : layoutElements(*file.layout))
        if (v.field->kind == FieldKind::Boundary) records[v.offset] = firstRecord[v.offset];
    return true;
}

void stageAppend(OrderedAction& action, const PlayerFile& file, const char* record) {
    std::string current;
    if (!readPlayerFile(file, current)) current.clear();
    stageWholeFile(action, file.name, bytesAfterAppend(file, current, record));
}

bool stageRemove(OrderedAction& action, const PlayerFile& file, int k, char* removed) {
    std::string bytes;
    bool removeFile = false;
    if (!readPlayerFile(file, bytes) || !bytesAfterRemoval(file, bytes, k, removeFile, removed)) return false;
    if (removeFile) stageRemoval(action, file.name);
    else stageWholeFile(action, file.name, std::move(bytes));
    return true;
}

void stageTrainingHorseRemoval(OrderedAction& action, int k) {
    const int horses = recordCount(kTrainingHorses);
    if (k < 0 || k >= horses) return;
    if (horses == 1) {
        for (const PlayerFile* f : {&kTrainingHorses, &kTrainingIndex, &kTrainingDates}) stageRemoval(action, f->name);
        return;
    }
    stageRemove(action, kTrainingHorses, k);
    stageRemove(action, kTrainingIndex, k);
    std::string dates = trainingDatesFor(horses);
    bool removeFile = false;
    // dates has at least horses lines, two or more, so removeFile stays false and needs no test.
    if (bytesAfterRemoval(kTrainingDates, dates, k, removeFile)) stageWholeFile(action, kTrainingDates.name, dates);
}

std::string trainingDatesFor(int horses) {
    std::string bytes;
    if (!readPlayerFile(kTrainingDates, bytes)) bytes.clear();
    const int length = kTrainingDates.layout->length;
    const size_t header = static_cast<size_t>(kTrainingDates.headerLength);
    int count = bytes.size() < header ? 0 : static_cast<int>((bytes.size() - header) / length);
    // Without one whole line the header is built anew, which also replaces a torn header.
    if (count == 0) bytes = headerBytes(kTrainingDates);
    else bytes.resize(header + static_cast<size_t>(count) * length);
    char blank[57];
    blankTrainingDates(blank);
    for (; count < horses; ++count) bytes.append(blank, length);
    return bytes;
}
