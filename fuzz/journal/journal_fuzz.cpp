// An action journal of any content found at a start, beside a save and two
// files it may name: a log of actions is written again only up to its first
// frame that is not whole, a journal or log that does not read is set aside
// with nothing written, and beside a save it does not know nothing of it is
// written. Whatever it held, the start leaves no journal with an action in
// it: done and marked empty, or set aside.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/game_state.h"
#include "fuzz/fuzz_dir.h"
#include "records/ordered_action.h"
#include "records/record_file.h"

namespace {
// The save the seeds' journals were made beside: its bytes a pattern.
std::string fixedSave() {
    std::string save(kSaveFileSize, '\0');
    for (size_t i = 0; i < save.size(); ++i) save[i] = static_cast<char>(i * 7 + 3);
    return save;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    ::testing::resetActions();
    const std::string save = fixedSave();
    writeInput(kSaveFileName, reinterpret_cast<const uint8_t*>(save.data()), save.size());
    writeInput("OFFERS.DTA", reinterpret_cast<const uint8_t*>("AAAABBBBCCCC"), 12);
    writeInput("OWNED.DTA", reinterpret_cast<const uint8_t*>("xxxx"), 4);
    writeInput(kActionJournal, data, size);
    const int done = finishInterruptedAction();
    if (done < -3 || done > 1) __builtin_trap();
    const std::string journal = readWholeFile(kActionJournal);
    if (done == 1 && heldAction(journal)) __builtin_trap();  // finished, yet still held
    if ((done == -1 || done == -3) && (!journal.empty() || readWholeFile("ACTION.BAD").empty() != (size == 0)))
        __builtin_trap();  // set aside: the journal gone, its bytes kept
    if (done == -3 && readWholeFile(kSaveFileName) != save) __builtin_trap();
    ::testing::resetActions();
    return 0;
}
