// Form templates of any content, at any width, filled with numbers.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_dir.h"
#include "records/form.h"
#include "records/list_file.h"

// Loads the input as a form template, at a width taken from its first byte, and traps if a loaded
// row has no zero byte within kListRowBytes; three bytes or more also drive the number formatting.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    int width = size ? data[0] % 100 : kHorseFormWidth;
    writeInput("F.FRM", data, size);
    int rows = loadForm("f.frm", width);
    for (int r = 0; r < rows; ++r)
        if (std::memchr(listState.rows[r], 0, kListRowBytes) == nullptr) __builtin_trap();
    if (size >= 3) {
        char digits[16];
        // Gives 1 to 15 digits, so the terminator still fits in the 16 bytes.
        size_t n = (data[1] % 15) + 1;
        for (size_t i = 0; i < n; ++i) digits[i] = static_cast<char>('0' + data[(2 + i) % size] % 10);
        digits[n] = '\0';
        // The first argument can reach kListRows + 1, whereas placeNumber's stays below kListRows.
        formatYen(data[2] % (kListRows + 2), data[1] % 90, digits);
        placeNumber(data[1] % kListRows, data[2] % 90, digits, static_cast<int>(n));
    }
    return 0;
}
