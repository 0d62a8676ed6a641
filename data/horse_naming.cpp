/*
 * Runs a modal window in which an 18-byte name is edited through a grid of character cells.
 * nameHorse works on its own copy of the name, draws the window, then loops: the mouse or the
 * cursor keys set the current cell, and a confirm appends a character, deletes one or ends the
 * dialog. Drawing and hit test both take their geometry from nameCellRect, so they agree. The
 * caller's buffer is written at the very end, and only for an accepted name. The other functions
 * measure a name, build one from two parents and look one up among the player's horses.
 */
#include "data/horse_naming.h"

#include <algorithm>

#include <cstring>
#include <string>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "data/horse_register.h"
#include "data/list_window.h"
#include "data/player_files.h"
#include "data/record_file.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/console.h"
#include "platform/sj_literal.h"

namespace {

constexpr int kColumns = 10;
constexpr int kCell = 16;
// The grid starts at 232 + 8 = 240, and ten cells of 16 pixels reach to 399, eight short of the
// window's right edge at 407.
constexpr int kGridX = kNamingX + 8, kGridY = kNamingY + 52;
constexpr int kRight = kNamingX + kNamingWidth - 1, kBottom = kNamingY + kNamingHeight - 1;
constexpr int kFieldX = kNamingX + 8, kFieldY = kNamingY + 26;

// Converted once, on the first call. nameCellText takes cell k's character from bytes 2k and 2k +
// 1, so the text must hold kNameKana characters in grid order, each two bytes long in Shift-JIS.
const std::string& kana() {
    static const std::string text = plat::utf8ToSjis(
        "アイウエオァィゥェォカキクケコガギグゲゴサシスセソザジズゼゾタチツテトダヂヅデドナニヌネノ"
        "ハヒフヘホバビブベボパピプペポマミムメモヤユヨワンラリルレロヴッャュョー");
    return text;
}

// The first byte is enough: no two-byte Shift-JIS character starts with a blank.
bool blankUnit(const char* name, int unit) { return name[2 * unit] == ' '; }

void drawName(const char* name) {
    fillBox(kFieldX + 1, kFieldY + 1, kRight - 9, kFieldY + 18, kFace);
    // The name carries no terminator and drawText takes a C string, so a terminated copy is drawn.
    char text[kHorseNameLength + 1];
    std::memcpy(text, name, kHorseNameLength);
    text[kHorseNameLength] = '\0';
    drawText(kFieldX + 8, kFieldY + 2, text, kBlack, -1);
}

void drawCell(int cell, bool highlighted) {
    const NameCellRect r = nameCellRect(cell);
    fillBox(r.x0, r.y0, r.x1, r.y1, highlighted ? kBlack : kFace);
    drawText(r.x0, r.y0, nameCellText(cell), highlighted ? kWhite : kBlack, -1);
}

void drawWindow(const char* name) {
    drawBackground(0, kNamingX, kNamingY, kRight, kBottom);
    drawFrame(false, kNamingX, kNamingY, kRight, kBottom);
    // The shadow reaches 8 pixels past the window, which is why nameHorse saves and restores up to
    // kRight + 8 and kBottom + 8.
    drawShadow(kRight + 1, kNamingY + 8, kRight + 8, kBottom + 8);
    drawShadow(kNamingX + 8, kBottom + 1, kRight + 8, kBottom + 8);
    const char* title = "馬名入力"_sj;
    // Each byte counts as 8 pixels: the title's 8 bytes make 64, so tx is 232 + (176 - 64) / 2 =
    // 288.
    const int tx = kNamingX + (kNamingWidth - 8 * static_cast<int>(std::strlen(title))) / 2;
    drawText(tx + 1, kNamingY + 5, title, kBlack, -1);
    drawText(tx, kNamingY + 4, title, kWhite, -1);
    const NameCellRect c = nameCellRect(kNameCellClose);
    drawFrame(false, c.x0 - 1, c.y0 - 1, c.x1 + 1, c.y1 + 1);
    drawCell(kNameCellClose, false);
    drawFrame(true, kFieldX, kFieldY, kRight - 8, kFieldY + 19);
    drawName(name);
    drawFrame(true, kGridX - 1, kGridY - 1, kGridX + kColumns * kCell, kGridY + 9 * kCell);
    for (int k = 0; k < kNameCells; ++k) drawCell(k, false);
}

int cellAt(int x, int y) {
    // Starting at kNameCellClose, which is -1, takes in the close box before the grid.
    for (int k = kNameCellClose; k < kNameCells; ++k) {
        const NameCellRect r = nameCellRect(k);
        if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) return k;
    }
    return kNameCells;  // none
}

// The cell the cursor keys lead to from cell k on the grid of ten columns.
int moved(int k, int key) {
    // Rounded up: 83 cells make 9 rows, the last holding just cells 80 to 82.
    const int rows = (kNameCells + kColumns - 1) / kColumns;
    int row = k / kColumns, column = k % kColumns;
    if (key == kKeyLeft) column = (column + kColumns - 1) % kColumns;
    if (key == kKeyRight) column = (column + 1) % kColumns;
    if (key == kKeyUp) row = (row + rows - 1) % rows;
    if (key == kKeyDown) row = (row + 1) % rows;
    int next = row * kColumns + column;
    // The last row is short, so a move may land past its end. Down from 75 gives 85 and wraps to 5
    // in the top row; up from 5 gives 85 and falls back to 75; left from 80 gives 89 and stops at
    // 82.
    if (next >= kNameCells) next = key == kKeyDown ? column : (key == kKeyUp ? next - kColumns : kNameCells - 1);
    return next;
}

void tellTaken() {
    const char* lines[2] = {"         Message          ", "同じ名前の馬を持っています"_sj};
    showNotice(2, lines);
}

}  // namespace

// Counts back from the end, so a blank unit between two characters is part of the length; an
// all-blank name gives 0.
int nameCharacters(const char* name18) {
    int n = kNameCharacters;
    while (n > 0 && blankUnit(name18, n - 1)) --n;
    return n;
}

std::string nameFromParents(const char* sire18, int sireUnits, const char* dam18, int damUnits) {
    sireUnits = std::clamp(sireUnits, 0, kNameCharacters);
    // The sire's units come first and the dam gets what room is left: 4 and 7 become 4 and 5.
    damUnits = std::clamp(damUnits, 0, kNameCharacters - sireUnits);
    std::string name(sire18, 2 * static_cast<size_t>(sireUnits));
    name.append(dam18, 2 * static_cast<size_t>(damUnits));
    name.resize(2 * kNameCharacters, ' ');
    return name;
}

NameCellRect nameCellRect(int cell) {
    if (cell == kNameCellClose) return {kNamingX + 5, kNamingY + 5, kNamingX + 5 + kCell - 1, kNamingY + 5 + kCell - 1};
    const int x = kGridX + kCell * (cell % kColumns), y = kGridY + kCell * (cell / kColumns);
    return {x, y, x + kCell - 1, y + kCell - 1};
}

const char* nameCellText(int cell) {
    static char texts[kNameKana][3];
    if (cell == kNameCellClose) return kLabelCloseBox;
    if (cell == kNameCellDelete) return kLabelDelete;
    if (cell == kNameCellAccept) return kLabelAccept;
    if (cell < 0 || cell >= kNameKana) return "";
    // Each text is filled in on first use and kept in static storage, so the returned pointer
    // stays valid.
    if (texts[cell][0] == '\0') {
        std::memcpy(texts[cell], kana().data() + 2 * cell, 2);
        texts[cell][2] = '\0';
    }
    return texts[cell];
}

bool nameHorse(char* name, NameRefusal refuse) {
    char edited[kHorseNameLength];
    std::memcpy(edited, name, kHorseNameLength);
    int n = nameCharacters(edited);

    hideMouse();
    if (saveRect(kNamingX, kNamingY, kRight + 8, kBottom + 8) != 0) {
        showMouse();
        return false;
    }
    drawWindow(edited);
    pushListState();
    GameState& g = game();
    const uint8_t hookWas = g.idleHookEnabled;
    g.idleHookEnabled = '0';
    // A button or key still down from before the dialog would otherwise count as its first choice.
    waitButtonsUpAndKeysEmpty();

    bool accepted = false;
    int current = kNameCellAccept, highlighted = -1;
    for (;;) {
        // Cells are redrawn only when the choice moves, with the mouse hidden so that its pointer
        // is not drawn over.
        if (current != highlighted) {
            hideMouse();
            if (highlighted >= 0) drawCell(highlighted, false);
            drawCell(current, true);
            highlighted = current;
            showMouse();
        }
        int key = readKey();
        const MouseState& m = getMouseState();
        int clicked = kNameCells;
        bool byClick = false;
        if (key == kKeyNone) {
            const int hit = cellAt(m.x, m.y);
            // Hovering selects a grid cell but not the close box, so current stays a valid
            // argument for moved().
            if (hit >= 0 && hit < kNameCells) current = hit;
            if (m.left) {
                key = kKeyConfirm;
                clicked = hit;
                byClick = true;
            } else if (m.right) {
                key = kKeyCancel;
            }
        }
        key = runIdleHook(key, m.x, m.y);
        if (key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown) {
            current = moved(current, key);
            const NameCellRect r = nameCellRect(current);
            // The pointer follows to the cell's corner, which cellAt counts as inside. Left where
            // it was, it would pull current back on the next pass without a key.
            setMousePosition(r.x1, r.y1);
            continue;
        }
        if (key != kKeyConfirm && key != kKeyCancel) continue;
        waitButtonsUp();
        // A key's confirm also leaves clicked at kNameCells, so byClick is what tells a click
        // outside the cells from Enter on the current cell.
        if (byClick && clicked == kNameCells) continue;  // a click beside the cells
        const int cell = key == kKeyCancel || clicked == kNameCellClose ? kNameCellClose : current;
        if (cell >= 0 && cell < kNameKana) {
            if (n < kNameCharacters) {
                std::memcpy(edited + 2 * n, nameCellText(cell), 2);
                ++n;
            }
        } else if (cell == kNameCellDelete) {
            if (n > 0) {
                --n;
                // Deleted units go back to blanks, so edited keeps its blank padding.
                std::memset(edited + 2 * n, ' ', 2);
            }
        } else {
            accepted = cell == kNameCellAccept && n > 0;
            // Closing keeps the proposal, and that too must pass refuse. After a refusal edited is
            // untouched, and the player goes on from where he was.
            const char* result = accepted ? edited : name;
            if (refuse && refuse(result)) {
                tellTaken();
                continue;
            }
            break;
        }
        hideMouse();
        drawName(edited);
        showMouse();
    }

    // Everything changed on opening is undone here, so an exit added to the loop must come through
    // this point.
    g.idleHookEnabled = hookWas;
    popListState();
    hideMouse();
    restoreRect(kNamingX, kNamingY, kRight + 8, kBottom + 8);
    showMouse();
    if (accepted) std::memcpy(name, edited, kHorseNameLength);
    return accepted;
}

bool playerHasHorseNamed(const char* name18) {
    const std::string_view name(name18, kHorseNameLength);
    // Without this test an all-blank name could match a record whose name is blank.
    if (name.find_first_not_of(' ') == std::string_view::npos) return false;
    for (const PlayerFile* file : {&kTrainingHorses, &kFoals, &kMares, &kStallions})
        if (findByName(*file, name) >= 0) return true;
    static char slots[kPlayerSlots * kHorseRecordSize];
    FILE* f = openFile(kHorseRegisterFile, "rb");
    if (!f) return false;
    size_t got = 0;
    if (std::fseek(f, static_cast<long>(kFirstPlayerSlot) * kHorseRecordSize, SEEK_SET) == 0)
        got = std::fread(slots, 1, sizeof slots, f);
    std::fclose(f);
    // Only records read whole are compared, so a register that ends early is searched as far as it
    // goes.
    for (size_t at = 0; at + kHorseRecordSize <= got; at += kHorseRecordSize) {
        const char* r = slots + at;
        // A record starting with a blank is passed over as an empty slot. The comparison covers
        // all 18 bytes, trailing blanks included.
        if (r[0] != ' ' && fieldBytes(r, horse_record::name) == name) return true;
    }
    return false;
}
