// The turn of the year over registers of any content: the people's year,
// the earnings tables and the retirements stay inside their records, and
// successors' names inside their 18 bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/game_state.h"
#include "fuzz/fuzz_dir.h"
#include "newyear/new_year.h"
#include "records/earnings_tables.h"
#include "records/horse_register.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Other owners' horses only: the player's riding horse shows the cash.
    for (size_t at = 0; at + kHorseRecordSize <= bytes.size(); at += kHorseRecordSize)
        if (bytes.compare(at + horse_record::owner.offset, 4, "0000") == 0)
            bytes[at + horse_record::owner.offset] = '1';
    for (const char* name : {"KYOSOBA.DTA", "KISHU.DTA", "CHOKYOSI.DTA", "NAME.DTA"})
        writeInput(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    game() = GameState{};
    game().year = size ? data[0] % 100 : 96, game().month = 1, game().day = 1;
    closeJockeyRegister();
    closeTrainerRegister();
    rebuildEarningsTables();
    retireHorses(nullptr);

    const std::string name = bytes.substr(0, 18);
    const int e = nameCharacters(name);
    for (int f = 0; f <= e; ++f) {
        const std::string turned = successorName(name, f, [] { return 0x8341; });
        if (turned.size() != kHorseNameBytes) __builtin_trap();
    }
    return 0;
}
