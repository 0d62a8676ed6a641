/*
 * Runs the nested menus of the desk and builds the stud lists and the ledger sheet as fixed-width
 * Shift-JIS text. Control goes from runViewData through menuKept, which hands back an item's
 * position; a switch opens the matching screen, and the loop shows the menu again once that screen
 * closes. The stud lists pass through the shared listState, so it is pushed before the rows are
 * filled and popped after the window is closed. The ledger sheet is a vector of lines shown in the
 * secretary's dialog.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/speaker.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "platform/console.h"
#include "platform/sj_literal.h"
#include "records/pedigree.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "reference/reference_desk.h"
#include "windows/list_window.h"
#include "windows/pedigree_window.h"
#include "windows/person_record.h"
#include "windows/racehorse_record.h"
#include "windows/results_detail.h"

namespace {

HoldingsScreen holdings = nullptr;
uint8_t portrait[kPortraitBufferSize];

// A menu over the scene, what it covered put back when it is left.
int menuKept(int x, int y, int count, const char* const* items) {
    // If the background cannot be saved, the menu is not run and the last position is returned.
    // Each caller puts its back item last, so a failure reads as leaving and no caller's loop
    // spins on it.
    const Extent e = menuExtent(x, y, count, items);
    if (saveRect(x, y, e.right, e.bottom) != 0) return count - 1;
    const int chosen = runMenu(x, y, count, items, nullptr);
    hideMouse();
    restoreRect(x, y, e.right, e.bottom);
    showMouse();
    return chosen;
}

// The default case takes the back item and any value outside the list, so an unexpected result
// also leaves the menu.
void horseMenu() {
    const char* items[4] = {"現役馬"_sj, "種  馬"_sj, "肌  馬"_sj, "戻  る"_sj};
    for (;;) {
        switch (menuKept(200, 140, 4, items)) {
            case 0: showRacehorseList(); break;
            case 1: showStudList(true); break;
            case 2: showStudList(false); break;
            default: return;
        }
    }
}

void recordsMenu() {
    const char* items[6] = {"成  績"_sj, "  馬  "_sj, "騎  手"_sj, "調教師"_sj, "重  賞"_sj, "戻  る"_sj};
    for (;;) {
        switch (menuKept(140, 100, 6, items)) {
            case 0: showResultsDetail(); break;
            case 1: horseMenu(); break;
            case 2: showJockeyList(); break;
            case 3: showTrainerList(); break;
            case 4: showGradedRaceList(); break;
            default: return;
        }
    }
}

// Text of n bytes at a card's offset, blanks for bytes beyond it.
std::string cardBytes(const char* card, int offset, int n) { return std::string(card + offset, n); }

// Copies the text without a terminator, so the bytes after it keep their content. The caller must
// see that column plus length stays inside the row.
void putRow(char* row, int column, const std::string& text) { std::memcpy(row + column, text.data(), text.size()); }

void secretarySays(int x, int y, const std::vector<std::string>& lines) {
    SpeakerDialog d;
    d.x = static_cast<int16_t>(x);
    d.y = static_cast<int16_t>(y);
    // Lines past kSpeakerMaxLines are dropped, which also keeps the loop below inside d.text.
    d.lines = static_cast<int16_t>(lines.size() < kSpeakerMaxLines ? lines.size() : kSpeakerMaxLines);
    // The strings belong to the caller's vector, which lives until this function returns, so the
    // pointers hold for as long as the dialog is up.
    for (int i = 0; i < d.lines; ++i) d.text[i] = lines[i].c_str();
    d.pictureBuffer = portrait;
    d.pictureFile = "hisho.xg4";
    d.caption = "  秘  書  "_sj;
    showSpeakerDialog(d);
}

}  // namespace

void setHoldingsScreen(HoldingsScreen screen) { holdings = screen; }

void runViewData() {
    const char* items[8] = {"   新  聞   "_sj, "  四 季 報  "_sj, "  用語事典  "_sj, " 番  組  表 "_sj,
                            " 経営管理表 "_sj, "持ち馬一覧表"_sj, nullptr,           "   戻  る   "_sj};
    // The wins item ends in a user-defined glyph: written apart, and centred
    // in its button as the others are.
    static const std::string wins = std::string("  勝利Ｇ"_sj) + "\xF0\xB1" + "  ";
    // The seventh slot is null until here and must be filled before the first menuKept. The string
    // is static, so its pointer stays good through the loop.
    items[6] = wins.c_str();
    for (;;) {
        switch (menuKept(16, 60, 8, items)) {
            case 0: readNewspaper(); break;
            case 1: recordsMenu(); break;
            case 2: openGlossary(); break;
            case 3: showProgrammeView(); break;
            case 4: showManagementTable(); break;
            case 5:
                // The pointer is null until setHoldingsScreen has been called, hence the test
                // before the call.
                if (holdings) holdings();
                else showNotOpenYet();
                break;
            case 6: showBigRaceWins(); break;
            default: return;
        }
    }
}

void showProgrammeView() {
    const char* items[kRacecourses + 1];
    // An item's position is the racecourse number itself, so the back item has to come after the
    // last course.
    for (int c = 0; c < kRacecourses; ++c) items[c] = courseName(c);
    items[kRacecourses] = "戻る"_sj;
    for (;;) {
        const int course = menuKept(16, 60, kRacecourses + 1, items);
        if (course < 0 || course >= kRacecourses) return;
        viewListFile(courseFileName(course, "dta"), 12, 50);
    }
}

// ---- the stallion and mare lists ----

int fillStudRows(const std::string& cards, bool sire, int year) {
    // A trailing piece shorter than a card is not counted: 450 bytes give 2 cards.
    const int count = static_cast<int>(cards.size() / kStudRecordSize);
    int rows = 0;
    // k and rows advance together, so a row's number is also its card's number. showStudList
    // relies on this when it turns a pick into a pedigree number; skipping a card here would break
    // that.
    for (int k = 0; k < count && rows < kListRows; ++k, ++rows) {
        const char* card = cards.data() + static_cast<size_t>(k) * kStudRecordSize;
        char* row = listState.rows[rows];
        // Blanks first, so the gaps between the columns and any unused part of the row are clean
        // spaces.
        std::memset(row, ' ', kListRowBytes);
        putRow(row, 0, cardBytes(card, 0, 18));
        putRow(row, 19, cardBytes(card, 40, 6));
        int born = 0;
        std::sscanf(cardBytes(card, 62, 2).c_str(), "%2d", &born);
        // The birth year has two digits, so a negative result means the century turned: year 1 and
        // born 95 give -93, then 7. The remainder below keeps the text to two characters.
        int age = year - born + 1;
        if (age < 0) age += 100;
        char text[16];
        std::snprintf(text, sizeof text, "%2d", age % 100);
        putRow(row, 27, text);
        putRow(row, 31, cardBytes(card, 80, 3));
        // Both kinds share the ten bytes from column 36 to 45: a stallion's 6 bytes start at 38,
        // two blanks in from either side, and a mare's 10 bytes fill the space.
        if (sire) putRow(row, 38, cardBytes(card, 108, 6));
        else putRow(row, 36, cardBytes(card, 105, 10));
        long price = 0;
        std::sscanf(cardBytes(card, 120, 5).c_str(), "%5ld", &price);
        // The remainder holds the price to five characters, so it fills columns 47 to 51 and ends
        // right before the terminator at 52.
        std::snprintf(text, sizeof text, "%5ld", price % 100000);
        putRow(row, 47, text);
        row[52] = '\0';  // the row ends here
    }
    return rows;
}

void showStudList(bool sire) {
    const std::string cards = readWholeFile(sire ? "SIRE.DTA" : "MARE.DTA");
    // The rows go into the shared listState, so the state of a list already open has to be put
    // aside before fillStudRows overwrites it.
    pushListState();
    const int rows = fillStudRows(cards, sire, game().year);
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    // With one byte between columns these widths give starts at 0, 19, 26, 31, 36 and 47, which
    // fit the places used in fillStudRows. Change the two together.
    static constexpr int16_t widths[] = {18, 6, 4, 4, 10};
    std::memcpy(listState.columnWidths, widths, sizeof widths);
    ListWindow w{};
    std::snprintf(w.title, sizeof w.title, "%s",
                  sire ? " 種付権 一覧     毛色  年齢 勝数  適 距 離  万  円"_sj
                       : " 肌 馬 一 覧     毛色  年齢 勝数  代表産駒  万  円"_sj);
    // The window is given at least one row even when there are no cards; a pick of that empty row
    // fails the k >= rows test below and leaves the loop.
    w.total = static_cast<int16_t>(rows < 1 ? 1 : rows);
    w.visible = 6;
    w.saveUnder = 1;
    // Centres a row of 52 bytes at 8 pixels each: (597 - 416) / 2 = 90. The same sum for six rows
    // of 20 pixels plus 32 gives y = 106 + 35 = 141.
    w.x = static_cast<int16_t>((597 - 8 * 52) / 2);
    w.y = static_cast<int16_t>((365 - (20 * 6 + 32)) / 2 + 35);
    for (;;) {
        const int k = listWindow(w);
        if (k < 0 || k >= rows) break;
        // A stallion's own index line names it as sire and mare 999 as
        // dam; a mare's the other way round.
        char line[48];
        // The line comes to 32 bytes: 18 blanks, two numbers of five digits with a space before
        // each, and CR LF. Stallion 7 gives "00007 00999", mare 7 "00999 00007".
        std::snprintf(line, sizeof line, "%18s %05d %05d\r\n", "", (sire ? k : 999) % 100000,
                      (sire ? 999 : k) % 100000);
        std::memcpy(pedigreeIndexBuffer, line, kIndexLineSize);
        pushScreen();
        showPedigree(nullptr, 0, kPedigreeView);
        popScreen();
    }
    closeListWindow(w);
    popListState();
}

// ---- the management table ----

std::vector<std::string> managementSheet(const double ledger[kLedgerRows][kLedgerColumns]) {
    static const char* const kTemplate[15] = {"┏━━━━━┳━━━━━━━┯━━━━━━━┯━━━━━━━┓",
                                              "┃          ┃    収  入    │    支  出    │    合  計    ┃",
                                              "┣━━━━━╋━━━━━━━┿━━━━━━━┿━━━━━━━┫",
                                              "┃前日現金残┃              │              │              ┃",
                                              "┠─────╂───────┼───────┼───────┨",
                                              "┃馬      券┃              │              │              ┃",
                                              "┃予  想  代┃              │              │              ┃",
                                              "┃牧  場  費┃              │              │              ┃",
                                              "┃賞      金┃              │              │              ┃",
                                              "┃預  託  料┃              │              │              ┃",
                                              "┃馬  売  買┃              │              │              ┃",
                                              "┃種  付  権┃              │              │              ┃",
                                              "┠─────╂───────┼───────┼───────┨",
                                              "┃合      計┃              │              │              ┃",
                                              "┗━━━━━┻━━━━━━━┷━━━━━━━┷━━━━━━━┛"};
    std::vector<std::string> lines;
    // The conversion must come before the cells are written: a frame character takes two bytes in
    // Shift-JIS but three in UTF-8, and the cell offsets below count Shift-JIS bytes.
    for (const char* t : kTemplate) lines.push_back(plat::utf8ToSjis(t));

    double table[kLedgerRows][kLedgerColumns];
    std::memcpy(table, ledger, sizeof table);
    // Whatever the ledger holds in its total row is discarded, and only the copy is changed.
    table[kLedgerTotal][kIncome] = table[kLedgerTotal][kExpense] = 0.0;
    for (int r = 0; r < kLedgerTotal; ++r) {
        table[kLedgerTotal][kIncome] += table[r][kIncome];
        table[kLedgerTotal][kExpense] += table[r][kExpense];
    }
    // Runs after the totals are summed, so the total row gets its balance in the same way as the
    // others.
    for (auto& row : table) row[kBalance] = row[kIncome] - row[kExpense];

    // The opening cash into the fourth line, the rows below it from the
    // sixth, the total into the fourteenth.
    for (int r = 0; r < kLedgerRows; ++r) {
        const int line = r == kLedgerOpeningCash ? 3 : r == kLedgerTotal ? 13 : 4 + r;
        for (int c = 0; c < kLedgerColumns; ++c) {
            std::string cell = formatMoney(table[r][c], "%14s");
            // The rightmost 14 bytes are kept, so the replacement is as long as the blanks it
            // covers and the frame to its right does not shift.
            if (cell.size() > 14) cell = cell.substr(cell.size() - 14);  // the cell is 14 bytes
            // The frame and the label take 14 bytes, and each cell is 14 bytes plus a 2-byte
            // divider, so the cells start at 14, 30 and 46.
            lines[line].replace(14 + 16 * c, 14, cell);
        }
    }
    return lines;
}

void showManagementTable() { secretarySays(0, 48, managementSheet(game().ledger)); }
