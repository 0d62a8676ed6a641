/*
 * Shows a race card in the newspaper's layout with a card for each runner picked, and two lists of
 * graded races. In readNewspaper the runner's serial picks the source: fillRegisterCard takes a
 * horse from the register, fillEntryCard an entry of the race's digest block. Both write into the
 * form loaded just before, so loadForm comes first and showForm after the filling. The list of big
 * race wins passes through the shared listState, which fillBigRaceRows fills with rows and column
 * widths.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "data/field_chooser.h"
#include "data/form.h"
#include "data/form_view.h"
#include "data/horse_register.h"
#include "data/list_window.h"
#include "data/race_card.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/racecourse_menu.h"
#include "data/record_file.h"
#include "data/record_layout.h"
#include "data/record_text.h"
#include "display/mouse.h"
#include "platform/sj_literal.h"
#include "reference/reference_desk.h"

namespace {

constexpr int kNewspaperFormWidth = 47;
constexpr int kCardLeft = 112, kCardRight = 536, kCardHeight = 155;

bool isLead(unsigned char b) { return (b > 0x80 && b < 0xA0) || (b >= 0xE0 && b <= 0xFC); }

// The first character of a text: one or two bytes.
std::string firstCharacter(const std::string& text) {
    if (text.empty()) return text;
    // A lone lead byte at the end of the text is returned by itself.
    return text.substr(0, isLead(static_cast<unsigned char>(text[0])) && text.size() > 1 ? 2 : 1);
}

void put(int row, int column, const std::string& text) {
    placeText(row, column, text.data(), static_cast<int>(text.size()));
}

// A blank or other character becomes 0, which the range checks on weather and going turn into
// blanks.
int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// A three-digit count "%3d".
std::string count3(int n) {
    char text[16];
    // The remainder keeps the cell three wide: 1005 would show as "  5".
    std::snprintf(text, sizeof text, "%3d", n % 1000);
    return text;
}

int counter(const char* record, int block, int i) {
    // The results start at byte 289 with 12 bytes a block, so block 9 begins at 289 + 108 = 397.
    return static_cast<int>(fieldNumber(record + 289 + 12 * block, results_row::counter, i));
}

}  // namespace

// The slot counts from 1 and the cards from 0: slot 5 gives card 4. Slot 0 wraps to the day's last
// card.
int newspaperCardIndex(int nextRaceSlot) { return nextRaceSlot - 1 < 0 ? kRacesPerDay - 1 : nextRaceSlot - 1; }

// Runners 0 to 7 get the card below their row and later ones above it, moving 16 pixels a runner:
// 0 gives 120, 7 gives 232, 8 goes back up to 76.
int newspaperCardTop(int runner) { return runner > 7 ? 16 * runner - 52 : 16 * runner + 120; }

void fillRegisterCard(const char* r) {
    using namespace horse_record;
    // Line 2: age, sex, parents.
    int age = static_cast<int>(fieldNumber(r, changeYear) - fieldNumber(r, birthYear) + 1);
    if (age < 0) age += 100;
    char text[32];
    std::snprintf(text, sizeof text, "%2d", age % 100);
    put(2, 0, text);
    put(2, 3, firstCharacter(sexText(r[sex.offset])));
    put(2, 6, std::string(fieldAt(r, pedigree, 0), 18));
    put(2, 25, std::string(fieldAt(r, pedigree, 1), 18));
    // Line 5: owner and counted prize money in yen.
    put(5, 0, std::string(fieldAt(r, ownerName), 20));
    // The field holds thousands of yen, so three zeros are added as text: "0012345" becomes
    // "0012345000".
    const std::string prize = std::string(fieldAt(r, countedPrize), 7) + "000";
    formatYen(5, 33, prize.c_str());
    // Lines 8 to 13: the record by surface, heavy going and distance.
    for (int i = 0; i < 4; ++i) {
        // Two neighbouring blocks are summed for each row, 0 and 1 here, 2 and 3 below; the four
        // rows after them show a single block.
        put(8, 18 + 7 * i, count3(counter(r, 0, i) + counter(r, 1, i)));
        put(9, 18 + 7 * i, count3(counter(r, 2, i) + counter(r, 3, i)));
        const int blocks[4] = {7, 9, 10, 11};
        for (int b = 0; b < 4; ++b)
            placeNumber(10 + b, 18 + 7 * i, fieldAt(r + 289 + 12 * blocks[b], results_row::counter, i), 3);
    }
    // Lines 16 and 19: the last race, when there is one.
    const char* e = fieldAt(r, history, 0);
    if (std::memcmp(e + race_history::monthDay.offset, "0000", 4) == 0 || e[37] == ' ') return;
    placeText(16, 0, e + 2, 2);
    placeText(16, 2, e + 37, 2);
    placeText(16, 4, e + 39, 2);
    placeText(16, 8, e + 4, 1);
    put(16, 10, std::string(placeCodeName(std::string(e, 2).c_str()), 4));
    placeText(16, 16, e + 5, 1);
    placeNumber(16, 18, e + 6, 2);
    placeText(16, 21, e + 41, 3);
    // A fixed zero follows the three stored digits, so "160" reads as 1600.
    placeText(16, 24, "0", 1);
    placeNumber(16, 26, e + 33, 2);
    placeText(16, 30, e + 10, 1);
    placeNumber(16, 32, e + 8, 2);
    // The cell holds three bytes: a place as the record screen shows it ("13", "３", "落"); of a
    // four-byte word ("除外", "中止" ...) its first character.
    const std::string place = historyPlaceText(std::string_view(e + 11, 2), false);
    put(16, 35, place.size() <= 3 ? place : firstCharacter(place));
    placeText(16, 38, e + 13, 1);
    placeText(16, 40, e + 14, 2);
    placeText(16, 43, e + 16, 1);
    placeNumber(16, 45, e + 35, 2);
    const int weather = digit(e[44]);
    put(19, 0, weather >= 1 && weather <= 6 ? weatherLabel(weather - 1) : std::string(4, ' '));
    int going = digit(e[45]);
    if (going == 7) going = 5;
    put(19, 5, going >= 1 && going <= 4 ? goingLabel(going - 1) : std::string(4, ' '));
    placeText(19, 10, e + 17, 16);
    placeText(19, 27, e + 52, 2);
    placeText(19, 30, e + 54, 1);
    placeText(19, 32, e + 49, 3);
    // Ten bytes from column 37 end exactly at the form's width of 47.
    put(19, 37, trackLabel(static_cast<int>(fieldNumber(e, race_history::track))).substr(0, 10));
}

void fillEntryCard(const char* entry) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<unsigned char>(entry[21]));
    put(2, 0, text);
    // The digest holds the sex as a small number, while sexText takes the register's digit
    // character.
    put(2, 3, firstCharacter(sexText(static_cast<char>('0' + entry[20]))));
    char card[200] = {};
    readRecord(card, "SIRE.DTA", 200, static_cast<unsigned char>(entry[18]));
    put(2, 6, std::string(card, 18));
    // Clears the sire's card, so that his name cannot be left standing in the dam's place if the
    // next read brings nothing.
    std::memset(card, 0, sizeof card);
    readRecord(card, "MARE.DTA", 200, static_cast<unsigned char>(entry[19]));
    put(2, 25, std::string(card, 18));
}

void readNewspaper() {
    GameState& g = game();
    // 1. After the last race there is nothing to read.
    if (compareClock("1730") > 0) {
        const char* lines[3] = {"             Message              ", " 本日のレースは全て終了しました。 "_sj,
                                "またのご来場をお待ちしております。"_sj};
        showNotice(3, lines);
        return;
    }
    // 2. The racecourse.
    const int course = chooseRacecourse(141);
    if (course < 0) return;
    // 3. Its next race's card in the newspaper's layout.
    const int cardIndex = newspaperCardIndex(g.nextRaceSlot);
    char card[kRaceCardSize];
    // The early returns come before pushScreen, so the one popScreen at the end is enough.
    if (!readRaceCard(course, cardIndex, card)) return;
    pushScreen();
    char chosen[kListRowBytes];
    int b = showRaceCard(course, cardIndex, chosen, kCardModeNewspaper);
    while (b >= 0 && b < kRunners) {
        // 4. The runner's card, clear of his row.
        const char* runner = fieldAt(card, race_card::runner, b);
        const long serial = fieldNumber(runner, runner_entry::serial);
        pushListState();
        std::string title;
        bool shown = false;
        // The serial tells where the runner's data is. From kSerialFirstRegistered on, the horse
        // is looked up in the register, by name and not by serial; below it, the data comes from
        // the digest of this race.
        if (serial >= kSerialFirstRegistered) {
            const int n = findHorseByName(std::string_view(fieldAt(runner, runner_entry::horseName), 18));
            if (n >= 0) {
                std::vector<char> record(kHorseRecordSize);
                readHorse(record.data(), n);
                loadForm("sinbun.frm", kNewspaperFormWidth);
                fillRegisterCard(record.data());
                title = std::string(record.data() + horse_record::name.offset, 18);
                shown = true;
            }
        } else {
            char block[kDigestBlockSize];
            const int index = raceIndex(static_cast<int>(fieldNumber(card, race_card::meetingNo)),
                                        static_cast<int>(fieldNumber(card, race_card::meetingDay)),
                                        static_cast<int>(fieldNumber(card, race_card::raceNo)));
            if (readDigest(course, index, block)) {
                // Entries are 22 bytes in runner order: runner 3 starts at byte 66. The name fills
                // the first 18 bytes.
                const char* entry = block + 22 * b;
                loadForm("sinbun.frm", kNewspaperFormWidth);
                fillEntryCard(entry);
                title = std::string(entry, 18);
                shown = true;
            }
        }
        if (shown) {
            const int top = newspaperCardTop(b);
            // What the card covers comes back when it is closed, rows of the
            // race card included.
            const int bottom = top + kCardHeight + 8 > 399 ? 399 : top + kCardHeight + 8;
            // The card is drawn only if the screen under it could be saved, since otherwise it
            // could not be taken away again.
            if (saveRect(kCardLeft, top, kCardRight + 8, bottom) == 0) {
                showForm(title.c_str(), kCardLeft, top, 7, 21);
                hideMouse();
                restoreRect(kCardLeft, top, kCardRight + 8, bottom);
                showMouse();
            }
        }
        // Must come before the fields are rebuilt, because it brings back the list state put aside
        // before the card. It runs whether or not a card was shown.
        popListState();
        // Back on the card: one field per runner again (as it was drawn), the
        // picked runner's row redrawn plain, and the next pick.
        const int fields = buildCardFields(card, kCardModeNewspaper);
        hideMouse();
        drawFieldPlain(b);
        showMouse();
        b = chooseField(fields);
    }
    popScreen();
}

// ---- the graded-race lists ----

void showGradedRaceList() { viewListFile("JUSHO.DTA", 15, 50); }

int fillBigRaceRows(const std::string& file, std::string& title) {
    // The title line, the column line (whose commas mark the columns), then
    // the sixteen 64-byte entries with their line ends.
    size_t at = file.find("\r\n");
    title = file.substr(0, at == std::string::npos ? std::string::npos : at);
    if (title.size() > 80) title.resize(80);
    if (at == std::string::npos) return 0;
    at += 2;
    size_t end = file.find("\r\n", at);
    if (end == std::string::npos) return 0;
    std::string header = file.substr(at, end - at);
    at = end + 2;
    const int width = graded_race::layout.length - 2;  // 64
    if (header.size() > static_cast<size_t>(width)) header.resize(width);
    // Cuts or pads the column line to where the winner's column starts, so the heading added next
    // stands above the names.
    header.resize(graded_race::winner.offset, ' ');
    header += "勝  利  馬"_sj;
    header.resize(width, ' ');
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    int columns = 0, start = 0;
    for (int c = 0; c < width; ++c) {
        if (header[c] != ',') continue;
        header[c] = ' ';
        // A width is the distance from the column's start to its comma: commas at 10 and 25 give
        // 10 and 14. The last slot is never filled and keeps its zero, and text after the last
        // comma gets no width.
        if (columns < kColumnWidthSlots - 1) listState.columnWidths[columns++] = static_cast<int16_t>(c - start);
        start = c + 1;
    }
    std::memcpy(listState.rows[0], header.data(), width);
    listState.rows[0][width] = '\0';
    int rows = 1;
    // Row 0 is the header, so entries start at 1 and the returned count includes it. A last entry
    // without its line end is still taken, since only the 64 bytes of text have to be there.
    for (; rows <= kGradedRaces && at + width <= file.size(); ++rows, at += graded_race::layout.length) {
        std::memcpy(listState.rows[rows], file.data() + at, width);
        listState.rows[rows][width] = '\0';
    }
    return rows;
}

void showBigRaceWins() {
    const std::string file = readWholeFile(kGradedRaceFile);
    if (file.empty()) return;
    // fillBigRaceRows overwrites the shared list state, so the caller's is put aside first and
    // brought back at the end.
    pushListState();
    std::string title;
    const int rows = fillBigRaceRows(file, title);
    const int width = graded_race::layout.length - 2;
    const int visible = 8;
    // Centres the list at 8 pixels a character: 64 characters take 512, which leaves (592 - 512) /
    // 2 = 40 on the left.
    const int x = (592 - 8 * width) / 2;
    showTextList(title.c_str(), x < 0 ? 0 : x, 112, rows < visible ? rows : visible, rows);
    popListState();
}
