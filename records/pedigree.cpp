/*
 * Builds a five-generation pedigree from one index line. The line gives the card numbers of sire
 * and dam, the two cards give four ancestor numbers, and the chain file is then walked one
 * generation at a time, each record naming an ancestor and the numbers of its parents. Each call
 * also overwrites the shared PedigreeNames, so those names belong to the latest pedigree read. The
 * name helpers work on Shift-JIS bytes and step over double-byte characters whole.
 */
#include "records/pedigree.h"

#include <cstring>

#include "platform/console.h"
#include "records/record_file.h"

char PedigreeNames[6][kPedigreeNameBytes];

namespace {

bool leadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Reads ancestor record number of the open chain into record; false (and
// the record blank) when the file does not hold it.
bool readAncestor(FILE* chain, int32_t chainSize, long number, char* record) {
    long offset = number * kAncestorRecordSize;
    // The whole record must lie inside the file: number 3 starts at byte 111 and needs a size of
    // at least 148.
    bool ok = number >= 0 && offset + kAncestorRecordSize <= chainSize && std::fseek(chain, offset, SEEK_SET) == 0 &&
              std::fread(record, 1, kAncestorRecordSize, chain) == kAncestorRecordSize;
    if (!ok) {
        std::memset(record, ' ', kAncestorRecordSize);
        // Both parent numbers become 0, so the next generation under a missing ancestor is looked
        // up as record 0.
        std::memcpy(record + ancestor_record::sire.offset, "00000", 5);
        std::memcpy(record + ancestor_record::dam.offset, "00000", 5);
    }
    return ok;
}

}  // namespace

std::string normaliseKana(std::string_view sjis) {
    static const std::string small = plat::utf8ToSjis("ァィゥェォッャュョ");
    static const std::string large = plat::utf8ToSjis("アイウエオツヤユヨ");
    std::string out(sjis);
    for (size_t i = 0; i < out.size(); ++i) {
        // Single bytes, and a lead byte cut off at the end of the text, stay as they are.
        if (!leadByte(static_cast<uint8_t>(out[i])) || i + 1 >= out.size()) continue;
        for (size_t k = 0; k + 1 < small.size(); k += 2) {
            if (out[i] == small[k] && out[i + 1] == small[k + 1]) {
                out[i] = large[k];
                out[i + 1] = large[k + 1];
                break;
            }
        }
        // Steps over the trail byte, which could otherwise be taken for the lead byte of another
        // character.
        ++i;
    }
    return out;
}

bool ancestorNamesEqual(std::string_view a, std::string_view b) { return normaliseKana(a) == normaliseKana(b); }

int indexSireNumber(const char* indexLine) { return static_cast<int>(fieldNumber(indexLine, index_line::sire)); }
int indexDamNumber(const char* indexLine) { return static_cast<int>(fieldNumber(indexLine, index_line::dam)); }

void readPedigree(const char* indexLine, PedigreeChart& chart) {
    // The early return below relies on this: without a chain the ancestor names stay zero bytes
    // and ancestorsRead stays false.
    std::memset(&chart, 0, sizeof chart);
    std::memcpy(chart.horseName, indexLine, kPedigreeNameBytes);

    // The parents' cards; a missing card is a zero record whose chain
    // numbers read as 0.
    readNumberedRecord(chart.sire, kSireFile, kStudRecordSize, indexSireNumber(indexLine));
    readNumberedRecord(chart.dam, kMareFile, kStudRecordSize, indexDamNumber(indexLine));
    std::memcpy(PedigreeNames[0], chart.sire + stud_record::name.offset, kPedigreeNameBytes);
    std::memcpy(PedigreeNames[1], chart.dam + stud_record::name.offset, kPedigreeNameBytes);

    long numbers[16] = {
        fieldNumber(chart.sire, stud_record::sireAncestor), fieldNumber(chart.sire, stud_record::damAncestor),
        fieldNumber(chart.dam, stud_record::sireAncestor), fieldNumber(chart.dam, stud_record::damAncestor)};

    FILE* chain = openBuffered(kAncestorFile, "rb");
    if (!chain) {
        // No chain: the ancestor columns are empty, and so are the names
        // taken from them (a stale name would reach a new register record).
        for (int k = 2; k < 6; ++k) std::memset(PedigreeNames[k], ' ', kPedigreeNameBytes);
        return;
    }
    int32_t chainSize = lastFileSize;
    chart.ancestorsRead = true;
    char record[kAncestorRecordSize];
    char(*generations[3])[kPedigreeNameBytes] = {chart.grandparents, chart.greatGrandparents,
                                                 chart.greatGreatGrandparents};
    int count = 4;
    for (int g = 0; g < 3; ++g, count *= 2) {
        // The parents of slot i go to slots 2i and 2i+1, so slot 3, the dam's dam, fills 6 and 7.
        // The last generation has 16 slots, and the bound below keeps its parents from running
        // past the array.
        long next[16] = {};
        for (int i = 0; i < count; ++i) {
            readAncestor(chain, chainSize, numbers[i], record);
            std::memcpy(generations[g][i], record, kPedigreeNameBytes);
            if (2 * i + 1 < 16) {
                next[2 * i] = fieldNumber(record, ancestor_record::sire);
                next[2 * i + 1] = fieldNumber(record, ancestor_record::dam);
            }
        }
        std::memcpy(numbers, next, sizeof numbers);
    }
    closeBuffered(chain);

    std::memcpy(PedigreeNames[2], chart.grandparents[2], kPedigreeNameBytes);
    std::memcpy(PedigreeNames[3], chart.grandparents[3], kPedigreeNameBytes);
    std::memcpy(PedigreeNames[4], chart.greatGrandparents[6], kPedigreeNameBytes);
    std::memcpy(PedigreeNames[5], chart.greatGrandparents[7], kPedigreeNameBytes);
}

std::string_view shownAncestorName(const char* name) {
    size_t n = 0;
    while (n < kAncestorShownBytes) {
        // A lead byte at 13 would need byte 14 as well, so the view ends at 13. It points into
        // name, which must outlive it.
        size_t step = leadByte(static_cast<uint8_t>(name[n])) ? 2 : 1;
        if (n + step > kAncestorShownBytes) break;
        n += step;
    }
    return {name, n};
}
