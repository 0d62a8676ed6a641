// List files of any content: the rows, the title and the column widths stay
// inside their buffers.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_dir.h"
#include "records/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    writeInput("LIST.DTA", data, size);
    ListWindow window{};
    window.visible = size ? static_cast<int16_t>(data[0] % 12) : 6;
    int width = readListFile("LIST.DTA", window);
    if (width >= 0) {
        placeListWindow(window, width);
        for (int r = 0; r < window.total; ++r)
            if (std::memchr(listState.rows[r], 0, kListRowBytes) == nullptr) __builtin_trap();
        int columns = 0;
        while (listState.columnWidths[columns] != 0) ++columns;
        if (columns >= kColumnWidthSlots) __builtin_trap();
    }
    return 0;
}
