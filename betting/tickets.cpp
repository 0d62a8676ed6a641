/*
 * Sells tickets on the next race from a two-page window of odds cells, and after the race turns
 * the winning ones into cash. openOddsWindow loads the card and the odds, then loops: drawPage
 * lays out cells and buttons as numbered fields, chooseField returns a number, and buyOnCell
 * passes the keypad's figure to placeStake, which moves the cash and saves the game. One cell
 * number serves the odds, the tickets and the field table alike. After the race settleRace has
 * fixPayouts leave the figures in file-level variables, and payOut, which must run after it, pays
 * from them. Field texts and the payout form share listState.rows, so each fills its rows anew.
 */
#include "betting/tickets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/keypad.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "data/field_chooser.h"
#include "data/form.h"
#include "data/form_view.h"
#include "data/held_odds.h"
#include "data/list_file.h"
#include "data/odds.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/record_file.h"
#include "data/record_layout.h"
#include "data/result_rows.h"
#include "data/result_window.h"
#include "display/half_width_font.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/sj_literal.h"

// Both arrays use one order: 0 win, 1 to 3 place for the first three, 4 bracket pair, 5 horse
// pair. payOut multiplies them index by index.
int32_t payouts[kBets];
int32_t winningStakes[kBets];

namespace {

// The window: its corners, its saved area, its pages.
constexpr int kA = 20, kB = 34, kC = 612, kD = 386;
// The far corner lies 8 pixels beyond kC and kD (612 + 8 = 620, 386 + 8 = 394) to take in the
// shadow drawPage paints there; a smaller area would leave shadow on the screen after closing.
constexpr int kSaveX0 = 20, kSaveY0 = 34, kSaveX1 = 620, kSaveY1 = 394;
constexpr int kMaxStake = kMaxTicketUnits;

// Bracket pairs come first, then one win and one place cell for each runner: 36 + 2 * 16. The
// upper place odds have no cells of their own; they show inside the place cells.
constexpr int kPage0Cells = kBracketPairs + 2 * kRunners;  // 68
constexpr int kPage1Cells = kHorsePairs;                   // 120

// The payout window and its form.
constexpr const char* kPayoutForm = "HAITO.FRM";
constexpr int kPayoutFormWidth = 80;
constexpr int kPayoutFormLines = 17;
constexpr int kPayoutX = 140, kPayoutY = 54;
constexpr int kTotalLine = 15, kTotalColumn = 21;
constexpr uint16_t kGlyphBracketNo = 0xF068;  // + bracket index 0..7

int pageCells(int page) { return page == 0 ? kPage0Cells : kPage1Cells; }

// The bracket pair (i, j) and the horse pair (a, b) of a cell, 1-based.
void bracketPairOf(int cell, int& i, int& j) {
    // Counts the cell down through the pairs with i <= j, so a bracket also pairs with itself.
    // Cells 0 to 7 are (1,1) to (1,8) and cell 8 is (2,2). The cell must be below kBracketPairs,
    // or the loops run out with i past the last bracket.
    for (i = 1; i <= kBrackets; ++i)
        for (j = i; j <= kBrackets; ++j)
            if (cell-- == 0) return;
}
void horsePairOf(int cell, int& a, int& b) {
    // The same countdown, but b starts above a because a horse never pairs with itself: cells 0 to
    // 14 are (1,2) to (1,16), and cell 15 is (2,3).
    for (a = 1; a <= kRunners; ++a)
        for (b = a + 1; b <= kRunners; ++b)
            if (cell-- == 0) return;
}

// The corners are inclusive, hence the - 1 and the + 15 for a row 16 pixels high.
FieldRect rectAt(int x0, int y0, int width) {
    return FieldRect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x0 + width - 1),
                     static_cast<int16_t>(y0 + 15)};
}

// Where a cell of a page stands.
FieldRect cellRect(int page, int cell) {
    if (page == 1) {
        int a, b;
        horsePairOf(cell, a, b);
        // The triangle of pairs is folded to save width: columns 1 to 8 hang from the top, and 9
        // to 15 fill the space beneath them from right to left, ending on a common bottom row.
        // Horse 9 shares the column of horse 8, and horse 15 that of horse 2.
        if (a <= 8) return rectAt(kA + 32 + 72 * (a - 1), kB + 88 + 16 * (b - a - 1), 40);
        return rectAt(kA + 32 + 72 * (16 - a), kB + 72 + 16 * b, 40);
    }
    if (cell < kBracketPairs) {
        int i, j;
        bracketPairOf(cell, i, j);
        // Folded like the horse pairs: brackets 1 to 4 run down from the top, 5 to 8 stand beneath
        // them in reverse. Bracket 5 lies under 4, and 8 under 1.
        if (i <= 4) return rectAt(kA + 32 + 96 * (i - 1), kB + 88 + 16 * (j - i), 56);
        return rectAt(kA + 32 + 96 * (8 - i), kB + 104 + 16 * j, 56);
    }
    // Win and place cells stand one row per runner, at the same heights as the number bars
    // drawPage paints for the player's runners.
    if (cell < kPlaceLowCell) return rectAt(kA + 432, kB + 72 + 16 * (cell - kWinCell), 40);
    return rectAt(kA + 512, kB + 72 + 16 * (cell - kPlaceLowCell), 56);
}

// Three bytes of a place figure: "%3.1f", or from 10 on its integer part.
void placeFigure(float value, bool rightAligned, char out[3]) {
    char t[32];
    std::snprintf(t, sizeof t, "%3.1f", value);
    if (std::strlen(t) > 3) {  // 10 or more, or a figure that rounds up to 10.0
        // The integer part is cut, not rounded: 12.7 gives 12. A value such as 9.96 prints as
        // 10.0, four characters, while its integer part is 9, so 10 is set outright.
        const int whole = value >= 10.0f ? static_cast<int>(value) : 10;
        std::snprintf(t, sizeof t, rightAligned ? "%3d" : "%-3d", std::min(whole, 999));
    }
    // Copies three bytes without a terminator; the caller supplies what follows.
    std::memcpy(out, t, 3);
}

// The seven-segment face of a text of blanks, points, digits and minus signs.
void toSegments(char* text) {
    for (char* p = text; *p; ++p) {
        if (*p == ' ') *p = static_cast<char>(kSegmentBlank);
        else if (*p == '.') *p = static_cast<char>(kSegmentPoint);
        else if (*p == '-') *p = static_cast<char>(kSegmentMinus);
        else if (*p >= '0' && *p <= '9') *p = static_cast<char>(kSegmentDigit0 + (*p - '0'));
    }
}

std::string glyphs(std::initializer_list<uint16_t> codes) {
    std::string s;
    for (uint16_t c : codes) s += glyph(c);
    return s;
}

// The race line of the page's form: race number, name, distance, track
// and the going of its surface here.
void writeRaceLine(std::string& line, const char* card, int course, int raceNo) {
    // The replacements below reach column 70, and std::string::replace throws when its start lies
    // past the end, so a short form line is padded first.
    if (line.size() < 70) line.resize(70, ' ');
    if (raceNo > 9) {
        char t[16];
        std::snprintf(t, sizeof t, "%2d", raceNo % 100);
        line.replace(2, 2, t, 2);
    } else {
        // 0x824F is the full-width zero of Shift-JIS, so race 3 becomes 0x8252. That takes two
        // bytes, as do the two half-width digits used from race 10 on, and the columns after it
        // stay put.
        line.replace(2, 2, glyph(static_cast<uint16_t>(0x824F + raceNo)));
    }
    line.replace(12, 34, fieldAt(card, race_card::raceName), 34);
    line.replace(47, 4, fieldAt(card, race_card::distance), 4);
    const int track = static_cast<int>(fieldNumber(card, race_card::track));
    line.replace(55, 10, trackLabel(track).substr(0, 10));
    const GameState& g = game();
    int going = dirtTrack(track) ? g.dirtGoing[course] : g.turfGoing[course];
    line.replace(66, 4, goingLabel(going).substr(0, 4));
}

// Accepts LF and CRLF line ends and a last line without either; a final newline adds no empty
// line. Empty content gives no lines, and drawPage then draws the cells without a form.
std::vector<std::string> formLines(const char* name) {
    std::vector<std::string> lines;
    const std::string bytes = readWholeFile(name);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 81) line.resize(81);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

struct Window {
    int course = 0;
    // Index into GameState::tickets, or -1 for a racecourse without a ticket block; its odds can
    // be viewed, but stakes read as 0 and buyOnCell refuses.
    int block = -1;
    int raceNo = 1;
    std::string card;
    int page = 0;
    bool stakes = false;
};

int32_t stakeOf(const Window& w, int page, int cell) { return w.block >= 0 ? game().tickets[w.block][page][cell] : 0; }

void setFieldText(int field, const char* text) { std::snprintf(listState.rows[field], kListRowBytes, "%s", text); }

void drawDoubleFrame(const FieldRect& r) {
    drawFrame(false, r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2);
    drawFrame(true, r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1);
}

// Page and mode: the whole window and the field table; the count of the
// chooser (the close button's field).
int drawPage(const Window& w) {
    hideMouse();
    fillBox(kA, kB, kC, kD, kFace);
    drawFrame(false, kA, kB, kC, kD);
    drawShadow(kC + 1, kB + 8, kC + 8, kD + 8);
    drawShadow(kA + 8, kD + 1, kC + 8, kD + 8);
    std::vector<std::string> lines = formLines(w.page == 0 ? "odds01.frm" : "odds02.frm");
    if (!lines.empty()) writeRaceLine(lines[0], w.card.data(), w.course, w.raceNo);
    for (size_t h = 0; h < lines.size(); ++h) {
        const int y = 24 + kB + 16 * static_cast<int>(h);
        // Each line is drawn twice, black one pixel down and right, then white over it, which
        // gives the letters a shadow. The order matters: black last would cover the white.
        drawText(kA + 9, y + 1, lines[h].c_str(), kBlack, -1);
        drawText(kA + 8, y, lines[h].c_str(), kWhite, -1);
    }
    const std::string caption = glyphs({0xF049, 0xF04A, 0xF04A, 0xF04B});
    drawText(kA + 248, kB + 7, caption.c_str(), kBlack, -1);
    drawText(kA + 247, kB + 6, caption.c_str(), kWhite, -1);

    // The player's runners: their numbers on the win and place rows, dark
    // on a light bar.
    for (int h = 0; w.page == 0 && h < kRunners && w.card.size() >= size_t(kRaceCardSize); ++h) {
        const char* entry = fieldAt(w.card.data(), race_card::runner, h);
        // A blank bracket marks an empty runner entry, which is skipped before its trainer number
        // counts.
        if (fieldBlank(entry, runner_entry::bracket) || fieldBytes(entry, runner_entry::trainerNo) != "0000") continue;
        const int y = kB + 72 + 16 * h;
        char number[8];
        std::snprintf(number, sizeof number, "%2d", h + 1);
        fillBox(kA + 398, y, kA + 429, y + 15, kWhite);
        drawText(kA + 400, y, number, kBlack, -1);
    }

    const int cells = pageCells(w.page);
    for (int cell = 0; cell < cells; ++cell) {
        char text[16];
        // The text must be built before toSegments changes its characters, and the field needs
        // both text and rectangle before drawFieldPlain.
        cellText(w.page, cell, w.stakes, stakeOf(w, w.page, cell), text);
        toSegments(text);
        setFieldText(cell, text);
        fieldRects[cell] = cellRect(w.page, cell);
        drawFieldPlain(cell);
    }
    // The three buttons follow the cells, so their numbers depend on the page: 68 to 70 on page 0,
    // 120 to 122 on page 1. openOddsWindow recognises them by their distance from the returned
    // close number, so this order must stay.
    const int pageSwitch = cells, modeSwitch = cells + 1, close = cells + 2;
    fieldRects[pageSwitch] = FieldRect{kA + 16, kB + 56, kA + 79, kB + 71};
    fieldRects[modeSwitch] = FieldRect{kA + 92, kB + 56, kA + 139, kB + 71};
    fieldRects[close] = FieldRect{kA + 8, kB + 6, kA + 24, kB + 18};
    setFieldText(pageSwitch,
                 glyphs({static_cast<uint16_t>(w.page == 0 ? 0xF09B : 0xF09F), 0xF09C, 0xF09D, 0xF09E}).c_str());
    setFieldText(modeSwitch, (w.stakes ? glyphs({0xF0AA, 0xF0AB, 0xF0AC}) : glyphs({0xF0A7, 0xF0A8, 0xF0A9})).c_str());
    drawDoubleFrame(fieldRects[pageSwitch]);
    drawDoubleFrame(fieldRects[modeSwitch]);
    drawFieldPlain(pageSwitch);
    drawFieldPlain(modeSwitch);
    drawCloseButton(fieldRects[close]);
    showMouse();
    return close;
}

void redrawCell(const Window& w, int cell) {
    char text[16];
    cellText(w.page, cell, w.stakes, stakeOf(w, w.page, cell), text);
    toSegments(text);
    setFieldText(cell, text);
    drawFieldPlain(cell);
}

// The keypad beside the cell, the affordable units in its second line.
void buyOnCell(const Window& w, int cell) {
    if (w.block < 0) return;  // a racecourse without a ticket block takes no bets
    const FieldRect& r = fieldRects[cell];
    // The keypad opens right of the cell, or 176 pixels left of the cell's left edge when it would
    // start beyond x 464. A cell spanning 556 to 595 puts it at 380. The next line does the same
    // vertically, aligning it to the cell's lower edge for low rows.
    const int x = r.x1 + 1 > 464 ? r.x0 - 176 : r.x1 + 1;
    const int y = r.y0 > 231 ? r.y1 - 168 : r.y0;
    // A unit costs 100 yen, so 2,350 yen shows as 23. This is only a display: placeStake sets the
    // real limit, and counts the refund of the cell's old stake as well.
    double units = std::floor(game().money / 100.0);
    units = std::clamp(units, 0.0, static_cast<double>(kMaxStake));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%5.0lf", units);
    // Exactly five characters overwrite the middle of the title, without a terminator, so the text
    // after them survives.
    std::memcpy(keypadTitle(0, 1) + 4, digits, 5);
    const double v = enterNumber(x, y, 0);
    if (v <= 0) return;
    placeStake(w.course, w.page, cell, v);
    showCash();
}

}  // namespace

void cellText(int page, int cell, bool stakesMode, int32_t stake, char out[16]) {
    // Bracket and place cells are seven characters wide and the others five, matching the 56 and
    // 40 pixel widths in cellRect.
    const bool wide = page == 0 && (cell < kBracketPairs || cell >= kPlaceLowCell);
    if (stakesMode) {
        std::snprintf(out, 16, wide ? " %5ld " : "%5ld", static_cast<long>(stake));
        return;
    }
    if (page == 1) {
        std::snprintf(out, 16, "%#5.1f", Odds[1][cell]);
    } else if (cell < kBracketPairs) {
        std::snprintf(out, 16, " %#5.1f ", Odds[0][cell]);
    } else if (cell < kPlaceLowCell) {
        std::snprintf(out, 16, "%#5.1f", Odds[0][cell]);
    } else {
        const int h = cell - kPlaceLowCell;
        // Low and high figures meet at the dash, the low one right-aligned and the high one
        // left-aligned: 1.2 and 12.7 give "1.2-12 " with one trailing blank.
        placeFigure(Odds[0][kPlaceLowCell + h], true, out);
        out[3] = '-';
        placeFigure(Odds[0][kPlaceHighCell + h], false, out + 4);
        out[7] = '\0';
    }
}

// Works by refund and repurchase. With 1,250 yen, 3 units on the cell and v = 20, the cash rises
// to 1,550, which pays for 15 units; 50 yen remain and the ledger takes 1,200. A page or cell out
// of range also returns -1, with nothing changed.
int placeStake(int course, int page, int cell, double v) {
    const int block = ticketBlock(course);
    if (block < 0 || page < 0 || page >= kTicketPages || cell < 0 || cell >= pageCells(page)) return -1;
    GameState& g = game();
    int32_t& stake = g.tickets[block][page][cell];
    if (v <= 0) return stake;
    v = std::min(std::trunc(v), static_cast<double>(kMaxStake));
    const double old = g.money;
    g.money += stake * 100.0;  // the old stake is refunded
    if (g.money < 0) {
        // A debt the refund does not cover buys nothing.
        stake = 0;
    } else {
        // No more whole units than the cash pays for: a stake cut back to
        // the cash leaves the change, never a unit bought for less.
        const double affordable = std::floor(g.money / 100.0 + 1e-9);
        // The 1e-9 above keeps a quotient that floating point leaves a hair under a whole number
        // from losing a unit.
        stake = static_cast<int32_t>(std::min(v, affordable));
        g.money -= stake * 100.0;
    }
    // Books the net change in cash, so lowering a stake enters a negative expense: going from 10
    // units to 4 books -600.
    addExpense(kLedgerTickets, old - g.money);
    commitGameState();
    return stake;
}

void openOddsWindow(int course) {
    GameState& g = game();
    Window w;
    w.course = course;
    w.block = ticketBlock(course);
    // nextRaceSlot counts from 1 for the first race, so slot 4 means card 3, shown as race 4. Slot
    // 0 wraps to the last race of the day.
    const int cardIndex = g.nextRaceSlot - 1 < 0 ? kRacesPerDay - 1 : g.nextRaceSlot - 1;
    if (racesToday(course) <= cardIndex) return;
    w.card.assign(kRaceCardSize, '\0');
    // A card of another day (a stale card file) is not bet on.
    if (!readRaceCard(course, cardIndex, w.card.data()) || w.card[0] == '\0' ||
        fieldNumber(w.card.data(), race_card::month) != g.month || fieldNumber(w.card.data(), race_card::day) != g.day)
        return;
    w.raceNo = cardIndex + 1;

    const int odds = holdOdds(course, cardIndex);
    // ticketSlot records which race the stakes belong to. A different slot empties them, so stakes
    // never carry over to another race, while reopening the window for the same race keeps them.
    // This comes before the test of odds, so old stakes go even when the window does not open.
    if (g.nextRaceSlot != g.ticketSlot) {
        emptyTickets();
        g.ticketSlot = g.nextRaceSlot;
        commitGameState();
    }
    if (odds != 0) return;

    // Without a saved background the screen could not be restored, so the window stays shut.
    if (saveRect(kSaveX0, kSaveY0, kSaveX1, kSaveY1) != 0) return;
    int count = drawPage(w);
    for (;;) {
        const int chosen = chooseField(count);
        if (chosen == count) break;
        if (chosen == count - 2) {
            w.page ^= 1;
            // The count must be taken again, since the pages have different numbers of cells and
            // the button numbers move with them.
            count = drawPage(w);
        } else if (chosen == count - 1) {
            w.stakes = !w.stakes;
            count = drawPage(w);
        } else {
            buyOnCell(w, chosen);
            redrawCell(w, chosen);
        }
    }
    hideMouse();
    restoreRect(kSaveX0, kSaveY0, kSaveX1, kSaveY1);
    showMouse();
}

// ---- after the race ----

namespace {

// What fixPayouts keeps for payOut: the ticket block to spend, and the finishing order with its
// number of finishers. The order holds 0-based horse indexes.
int settledBlock = -1;
int16_t settledOrder[kHorses];
int settledFinishers = 0;
RaceTimes times;

void putFigure(int line, int column, int64_t value) {
    char t[24];
    // Limits only the printed figure to five digits, so it cannot run into the next column; payOut
    // totals the full values.
    std::snprintf(t, sizeof t, "%5lu", static_cast<unsigned long>(std::clamp<int64_t>(value, 0, 99999)));
    placeText(line, column, t, 5);
}

void putGlyph(int line, int column, uint16_t code) { placeText(line, column, glyph(code).data(), 2); }

}  // namespace

void fixPayouts(int course, const RaceRun& run) {
    payoutFigures(run.finishOrder, run.fallSlot, payouts);
    // Cleared before the early return below, so a racecourse without a ticket block pays nothing
    // instead of repeating the previous race's stakes.
    for (int32_t& s : winningStakes) s = 0;
    settledBlock = ticketBlock(course);
    settledFinishers = std::clamp<int>(run.fallSlot, 0, kHorses);
    std::memcpy(settledOrder, run.finishOrder, sizeof settledOrder);
    if (settledBlock < 0) return;
    const auto& t = game().tickets[settledBlock];
    // Places from fallSlot on have no finisher and give -1, which leaves their winning stakes at
    // 0.
    auto horse = [&](int place) { return place < settledFinishers ? run.finishOrder[place] : -1; };
    const int first = horse(0), second = horse(1), third = horse(2);
    if (first >= 0) {
        winningStakes[0] = t[0][kWinCell + first];
        winningStakes[1] = t[0][kPlaceLowCell + first];
    }
    if (second >= 0) winningStakes[2] = t[0][kPlaceLowCell + second];
    if (third >= 0) winningStakes[3] = t[0][kPlaceLowCell + third];
    if (first >= 0 && second >= 0) {
        // Two neighbouring horses share a bracket: indexes 0 and 1 are bracket 1, 2 and 3 bracket
        // 2. With index 6 first and 1 second, the winning cells are bracket pair (1,4) and horse
        // pair (2,7). The lower number goes first because the cells exist in that order only.
        const int b1 = first / 2 + 1, b2 = second / 2 + 1;
        winningStakes[4] = t[0][bracketPairCell(std::min(b1, b2), std::max(b1, b2))];
        winningStakes[5] = t[1][horsePairCell(std::min(first, second) + 1, std::max(first, second) + 1)];
    }
}

bool settleRace(int course, int show, const RaceRun& run) {
    if (show) drawDateBar();
    const GameState& g = game();
    // Two back rather than one as in openOddsWindow, because the slot has already moved past the
    // race just run. A negative result selects the last race of the day.
    const int cardIndex = g.nextRaceSlot - 2 < 0 ? kRacesPerDay - 1 : g.nextRaceSlot - 2;
    std::string card(kRaceCardSize, '\0');
    if (!readRaceCard(course, cardIndex, card.data())) return false;
    times = computeRaceTimes(run, static_cast<int>(fieldNumber(card.data(), race_card::classCode)),
                             static_cast<int>(fieldNumber(card.data(), race_card::distance)));
    buildResultRows(run, times, card.data());
    // Fills payouts, so it must precede writePayoutFigures, which puts them into the rows built
    // just above; the table is shown last, when the rows are complete.
    fixPayouts(course, run);
    writePayoutFigures(payouts);
    if (show) showResultTable();
    return true;
}

// Refers to the file's single copy, which the next settleRace overwrites.
const RaceTimes& settledTimes() { return times; }

int64_t payOut(int show) {
    // 1. The form; without it the lines stay blank and the figures are
    // still written and paid.
    for (int line = 0; line < kPayoutFormLines; ++line) {
        std::memset(listState.rows[line], ' ', kListRowBytes);
        listState.rows[line][40] = '\0';
    }
    const int formLines = loadForm(kPayoutForm, kPayoutFormWidth);
    for (int line = 0; line < formLines && line < kListRows; ++line)
        listState.rows[line][std::strcspn(listState.rows[line], "\r\n")] = '\0';

    // 2. The winning tickets' numbers.
    auto horse = [](int place) { return place < settledFinishers ? settledOrder[place] : -1; };
    const int first = horse(0), second = horse(1);
    if (first >= 0) putGlyph(3, 8, static_cast<uint16_t>(kGlyphHorseNumber + first));
    for (int p = 0; p < 3; ++p)
        if (horse(p) >= 0) putGlyph(5 + 2 * p, 8, static_cast<uint16_t>(kGlyphHorseNumber + horse(p)));
    if (first >= 0 && second >= 0) {
        const int lo = std::min(first, second), hi = std::max(first, second);
        // Halving a 0-based horse index gives the 0-based bracket index that the glyph codes count
        // from, so the + 1 of fixPayouts is absent here.
        putGlyph(11, 8, static_cast<uint16_t>(kGlyphBracketNo + lo / 2));
        putGlyph(11, 12, static_cast<uint16_t>(kGlyphBracketNo + hi / 2));
        putGlyph(13, 8, static_cast<uint16_t>(kGlyphHorseNumber + lo));
        putGlyph(13, 12, static_cast<uint16_t>(kGlyphHorseNumber + hi));
    }

    // 3. The figures, and the total in 64 bits: 99,999 units at 99,990 yen
    // are ten billion yen.
    int64_t total = 0;
    for (int i = 0; i < kBets; ++i) {
        putFigure(2 * i + 3, 17, payouts[i]);
        putFigure(2 * i + 3, 25, winningStakes[i]);
        // Payouts are yen per 100 yen unit, so 350 yen on 12 units adds 4,200. The cast comes
        // before the multiplication, which would otherwise overflow 32 bits.
        total += static_cast<int64_t>(payouts[i]) * winningStakes[i];
    }

    // 4. The total into the form and the cash; the tickets paid are spent
    // in the same save point, so the payout is never made twice.
    const std::string text = formatMoney(static_cast<double>(total), "%13s円"_sj);
    placeText(kTotalLine, kTotalColumn, text.data(), static_cast<int>(std::min<size_t>(text.size(), 16)));
    GameState& g = game();
    g.money += static_cast<double>(total);
    addIncome(kLedgerTickets, static_cast<double>(total));
    if (settledBlock >= 0) std::memset(g.tickets[settledBlock], 0, sizeof g.tickets[settledBlock]);
    showCash();
    commitGameState();

    // 5. The payout window.
    if (show) {
        const int right = kPayoutX + 8 * 40 + 40, bottom = kPayoutY + 16 * kPayoutFormLines + 35;
        // The cash is already paid and saved here, so a failed saveRect costs only the display of
        // the window.
        if (saveRect(kPayoutX, kPayoutY, right + 8, bottom + 8) == 0) {
            showForm("払戻金"_sj, kPayoutX, kPayoutY, kPayoutFormLines, kPayoutFormLines);
            hideMouse();
            restoreRect(kPayoutX, kPayoutY, right + 8, bottom + 8);
            showMouse();
        }
    }
    return total;
}
