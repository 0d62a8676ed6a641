/*
 * Works out the new contents of the player's horse files and hands them to an ordered action
 * instead of writing them. The staging functions start from the file on disk, so a second edit
 * staged for the same file doesn't see the first.
 */
#include "records/player_file_edits.h"

#include <cstring>

#include "records/record_file.h"

void stageAppend(OrderedAction& action, const PlayerFile& file, const char* record) {
    std::string current;
    if (!readPlayerFile(file, current)) current.clear();
    stageWholeFile(action, file.name, bytesAfterAppend(file, current, record));
}

bool stageRemove(OrderedAction& action, const PlayerFile& file, int k, char* removed) {
    std::string bytes;
    bool removeFile = false;
    // Nothing is staged when the file can't be read or k is out of range.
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
    // Padded first, so that line k exists. Two or more horses are left at this point, so
    // removeFile stays false.
    std::string dates = trainingDatesFor(horses);
    bool removeFile = false;
    if (bytesAfterRemoval(kTrainingDates, dates, k, removeFile)) stageWholeFile(action, kTrainingDates.name, dates);
}

std::string trainingDatesFor(int horses) {
    std::string bytes;
    if (!readPlayerFile(kTrainingDates, bytes)) bytes.clear();
    const int length = kTrainingDates.layout->length;
    const size_t header = static_cast<size_t>(kTrainingDates.headerLength);
    // Only whole lines count. With five horses and three and a half lines, the half is cut and two
    // blank lines follow.
    int count = bytes.size() < header ? 0 : static_cast<int>((bytes.size() - header) / length);
    if (count == 0) bytes = headerBytes(kTrainingDates);
    else bytes.resize(header + static_cast<size_t>(count) * length);
    char blank[57];
    blankTrainingDates(blank);
    for (; count < horses; ++count) bytes.append(blank, length);
    return bytes;
}
