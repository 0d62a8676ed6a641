/*
 * Keeps the player's horse files, each an optional header line followed by records of one fixed
 * length. Edits work on the whole file: readPlayerFile loads the bytes, bytesAfterAppend or
 * bytesAfterRemoval computes the new contents, and appendRecord or removeRecord puts them in place
 * or removes the file. A horse is tied to its lines in companion files by position alone, so those
 * files have to be changed together. Further functions find records by name, advance ages and
 * check a mare's coverings.
 */
#include "records/player_files.h"

#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "records/record_file.h"

// The header length counts the Shift-JIS bytes plus CR and LF, not the UTF-8 bytes written here:
// the share header is 50 + 2 = 52. Records are located from this number, so it must change with
// the text.
const PlayerFile kTrainingHorses{"USERHORS.DTA", " 持ち馬       性 年齢  体重  調教      出走予定       騎  乗", 62,
                                 &racehorse_line::layout};
const PlayerFile kTrainingIndex{"USERHORS.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kTrainingDates{"USERHORS.URA", "休  養,レース,ダート,本馬場,坂  道,プール,ウッド,お任せ", 57,
                                &training_dates::layout};
const PlayerFile kShares{"USERSIRE.DTA", " 種  付  権      毛色  年齢 勝数  適 距 離  万  円", 52, &stud_line::layout};
const PlayerFile kSharesIndex{"USERSIRE.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kStallions{"USERTANE.DTA", "    種   馬      毛色  年齢 勝数  適 距 離  万  円", 52,
                            &stud_line::layout};
const PlayerFile kStallionsIndex{"USERTANE.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kMares{"USERMARE.DTA", "    肌   馬      毛色  年齢 勝数  代表産駒  万  円", 52, &stud_line::layout};
const PlayerFile kMaresIndex{"USERMARE.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kFoals{"USERCHLD.DTA", " 仔    馬      性 年齢       父  馬             母  馬        万円", 68,
                        &foal_line::layout};
const PlayerFile kFoalsIndex{"USERCHLD.IDX", nullptr, 0, &index_line::layout};
// The last value is keptWhenEmpty: taking away the last covering leaves an empty file, where the
// other lists lose the file itself.
const PlayerFile kCoverings{"USERMARE.CND", nullptr, 0, &covering_record::layout, true};

namespace {

constexpr int kNameBytes = 18;

// An incomplete record at the end isn't counted, and a file shorter than its header has none.
int countIn(const PlayerFile& file, size_t size) {
    if (size < static_cast<size_t>(file.headerLength)) return 0;
    return static_cast<int>((size - file.headerLength) / file.layout->length);
}

std::string sjisOf(const char* utf8) { return plat::utf8ToSjis(utf8); }

}  // namespace

bool readPlayerFile(const PlayerFile& file, std::string& bytes) {
    FILE* f = openFile(file.name, "rb");
    if (!f) return false;
    bytes.assign(static_cast<size_t>(lastFileSize), '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return true;
}

std::string bytesAfterAppend(const PlayerFile& file, const std::string& current, const char* record) {
    const int length = file.layout->length;
    const int count = countIn(file, current.size());
    std::string bytes;
    // With no whole record the header is written afresh, whatever bytes the file held.
    if (count == 0) bytes = headerBytes(file);
    else bytes = current.substr(0, file.headerLength + static_cast<size_t>(count) * length);
    std::string line(record, length);
    // A Boundary byte is a comma in the first record and a blank in later ones, whatever the
    // caller's record holds there.
    for (const FieldValue& v : layoutElements(*file.layout))
        if (v.field->kind == FieldKind::Boundary) line[v.offset] = count == 0 ? ',' : ' ';
    bytes += line;
    return bytes;
}

bool bytesAfterRemoval(const PlayerFile& file, std::string& bytes, int k, bool& removeFile, char* removed) {
    const int length = file.layout->length;
    const int count = countIn(file, bytes.size());
    removeFile = false;
    if (k < 0 || k >= count) return false;
    const size_t header = file.headerLength;
    char* records = bytes.data() + header;
    if (removed) std::memcpy(removed, records + static_cast<size_t>(k) * length, length);
    if (count == 1) {
        // When removeFile is set, bytes stays as it was and the caller has to remove the file
        // instead of writing it.
        if (file.keptWhenEmpty) bytes.resize(header);
        else removeFile = true;
        return true;
    }
    // The first record's boundary bytes, to carry into the new first record.
    const std::string firstRecord(records, length);
    bytes.erase(header + static_cast<size_t>(k) * length, length);
    bytes.resize(header + static_cast<size_t>(count - 1) * length);
    records = bytes.data() + header;
    // This matters when k is 0: the second record moves up and takes over the old first record's
    // boundary bytes. For any other k the first record gets its own bytes back.
    for (const FieldValue& v : layoutElements(*file.layout))
        if (v.field->kind == FieldKind::Boundary) records[v.offset] = firstRecord[v.offset];
    return true;
}

std::span<const PlayerFile* const> playerFiles() {
    static const PlayerFile* const files[] = {&kTrainingHorses, &kTrainingIndex, &kTrainingDates,  &kShares,
                                              &kSharesIndex,    &kStallions,     &kStallionsIndex, &kMares,
                                              &kMaresIndex,     &kFoals,         &kFoalsIndex,     &kCoverings};
    return files;
}

std::span<const FileLayout> playerFileLayouts() {
    static std::vector<FileLayout> table;
    // Filled on the first call and not changed after, so spans handed out earlier stay valid.
    if (table.empty())
        for (const PlayerFile* f : playerFiles()) table.push_back({f->name, f->headerLength, f->layout});
    return table;
}

std::string headerBytes(const PlayerFile& file) {
    if (!file.headerUtf8) return {};
    return sjisOf(file.headerUtf8) + "\r\n";
}

int recordCount(const PlayerFile& file) {
    long size = plat::gameFileSize(file.name);
    return size < 0 ? 0 : countIn(file, static_cast<size_t>(size));
}

bool readPlayerRecord(const PlayerFile& file, int k, char* out) {
    const int length = file.layout->length;
    // Cleared first, so a failed read leaves zeros and not old data. The caller's buffer must hold
    // a whole record.
    std::memset(out, 0, length);
    std::string bytes;
    if (k < 0 || !readPlayerFile(file, bytes) || k >= countIn(file, bytes.size())) return false;
    std::memcpy(out, bytes.data() + file.headerLength + static_cast<size_t>(k) * length, length);
    return true;
}

bool appendRecord(const PlayerFile& file, const char* record) {
    std::string bytes;
    if (!readPlayerFile(file, bytes)) bytes.clear();
    bytes = bytesAfterAppend(file, bytes, record);
    return plat::replaceGameFile(file.name, bytes.data(), bytes.size());
}

bool appendWithIndex(const PlayerFile& file, const PlayerFile& index, const char* record, const char* indexLine) {
    bool ok = appendRecord(file, record);
    // The call stands before ok, so that the index line is tried even when the record failed.
    return appendRecord(index, indexLine) && ok;
}

void blankTrainingDates(char* record) {
    std::memset(record, ' ', training_dates::layout.length);
    // Puts in the line end that the blanks have just covered.
    setFixed(record, training_dates::lineEnd);
}

bool appendTrainingHorse(const char* line, const char* indexLine) {
    char dates[57];
    blankTrainingDates(dates);
    bool ok = appendWithIndex(kTrainingHorses, kTrainingIndex, line, indexLine);
    return appendRecord(kTrainingDates, dates) && ok;
}

bool removeRecord(const PlayerFile& file, int k, char* removed) {
    std::string bytes;
    bool removeFile = false;
    if (!readPlayerFile(file, bytes) || !bytesAfterRemoval(file, bytes, k, removeFile, removed)) return false;
    if (removeFile) return plat::removeGameFile(file.name);
    return plat::replaceGameFile(file.name, bytes.data(), bytes.size());
}

bool removeTrainingHorse(int k, char* removedLine, char* removedIndex) {
    bool ok = removeRecord(kTrainingHorses, k, removedLine);
    ok = removeRecord(kTrainingIndex, k, removedIndex) && ok;
    // The dates line goes too, or the later lines would belong to the wrong horses. The result is
    // true only when all three removals worked.
    ok = removeRecord(kTrainingDates, k) && ok;
    return ok;
}

int findByName(const PlayerFile& file, std::string_view name) {
    std::string wanted(name.substr(0, kNameBytes));
    // Names are compared as 18 bytes padded with blanks, so the wanted one is cut or padded to
    // match. It must already be in the file's encoding, as nothing is converted here.
    wanted.resize(kNameBytes, ' ');
    std::string bytes;
    if (!readPlayerFile(file, bytes)) return -1;
    int count = countIn(file, bytes.size());
    for (int k = 0; k < count; ++k)
        if (std::memcmp(bytes.data() + file.headerLength + static_cast<size_t>(k) * file.layout->length, wanted.data(),
                        kNameBytes) == 0)
            return k;
    return -1;
}

// The age is two bytes: the character 当, one double-byte digit or two ASCII digits. 当 becomes ２, ８
// becomes ９, ９ becomes 10 and 19 becomes 20; 99 and anything not recognised stay as they are.
void ageOneYear(char* age) {
    static const std::string first = sjisOf("当");
    static const std::string digits = sjisOf("２３４５６７８９");
    if (std::memcmp(age, first.data(), 2) == 0) {
        std::memcpy(age, digits.data(), 2);  // "２"
        return;
    }
    for (size_t d = 0; d + 2 <= digits.size(); d += 2) {
        if (std::memcmp(age, digits.data() + d, 2) != 0) continue;
        if (d + 2 < digits.size()) std::memcpy(age, digits.data() + d + 2, 2);
        else std::memcpy(age, "10", 2);
        return;
    }
    if (age[0] >= '1' && age[0] <= '9' && age[1] >= '0' && age[1] <= '9') {
        int years = (age[0] - '0') * 10 + (age[1] - '0');
        if (years < 99) {
            ++years;
            age[0] = static_cast<char>('0' + years / 10);
            age[1] = static_cast<char>('0' + years % 10);
        }
    }
}

int agedRecords(const PlayerFile& file, std::string& out) {
    const Field* ageField = nullptr;
    // The address of the layout tells the kind of file, and only these two kinds are aged. For
    // others the result is 0 and out is left alone.
    if (file.layout == &foal_line::layout) ageField = &foal_line::age;
    if (file.layout == &racehorse_line::layout) ageField = &racehorse_line::age;
    if (!ageField) return 0;
    std::string bytes;
    if (!readPlayerFile(file, bytes)) return 0;
    int count = countIn(file, bytes.size());
    if (count == 0) return 0;
    for (int k = 0; k < count; ++k)
        ageOneYear(fieldAt(bytes.data() + file.headerLength + static_cast<size_t>(k) * file.layout->length, *ageField));
    out = std::move(bytes);
    return count;
}

int ageRecords(const PlayerFile& file) {
    std::string bytes;
    const int count = agedRecords(file, bytes);
    // 0 can mean nothing to age or a failed write.
    if (count == 0 || !plat::replaceGameFile(file.name, bytes.data(), bytes.size())) return 0;
    return count;
}

bool mareBusy(std::string_view mareName) {
    static const std::string covered = sjisOf("済み"), inFoal = sjisOf("受胎");
    std::string wanted(mareName.substr(0, kNameBytes));
    wanted.resize(kNameBytes, ' ');
    std::string bytes;
    if (!readPlayerFile(kCoverings, bytes)) return false;
    int count = countIn(kCoverings, bytes.size());
    for (int k = 0; k < count; ++k) {
        // No header is added to the position, as this file has a header length of 0.
        const char* r = bytes.data() + static_cast<size_t>(k) * covering_record::layout.length;
        if (std::memcmp(r, wanted.data(), kNameBytes) != 0) continue;
        std::string_view status = fieldBytes(r, covering_record::status);
        // A mare may have several records, so one with another status doesn't end the search.
        if (status == covered || status == inFoal) return true;
    }
    return false;
}
