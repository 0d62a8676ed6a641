/*
 * Walks the jockey and trainer registers in chunks and looks persons up by number in the index and
 * name files. A walk hands fixed-size records to the caller's visit function one at a time, while
 * a lookup loads its whole file and scans it entry by entry. Three small functions turn a course,
 * a distance or a place into a zero-based position in a record's result tables.
 */
#include "records/person_register.h"

#include "records/record_file.h"

namespace {

int forEachRecord(const char* path, int size, int perChunk, const std::function<bool(const char*, int)>& visit) {
    FILE* file = openFile(path, "rb");
    if (!file) return 0;
    std::string chunk(static_cast<size_t>(size) * perChunk, '\0');
    int number = 0;
    bool going = true;
    while (going) {
        size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        int records = static_cast<int>(got / size);
        // The record pointer is good only during the call, as the next read overwrites the chunk.
        for (int i = 0; i < records && going; ++i, ++number) going = visit(chunk.data() + i * size, number);
        if (got < chunk.size()) break;
    }
    std::fclose(file);
    return number;
}

}  // namespace

// Course 3 gives rows 2 and 3, course 10 gives 16 and 17; jump is ignored for courses 1 and 2.
int courseTableRow(int courseNumber, bool jump) {
    if (courseNumber <= 2) return courseNumber - 1;
    return 2 * courseNumber - 4 + (jump ? 1 : 0);
}

int distanceTableRow(int distanceMetres, bool dirt) {
    int band = distanceMetres <= 1600 ? 0 : distanceMetres <= 2200 ? 1 : 2;
    return band * 2 + (dirt ? 1 : 0);
}

int placeCounter(int place) { return place >= 1 && place <= 5 ? place - 1 : 5; }

int forEachJockey(const std::function<bool(const char*, int)>& visit) {
    return forEachRecord(kJockeyRegisterFile, kJockeyRecordSize, kJockeysPerChunk, visit);
}

int forEachTrainer(const std::function<bool(const char*, int)>& visit) {
    return forEachRecord(kTrainerRegisterFile, kTrainerRecordSize, kTrainersPerChunk, visit);
}

std::vector<int32_t> findPersonOffsets(const char* indexFile, int number) {
    std::vector<int32_t> offsets;
    std::string index = readWholeFile(indexFile);
    const size_t size = person_index::layout.length;
    // A number may occur more than once; matches are kept in file order.
    for (size_t at = 0; at + size <= index.size(); at += size)
        if (fieldNumber(index.data() + at, person_index::number) == number)
            offsets.push_back(static_cast<int32_t>(fieldNumber(index.data() + at, person_index::offset)));
    return offsets;
}

std::string personName(const char* tableFile, int number) {
    std::string table = readWholeFile(tableFile);
    const size_t size = person_table::layout.length;
    for (size_t at = 0; at + size <= table.size(); at += size)
        if (fieldNumber(table.data() + at, person_index::number) == number)
            return std::string(fieldBytes(table.data() + at, person_index::name));
    return {};
}
