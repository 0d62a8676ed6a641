/*
 * Shows the stable as a window of pages, page 0 for the overview and page n for horse n - 1.
 * showMyStable gathers the data once, then loops: it opens the overlay, draws the rows that
 * overviewPage or horsePage made, waits in pageKey and closes the overlay again before it acts on
 * the key. Confirm on a horse's page runs the registration set by setRegistrationScreen, after
 * which everything is gathered anew. The row builders share fitted, which keeps the columns
 * aligned in Shift-JIS bytes.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/overlay.h"
#include "display/mouse.h"
#include "notebook/my_stable.h"
#include "notebook/notebook.h"
#include "platform/sj_literal.h"
#include "records/player_files.h"
#include "records/race_files.h"

namespace {

// While this is null, confirm on a horse's page does nothing but draw the page again.
RegistrationScreen registration = nullptr;

constexpr int kX0 = 8, kY0 = 28, kX1 = 623, kY1 = 383;
// Both page builders measure their lists against this number, and showMyStable draws no row beyond
// it.
constexpr int kRows = (kY1 - kY0 - kOverlayTop - 6) / kOverlayRowHeight;  // 17

struct Row {
    std::string text;
    bool marked = false;
};

// The attribute has the compiler check the arguments against the pattern. The result is cut at 255
// bytes.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// A Shift-JIS text cut or blank-padded to width bytes, never inside a
// double-byte character.
std::string fitted(const std::string& s, size_t width) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // Lead bytes 0x81-0x9F and 0xE0-0xFC take their second byte along. Three double-byte
        // characters fitted to width 5 give two of them and one blank.
        const size_t n = ((b > 0x80 && b < 0xA0) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (out.size() + n > width) break;
        out.append(s, i, n);
        i += n;
    }
    out.resize(width, ' ');
    return out;
}

std::string surfaceWord(char surface) {
    switch (surface) {
        case 'T': return "芝"_sj;
        case 'D': return "ダ"_sj;
        case 'J': return "障"_sj;
        default: return "  ";
    }
}

std::string raceDate(int month, int day) { return format("%2d%s%2d%s", month, "月"_sj, day, "日"_sj); }

std::string courseAndRace(int course, int raceNo) {
    // Four bytes are the two double-byte characters of the short name, so that the race number
    // starts in a fixed column.
    return std::string(courseName(course), 4) + format("%2dR", raceNo);
}

// " 6月12日 東京10R ＸＸＸ特別   芝2000m  1着 5000万"
std::string programmeRow(const ProgrammeRace& r) {
    return " " + raceDate(r.month, r.day) + " " + courseAndRace(r.course, r.raceNo) + " " + fitted(r.name, 26) +
           surfaceWord(r.surface) + format("%4dm  ", r.distance) + "1着"_sj + format("%5ld", r.prize) + "万"_sj;
}

std::string placeText(const PastRace& p) {
    if (p.place == "KO") return "中止  "_sj;
    // "03" becomes " 3着"; a letter falls through to the last line.
    if (p.place[0] >= '0' && p.place[0] <= '9') return format("%2d", std::atoi(p.place.c_str())) + "着"_sj;
    return p.place + "    ";
}

std::string pastRow(const PastRace& p) {
    std::string name = p.name.empty() ? std::string() : p.name;
    // Yen are shown in units of 10,000, rounded down: 40,000,000 gives 4000.
    return " " + raceDate(p.month, p.day) + " " + courseAndRace(p.course, p.raceNo) + " " + fitted(name, 26) +
           placeText(p) + format("/%2d", p.runners) + "頭"_sj + format("%6ld", p.earned / 10000) + "万円"_sj;
}

std::string sexAge(const TrainingHorse& h) {
    return std::string(fieldBytes(h.line.data(), racehorse_line::sex)) + " " +
           std::string(fieldBytes(h.line.data(), racehorse_line::age));
}

std::string stateText(const TrainingHorse& h) {
    if (!h.rest.empty()) {
        std::string t = "休養 "_sj + h.rest;
        // The date is yymmdd: from "990612" the month is taken at 2 and the day at 4, giving
        // 6月12日. With another length the rest word stands alone.
        if (h.restEnds.size() == 6)
            t += " " +
                 raceDate(std::atoi(h.restEnds.substr(2, 2).c_str()), std::atoi(h.restEnds.substr(4, 2).c_str())) +
                 "まで"_sj;
        return t;
    }
    return "調教 "_sj + (h.training.empty() ? std::string("－"_sj) : h.training);
}

std::string bookingText(const TrainingHorse& h) {
    if (!h.booked) return "次走 なし"_sj;
    std::string t = "次走 "_sj + raceDate(h.next.month, h.next.day) + " ";
    // A booking whose course was not recognised has course -1 and shows its date alone.
    if (h.next.course >= 0) t += courseAndRace(h.next.course, h.next.raceNo);
    return t;
}

std::vector<Row> overviewPage(const MyStable& s) {
    std::vector<Row> rows;
    rows.push_back({format("%s %d%s", "調教中の持ち馬"_sj, static_cast<int>(s.horses.size()), "頭"_sj), true});
    // Keeps space below the horses for the heading and up to four rows of other animals. With 17
    // rows and two others, room is 17 - 2 - 3 = 12: twelve horses are all listed, while of
    // thirteen the first eleven are, and the next row counts the other two.
    const size_t room = kRows - 2 - (s.others.empty() ? 0 : 1 + std::min<size_t>(s.others.size(), 4));
    for (size_t i = 0; i < s.horses.size(); ++i) {
        const TrainingHorse& h = s.horses[i];
        if (rows.size() + 1 > room && i + 1 < s.horses.size()) {
            rows.push_back({format(" %s %d%s", "ほか"_sj, static_cast<int>(s.horses.size() - i), "頭"_sj)});
            break;
        }
        // For a resting horse the rest takes the place of the booking, as the row has space for
        // one of them.
        rows.push_back({" " + fitted(h.name, 18) + " " + sexAge(h) + " " + fitted(conditionWord(h.condition), 6) + " " +
                        fitted(h.rest.empty() ? bookingText(h) : stateText(h), 30)});
    }
    if (!s.others.empty()) {
        rows.push_back({"仔馬・肌馬・種馬・種付権"_sj, true});
        for (size_t i = 0; i < s.others.size(); ++i) {
            if (rows.size() + 1 >= static_cast<size_t>(kRows) && i + 1 < s.others.size()) {
                rows.push_back({format(" %s %d%s", "ほか"_sj, static_cast<int>(s.others.size() - i), "頭"_sj)});
                break;
            }
            rows.push_back({" " + fitted(s.others[i].kind, 7) + fitted(s.others[i].text, 64)});
        }
    }
    if (s.horses.empty() && s.others.empty()) rows.push_back({" まだ一頭もいません。市場で馬を買えます。"_sj});
    while (rows.size() < static_cast<size_t>(kRows - 1)) rows.push_back({});
    rows.push_back({s.horses.empty() ? "Esc 閉じる"_sj : "→ 馬ごとの頁   Esc 閉じる"_sj});
    return rows;
}

std::vector<Row> horsePage(const TrainingHorse& h) {
    std::vector<Row> rows;
    rows.push_back({" " + fitted(h.name, 18) + " " + sexAge(h) + " " +
                        std::string(fieldBytes(h.line.data(), racehorse_line::bodyWeight)) + "kg   " + "調子 "_sj +
                        fitted(conditionWord(h.condition), 8) + stateText(h),
                    true});
    rows.push_back({" " + bookingText(h) + (h.booked && h.next.course >= 0 ? " " + h.next.name : std::string())});
    // Both branches add one row, so the headings below stay at the same height with or without a
    // booking.
    if (h.booked && h.next.course >= 0)
        rows.push_back({"      " + surfaceWord(h.next.surface) + format("%4dm  ", h.next.distance) + "1着賞金"_sj +
                        format("%5ld", h.next.prize) + "万  "_sj + "騎手 "_sj + h.jockey});
    else rows.push_back({});
    rows.push_back({format(" %s %ld%s", "今年の賞金"_sj, h.yearEarned / 10000, "万円"_sj)});
    rows.push_back({"最近の成績"_sj, true});
    if (h.last.empty()) rows.push_back({" まだ走っていません"_sj});
    for (const PastRace& p : h.last) rows.push_back({pastRow(p)});
    rows.push_back({"これから８日間に出られるレース"_sj, true});
    if (h.mayEnter.empty()) rows.push_back({" ありません"_sj});
    for (size_t i = 0; i < h.mayEnter.size(); ++i) {
        // Leaves one row for the count of the remaining races and one for the key line. After five
        // past races the list starts with 11 rows used: of seven races four are shown, then "ほか
        // 3レース". The last race is shown itself instead of a count of one.
        if (rows.size() + 2 >= static_cast<size_t>(kRows) && i + 1 < h.mayEnter.size()) {
            rows.push_back({format(" %s %d%s", "ほか"_sj, static_cast<int>(h.mayEnter.size() - i), "レース"_sj)});
            break;
        }
        rows.push_back({programmeRow(h.mayEnter[i])});
    }
    while (rows.size() < static_cast<size_t>(kRows - 1)) rows.push_back({});
    rows.push_back({"← → 馬を替える   Enter 出馬登録   Esc 閉じる"_sj});
    return rows;
}

// Waits for a key of the page: the cursor keys, confirm or cancel (a left
// click turns the page on, a right click closes).
int pageKey() {
    // Waits out the key or click that led here, or it would turn the page at once.
    waitButtonsUpAndKeysEmpty();
    for (;;) {
        const int key = readKey();
        if (key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown || key == kKeyConfirm ||
            key == kKeyCancel)
            return key;
        const MouseState& m = getMouseState();
        if (m.left || m.right) {
            const int k = m.left ? kKeyRight : kKeyCancel;
            waitButtonsUp();
            return k;
        }
    }
}

}  // namespace

void setRegistrationScreen(RegistrationScreen screen) { registration = screen; }

void showMyStable() {
    MyStable s = gatherMyStable();
    int page = 0;
    for (;;) {
        const int pages = 1 + static_cast<int>(s.horses.size());
        // The number of horses can shrink after a registration, so the page is brought back into
        // range before it is used as an index.
        if (page >= pages) page = pages - 1;
        char title[96];
        std::snprintf(title, sizeof title, "%s  %d/%d ", " わたしの厩舎 "_sj, page + 1, pages);
        Overlay o;
        if (!openOverlay(o, kX0, kY0, kX1, kY1, title)) return;
        const std::vector<Row> rows = page == 0 ? overviewPage(s) : horsePage(s.horses[static_cast<size_t>(page - 1)]);
        for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(kRows); ++i)
            if (!rows[i].text.empty()) drawOverlayRow(o, static_cast<int>(i), 0, rows[i].text.c_str(), rows[i].marked);
        const int key = pageKey();
        closeOverlay(o);
        if (key == kKeyCancel) return;
        if (key == kKeyRight || key == kKeyDown) page = (page + 1) % pages;
        else if (key == kKeyLeft || key == kKeyUp) page = (page + pages - 1) % pages;
        else if (key == kKeyConfirm) {
            if (page == 0) {
                if (pages > 1) page = 1;
                continue;
            }
            if (!registration) continue;
            // The stable's own registration for this horse, then the home
            // and this page again with what it booked.
            GameState& g = game();
            // The place and the name are kept by value: the registration may change the first, and
            // the second must outlive the replacing of s.
            const int16_t place = g.currentPlace;
            const std::string name = s.horses[static_cast<size_t>(page - 1)].name;
            // Passes the record number, which differs from page - 1 when nameless records were
            // skipped.
            registration(s.horses[static_cast<size_t>(page - 1)].k);
            g.currentPlace = place;
            openScene("HEYA.XG4", "自  宅"_sj);
            s = gatherMyStable();
            // The horse is found again by name, since his position may have changed. If he is
            // gone, the page number stays and is limited at the top of the loop.
            for (size_t i = 0; i < s.horses.size(); ++i)
                if (s.horses[i].name == name) page = static_cast<int>(i) + 1;
        }
    }
}
