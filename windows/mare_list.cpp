/*
 * Joins the player's broodmares with their covering records to give a list window one more column.
 * On the first call mareListWithStatus reads the rows, takes the name at the start of each and
 * asks mareStatus for the text to append. Once the window is drawn, later calls go straight to the
 * selection and leave the shared rows as they are.
 */
#include "windows/mare_list.h"

#include <cstring>

#include "platform/console.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "windows/list_window.h"

namespace {

constexpr int kNameBytes = 18;

bool pendingStatus(std::string_view status) {
    static const std::string covered = plat::utf8ToSjis("済み"), inFoal = plat::utf8ToSjis("受胎");
    return status == covered || status == inFoal;
}

}  // namespace

std::string mareStatus(const char* name18) {
    std::string bytes;
    if (!readPlayerFile(kCoverings, bytes)) return std::string(kStatusBytes, ' ');
    const int length = covering_record::layout.length;
    for (size_t at = 0; at + length <= bytes.size(); at += length) {
        const char* r = bytes.data() + at;
        // A mare can have several records: one that is not pending is passed over and the scan
        // goes on, so the first pending one in file order decides.
        if (std::memcmp(r, name18, kNameBytes) != 0) continue;
        std::string_view status = fieldBytes(r, covering_record::status);
        if (pendingStatus(status)) return std::string(status);
    }
    return std::string(kStatusBytes, ' ');
}

int mareListWithStatus(ListWindow& w) {
    if (!w.drawn) {
        int width = readListFile(kMares.name, w);
        if (width < 0) return -1;
        // The record text up to the price; a column boundary where the line's
        // end mark stood, then the status.
        const int text = stud_line::escape.offset;
        if (width > text) width = text;
        const int records = recordCount(kMares);
        for (int r = 0; r < w.total && r < kListRows; ++r) {
            char* row = listState.rows[r];
            const int n = static_cast<int>(::strnlen(row, kListRowBytes - 1));
            if (n < width) std::memset(row + n, ' ', width - n);
            row[width] = ' ';
            std::string status = r < records ? mareStatus(row) : std::string(kStatusBytes, ' ');
            std::memcpy(row + width + 1, status.data(), kStatusBytes);
            row[width + 1 + kStatusBytes] = '\0';
        }
        // Stops two slots short, so that both the new width and the closing 0 fit.
        int c = 0;
        while (c < kColumnWidthSlots - 2 && listState.columnWidths[c] != 0) ++c;
        int used = 0;
        for (int k = 0; k < c; ++k) used += listState.columnWidths[k] + 1;
        // The last column had no width of its own, so it gets what is left. With widths 18 and 10
        // and a text of 60, used is 19 + 11 = 30 and the new width 30, which puts the separator on
        // byte 60, the blank before the status.
        listState.columnWidths[c] = static_cast<int16_t>(width - used);
        listState.columnWidths[c + 1] = 0;
        std::strncat(w.title, plat::utf8ToSjis(" 状態").c_str(), sizeof w.title - std::strlen(w.title) - 1);
        placeListWindow(w, width + 1 + kStatusBytes);
    }
    return listWindow(w);
}
