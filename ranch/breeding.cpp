// Covering, conception and foaling.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/random.h"
#include "core/window_stack.h"
#include "data/horse_naming.h"
#include "data/list_window.h"
#include "data/mare_list.h"
#include "data/ordered_action.h"
#include "data/pedigree_window.h"
#include "data/player_file_edits.h"
#include "data/player_files.h"
#include "display/mouse.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "ranch/ranch.h"
#include "ranch/ranch_talk.h"

namespace {

namespace cr = covering_record;

constexpr int kNameBytes = 18;
constexpr int kDaysToConception = 30;
constexpr int kDaysToFoaling = 330;
// A hundred of dayNumber's 365-day years: 100 x 365 = 36,500. The two must change together.
constexpr int kCenturyDays = 36500;
constexpr int kListRowsShown = 6;

const std::string& covered() {
    static const std::string s = "済み"_sj;
    return s;
}
const std::string& inFoal() {
    static const std::string s = "受胎"_sj;
    return s;
}

// Six digits, YYMMDD, as daysSinceCovering reads them back: 5 April 98 gives 980405.
std::string todayText() {
    const GameState& g = game();
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", g.year % 100, g.month % 100, g.day % 100);
    return text;
}

// The records still pending, as the covering file holds them.
std::string pendingRecords(const std::vector<std::string>& records) {
    std::string bytes;
    // A blank status means the covering is finished: blanking it is how resolveCoverings drops a
    // record, since the next save leaves it out.
    for (const std::string& r : records)
        if (!fieldBlank(r.data(), cr::status)) bytes += r;
    return bytes;
}

// A foal of the covering: its line, proposed name, the player's naming,
// and its pedigree index line.
void makeFoal(const char* covering, bool colt, char* line, char* indexLine) {
    std::memset(line, ' ', foal_line::layout.length);
    markRecord(line, foal_line::layout, false);
    setText(line, foal_line::sex, colt ? "牡"_sj : "牝"_sj);
    setText(line, foal_line::age, "当歳"_sj);
    setText(line, foal_line::sire, fieldBytes(covering, cr::stallionName));
    setText(line, foal_line::dam, fieldBytes(covering, cr::mareName));
    setNumber(line, foal_line::price, randomRange(100, 1000));
    const std::string proposal = proposeFoalName(fieldAt(line, foal_line::sire), fieldAt(line, foal_line::dam));
    char name[kNameBytes];
    // The copy takes 18 bytes unchecked, so the proposal must be at least that long. Both lines
    // get the name nameHorse leaves here.
    std::memcpy(name, proposal.data(), kNameBytes);
    nameHorse(name, playerHasHorseNamed);
    setText(line, foal_line::name, std::string_view(name, kNameBytes));

    std::memset(indexLine, ' ', index_line::layout.length);
    markRecord(indexLine, index_line::layout, false);
    setText(indexLine, index_line::name, std::string_view(name, kNameBytes));
    setNumber(indexLine, index_line::sire, fieldNumber(covering, cr::stallionNo));
    setNumber(indexLine, index_line::dam, fieldNumber(covering, cr::mareNo));
}

// Two-byte units of a name up to the first whose first byte is a blank.
int nameUnits(const char* name18) {
    // The bound is tested before the byte, so a full name of nine units stops at 9 without reading
    // past its 18 bytes.
    int n = 0;
    while (n < 9 && name18[2 * n] != ' ') ++n;
    return n;
}

}  // namespace

// Counts months of 30 days and years of 365, which serves for differences only. 31 March and 1
// April both give 91 within the year, while 31 December to 1 January jumps from 361 to 366.
int dayNumber(int year, int month, int day) { return year * 365 + (month * 30 - 30) + day; }

// The stored date has a two-digit year, so the year passed in must count from the same zero.
int daysSinceCovering(const char* date6, int year, int month, int day) {
    // Anything but a digit counts as 0, so a blank date becomes day -30 rather than failing.
    auto two = [&](int at) {
        const char a = date6[at], b = date6[at + 1];
        return (a >= '0' && a <= '9' ? a - '0' : 0) * 10 + (b >= '0' && b <= '9' ? b - '0' : 0);
    };
    const int then = dayNumber(two(0), two(2), two(4));
    int today = dayNumber(year, month, day);
    // A covering dated after today belongs to the century before. From 20 December 99 (36,485) to
    // 10 January 00 (10), today becomes 36,510 and the answer is 25 days.
    if (then > today) today += kCenturyDays;
    return today - then;
}

bool inCoveringSeason(int month) { return month >= 4 && month <= 7; }

// Draws how many characters each parent gives, 3 to 5 apiece. A shorter name still counts as 3,
// which keeps randomRange's bounds in order.
std::string proposeFoalName(const char* sire18, const char* dam18) {
    int s = nameUnits(sire18), t = nameUnits(dam18);
    if (s > 4) s = 5;
    if (t > 4) t = 5;
    const int b = randomRange(3, std::max(s, 3));
    int c = randomRange(3, std::max(t, 3));
    // Two fives would make ten characters, one more than a name holds, so the dam's part drops to
    // 4.
    if (b + c > 9) c = 9 - b;
    return nameFromParents(sire18, b, dam18, c);
}

// Changes nothing; resolveCoverings does the foaling. A mare still marked covered does not count,
// however old her date, and without a coverings file the answer is false.
bool foalDue() {
    std::string bytes;
    if (!readPlayerFile(kCoverings, bytes)) return false;
    const GameState& g = game();
    const int length = cr::layout.length;
    for (size_t at = 0; at + length <= bytes.size(); at += length) {
        const char* r = bytes.data() + at;
        if (fieldBytes(r, cr::status) == inFoal() &&
            daysSinceCovering(fieldAt(r, cr::date), g.year, g.month, g.day) >= kDaysToFoaling)
            return true;
    }
    return false;
}

// Takes each record through conception and foaling in memory. The chances are drawn only when this
// is called, so 30 and 330 days are the earliest dates, not fixed ones.
void resolveCoverings() {
    std::string bytes;
    if (!readPlayerFile(kCoverings, bytes)) return;
    const int length = cr::layout.length;
    std::vector<std::string> records;
    for (size_t at = 0; at + length <= bytes.size(); at += length) records.push_back(bytes.substr(at, length));

    const GameState& g = game();
    const std::string blank(4, ' ');
    // True while the records in memory differ from the file. A foaling that succeeds writes the
    // whole file, earlier mares' changes included, and so clears it.
    bool unsaved = false;
    for (std::string& record : records) {
        char* r = record.data();
        const int d = daysSinceCovering(fieldAt(r, cr::date), g.year, g.month, g.day);
        const std::string mare = trimmed(fieldBytes(r, cr::mareName));
        const std::string stallion = trimmed(fieldBytes(r, cr::stallionName));
        // One call can do both steps: at 340 days a covered mare may conceive here and, with her
        // new status, pass the foaling test below.
        if (fieldBytes(r, cr::status) == covered() && d >= kDaysToConception) {
            unsaved = true;
            if (randomRange(1, 100) <= 80) {
                setText(r, cr::status, inFoal());
                managerSays({mare + "が"_sj, stallion + "の仔を"_sj, "受胎しました"_sj});
            } else {
                setText(r, cr::status, blank);
                managerSays({mare + "と"_sj, stallion + "の仔は"_sj, "不受胎でした"_sj});
            }
        }
        if (fieldBytes(r, cr::status) != inFoal() || d < kDaysToFoaling) continue;
        // Blanked before anything is staged, because pendingRecords must already leave this
        // covering out when the foal is saved.
        setText(r, cr::status, blank);
        // Draws of 91 to 100, ten in a hundred, are stillbirths: the covering goes, no foal line
        // is written, and the save waits for a later foaling or the end.
        if (randomRange(1, 100) > 90) {
            unsaved = true;
            managerSays({mare + "と"_sj, stallion + "の仔は"_sj, "死産でした"_sj});
            continue;
        }
        const bool colt = randomRange(0, 1) == 0;
        managerSays(
            {mare + "が"_sj, stallion + "の仔を"_sj, "産みました"_sj, colt ? "牡馬でした"_sj : "牝馬でした"_sj});
        char line[73], indexLine[kIndexLineSize];
        makeFoal(r, colt, line, indexLine);
        // The mare's finished covering goes with her foal: a game that ends
        // after this never foals her twice.
        OrderedAction action;
        stageWholeFile(action, kCoverings.name, pendingRecords(records));
        stageAppend(action, kFoals, line);
        stageAppend(action, kFoalsIndex, indexLine);
        unsaved = !runOrderedAction(action);
        // An action that could not start (no journal stays to finish it)
        // wrote nothing: the mare stays in foal, and her foal is drawn again
        // at the next visit.
        if (unsaved && plat::gameFileSize(kActionJournal) < 0) setText(r, cr::status, inFoal());
    }
    // Saves whatever no foaling carried along, including the records after a failed action, by the
    // status the loop left them.
    if (unsaved) {
        const std::string pending = pendingRecords(records);
        plat::replaceGameFile(kCoverings.name, pending.data(), pending.size());
    }
}

namespace {

// The list of a stallion file; the chosen stallion's name and number, or
// false when the player leaves the list.
bool chooseStallion(const PlayerFile& file, int& chosen, ListWindow& w) {
    // Asks again for a row past the last record or without a name. Only the row number is handed
    // back, and the window stays open for the caller to close.
    for (;;) {
        const int j = listFromFile(file.name, w);
        if (j < 0) return false;
        if (j >= recordCount(file)) continue;
        char line[55];
        if (!readPlayerRecord(file, j, line) || fieldBlank(line, stud_line::name)) continue;
        chosen = j;
        return true;
    }
}

// One covering of mare k: the stallion chosen, the pedigree of the foal to
// be shown, the confirmation, and the covering recorded. False when the
// player left the stallion list.
void coverMare(int k) {
    // The mare's half of the record is filled first and the stallion's after the confirmation;
    // until the action runs at the end, leaving changes no file.
    char mareLine[55], mareIndex[kIndexLineSize];
    readPlayerRecord(kMares, k, mareLine);
    readPlayerRecord(kMaresIndex, k, mareIndex);
    char covering[63];
    std::memset(covering, ' ', sizeof covering);
    markRecord(covering, cr::layout, false);
    setText(covering, cr::mareName, fieldBytes(mareLine, stud_line::name));
    // A mare's own number stands in the dam field of her index line, as a stallion's stands in the
    // sire field of his.
    setNumber(covering, cr::mareNo, fieldNumber(mareIndex, index_line::dam));

    const char* kinds[2] = {"種付権"_sj, "種  馬"_sj};
    const Extent e = menuExtent(360, 100, 2, kinds);
    // Without the saved background the menu could not be wiped off, so a failed save ends the
    // covering here.
    if (saveRect(360, 100, e.right + 8, e.bottom + 8) != 0) return;
    const int kind = runMenu(360, 100, 2, kinds, nullptr);
    hideMouse();
    restoreRect(360, 100, e.right + 8, e.bottom + 8);
    showMouse();
    const bool share = kind == 0;
    // Row j must mean the same stallion in the file and its index: both are read by it below, and
    // a spent share is removed from both.
    const PlayerFile& file = share ? kShares : kStallions;
    const PlayerFile& index = share ? kSharesIndex : kStallionsIndex;
    if (plat::gameFileSize(file.name) < 0) {
        managerSays({share ? "種付権を持っていません"_sj : "種馬を持っていません"_sj});
        return;
    }

    ListWindow w{};
    w.visible = kListRowsShown;
    w.saveUnder = 1;
    int j = -1;
    while (chooseStallion(file, j, w)) {
        char stallionLine[55], stallionIndex[kIndexLineSize];
        readPlayerRecord(file, j, stallionLine);
        readPlayerRecord(index, j, stallionIndex);
        const long sireNo = fieldNumber(stallionIndex, index_line::sire);

        // The foal to be: the stallion's card as sire, the mare's as dam.
        std::memset(pedigreeIndexBuffer, ' ', kIndexLineSize);
        markRecord(pedigreeIndexBuffer, index_line::layout, false);
        setNumber(pedigreeIndexBuffer, index_line::sire, sireNo);
        setNumber(pedigreeIndexBuffer, index_line::dam, fieldNumber(mareIndex, index_line::dam));
        pushScreen();
        showPedigree(nullptr, 0, kPedigreeView);
        popScreen();

        const std::string mare = trimmed(fieldBytes(covering, cr::mareName));
        const std::string stallion = trimmed(fieldBytes(stallionLine, stud_line::name));
        if (confirmCovering(mare, stallion) != 0) continue;

        setText(covering, cr::stallionName, fieldBytes(stallionLine, stud_line::name));
        setNumber(covering, cr::stallionNo, sireNo);
        setText(covering, cr::date, todayText());
        setText(covering, cr::status, covered());
        // The covering and the spent share go into one action, so that they are recorded together.
        OrderedAction action;
        stageAppend(action, kCoverings, covering);
        if (share) {
            // A share pays for one covering.
            stageRemove(action, kShares, j);
            stageRemove(action, kSharesIndex, j);
        }
        runOrderedAction(action);
        break;
    }
    closeListWindow(w);
}

}  // namespace

void coverMares() {
    if (!inCoveringSeason(game().month)) {
        managerSays({"種付の季節は４～７月です"_sj});
        return;
    }
    if (plat::gameFileSize(kMares.name) < 0) {
        managerSays({"肌馬を持っていません"_sj});
        return;
    }
    // Each turn covers at most one mare and starts with a fresh list; only leaving the mare list
    // ends it.
    for (;;) {
        ListWindow w{};
        w.visible = kListRowsShown;
        w.saveUnder = 1;
        int k = -1;
        for (;;) {
            k = mareListWithStatus(w);
            if (k < 0) break;
            if (k >= recordCount(kMares)) continue;
            // A blank row, or a mare with a pending covering: not offered.
            char line[55];
            if (!readPlayerRecord(kMares, k, line) || fieldBlank(line, stud_line::name) ||
                mareBusy(fieldBytes(line, stud_line::name)))
                continue;
            break;
        }
        if (k < 0) {
            closeListWindow(w);
            return;
        }
        coverMare(k);
        closeListWindow(w);  // shown again with the new status
    }
}
