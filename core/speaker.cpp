/*
 * Shows a dialog with an optional portrait, caption, text and buttons, and returns the player's
 * answer. showSpeakerDialog loads the portrait first, because its size feeds speakerLayout, then
 * saves the area, draws the parts from left to right and waits through the menu code. speakLines
 * is the convenient way in: it pads the text and fills the descriptor. With the keep-open flag
 * set, the dialog is only drawn, and its area is remembered in one shared record until
 * closeKeptSpeakerDialog restores it.
 */
#include "core/speaker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/random.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "display/picture.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/files.h"

namespace {

// Stays set until setSpeakerKeepOpen changes it; closing a kept dialog does not reset it.
bool keepOpen = false;
// There is room for one dialog only, so a kept one must be closed before the next is kept.
struct KeptRect {
    bool open = false;
    int x0, y0, x1, y1;
} kept;

int len(const char* text) { return text ? 8 * static_cast<int>(std::strlen(text)) : 0; }

// Loads a portrait whole into the buffer; its width in pixels and height
// come from the header. 0 size when there is no portrait.
size_t loadPortrait(const SpeakerDialog& d, int& width, int& height) {
    // Every early return leaves both sizes at 0, which the layout takes as no portrait.
    width = height = 0;
    if (!d.pictureBuffer || !d.pictureFile) return 0;
    FILE* f = plat::openGameFile(d.pictureFile, "rb");
    if (!f) return 0;
    // Up to kPortraitBufferSize bytes are written whatever the file's length, so a smaller buffer
    // would overflow.
    size_t got = std::fread(d.pictureBuffer, 1, kPortraitBufferSize, f);
    std::fclose(f);
    if (got < 58) return 0;
    // The header holds two low-byte-first words: the width in units of 8 pixels, then the height.
    // A first word of 12 means 96 pixels.
    width = 8 * (d.pictureBuffer[0] | (d.pictureBuffer[1] << 8));
    height = d.pictureBuffer[2] | (d.pictureBuffer[3] << 8);
    return got;
}

// Four fill styles for the text background: plain, two patterns and a gradient.
void fillTextBackground(int style, int x0, int y0, int x1, int y1, const SpeakerColours& c) {
    static const Pattern8 stripes = {{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}};
    static const Pattern8 dots = {{0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}};
    // The base colour is what remains for style 0 and unknown styles.
    fillBox(x0, y0, x1, y1, c.a);
    switch (style) {
        case 1: fillPattern(x0, y0, x1, y1, c.b, stripes); break;
        case 2: fillPattern(x0, y0, x1, y1, c.b, dots); break;
        case 3: fillGradient(x0, y0, x1, y1, c.a, c.b, 2); break;
        default: break;
    }
    // Colour 0 means no outline, so an outline cannot be black.
    if (c.c != 0) drawBox(x0, y0, x1, y1, c.c);
}

}  // namespace

SpeakerColours speakerColours(int place) {
    switch (place) {
        case 2: return {4, 11, 0};
        case 3: return {5, 5, 0};
        case 4: return {10, 11, 0};
        case 5: return {1, 10, 12};
        case 6: return {1, 10, 4};
        case 7: return {5, 4, 0};
        default: return {10, 13, 0};  // 0, 1 and 8
    }
}

SpeakerLayout speakerLayout(const SpeakerDialog& d, int pw, int ph) {
    SpeakerLayout l{};
    // Rounded up because the portrait is placed by whole bytes of 8 pixels: 121 becomes 128, while
    // 120 stays.
    l.x = (d.x + 7) / 8 * 8;
    l.y = d.y;
    l.pictureWidth = pw;
    l.pictureHeight = ph;
    int width = 0, height = 0;
    if (pw > 0) {
        width = pw + 8;
        height = ph;
    }
    if (d.caption) {
        width = std::max(width, len(d.caption) + 8);
        height += 25;
    }
    l.textLeft = l.x + width + 8;
    l.textWidth = d.lines > 0 ? len(d.text[0]) : 0;
    if (d.lines > 0) width += l.textWidth + 8;
    const int textHeight = 16 * d.lines;
    l.buttonLeft = l.x + width + 8;
    // Only the first label is measured, as with the text, so the labels should be equally long.
    l.buttonWidth = d.buttons > 0 ? len(d.buttonLabels[0]) : 0;
    if (d.buttons > 0) width += l.buttonWidth + 11;
    const int buttonHeight = 20 * d.buttons;
    l.right = l.x + width + 8;
    l.bottom = l.y + std::max({height, textHeight, buttonHeight}) + 16;
    return l;
}

void setSpeakerKeepOpen(bool keep) { keepOpen = keep; }

void closeKeptSpeakerDialog() {
    if (!kept.open) return;
    hideMouse();
    restoreRect(kept.x0, kept.y0, kept.x1, kept.y1);
    kept.open = false;
    showMouse();
}

int showSpeakerDialog(const SpeakerDialog& d) {
    int pw = 0, ph = 0;
    size_t pictureLength = loadPortrait(d, pw, ph);
    SpeakerLayout l = speakerLayout(d, pw, ph);
    // Nothing has been drawn yet at this point. The 27 returned lies above every button index,
    // which ends at 19, so callers with buttons can tell it apart.
    if (saveRect(l.x, l.y, l.right + 8, l.bottom + 8) != 0) return kKeyCancel;
    hideMouse();
    drawBackground(2, l.x, l.y, l.right, l.bottom);
    drawFrame(false, l.x, l.y, l.right, l.bottom);
    drawShadow(l.right + 1, l.y + 8, l.right + 8, l.bottom + 8);
    drawShadow(l.x + 8, l.bottom + 1, l.right + 8, l.bottom + 8);

    if (pictureLength > 0) {
        // The target is a byte offset with 80 bytes per row: a dialog at (120, 100) gives 108 * 80
        // + 16 = 8656.
        decodePicture((l.y + 8) * 80 + (l.x + 8) / 8, d.pictureBuffer, pictureLength);
        drawFrame(true, l.x + 7, l.y + 7, l.x + 8 + pw, l.y + 8 + ph);
    }
    if (d.caption) {
        int cy = l.y + 8 + ph + (pw > 0 ? 8 : 0);
        // The caption box is at least as wide as the portrait, and a shorter caption is centred in
        // it.
        int cw = std::max(pw, len(d.caption));
        fillBox(l.x + 8, cy, l.x + 8 + cw - 1, cy + 16, kFace);
        drawFrame(true, l.x + 7, cy - 1, l.x + 8 + cw, cy + 17);
        int tx = l.x + 8 + (cw - len(d.caption)) / 2;
        drawText(tx + 1, cy + 2, d.caption, kWhite, -1);
        drawText(tx, cy + 1, d.caption, kBlack, -1);
    }
    if (d.lines > 0) {
        const int tx0 = l.x + std::max(pw, len(d.caption)) + 16;
        const int tx1 = tx0 + l.textWidth + 7;
        // The style is drawn afresh each time and takes one number from the shared generator, so
        // showing a dialog with text shifts later random results.
        fillTextBackground(randomRange(0, 3), tx0 - 4, l.y + 4, tx1, l.bottom - 5, speakerColours(game().currentPlace));
        drawFrame(true, tx0 - 5, l.y + 3, tx1 + 1, l.bottom - 4);
        for (int i = 0; i < d.lines && i < kSpeakerMaxLines; ++i)
            drawText(tx0, l.y + 8 + 16 * i, d.text[i], kWhite, -1);
    }

    int result;
    // Returns before the buttons are drawn, although the layout has reserved their space. The
    // saved area is left for closeKeptSpeakerDialog.
    if (keepOpen) {
        kept = {true, l.x, l.y, l.right + 8, l.bottom + 8};
        showMouse();
        return 0;
    }
    if (d.buttons > 0) {
        ItemRect rects[kSpeakerMaxLines];
        int n = std::min<int>(d.buttons, kSpeakerMaxLines);
        for (int i = 0; i < n; ++i)
            rects[i] = ItemRect{static_cast<int16_t>(l.buttonLeft), static_cast<int16_t>(l.y + 8 + 20 * i),
                                static_cast<int16_t>(l.buttonLeft + l.buttonWidth + 4),
                                static_cast<int16_t>(l.y + 28 + 20 * i)};
        // Cancelling returns the last button, so that should be the harmless choice.
        result = runSelection(n, d.buttonLabels, rects, 1);
    } else {
        showMouse();
        result = waitClickOrKey();
    }
    hideMouse();
    restoreRect(l.x, l.y, l.right + 8, l.bottom + 8);
    showMouse();
    return result;
}

void padFirstLine(std::string* lines, int count) {
    size_t longest = 0;
    for (int i = 1; i < count; ++i) longest = std::max(longest, lines[i].size());
    // Sizes of 10, 24 and 18 bytes pad the first line to 24; a first line that is already longest
    // is left alone.
    if (count > 0 && lines[0].size() < longest) lines[0].resize(longest, ' ');
}

int speakLines(const char* pictureFile, const char* caption, std::vector<std::string> lines,
               std::initializer_list<const char*> buttons) {
    // Static because 64 KB is much for a stack; each call overwrites it.
    static uint8_t portrait[kPortraitBufferSize];
    // Must precede taking the c_str pointers, since padding may move the string's storage. The
    // vector is this function's own copy, so the caller's text is unchanged and the pointers last
    // until the dialog returns.
    padFirstLine(lines.data(), static_cast<int>(lines.size()));
    SpeakerDialog d;
    d.x = 120;
    d.y = 100;
    // Lines and buttons beyond kSpeakerMaxLines are dropped, as the descriptor has no room for
    // them.
    d.lines = static_cast<int16_t>(std::min<size_t>(lines.size(), kSpeakerMaxLines));
    for (int i = 0; i < d.lines; ++i) d.text[i] = lines[static_cast<size_t>(i)].c_str();
    d.buttons = static_cast<int16_t>(std::min<size_t>(buttons.size(), kSpeakerMaxLines));
    int b = 0;
    for (const char* label : buttons)
        if (b < d.buttons) d.buttonLabels[b++] = label;
    d.pictureBuffer = portrait;
    d.pictureFile = pictureFile;
    d.caption = caption;
    return showSpeakerDialog(d);
}
