/*
 * Draws a horse's pedigree as a chart and then either waits for the player or asks a two-item
 * question. showPedigree takes an index line from a file or from pedigreeIndexBuffer, has
 * readPedigree turn it into a chart and passes that to drawPedigreeChart. The buffer must be
 * filled before a call without an index file. The mode decides only what follows the drawing and
 * whether a close box is shown.
 */
#include "windows/pedigree_window.h"

#include <cstring>
#include <string>

#include "core/menu.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/sj_literal.h"
#include "records/record_file.h"
#include "windows/list_window.h"

char pedigreeIndexBuffer[kIndexLineSize];

namespace {

constexpr int kCardLinesShown = 8;
constexpr int kCardLineBytes = 20;
constexpr int kCardTextBytes = 18;

// A groove: a dark line with a white one a pixel left of it or above it.
void grooveAcross(int x0, int x1, int y) {
    drawLine(x0, y - 1, x1, y - 1, kWhite);
    drawLine(x0, y, x1, y, kDarkFrame);
}

void grooveDown(int x, int y0, int y1) {
    drawLine(x - 1, y0, x - 1, y1, kWhite);
    drawLine(x, y0, x, y1, kDarkFrame);
}

// The bytes need not end in NUL: the text stops at the first NUL or after n bytes, whichever comes
// first.
void drawBytes(int x, int y, const char* bytes, size_t n) {
    std::string text(bytes, ::strnlen(bytes, n));
    drawText(x, y, text.c_str(), kBlack, -1);
}

void drawCard(int x, int y, const char* card) {
    for (int j = 0; j < kCardLinesShown; ++j) drawBytes(x, y + 20 * j, card + kCardLineBytes * j, kCardTextBytes);
}

void drawAncestor(int x, int y, const char* name) {
    std::string_view shown = shownAncestorName(name);
    drawBytes(x, y, shown.data(), shown.size());
}

// The close box of the viewing mode, raised or pressed.
void drawCloseBox(bool pressed) {
    drawFrame(true, 23, 45, 41, 59);
    fillBox(24, 46, 40, 58, kFace);
    drawFrame(pressed, 24, 46, 40, 58);
    drawFrame(pressed, 25, 47, 39, 57);
    const int shift = pressed ? 1 : 0;
    drawText(25 + shift, 47 + shift, kLabelCloseBox, kBlack, -1);
}

}  // namespace

void drawPedigreeChart(const PedigreeChart& chart) {
    // The window.
    fillBox(16, 40, 534, 390, kFace);
    drawFrame(false, 16, 40, 534, 390);
    drawFrame(true, 23, 64, 527, 383);
    drawShadow(535, 48, 542, 398);
    drawShadow(24, 391, 542, 398);

    // The horse's name and the title.
    drawFrame(true, 49, 43, 195, 61);
    // The name is drawn twice, black and then white one pixel up and left, which leaves a shadow;
    // the order matters.
    std::string name(chart.horseName, ::strnlen(chart.horseName, kPedigreeNameBytes));
    drawText(52, 45, name.c_str(), kBlack, -1);
    drawText(51, 44, name.c_str(), kWhite, -1);
    drawText(203, 45, "血統"_sj, kWhite, -1);
    drawText(202, 44, "血統"_sj, kBlack, -1);

    // The grid: rows of each generation's column, then the column borders.
    grooveAcross(24, 172, 224);
    // Each column halves the cells of the one before: 3 grooves make 4 cells of 80 pixels, 7 make
    // 8 of 40 and 15 make 16 of 20. The name positions below use the same steps, so change both
    // together.
    for (int y = 144; y <= 304; y += 80) grooveAcross(173, 291, y);
    for (int y = 104; y <= 344; y += 40) grooveAcross(291, 409, y);
    for (int y = 84; y <= 364; y += 20) grooveAcross(410, 526, y);
    for (int x : {173, 291, 409}) grooveDown(x, 65, 382);

    // The parents' cards and the ancestors' names.
    drawCard(25, 66, chart.sire);
    drawCard(25, 226, chart.dam);
    // Without the ancestors the grid and both parents' cards are still shown, and the other cells
    // stay blank.
    if (!chart.ancestorsRead) return;
    for (int g = 0; g < 4; ++g) drawAncestor(175, 96 + 80 * g, chart.grandparents[g]);
    for (int g = 0; g < 8; ++g) drawAncestor(293, 76 + 40 * g, chart.greatGrandparents[g]);
    for (int g = 0; g < 16; ++g) drawAncestor(411, 66 + 20 * g, chart.greatGreatGrandparents[g]);
}

int16_t showPedigree(const char* indexFile, int indexNumber, int mode) {
    char line[kIndexLineSize];
    if (indexFile) {
        readRecord(line, indexFile, kIndexLineSize, indexNumber);
    } else {
        std::memcpy(line, pedigreeIndexBuffer, kIndexLineSize);
    }
    static PedigreeChart chart;
    readPedigree(line, chart);

    // Any mode outside the three questions counts as viewing, not just 0.
    const bool viewing = mode != kPedigreeBuy && mode != kPedigreeSell && mode != kPedigreeEnter;
    hideMouse();
    drawPedigreeChart(chart);
    if (viewing) drawCloseBox(false);
    showMouse();

    switch (mode) {
        case kPedigreeBuy: {
            const char* items[] = {"買    う"_sj, "買わない"_sj};
            return static_cast<int16_t>(runMenu(543, 311, 2, items, nullptr));
        }
        case kPedigreeSell: {
            const char* items[] = {"売　　る"_sj, "売らない"_sj};
            return static_cast<int16_t>(runMenu(543, 311, 2, items, nullptr));
        }
        case kPedigreeEnter: {
            const char* items[] = {"入    厩"_sj, "取    消"_sj};
            return static_cast<int16_t>(runMenu(543, 311, 2, items, nullptr));
        }
        default: break;
    }
    waitClickOrKey();
    hideMouse();
    // The box is shown pressed after a key as well as after a click anywhere, and stays so until
    // the buttons are up.
    drawCloseBox(true);
    showMouse();
    waitButtonsUp();
    return 1;
}
