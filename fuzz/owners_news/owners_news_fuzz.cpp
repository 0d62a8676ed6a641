// The secretary's news file of any content: its lines are read back without
// reading past them, and a line of another shape is left out.
#include <cstdint>

#include "fuzz/fuzz_dir.h"
#include "notebook/notebook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    writeInput("OWNNEWS.TXT", data, size);
    const int lines = waitingNewsLines();
    if (lines < 0 || static_cast<size_t>(lines) > size / 5 + 1) __builtin_trap();
    return 0;
}
