/*
 * Draws what surrounds a screen: the framed scene with its picture and title, the date bar with
 * cash, date and post time, and the system menu. Drawing the bar also moves the game on, because
 * showing the cash can request an ending and updating the post time sets the next race slot. The
 * date and post-time boxes remember the pixels they last drew, so a repeated call costs only a
 * comparison. Opening a scene leaves its base name behind, which the debug key uses to name a
 * palette dump. Pushing and popping the screen must be paired, since the picture goes on a stack.
 */
#include "core/frame.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/game_state.h"
#include "core/keypad.h"
#include "core/menu.h"
#include "core/random.h"
#include "core/window_stack.h"
#include "core/work_file.h"
#include "display/mouse.h"
#include "display/picture.h"
#include "display/screen.h"
#include "display/text.h"
#include "music/music.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "platform/video.h"

const char kEmblem[13] = {'\xF0', '\xA1', '\xF0', '\xA2', '\xF0', '\xA3', '\xF0',
                          '\xA4', '\xF0', '\xA5', '\xF0', '\xA6', '\0'};

namespace {

constexpr int R = kSystemButtonRight;
constexpr int P = kPostTimeLeft;

// Picture name up to its first dot, or the whole name if it has none; sceneName hands out a
// reference, so its text changes with the next openScene.
std::string scene;

// The system menu's items; the music item names the state the music is in,
// and the debug mode writes the free memory over the third.
char itemSpeed[16];
char itemMusic[16];
char itemBack[32];
bool itemsReady = false;

// Fills the labels once only. setMusicItemOn calls this before writing its own label, so that a
// later openSystemMenu cannot put the default back over it.
void prepareItems() {
    if (itemsReady) return;
    itemsReady = true;
    std::snprintf(itemSpeed, sizeof itemSpeed, "%s", " ｽﾋﾟｰﾄﾞ変更 "_sj);
    std::snprintf(itemMusic, sizeof itemMusic, "%s", " 音楽 ＯＮ  "_sj);
    std::snprintf(itemBack, sizeof itemBack, "%s", "   戻  る   "_sj);
}

void raisedTitle(int x, int y, const char* text) {
    drawText(x + 1, y + 1, text, kWhite, -1);
    drawText(x, y, text, kBlack, -1);
}

// A box of the date bar that shows one text: what it showed when it was
// last drawn, and its display bytes just after. Drawing the same text again
// changes no pixel while the box still holds those bytes; anything that has
// drawn over the box since (a window, a restored screen, the whole bar) left
// other bytes there, and the text is drawn again.
class BarBox {
public:
    // Pixel edges are inclusive and become whole bytes of eight pixels. The date box, 454 to 636,
    // gives columns 56 to 79, so 24 bytes by 26 rows, or 2496 kept bytes over four planes.
    BarBox(int left, int top, int right, int bottom)
        : column_(left / 8), columns_(right / 8 - left / 8 + 1), top_(top), rows_(bottom - top + 1) {}

    bool shows(const std::string& text) const {
        // Until drawn has run there are no kept bytes to compare, and after a move of the display
        // origin they belong to another place.
        if (!known_ || text != text_ || originColumn_ != display().originColumn || originRow_ != display().originRow)
            return false;
        bool same = true;
        rows([&](const uint8_t* screen, const uint8_t* kept) {
            same = same && std::memcmp(screen, kept, static_cast<size_t>(columns_)) == 0;
        });
        return same;
    }
    // Call this straight after drawing, before anything else touches the box: the pixels are read
    // back from the screen.
    void drawn(const std::string& text) {
        text_ = text;
        bytes_.resize(static_cast<size_t>(4 * rows_ * columns_));
        uint8_t* const first = bytes_.data();
        rows([&](const uint8_t* screen, const uint8_t* kept) {
            // The visitor gets the kept bytes as const, so the offset from the start is applied to
            // the writable pointer instead.
            std::memcpy(first + (kept - first), screen, static_cast<size_t>(columns_));
        });
        originColumn_ = display().originColumn;
        originRow_ = display().originRow;
        known_ = true;
    }

private:
    // Each row of the box in every plane, on the screen and as kept.
    template <class Visit>
    void rows(Visit visit) const {
        const DisplayState& d = display();
        const uint8_t* kept = bytes_.data();
        for (int p = 0; p < 4; ++p)
            for (int r = 0; r < rows_; ++r, kept += columns_) {
                const int row = top_ + r + d.originRow, column = column_ + d.originColumn;
                // A row outside the display is neither compared nor copied. The kept pointer still
                // advances in the loop header, so the rows after it keep their places.
                if (row < 0 || row > d.displayBottom || column < 0 || column + columns_ > d.pitch) continue;
                visit(plat::video().plane[p] + row * d.pitch + column, kept);
            }
    }
    int column_, columns_, top_, rows_;
    bool known_ = false;
    std::string text_;
    std::vector<uint8_t> bytes_;
    int originColumn_ = 0, originRow_ = 0;
};

BarBox dateBox(454, 3, 636, 28);
// The post-time box with its surround, shown as a text or cleared ("").
BarBox postTimeBox(P + 5, 0, P + 148, 34);

void drawEmblem(int fg, int shadow) {
    drawText(9, 9, kEmblem, shadow, -1);
    drawText(8, 8, kEmblem, fg, -1);
}

}  // namespace

// ---- money ----

std::string formatMoney(double value, const char* format) {
    char digits[64];
    // Truncated first because the format alone would round: 1999.9 shows as 1,999, not 2,000.
    std::snprintf(digits, sizeof digits, "%.0f", std::trunc(value));
    std::string text = digits;
    bool negative = !text.empty() && text[0] == '-';
    // The sign is set aside while grouping; counted as a digit, it would turn -123456 into
    // -,123,456.
    std::string body = negative ? text.substr(1) : text;
    std::string grouped;
    for (size_t i = 0; i < body.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 gets one with six left and one with three left, giving 1,234,567.
        if (i > 0 && (body.size() - i) % 3 == 0) grouped += ',';
        grouped += body[i];
    }
    if (negative) grouped = "-" + grouped;
    char out[128];
    // The format must hold a single string conversion and no other; a result over 127 bytes is
    // cut.
    std::snprintf(out, sizeof out, format, grouped.c_str());
    return out;
}

// ---- the scene ----

const std::string& sceneName() { return scene; }

void openScene(const char* pictureFile, const char* title) {
    std::string name = pictureFile;
    size_t dot = name.find('.');
    scene = name.substr(0, dot);
    std::string second;
    // A name with 1 just before the dot has a lower half in a twin file with 2 there, so X1.EXT is
    // followed by X2.EXT.
    if (dot != std::string::npos && dot > 0 && name[dot - 1] == '1') {
        second = name;
        second[dot - 1] = '2';
    }
    hideMouse();
    int style = randomRange(0, 3);
    // A draw of 3 paints no background, so what was on the screen stays under the new frames.
    if (style != 3) drawBackground(style, 0, 36, 639, 399);
    drawFrame(false, 0, 36, 639, 399);
    drawFrame(false, 1, 37, 638, 398);
    drawFrame(true, 6, 58, 633, 389);
    drawFrame(true, 7, 59, 632, 388);
    // If the file cannot be read or its palette is not accepted, the scene still gets its frames
    // and title, only without a picture.
    long length = readPictureFile(pictureFile, pictureBuffer(), kPictureMaxFile);
    if (length > 0 && takePicturePalette(pictureBuffer(), static_cast<size_t>(length))) {
        applyPicturePalette(game().paletteMode, game().greyPalette == 1);
        decodePicture(kSceneTopRow * 80 + kSceneByteColumn, pictureBuffer(), static_cast<size_t>(length));
        if (!second.empty()) drawPictureFile(second.c_str(), 8, kSceneSecondHalfRow, 0);
    }
    // Centres the title at eight pixels a byte, a full-width character being two bytes: ten bytes
    // start at 280.
    int x = 320 - 4 * static_cast<int>(std::strlen(title));
    raisedTitle(x, 40, title);
}

// ---- the date bar ----

void drawSystemButton(bool raised) {
    hideMouse();
    fillBox(3, 3, R + 1, 28, kFace);
    drawFrame(true, 3, 3, R + 1, 28);
    if (raised) drawFrame(false, 5, 5, R - 1, 26);
    drawEmblem(kBlack, kWhite);
}

void drawDateBar() {
    hideMouse();
    // Painting the whole bar first makes the date box differ from its kept bytes, so drawDateText
    // really draws further down.
    drawBackground(0, 0, 0, 639, 34);
    drawLine(0, 35, 639, 35, kBlack);
    drawSystemButton(false);
    fillBox(R + 5, 3, R + 170, 28, kFace);
    drawFrame(true, R + 5, 3, R + 170, 28);
    showCash();
    fillBox(454, 3, 636, 28, kFace);
    drawFrame(true, 454, 3, 636, 28);
    drawDateText();
    clearPostTimeBox();
    if (isRaceDay()) updatePostTime();
}

void showCash() {
    GameState& g = game();
    std::string text = formatMoney(g.money, "現金:%13s円"_sj);
    drawText(R + 8, 8, text.c_str(), kBlack, kFace);
    // Debt alone does not end the game while tickets are held. The request only marks the event;
    // its work runs later.
    if (g.money < 0.0 && !ticketsHeld()) requestEvent(kEventGameOver);
    // The limit itself, 9,999,999,999, does not count as a clear; with its commas it just fills
    // the 13 places of the format.
    if (g.money > 9999999999.0) requestEvent(kEventClearByMoney);
}

void drawDateText() {
    const GameState& g = game();
    char text[64];
    std::snprintf(text, sizeof text, "'%2d%s%2d%s%2d%s(%s)%2d:%02d", g.year, "年"_sj, g.month, "月"_sj, g.day, "日"_sj,
                  weekdayName(g.weekday), g.hour, g.minute);
    if (dateBox.shows(text)) return;
    drawText(457, 8, text, kBlack, kFace);
    dateBox.drawn(text);
}

void drawPostTimeBox(const char* text) {
    // An empty text never takes the shortcut, because for this box it stands for the cleared
    // background, not for an empty frame.
    if (*text && postTimeBox.shows(text)) return;
    fillBox(P + 5, 3, P + 147, 28, kFace);
    drawFrame(true, P + 5, 3, P + 147, 28);
    drawText(P + 8, 8, text, kBlack, kFace);
    postTimeBox.drawn(text);
}

void clearPostTimeBox() {
    if (postTimeBox.shows("")) return;
    drawBackground(0, P + 5, 0, P + 148, 34);
    postTimeBox.drawn("");
}

void updatePostTime() {
    // This is more than a lookup: it stores the next race slot and at 18:30 resets the weather and
    // going, so a mere redraw does that too.
    PostTime post = advancePostTime();
    if (post.slot != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%2d%s%2d:%02d", "第"_sj, post.slot, "ﾚｰｽ 発走"_sj, post.hour, post.minute);
        drawPostTimeBox(text);
    } else {
        clearPostTimeBox();
    }
}

// ---- the system menu ----

void setMusicItemOn(bool on) {
    prepareItems();
    std::snprintf(itemMusic, sizeof itemMusic, "%s", on ? " 音楽 ＯＮ  "_sj : " 音楽ＯＦＦ "_sj);
}

long freeMemoryBytes() {
    struct mallinfo2 info = mallinfo2();
    long free = static_cast<long>(info.fordblks);
    // Capped at six digits to fit the width the menu item gives the number.
    return free > 999999 ? 999999 : free;
}

void openSystemMenu() {
    GameState& g = game();
    prepareItems();
    hideMouse();
    fillBox(3, 3, R + 1, 28, kFace);
    drawFrame(true, 5, 5, R - 1, 26);
    drawEmblem(kWhite, kBlack);
    // Written before the extent is measured, so the saved rectangle is worked out from the text
    // the menu will show.
    if (g.debugMode == 'K') std::snprintf(itemBack, sizeof itemBack, "%6ld bytes", freeMemoryBytes());
    const char* items[3] = {itemSpeed, itemMusic, itemBack};
    Extent e = menuExtent(5, 36, 3, items);
    // Zero means the area under the menu was saved; otherwise the menu is skipped and only the
    // button is redrawn.
    if (saveRect(5, 36, e.right, e.bottom) == 0) {
        int chosen;
        do {
            // The idle hook is off only while the menu itself waits; it is on again before the
            // keypad opens or the music changes.
            g.idleHookEnabled = '0';
            chosen = runMenu(5, 36, 3, items, nullptr);
            g.idleHookEnabled = '1';
            if (chosen == 0) {
                static const size_t at = std::strlen("ｳｪｲﾄ数は？   現在"_sj);
                char* line = keypadTitle(2, 0);
                char now[8];
                std::snprintf(now, sizeof now, "%2d ", g.waitCount);
                // Copies three characters without the terminating zero, so the rest of the keypad
                // title stays; a wait of 5 goes in as a space, 5 and a space.
                std::memcpy(line + at, now, 3);
                double answer = enterNumber(14, 65, 2);
                // An answer of -1 leaves the wait as it was; the remainder keeps others to two
                // digits, which the title has room for.
                if (answer != -1.0) g.waitCount = static_cast<int16_t>(static_cast<int>(answer) % 100);
            } else if (chosen == 1) {
                if (g.musicFlag == '1') {
                    g.musicFlag = '0';
                    setMusicItemOn(false);
                    music::fadeOutMusic(music::kFadeStop);
                } else {
                    g.musicFlag = '1';
                    setMusicItemOn(true);
                    music::startMusic();
                }
            }
            waitButtonsUp();
        } while (chosen != 2);
        hideMouse();
        restoreRect(5, 36, e.right, e.bottom);
    }
    drawSystemButton(false);
    showMouse();
}

// ---- the debug keys ----

void debugKeyFeed(int byte) {
    if (game().debugMode != 'K' || (byte != 's' && byte != 'S')) return;
    uint8_t* palette = &picturePalette().rgb[0][0];
    if (FILE* f = plat::openGameFile(scene + ".RGB", "wb")) {
        // The 48 bytes are written before the halving below, so the file keeps the full colours.
        // If it cannot be opened, the darkening and the exit still follow.
        std::fwrite(palette, 1, 48, f);
        std::fclose(f);
    }
    for (int i = 0; i < 48; ++i) palette[i] = static_cast<uint8_t>(palette[i] / 2);
    applyPicturePalette(game().paletteMode, game().greyPalette == 1);
    // The picture stays on the screen: the debug mode leaves it there.
    plat::quit(-1);
}

// ---- the whole picture on the work-file stack ----

void pushScreen() {
    // Ten strips of 3200 bytes make 32,000 bytes a plane, or 400 rows of 80 bytes, pushed in 40
    // pieces with the four planes of a strip together.
    auto& vm = plat::video();
    const int origin = plat::kLogicalTop * plat::kPitch;
    for (int strip = 0; strip < 10; ++strip)
        for (int p = 0; p < 4; ++p) pushWork(vm.plane[p] + origin + strip * 3200, 3200);
}

void popScreen() {
    auto& vm = plat::video();
    const int origin = plat::kLogicalTop * plat::kPitch;
    hideMouse();
    // Strips and planes run backwards, since the last piece pushed comes off first; a change to
    // the order in pushScreen must be mirrored here.
    for (int strip = 9; strip >= 0; --strip)
        for (int p = 3; p >= 0; --p) popWork(vm.plane[p] + origin + strip * 3200, 3200);
    // The restored picture shows the bar as it was when pushed, so cash, post time and date are
    // brought up to date after the last piece is back.
    showCash();
    if (isRaceDay()) updatePostTime();
    drawDateText();
}
