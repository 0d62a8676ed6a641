/*
 * Works out the whole new content of a player file for one record appended or removed and hands it
 * to an ordered action. Each stage function reads the file by name and has the content computed as
 * a string; a file losing its only record is staged for deletion instead. For horses in training
 * the record count of kTrainingHorses decides for all three parallel files.
 */
#include "data/player_file_actions.h"

#include <cstring>

#include "data/record_file.h"
#include "platform/files.h"

namespace {

// Whole records only: with a 62-byte header and 69-byte records, 210 bytes give 148 / 69 = 2, and
// 10 bytes are left over. The size test comes first because the unsigned subtraction would wrap
// round for a file shorter than its header.
int countIn(const PlayerFile& file, size_t size) {
    if (size < static_cast<size_t>(file.headerLength)) return 0;
    return static_cast<int>((size - file.headerLength) / file.layout->length);
}

void setBoundaries(const PlayerFile& file, char* record, bool first) {
    for (const FieldValue& v : layoutElements(*file.layout))
        if (v.field->kind == FieldKind::Boundary) record[v.offset] = first ? ',' : ' ';
}

}  // namespace

std::string withRecordAppended(const PlayerFile& file, const std::string& bytes, const char* record) {
    const int length = file.layout->length;
    const int count = countIn(file, bytes.size());
    std::string out = count == 0 ? headerBytes(file) : bytes.substr(0, file.headerLength + size_t(count) * length);
    std::string line(record, length);
    setBoundaries(file, line.data(), count == 0);
    return out + line;
}

std::string withRecordRemoved(const PlayerFile& file, const std::string& bytes, int k) {
    const int length = file.layout->length;
    const int count = countIn(file, bytes.size());
    // An empty result stands both for a bad k and for the only record, so stageRemoval tells the
    // two apart before it calls.
    if (k < 0 || k >= count || count == 1) return {};
    const size_t header = file.headerLength;
    std::string out = bytes.substr(0, header + size_t(count) * length);
    // Saved before the erase, since for k = 0 the record holding the commas is the one that goes.
    const std::string first = out.substr(header, length);
    out.erase(header + size_t(k) * length, length);
    for (const FieldValue& v : layoutElements(*file.layout))
        if (v.field->kind == FieldKind::Boundary) out[header + v.offset] = first[v.offset];
    return out;
}

void stageAppend(OrderedAction& action, const PlayerFile& file, const char* record) {
    stageWholeFile(action, file.name, withRecordAppended(file, readWholeFile(file.name), record));
}

void stageRemoval(OrderedAction& action, const PlayerFile& file, int k) {
    const std::string bytes = readWholeFile(file.name);
    const int count = countIn(file, bytes.size());
    if (k < 0 || k >= count) return;
    if (count == 1) stageDeletion(action, file.name);
    else stageWholeFile(action, file.name, withRecordRemoved(file, bytes, k));
}

void stageTrainingHorseRemoval(OrderedAction& action, int k) {
    const int horses = recordCount(kTrainingHorses);
    if (k < 0 || k >= horses) return;
    if (horses == 1) {
        // The files are parallel: whatever the other two hold, they go too.
        for (const PlayerFile* f : {&kTrainingHorses, &kTrainingIndex, &kTrainingDates}) stageDeletion(action, f->name);
        return;
    }
    stageRemoval(action, kTrainingHorses, k);
    stageRemoval(action, kTrainingIndex, k);
    // Padded to horses lines, at least 2 here, so record k exists and withRecordRemoved cannot
    // give its empty result.
    const std::string dates = trainingDatesFor(horses);
    stageWholeFile(action, kTrainingDates.name, withRecordRemoved(kTrainingDates, dates, k));
}

std::string trainingDatesFor(int horses) {
    std::string bytes = readWholeFile(kTrainingDates.name);
    const int length = kTrainingDates.layout->length;
    int count = countIn(kTrainingDates, bytes.size());
    if (count == 0) bytes = headerBytes(kTrainingDates);
    else bytes.resize(kTrainingDates.headerLength + size_t(count) * length);
    char blank[57];
    blankTrainingDates(blank);
    for (; count < horses; ++count) bytes.append(blank, length);
    return bytes;
}
