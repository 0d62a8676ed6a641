/*
 * Shows a course's races of the day as a list, a chosen race as a card of runners, and the horse,
 * jockey or trainer picked on that card. showRaceList drives the loop: it fills the list, opens
 * the card through showRaceCard and uses the returned field number to decide which record to show.
 * List and card share the text rows of listState, so opening a card overwrites the list, which
 * must be filled again afterwards. showRaceCard also notes the race it read in lastRace, and
 * showMadeUpHorse depends on that to find the runner's digest.
 */
#include "data/race_card.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "data/field_chooser.h"
#include "data/form.h"
#include "data/form_view.h"
#include "data/horse_register.h"
#include "data/list_window.h"
#include "data/pedigree.h"
#include "data/person_record.h"
#include "data/race_codes.h"
#include "data/race_files.h"
#include "data/racehorse_record.h"
#include "data/record_file.h"
#include "data/record_text.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/console.h"
#include "platform/sj_literal.h"

namespace rc = race_card;
namespace re = runner_entry;

namespace {

constexpr int kRaceListHeadingBytes = 61;
constexpr int kCardFormLines = 21;
constexpr int kMadeUpFormRows = 21;

// The race last read by a card, for the digest of its runners.
struct CardRace {
    int meetingNo = 0, meetingDay = 0, raceNo = 0;
};
// Set by showRaceCard once a card has been read, and all zeros before that. showMadeUpHorse takes
// its race from here, so a card of the same course must have been shown first.
CardRace lastRace;

// Text on the card's grid: row, column to pixels.
void gridText(int row, int column, const std::string& text) {
    // Row 5, column 1 is drawn at x 20, y 104. Runner i stands in row i + 5, so its y of 104 + 16
    // * i matches the field rectangles made by buildCardFields.
    drawText(12 + 8 * column, 32 + 16 * row - 8, text.c_str(), kBlack, -1);
}

std::string bytes(const char* record, const Field& f, int i = 0) { return std::string(fieldBytes(record, f, i)); }

// Two characters with a leading zero blank.
std::string blankLeadingZero(std::string_view two) {
    // "05" becomes " 5", while "10" stays as it is.
    std::string s(two.substr(0, 2));
    if (s.size() == 2 && s[0] == '0') s[0] = ' ';
    return s;
}

// Metres with a thousands comma in five characters: "2,000", "  800".
std::string distanceText(long metres) {
    char text[16];
    if (metres >= 1000 && metres <= 9999) {
        std::snprintf(text, sizeof text, "%ld,%03ld", metres / 1000, metres % 1000);
    } else {
        // The remainder keeps larger numbers within five characters, and a negative distance shows
        // as 0.
        std::snprintf(text, sizeof text, "%5ld", metres < 0 ? 0 : metres % 100000);
    }
    return text;
}

// The fields' texts live in the list window's rows, so building a card destroys the race list held
// there.
char* fieldRow(int i) { return listState.rows[i]; }

void setFieldText(int i, const std::string& text) {
    char* row = fieldRow(i);
    // Longer text is cut to leave room for the terminator.
    const size_t n = text.size() < kListRowBytes - 1 ? text.size() : kListRowBytes - 1;
    std::memcpy(row, text.data(), n);
    row[n] = '\0';
}

// The jockey's part of a field: name, the apprentice mark at 17 and the
// carried weight "55.0" at 20..23, placed from byte at.
void putJockey(std::string& text, size_t at, const char* entry) {
    // Each replacement puts in as many bytes as it takes out, so the later offsets hold. The
    // caller's text must already have 24 bytes from at on.
    std::string_view name = fieldBytes(entry, re::jockeyName);
    text.replace(at, name.size(), name);
    const char mark = *fieldAt(entry, re::allowance);
    static const char* const marks[] = {"☆", "△", "▲"};
    // Allowance codes 1 to 3 pick the marks in order; another code leaves the blanks. Each mark is
    // two bytes in Shift-JIS and fills offsets 17 and 18.
    if (mark >= '1' && mark <= '3') text.replace(at + 17, 2, plat::utf8ToSjis(marks[mark - '1']));
    std::string_view carried = fieldBytes(entry, re::carriedWeight);
    text.replace(at + 20, 2, carried.substr(0, 2));
    // The weight is stored without its point: "550" becomes "55.0". With a blank third byte just
    // "55" is shown.
    if (carried[2] != ' ') {
        text[at + 22] = '.';
        text[at + 23] = carried[2];
    }
}

// An entry without a bracket number counts as empty, whether it was filled with blanks or with
// zeros.
bool bracketBlank(const char* entry) {
    return *fieldAt(entry, re::bracket) == ' ' || *fieldAt(entry, re::bracket) == '\0';
}

// An empty string counts as blank too, which is what an empty entry's field holds.
bool textBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ') return false;
    return true;
}

void drawCardWindow(const char* card, int mode) {
    hideMouse();
    fillBox(12, 32, 628, 384, kFace);
    drawFrame(false, 12, 32, 628, 384);
    drawShadow(629, 40, 636, 392);
    drawShadow(20, 385, 636, 392);
    // When the form cannot be opened, its ruled text is left out and the card's data is still
    // drawn.
    if (FILE* form = openBuffered("denma.frm", "rt")) {
        char line[kFormLineLimit + 1];
        for (int l = 0; l < kCardFormLines && readTextLine(form, line, sizeof line, true); ++l) {
            line[std::strcspn(line, "\r\n")] = '\0';
            drawText(20, 40 + 16 * l, line, kBlack, -1);
        }
        closeBuffered(form);
    }
    const char* title = mode == kCardModeNewspaper ? "競  馬  新  聞"_sj : "出　　馬　　表"_sj;
    drawText(260, 39, title, kBlack, -1);
    // White text one pixel up and left of the black gives the title its shadow.
    drawText(259, 38, title, kWhite, -1);
    // The heading.
    gridText(2, 1, bytes(card, rc::year));
    gridText(2, 5, bytes(card, rc::meetingNo));
    gridText(2, 8, placeCodeName(fieldAt(card, rc::course)));
    gridText(2, 12, bytes(card, rc::meetingDay));
    gridText(2, 16, fullWidth(bytes(card, rc::raceNo)));
    gridText(2, 23, blankLeadingZero(fieldBytes(card, rc::month)));
    gridText(2, 27, blankLeadingZero(fieldBytes(card, rc::day)));
    gridText(2, 32, weekdayLabel(static_cast<int>(fieldNumber(card, rc::weekday))));
    gridText(2, 52, bytes(card, rc::runners));
    gridText(2, 58, distanceText(fieldNumber(card, rc::distance)));
    gridText(2, 66, trackLabel(static_cast<int>(fieldNumber(card, rc::track))));
    gridText(3, 1, raceTypeLabel(static_cast<int>(fieldNumber(card, rc::raceType))));
    gridText(3, 30, bytes(card, rc::raceName));
    const char grade = *fieldAt(card, rc::grade);
    // Other grade codes leave out the brackets as well as the label.
    if (grade >= 'A' && grade <= 'E') {
        gridText(3, 70, "(");
        gridText(3, 71, gradeLabel(grade));
        gridText(3, 75, ")");
    }
    // The runners.
    for (int i = 0; i < kRunners; ++i) {
        const char* entry = fieldAt(card, rc::runner, i);
        if (bracketBlank(entry)) continue;
        // The player's runners: the row's ends on a light bar.
        if (fieldBytes(entry, re::trainerNo) == "0000") {
            const int y = 32 + 16 * (i + 5) - 8;
            // The two bars cover x 14 to 68 and 580 to 628. The part between belongs to the
            // fields, which drawFields draws afterwards.
            fillBox(14, y, 12 + 8 * 7, y + 15, kWhite);
            fillBox(12 + 8 * 71, y, 12 + 8 * 77, y + 15, kWhite);
        }
        gridText(i + 5, 1, fullWidthDigit(*fieldAt(entry, re::bracket) - '0'));
        gridText(i + 5, 4, formatted("%2ld", (i + 1)));
        std::string weight = bytes(entry, re::bodyWeight);
        // Leading zeros turn to blanks but the last digit is kept: "098" becomes " 98" and "000"
        // becomes "  0".
        for (size_t c = 0; c + 1 < weight.size() && weight[c] == '0'; ++c) weight[c] = ' ';
        gridText(i + 5, 72, weight);
        gridText(i + 5, 75, "K");
    }
    showMouse();
}

void drawFields(int count) {
    hideMouse();
    for (int i = 0; i < count; ++i) drawFieldPlain(i);
    // buildCardFields puts the close button's rectangle right after the last field, at index
    // count.
    drawCloseButton(fieldRects[count]);
    showMouse();
}

}  // namespace

// Reads just the two code bytes, so code needs no terminator and may point straight into a record.
// An unknown code gives four blanks, the width of a converted name, so columns stay aligned.
const char* placeCodeName(const char* code) {
    static const char* const names[] = {"01札幌", "02函館", "03福島", "04新潟", "05東京", "06中山",
                                        "07中京", "08京都", "09阪神", "10小倉", "11宮崎", "21日高",
                                        "22常盤", "23栃木", "24宇都", "25競学", "26研究", "27馬苑"};
    static std::string converted[std::size(names)];
    for (size_t at = 0; at < std::size(names); ++at) {
        const char* n = names[at];
        if (code[0] != n[0] || code[1] != n[1]) continue;
        // Converted on first use and then left unchanged, so the pointer handed out stays valid.
        if (converted[at].empty()) converted[at] = plat::utf8ToSjis(n + 2);
        return converted[at].c_str();
    }
    return "    ";
}

int fillRaceList(int course, int month, int day, ListWindow& w) {
    const std::string file = readWholeFile(courseFileName(course, "dta"));
    // A file without a line break is taken whole as the heading; an empty or unread one gives an
    // empty title.
    std::string heading = file.substr(0, std::min(file.size(), file.find_first_of("\r\n")));
    if (heading.size() > kRaceListHeadingBytes) heading.resize(kRaceListHeadingBytes);
    for (char& c : heading)
        if (c == ',') c = ' ';
    std::snprintf(w.title, sizeof w.title, "%s", heading.c_str());
    // The column boundaries: the commas of the file's first race line.
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    const size_t firstLine = file.find('\n');
    int n = 0;
    if (firstLine != std::string::npos) {
        int previous = -1;
        for (int c = 0; c < kRaceListRowBytes && firstLine + 1 + c < file.size(); ++c) {
            const char ch = file[firstLine + 1 + c];
            if (ch == '\r' || ch == '\n') break;
            // The last slot is kept free, so the widths end with a zero from the memset.
            if (ch != ',' || n >= kColumnWidthSlots - 1) continue;
            // A width is the number of characters between two commas: commas at 2 and 7 give
            // widths 2 and 4. Text after the last comma adds no width.
            listState.columnWidths[n++] = static_cast<int16_t>(c - previous - 1);
            previous = c;
        }
    }
    const std::vector<std::string> lines = todaysRaceLines(course, month, day);
    const int races = static_cast<int>(lines.size() < kListRecordsRead ? lines.size() : kListRecordsRead);
    // A short day is padded with blank rows to fill the window. The function returns races rather
    // than total, so that the caller can tell those rows from real ones.
    const int total = races < kRaceListVisible ? kRaceListVisible : races;
    for (int r = 0; r < total; ++r) {
        char* row = listState.rows[r];
        std::memset(row, ' ', kRaceListRowBytes);
        row[kRaceListRowBytes] = '\0';
        if (r >= races) continue;
        std::memcpy(row, lines[r].data(), std::min<size_t>(lines[r].size(), kRaceListRowBytes));
        // Separators, line ends and zero bytes become blanks, one for one, so the columns keep
        // their places and no row ends early.
        for (int c = 0; c < kRaceListRowBytes; ++c)
            if (row[c] == ',' || row[c] == '\r' || row[c] == '\n' || row[c] == '\0') row[c] = ' ';
    }
    w.total = static_cast<int16_t>(total);
    w.visible = kRaceListVisible;
    w.saveUnder = 1;
    const int width = 8 * kRaceListRowBytes + 43;
    // Centres the window across 597 pixels; the fixed height below gives y = 46 + 35 = 81.
    w.x = static_cast<int16_t>((597 - width) / 2);
    w.y = static_cast<int16_t>((365 - 272) / 2 + 35);
    return races;
}

// Makes one field per runner for the newspaper and three for the card: horse, jockey, trainer.
// Empty entries get their fields too, so a card field's number divided by 3 gives the runner and
// the remainder the column. Returns the number of fields, not counting the close button stored
// after them.
int buildCardFields(const char* card, int mode) {
    int count = 0;
    for (int i = 0; i < kRunners; ++i) {
        const char* entry = fieldAt(card, rc::runner, i);
        const bool empty = bracketBlank(entry);
        const int y0 = 104 + 16 * i, y1 = y0 + 15;
        if (mode == kCardModeNewspaper) {
            // The line's 62 bytes are the horse in 0 to 17, a bar, the jockey's part in 20 to 43,
            // a bar and the trainer in 46 to 61.
            std::string text(62, ' ');
            if (!empty) {
                text.replace(0, 18, fieldBytes(entry, re::horseName));
                text.replace(18, 2, "｜"_sj);
                putJockey(text, 20, entry);
                text.replace(44, 2, "｜"_sj);
                text.replace(46, 16, fieldBytes(entry, re::trainerName));
            }
            setFieldText(count, empty ? std::string() : text);
            setFieldRect(count++, 76, y0, 572, y1);
            continue;
        }
        std::string jockey(24, ' ');
        if (!empty) putJockey(jockey, 0, entry);
        setFieldText(count, empty ? std::string() : bytes(entry, re::horseName));
        setFieldRect(count++, 76, y0, 223, y1);
        setFieldText(count, empty ? std::string() : jockey);
        setFieldRect(count++, 236, y0, 427, y1);
        setFieldText(count, empty ? std::string() : bytes(entry, re::trainerName));
        setFieldRect(count++, 444, y0, 571, y1);
    }
    setFieldRect(count, 20, 38, 36, 50);
    return count;
}

// Returns the chosen field, or the mode's close number when the player closes the card, the card
// cannot be read or the screen cannot be saved. chosenText must hold kListRowBytes bytes and is
// left untouched in those closing cases.
int showRaceCard(int course, int cardIndex, char* chosenText, int mode) {
    const int closeField = mode == kCardModeNewspaper ? kNewspaperCloseField : kCardCloseField;
    std::vector<char> card(kRaceCardSize);
    if (!readRaceCard(course, cardIndex, card.data())) return closeField;
    lastRace = CardRace{static_cast<int>(fieldNumber(card.data(), rc::meetingNo)),
                        static_cast<int>(fieldNumber(card.data(), rc::meetingDay)),
                        static_cast<int>(fieldNumber(card.data(), rc::raceNo))};
    // A repeat rebuilds the card's fields but neither draws nor saves anything, so it relies on
    // the card still being on the screen.
    const int count = buildCardFields(card.data(), mode == kCardModeRepeat ? kCardModeCard : mode);
    // Only this mode saves and later restores the screen; in the newspaper mode the window is
    // still there on return.
    if (mode == kCardModeCard && saveRect(12, 32, 636, 392) != 0) return closeField;
    if (mode != kCardModeRepeat) {
        drawCardWindow(card.data(), mode);
        drawFields(count);
    }
    const int chosen = chooseField(count);
    if (chosen != count && chosenText) {
        // A newspaper field holds the whole line, so just the horse's name at its start is handed
        // back. The row is cleared first, which leaves shorter text terminated.
        const size_t n = mode == kCardModeNewspaper ? kHorseNameBytes : kListRowBytes - 1;
        std::memset(chosenText, 0, kListRowBytes);
        std::memcpy(chosenText, listState.rows[chosen], ::strnlen(listState.rows[chosen], n));
    }
    if (mode == kCardModeCard) {
        hideMouse();
        restoreRect(12, 32, 636, 392);
        showMouse();
    }
    return chosen == count ? closeField : chosen;
}

void showRaceList(int course) {
    GameState& g = game();
    ListWindow w{};
    int races = fillRaceList(course, g.month, g.day, w);
    for (;;) {
        const int row = listWindow(w);
        if (row < 0) break;
        // A padding row has no race behind it, so the list simply asks again.
        if (row >= races) continue;  // an empty row
        hideMouse();
        // The list goes off the screen, shadow included, before the card saves what lies under
        // itself.
        restoreRect(w.x, w.y, w.right + 8, w.bottom + 8);
        showMouse();
        std::vector<char> card(kRaceCardSize);
        // showRaceCard keeps its own copy of the card to itself; this one serves to look up the
        // serial of the chosen runner.
        readRaceCard(course, row, card.data());
        char chosen[kListRowBytes];
        for (int field = showRaceCard(course, row, chosen, kCardModeCard); field != kCardCloseField;
             field = showRaceCard(course, row, chosen, kCardModeCard)) {
            if (textBlank(chosen)) continue;  // the field of an empty entry
            // Field 7, for example, is runner 2, column 1: the jockey of the third runner.
            const int runner = field / 3;
            switch (field % 3) {
                case 0: {
                    const char* entry = fieldAt(card.data(), rc::runner, runner);
                    // Serials from kSerialFirstRegistered on are looked up by name; a lower one
                    // marks a runner shown from the race's digest instead.
                    if (fieldNumber(entry, re::serial) >= kSerialFirstRegistered) {
                        showRacehorseByName(std::string_view(chosen, kHorseNameBytes));
                    } else {
                        showMadeUpHorse(course, runner);
                    }
                    break;
                }
                // The first 16 bytes are the name; the mark and the weight that putJockey adds
                // begin after them.
                case 1: showJockeyByName(std::string_view(chosen, 16)); break;
                default: showTrainerByName(std::string_view(chosen, 16)); break;
            }
        }
        // Back to the list, drawn afresh.
        races = fillRaceList(course, g.month, g.day, w);
        // The card wrote over the list's rows, hence the refill above; clearing drawn makes the
        // window appear anew.
        w.drawn = 0;
    }
    closeListWindow(w);
}

// Builds the card of a runner from the race's digest and its parents' stud records. horse is the
// runner's index from 0, and the race is the one in lastRace.
void showMadeUpHorse(int course, int horse) {
    if (horse < 0 || horse >= kRunners) return;
    std::vector<char> block(kDigestBlockSize);
    readDigest(course, raceIndex(lastRace.meetingNo, lastRace.meetingDay, lastRace.raceNo), block.data());
    const char* entry = fieldAt(block.data(), digest_block::entrant, horse);
    std::vector<char> sire(kStudRecordSize), dam(kStudRecordSize), ancestor(kAncestorRecordSize);
    readRecord(sire.data(), kSireFile, kStudRecordSize, static_cast<int>(fieldNumber(entry, entrant_digest::sire)));
    readRecord(dam.data(), kMareFile, kStudRecordSize, static_cast<int>(fieldNumber(entry, entrant_digest::dam)));
    auto text18 = [](const char* b) {
        std::string s(b, kPedigreeNameBytes);
        // Zero bytes become blanks, so a name keeps its full width and is not cut short when
        // placed.
        for (char& c : s)
            if (c == '\0') c = ' ';
        return s;
    };
    // Each call overwrites the shared ancestor record and leaves the one just read there for the
    // lines below.
    auto ancestorName = [&](long number) {
        readRecord(ancestor.data(), kAncestorFile, kAncestorRecordSize, static_cast<int>(number));
        return text18(ancestor.data());
    };
    pushScreen();
    pushListState();
    loadForm("kyosoba.frm", kHorseFormWidth);
    placeString(1, 0, text18(fieldAt(entry, entrant_digest::horseName)));
    placeString(1, 28, sexLabel(static_cast<int>(fieldNumber(entry, entrant_digest::sex))));
    placeString(1, 48, formatted("%2ld", fieldNumber(entry, entrant_digest::age) % 100));
    placeString(2, 3, text18(sire.data()));
    placeString(3, 3, text18(dam.data()));
    // The dam's side as the register card has it: her sire and dam, and her
    // dam's sire and dam.
    placeString(3, 28, ancestorName(fieldNumber(dam.data(), stud_record::sireAncestor)));
    placeString(4, 28, ancestorName(fieldNumber(dam.data(), stud_record::damAncestor)));
    // ancestor now holds the dam's dam, read by the call just above. Both numbers must be taken
    // before the next ancestorName call replaces that record.
    const long damsSire = fieldNumber(ancestor.data(), ancestor_record::sire);
    const long damsDam = fieldNumber(ancestor.data(), ancestor_record::dam);
    placeString(4, 55, ancestorName(damsSire));
    placeString(5, 55, ancestorName(damsDam));
    std::memset(listState.columnWidths, 0, sizeof listState.columnWidths);
    showForm(" 競 走 馬 "_sj, 0, 28, 21, kMadeUpFormRows);
    // Undone in reverse order of the pushes, so the caller gets back its list state and then its
    // screen.
    popListState();
    popScreen();
}
