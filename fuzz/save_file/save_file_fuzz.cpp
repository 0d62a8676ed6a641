// A save file of any bytes: start-up reads it, the date and clock rules run
// on what it held, and the save written back holds every byte that was
// read. Nothing may read or write out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/calendar.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "fuzz/fuzz_dir.h"

namespace {

void encodeAll(uint8_t out[kSaveFileSize]) {
    encodeBlockA(game(), out);
    encodeBlockB(game(), out + kBlockASize);
    encodeBlockC(game(), out + kBlockASize + kBlockBSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    writeInput(kSaveFileName, data, size);
    game() = GameState{};
    (void)checkSaveFile();
    (void)loadSaveFile();

    // The loader keeps every byte it read: the state encodes back to them.
    static uint8_t state[kSaveFileSize];
    encodeAll(state);
    const size_t kept = size < kSaveFileSize ? size : kSaveFileSize;
    if (std::memcmp(state, data, kept) != 0) std::abort();

    // What start-up and the frame do with the loaded date, clock and money.
    (void)weekdayName(game().weekday);
    (void)isRaceDay();
    (void)isEndOfPeriod();
    (void)advancePostTime();
    (void)compareClock("1030");
    char clock[24];
    weekdayClockText(clock);
    (void)formatMoney(game().money, "%13s");
    (void)ticketsHeld();

    // The save point writes the state whole, as the file is read back.
    encodeAll(state);
    writeSaveFile();
    static uint8_t written[kSaveFileSize + 1];
    FILE* f = std::fopen(kSaveFileName, "rb");
    if (!f) std::abort();
    const size_t got = std::fread(written, 1, sizeof written, f);
    std::fclose(f);
    if (got != kSaveFileSize || std::memcmp(written, state, kSaveFileSize) != 0) std::abort();
    return 0;
}
