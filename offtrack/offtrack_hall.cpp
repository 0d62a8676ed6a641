/*
 * Runs the off-track betting hall, where a front menu leads to the tipsters' predictions or to the
 * ticket hall with its race list and odds window. A sale settles the course and its next race, has
 * the odds ready, ranks sixteen horses, takes three picks and writes them into one shared block of
 * fixed-width lines, which the speaker dialog shows before the fee is charged. The block keeps its
 * bytes from sale to sale, so each step has to overwrite or blank the cells it is responsible for.
 * The same tipsters also speak in live talks, hooked up on entering the hall.
 */
#include "offtrack/offtrack_hall.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/calendar.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/random.h"
#include "core/speaker.h"
#include "core/window_stack.h"
#include "data/conversation.h"
#include "data/odds.h"
#include "data/race_card.h"
#include "data/race_files.h"
#include "data/race_weather.h"
#include "data/racecourse_menu.h"
#include "data/record_text.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/sj_literal.h"

namespace {

// While this is null, the ticket hall shows the not-open notice instead of the odds.
HallOddsWindow oddsWindow = nullptr;

const char* const kHallTitle = "ウインズ（場外馬券売場）"_sj;

// The prediction as the hall starts with it; the lines are edited in place
// and keep the last prediction's numbers until the next one.
const char* const kPredictionStart[kPredictionLines] = {"東京の      ", "第４レースは", "単勝：00    ", "枠連：０－０",
                                                        "      ０－０", "      ０－０", "馬連：00－00", "      00－00",
                                                        "      00－00", "で決りだぁ！", "予想代として", "0000円頂くよ"};
// The extra byte stays zero, so each line is always a terminated string.
char prediction[kPredictionLines][kPredictionLineBytes + 1];
bool predictionReady = false;

uint8_t portrait[kPortraitBufferSize];

bool musicOn() { return game().musicFlag == '1'; }
bool beforeRacesEnd() { return compareClock("1730") < 0; }

void ensurePrediction() {
    if (!predictionReady) resetPrediction();
}

// Positions count Shift-JIS bytes, a full-width character taking two. Text past the line's end is
// cut off, and bytes the text doesn't reach keep their old content.
void put(int line, int byte, const std::string& text) {
    ensurePrediction();
    for (size_t i = 0; i < text.size() && byte + static_cast<int>(i) < kPredictionLineBytes; ++i)
        prediction[line][byte + i] = text[i];
}

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%2d", n);
    return text;
}

// Two neighbouring numbers share a bracket: horses 1 and 2 give 1, horses 15 and 16 give 8.
int bracketOf(int horse) { return (horse + 1) / 2; }

// A pair into a line: horse numbers "%2d", brackets as full-width digits,
// at bytes 6 and 10.
void putHorsePair(int line, int a, int b) {
    // Each number fills two bytes, 7 becoming " 7", so the dash at bytes 8 and 9 is left alone.
    put(line, 6, twoDigits(a));
    put(line, 10, twoDigits(b));
}
void putBracketPair(int line, std::pair<int, int> p) {
    put(line, 6, fullWidthDigit(p.first));
    put(line, 10, fullWidthDigit(p.second));
}
// Only the numbers are blanked; the dash between them stays.
void blankPair(int line) {
    put(line, 6, "  ");
    put(line, 10, "  ");
}
std::pair<int, int> brackets(int a, int b) { return {bracketOf(a), bracketOf(b)}; }

// The size of a portrait from its picture header; 0 x 0 when it cannot be read.
std::pair<int, int> portraitSize(const char* file) {
    uint8_t header[4] = {};
    FILE* f = plat::openGameFile(file, "rb");
    if (!f) return {0, 0};
    size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (got < sizeof header) return {0, 0};
    // Both sizes are stored low byte first, the width in units of eight pixels: bytes 12, 0, 96, 0
    // mean 96 x 96.
    return {8 * (header[0] | (header[1] << 8)), header[2] | (header[3] << 8)};
}

// The racecourse's name in a small sunken box in the top row.
void drawCourseBox(int course) {
    hideMouse();
    fillBox(98, 39, 133, 56, kFace);
    drawFrame(true, 98, 39, 133, 56);
    drawText(100, 40, courseName(course), kBlack, -1);
    // The white copy, one pixel up and left, turns the black one into a shadow.
    drawText(99, 39, courseName(course), kWhite, -1);
    showMouse();
}

// The ticket hall, until the player goes out to the town.
void runTicketHall() {
    GameState& g = game();
    const char* items[3] = {"   出馬表   "_sj, "オッズ・購入"_sj, "  外へ出る  "_sj};
    openScene("URIBA.XG4", kHallTitle);
    for (;;) {
        int chosen = runMenu(500, 300, 3, items, nullptr);
        if (chosen != 0 && chosen != 1) return;
        // No clock step runs from the choice of racecourse until the action
        // has ended, so the race the player looks at stays the next one.
        g.clockFrozen = true;
        int course = chooseRacecourse(430);
        if (course >= 0) {
            ensureWeather(course);
            drawWeather(course);
            g.lastSeenSlot = g.nextRaceSlot;
            drawCourseBox(course);
            if (chosen == 0) {
                // The race list can be read at any hour; only the odds window closes at 17:30.
                showRaceList(course);
            } else if (beforeRacesEnd()) {
                if (oddsWindow) oddsWindow(course);
                else showNotOpenYet();
            }
        }
        // A cancelled choice of racecourse comes through here too, so the clock never stays frozen
        // when the menu returns.
        g.clockFrozen = false;
    }
}

}  // namespace

void setHallOddsWindow(HallOddsWindow window) { oddsWindow = window; }

// The names are padded to ten bytes each, and the tipster menu takes its width from the first of
// them.
const char* tipsterName(int tipster) {
    static const char* const names[kTipsters] = {" 出 目 式 "_sj, "馬骨相占い"_sj, " 気学占い "_sj,
                                                 " 倍々方式 "_sj, "  穴  式  "_sj, " 情報中心 "_sj};
    return tipster >= 0 && tipster < kTipsters ? names[tipster] : "";
}

int talkerGroup(int talker) {
    // Tipsters 0..5 speak groups 9..14; the interjections of tipsters 2, 3
    // and 4 are their own groups too, the conversation file having no others.
    if (talker >= kFirstTipsterTalker && talker < kFirstTipsterTalker + kTipsters) return talker;
    // Tipster 2's interjection is talker 15 and gives group 11, the same as his ordinary talk.
    if (talker >= kFirstInterjection && talker < kFirstInterjection + 3) return talker - 4;
    return -1;
}

// Pictures count from 1, so that 0 can mean none: talkers 9 and 15 give 1 and 3.
int talkerPicture(int talker) {
    if (talker >= kFirstTipsterTalker && talker < kFirstTipsterTalker + kTipsters) return talker - 8;
    if (talker >= kFirstInterjection && talker < kFirstInterjection + 3) return talker - 12;
    return 0;
}

// Lays the dialog out with one line only to measure it, then moves it left if it would run off the
// screen; y is never changed.
TalkPlace liveTalkPlace(int x, int y, int pictureWidth, int pictureHeight, const char* caption, const char* firstLine) {
    SpeakerDialog d;
    d.x = static_cast<int16_t>(x);
    d.y = static_cast<int16_t>(y);
    d.lines = 1;
    d.caption = caption;
    d.text[0] = firstLine;
    SpeakerLayout l = speakerLayout(d, pictureWidth, pictureHeight);
    // The window and its eight-pixel shadow end at x 639 at the most.
    int over = l.right + 8 - 639;
    // The new x is cut to a multiple of eight: a left edge of 279 that is 69 too far right becomes
    // 210, then 208.
    if (over > 0) x = (l.x - over) / 8 * 8;
    if (x < 0) x = 0;
    return {x, y};
}

// Expects the live talker, a tipster or an interjection, since other numbers have neither picture
// nor conversation group. The live talker becomes a random tipster at a random place.
int tipsterTalk(int talker) {
    int x = 150, y = 100;
    bool live = talker == kLiveTalker;
    if (live) {
        talker = randomRange(kFirstTipsterTalker, kFirstTipsterTalker + kTipsters - 1);
        x = randomRange(15, 279);
        // Further right, from x 169 on, the window has to start higher up.
        y = randomRange(68, x < 169 ? 235 : 148);
    }
    const int tipster = talkerPicture(talker) - 1;
    char file[16];
    std::snprintf(file, sizeof file, "yoso%01d.xg4", tipster + 1);

    SpeakerDialog d;
    d.lines = static_cast<int16_t>(drawConversation(talkerGroup(talker)));
    // Longer conversations are cut so that the loop below stays within the dialog's lines.
    if (d.lines > kSpeakerMaxLines) d.lines = kSpeakerMaxLines;
    for (int i = 0; i < d.lines; ++i) d.text[i] = conversationLine(i);
    d.pictureBuffer = portrait;
    d.pictureFile = file;
    d.caption = tipsterName(tipster);
    if (live) {
        // The placing needs the picture's size before the dialog is shown, so it is read from the
        // file's header here.
        auto [pw, ph] = portraitSize(file);
        TalkPlace p = liveTalkPlace(x, y, pw, ph, d.caption, d.lines > 0 ? d.text[0] : "");
        x = p.x;
        y = p.y;
    }
    d.x = static_cast<int16_t>(x);
    d.y = static_cast<int16_t>(y);
    int key = showSpeakerDialog(d);
    return key == kKeyCancel ? 0 : key;
}

int showLiveTalk() {
    // The window stays up after the talk returns, to be taken down by closeKeptSpeakerDialog. The
    // flag is cleared at once so that later dialogs close normally.
    setSpeakerKeepOpen(true);
    int key = tipsterTalk(kLiveTalker);
    setSpeakerKeepOpen(false);
    return key;
}

// The pointer leads into the shared block, so a later sale changes the text behind it.
const char* predictionLine(int line) {
    ensurePrediction();
    return line >= 0 && line < kPredictionLines ? prediction[line] : "";
}

void resetPrediction() {
    for (int i = 0; i < kPredictionLines; ++i) {
        // The byte positions used by the other methods hold only after this conversion to
        // Shift-JIS.
        std::string text = plat::utf8ToSjis(kPredictionStart[i]);  // twelve bytes each
        std::memset(prediction[i], 0, sizeof prediction[i]);
        std::memcpy(prediction[i], text.data(),
                    text.size() < kPredictionLineBytes ? text.size() : kPredictionLineBytes);
    }
    predictionReady = true;
}

void writePredictionHeading(int course, int raceSlot) {
    // Four bytes are two full-width characters, which leaves the particle after the name in place.
    put(0, 0, std::string(courseName(course), 4));
    // Either form takes two bytes, so the words after the number don't shift.
    put(1, 2, raceSlot > 9 ? twoDigits(raceSlot) : fullWidthDigit(raceSlot));
}

// Sorts horse numbers by rising win odds, so ranking[0] is the favourite. Equal odds aren't kept
// in number order: odds 5, 5, 3 for horses 1, 2, 3 rank them 3, 2, 1.
void rankByWinOdds(int ranking[16]) {
    for (int h = 0; h < 16; ++h) ranking[h] = h + 1;
    for (int m = 0; m < 15; ++m)
        for (int a = m + 1; a < 16; ++a)
            if (winOdds(ranking[m]) > winOdds(ranking[a])) std::swap(ranking[m], ranking[a]);
}

// Tipster 3 takes the three favourites, tipster 4 ranks five to seven, and tipster 2 one or the
// other by the weather. The rest draw at random and ignore the ranking.
void takePicks(int tipster, int weather, const int ranking[16], int picks[3]) {
    int firstRank = -1;  // 0-based rank of the first pick
    if (tipster == 2) firstRank = weather > 1 ? 4 : 0;
    else if (tipster == 3) firstRank = 0;
    else if (tipster == 4) firstRank = 4;
    if (firstRank >= 0) {
        for (int i = 0; i < 3; ++i) picks[i] = ranking[firstRank + i];
        return;
    }
    for (int i = 0; i < 3; ++i) {
        bool again;
        do {
            picks[i] = randomRange(1, 16);
            // A number already picked is drawn again, so the three always differ.
            again = false;
            for (int j = 0; j < i; ++j) again = again || picks[j] == picks[i];
        } while (again);
    }
}

// The picks come in order of preference, and r, from 1 to 10, matters to tipster 3 alone.
void fillPrediction(int tipster, const int picks[3], int r) {
    int a = picks[0], b = picks[1], c = picks[2];
    if (tipster == 3) {
        // The doubling system: one bet of each kind.
        int win = a, p = a, q = b;
        // Rolls 1 to 6 keep the first pick to win, paired with the second; 7 to 9 back the third,
        // paired with the first; 10 backs the second, paired with the third.
        if (r >= 7 && r <= 9) win = c, p = a, q = c;
        else if (r == 10) win = b, p = b, q = c;
        if (p > q) std::swap(p, q);
        put(2, 6, twoDigits(win));
        putHorsePair(6, p, q);
        putBracketPair(3, brackets(p, q));
        // These lines may still show pairs from an earlier sale.
        for (int line : {4, 5, 7, 8}) blankPair(line);
        return;
    }
    // The win bet is written before the sorting below, which loses track of the first pick.
    put(2, 6, twoDigits(a));
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    putHorsePair(6, a, b);
    putHorsePair(7, a, c);
    putHorsePair(8, b, c);
    const auto first = brackets(a, b), second = brackets(a, c), third = brackets(b, c);
    putBracketPair(3, first);
    // Different horses can give the same brackets: picks 9, 3, 4 sort to 3, 4, 9 and give 2-2, 2-5
    // and 2-5, so the third is blanked.
    if (second != first) putBracketPair(4, second);
    else blankPair(4);
    if (third != first && third != second) putBracketPair(5, third);
    else blankPair(5);
}

// The fee is in hundreds of yen and covers the first two zeros of the line: 25 reads 2500 yen.
void writeFee(int fee) { put(11, 0, twoDigits(fee)); }

void sellPrediction() {
    GameState& g = game();
    // 1. The racecourse and its next race.
    const int course = chooseRacecourse(430);
    if (course < 0) return;
    // Slots count from 1 and cards from 0; slot 0 turns to the day's last card.
    const int cardIndex = g.nextRaceSlot - 1 < 0 ? kRacesPerDay - 1 : g.nextRaceSlot - 1;
    if (racesToday(course) <= cardIndex) return;

    // 2. The heading and the racecourse's weather.
    writePredictionHeading(course, g.nextRaceSlot);
    // Tipster 2's picks read this weather later on.
    ensureWeather(course);

    // 3. The tipster menu, its area kept until "  戻  る  ".
    const char* items[kTipsters + 1];
    for (int t = 0; t < kTipsters; ++t) items[t] = tipsterName(t);
    items[kTipsters] = "  戻  る  "_sj;
    const char* title = tipsterName(4);
    const int x = 521, y = 100;
    const int right = x + 8 * static_cast<int>(std::strlen(items[0])) + 28, bottom = y + 20 * (kTipsters + 1) + 41;
    // Without a saved background the menu could not be removed again, so the sale ends here.
    if (saveRect(x, y, right, bottom) != 0) return;
    for (;;) {
        const int t = runMenu(x, y, kTipsters + 1, items, title);
        if (t < 0 || t >= kTipsters) break;

        // 4. The interjection while the odds are looked up or computed.
        const bool talks = t >= 2 && t <= 4;
        if (talks) {
            setSpeakerKeepOpen(true);
            // Tipsters 2 to 4 become talkers 15 to 17, their interjections.
            tipsterTalk(t + 13);
            setSpeakerKeepOpen(false);
        }
        // Odds in memory serve again only for the same course and card, and while the tickets'
        // slot is still the next race.
        const bool held = course == oddsCourse && cardIndex == oddsCardIndex && g.nextRaceSlot == g.ticketSlot;
        if (!held && computeOdds(course, cardIndex) != 0) {
            // Failed odds cost nothing: the talk is closed and the menu comes back.
            if (talks) closeKeptSpeakerDialog();
            continue;
        }
        // The talk stays until the player reads on: a key, a click or 5 seconds, whether the odds
        // were at hand or just computed.
        if (talks) {
            g.timeoutSeconds = 5;
            waitClickOrKey();
            // The timeout is shared game state and would otherwise limit later waits too.
            g.timeoutSeconds = 0;
            closeKeptSpeakerDialog();
        }
        // Tickets belong to a single slot, so those of an earlier one are dropped before the new
        // slot is noted.
        if (g.nextRaceSlot != g.ticketSlot) {
            emptyTickets();
            g.ticketSlot = g.nextRaceSlot;
        }
        int ranking[16], picks[3];
        rankByWinOdds(ranking);
        takePicks(t, g.weather[course], ranking, picks);

        // 5. The lines.
        fillPrediction(t, picks, t == 3 ? randomRange(1, 10) : 0);

        // 6. The fee, in the tipster's own dialog; then it is paid.
        const int fee = randomRange(2, 99);
        writeFee(fee);
        char file[16];
        std::snprintf(file, sizeof file, "yoso%01d.xg4", t + 1);
        SpeakerDialog d;
        d.x = 150;
        d.y = 100;
        d.lines = kPredictionLines;
        for (int i = 0; i < kPredictionLines; ++i) d.text[i] = predictionLine(i);
        d.pictureBuffer = portrait;
        d.pictureFile = file;
        d.caption = tipsterName(t);
        // The key is ignored; once the prediction has been shown, the fee is due.
        showSpeakerDialog(d);
        g.money -= fee * 100.0;
        addExpense(kLedgerTipsters, fee * 100.0);
        // The commit follows both changes, so cash and ledger agree.
        commitGameState();
        showCash();
    }
    hideMouse();
    restoreRect(x, y, right, bottom);
    showMouse();
}

void visitOffTrackHall() {
    GameState& g = game();
    setLiveModeHooks(showLiveTalk, closeKeptSpeakerDialog);
    const char* items[3] = {"予想を買う"_sj, "  売  場  "_sj, " 外へ出る "_sj};
    openScene("JOGAI.XG4", kHallTitle);
    music::switchMusic("YOSOYA.MD", musicOn());
    for (;;) {
        g.timeoutSeconds = 6;
        const int chosen = runMenu(520, 300, 3, items, nullptr);
        g.timeoutSeconds = 0;
        if (chosen == 0) {
            if (beforeRacesEnd()) sellPrediction();
            // The menu returns after a sale, and also when the hour is too late for one.
            continue;
        }
        music::switchMusic("ISSHO.MD", musicOn());
        // The ticket hall doesn't lead back to this menu; leaving it ends the visit.
        if (chosen == 1 && beforeRacesEnd()) runTicketHall();
        return;
    }
}
