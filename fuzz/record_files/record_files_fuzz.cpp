// Race cards, results records, programme lists, pedigree chains and the
// player's files of any content: every reader and its labels stay inside
// their buffers.
#include <cstdint>
#include <cstring>
#include <string>

#include "data/pedigree.h"
#include "data/player_files.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/record_layout.h"
#include "fuzz/fuzz_dir.h"

namespace {

void showAll(const RecordLayout& layout, const char* record) {
    for (const FieldValue& v : layoutElements(layout)) {
        (void)showElement(record, v);
        (void)elementWellFormed(record, v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    for (const char* name : {"TOKYO.dnm", "TOKYO.ssk", "TOKYO.dta", "NAME.DTA", "USERCHLD.DTA", "USERHORS.DTA"})
        writeInput(name, data, size);

    static char card[kRaceCardSize];
    for (int k = 0; k < racesToday(4) && k < 16; ++k) {
        if (!readRaceCard(4, k, card)) break;
        showAll(race_card::layout, card);
        (void)trackLabel(static_cast<int>(fieldNumber(card, race_card::track)));
        (void)classLabel(static_cast<int>(fieldNumber(card, race_card::classCode)));
        (void)symbolLabels(card[race_card::symbol.offset], card[race_card::symbol.offset + 1]);
    }
    static char result[kResultRecordSize];
    if (readResultRecord(4, 0, result)) {
        showAll(race_result::layout, result);
        for (int f = 0; f < kRunners; ++f)
            (void)marginLabel(fieldBytes(fieldAt(result, race_result::finisher, f), finisher_block::margin));
    }
    (void)todaysRaceLines(4, size ? data[0] % 13 : 1, size > 1 ? data[1] % 32 : 1);

    char index[kIndexLineSize];
    std::memset(index, '0', sizeof index);
    if (size >= kIndexLineSize) std::memcpy(index, data, kIndexLineSize);
    PedigreeChart chart;
    readPedigree(index, chart);

    char line[80];
    int foals = recordCount(kFoals);
    for (int k = 0; k < foals && k < 64; ++k) readPlayerRecord(kFoals, k, line);
    (void)findByName(kFoals, std::string(reinterpret_cast<const char*>(data), size < 18 ? size : 18));
    ageRecords(kFoals);
    if (recordCount(kTrainingHorses) > 0) removeRecord(kTrainingHorses, size % 3, line);
    return 0;
}
