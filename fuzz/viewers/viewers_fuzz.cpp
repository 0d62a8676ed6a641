// Register records, race cards, results and name tables of any content,
// shown in the record forms, the race list and card fields and the results
// detail: every cell stays inside its row and every row stays terminated.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_dir.h"
#include "records/horse_register.h"
#include "records/list_file.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "windows/person_record.h"
#include "windows/race_card.h"
#include "windows/racehorse_record.h"
#include "windows/results_detail.h"

namespace {

// The input as a record of size bytes, repeated to fill it.
std::vector<char> asRecord(const uint8_t* data, size_t size, size_t length) {
    std::vector<char> r(length, '0');
    for (size_t i = 0; size && i < length; ++i) r[i] = static_cast<char>(data[i % size]);
    return r;
}

void rowsTerminated() {
    for (int r = 0; r < kListRows; ++r)
        if (std::memchr(listState.rows[r], 0, kListRowBytes) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    for (const char* name : {"TOKYO.dta", "TOKYO.ssk", "TOKYO.gnr", "TOKYO.brn", "KYOSOBA.TBL", "KISHU.TBL",
                             "CHOKYOSI.TBL", "KYOSOBA.DTA", "kyosoba.frm", "seiseki.frm"})
        writeInput(name, data, size);
    const int year = size ? data[0] % 100 : 0;
    fillRacehorseForm(asRecord(data, size, kHorseRecordSize).data(), year);
    rowsTerminated();
    fillJockeyForm(asRecord(data, size, kJockeyRecordSize).data());
    fillTrainerForm(asRecord(data, size, kTrainerRecordSize).data());
    rowsTerminated();
    buildCardFields(asRecord(data, size, kRaceCardSize).data(), size % 2);
    rowsTerminated();
    const int rows = fillRacehorseList(year, size > 1 ? data[1] % 13 : 1);
    sortRacehorseListByPrize(rows);
    for (int r = 0; r < rows; ++r) (void)racehorseListRecord(r);
    ListWindow w{};
    (void)fillRaceList(4, size > 1 ? data[1] % 13 : 1, size > 2 ? data[2] % 32 : 1, w);
    rowsTerminated();
    for (int line = 0; line < 3; ++line) (void)readResultsForm(4, line);
    rowsTerminated();
    return 0;
}
