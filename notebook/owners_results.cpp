/*
 * Carries news of the player's runners from the recording of a race to the moment he is told.
 * noteOwnersRunners turns a race outcome into lines and appends them to the news file. From there
 * showOwnersResult takes one race after it was watched, and tellWaitingResults has the secretary
 * read out what is left at home. The file is the only shared state: each step loads it whole and
 * writes it back whole, and having no news means having no file.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/overlay.h"
#include "core/speaker.h"
#include "core/window_stack.h"
#include "data/race_files.h"
#include "data/race_result.h"
#include "display/mouse.h"
#include "notebook/notebook.h"
#include "platform/files.h"
#include "platform/sj_literal.h"

namespace {

// The player's runners of one recorded race, as lines to tell.
struct RaceNews {
    int course = -1, cardIndex = -1;
    std::vector<std::string> lines;
};

// The news not yet told, kept in a small file of the game directory so
// that a game ended before the player comes home still has it: a line per
// runner, "course card text" (text in Shift-JIS), CR LF.
constexpr const char* kNewsFile = "OWNNEWS.TXT";
constexpr size_t kNewsLineLimit = 160;

std::vector<RaceNews> loadNews() {
    std::vector<RaceNews> news;
    FILE* f = plat::openGameFile(kNewsFile, "rb");
    if (!f) return news;
    std::string bytes;
    char buffer[4096];
    // Reading stops once 65536 bytes are held, so an oversized file is taken in part.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() < 65536;) bytes.append(buffer, n);
    std::fclose(f);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int course = -1, card = -1, used = 0;
        // %n stores where the text begins and is not counted in the result, hence 2. For "4 9 ABC"
        // it gives course 4, card 9 and used 4, so the text is "ABC". A line without text after
        // the numbers is dropped.
        if (line.size() > kNewsLineLimit || std::sscanf(line.c_str(), "%d %d %n", &course, &card, &used) != 2 ||
            used <= 0 || static_cast<size_t>(used) >= line.size() || course < 0 || course >= kRacecourses || card < 0 ||
            card >= kRacesPerDay)
            continue;  // not a line of ours
        // Neighbouring lines with the same course and card are joined into one race; the file has
        // no other mark between races.
        if (news.empty() || news.back().course != course || news.back().cardIndex != card)
            news.push_back(RaceNews{course, card, {}});
        news.back().lines.push_back(line.substr(static_cast<size_t>(used)));
    }
    return news;
}

void saveNews(const std::vector<RaceNews>& news) {
    std::string bytes;
    for (const RaceNews& n : news)
        for (const std::string& l : n.lines)
            bytes += std::to_string(n.course) + " " + std::to_string(n.cardIndex) + " " + l + "\r\n";
    // The file is removed instead of being left empty, because tellWaitingResults takes its
    // presence as the sign that something waits.
    if (bytes.empty()) {
        if (plat::gameFileSize(kNewsFile) >= 0) plat::removeGameFile(kNewsFile);
        return;
    }
    plat::replaceGameFile(kNewsFile, bytes.data(), bytes.size());
}

constexpr int kSecretaryLines = 9;

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::vector<std::string> ownersRunnerLines(const RaceOutcome& o) {
    std::vector<std::string> lines;
    if (o.card.size() < static_cast<size_t>(kRaceCardSize)) return lines;
    const char* card = o.card.data();
    int field = 0;
    // A runner slot with a blank bracket is empty; the others make up the field shown after the
    // place.
    for (int h = 0; h < kRunners; ++h)
        if (!fieldBlank(fieldAt(card, race_card::runner, h), runner_entry::bracket)) ++field;
    // The money of the places as the results record holds it.
    std::vector<char> record(kResultRecordSize);
    const int meetingNo = static_cast<int>(fieldNumber(card, race_card::meetingNo));
    const int meetingDay = static_cast<int>(fieldNumber(card, race_card::meetingDay));
    const int raceNo = static_cast<int>(fieldNumber(card, race_card::raceNo));
    // If the record cannot be read or belongs to another race, the lines are still made, with
    // earnings of 0.
    const bool recorded = readResultRecord(o.course, raceIndex(meetingNo, meetingDay, raceNo), record.data()) &&
                          resultIdentityMatches(record.data(), meetingNo, meetingDay, raceNo);
    for (int p = 0; p < kOutcomeHorses && p < kRunners; ++p) {
        // finishOrder gives the card slot of the horse in place p, counted from 0; a value outside
        // the card is skipped.
        const int h = o.finishOrder[p];
        if (h < 0 || h >= kRunners) continue;
        const char* entry = fieldAt(card, race_card::runner, h);
        // Trainer number "0000" is what tells the player's horses from the others here.
        if (fieldBlank(entry, runner_entry::bracket) || fieldBytes(entry, runner_entry::trainerNo) != "0000") continue;
        // Positions from fallSlot on hold horses that did not finish; they get no place and no
        // money.
        const bool fell = p >= o.fallSlot;
        long earned = 0;
        if (!fell && p < 5 && recorded)
            earned = fieldNumber(record.data(), race_result::prize, p) * 800 +
                     fieldNumber(record.data(), race_result::extraPrize, p) * 100;
        char text[160];
        if (fell)
            std::snprintf(text, sizeof text, "%s %s%2dR  %s",
                          trimmed(fieldBytes(entry, runner_entry::horseName)).c_str(), courseName(o.course), raceNo,
                          "競走中止"_sj);
        else
            std::snprintf(text, sizeof text, "%s %s%2dR  %2d%s%2d%s  %s%6ld%s",
                          trimmed(fieldBytes(entry, runner_entry::horseName)).c_str(), courseName(o.course), raceNo,
                          p + 1, "着／"_sj, field, "頭"_sj, "賞金"_sj, earned / 10000, "万円"_sj);
        lines.push_back(text);
    }
    return lines;
}

void noteOwnersRunners(const RaceOutcome& outcome) {
    RaceNews news{outcome.course, outcome.cardIndex, ownersRunnerLines(outcome)};
    // A race without his runners leaves the file untouched.
    if (news.lines.empty()) return;
    std::vector<RaceNews> waiting = loadNews();
    waiting.push_back(std::move(news));
    saveNews(waiting);
}

void showOwnersResult(int course, int cardIndex) {
    std::vector<RaceNews> waiting = loadNews();
    // Searched from the end, so that the latest entry is found if an older one has the same course
    // and card.
    for (size_t i = waiting.size(); i-- > 0;) {
        if (waiting[i].course != course || waiting[i].cardIndex != cardIndex) continue;
        const RaceNews news = waiting[i];
        waiting.erase(waiting.begin() + static_cast<long>(i));
        // Saved before the window opens: the news counts as told even if the game ends while it is
        // shown. The rows point into the copy made above, since the entry itself is erased.
        saveNews(waiting);
        std::vector<const char*> rows;
        for (const std::string& l : news.lines) rows.push_back(l.c_str());
        showOverlayText(" あなたの馬の成績 "_sj, static_cast<int>(rows.size()), rows.data());
        return;
    }
}

void tellWaitingResults() {
    // While a window is saved nothing is told and the file stays, so a later call can still tell
    // it.
    if (plat::gameFileSize(kNewsFile) < 0 || anyWindowSaved()) return;
    const std::vector<RaceNews> waiting = loadNews();
    if (waiting.empty()) {  // nothing of ours in it
        // Removes a file whose lines were all rejected, or it would be loaded again at each call.
        saveNews({});
        return;
    }
    std::vector<std::string> lines = {"見ていないレースの結果です。"_sj};
    for (const RaceNews& n : waiting)
        for (const std::string& l : n.lines) lines.push_back(l);
    size_t width = 0;
    for (const std::string& l : lines) width = std::max(width, l.size());
    // All lines are padded to the longest, so every dialog gets rows of the same width.
    for (std::string& l : lines) l.resize(width, ' ');
    // The secretary tells them once, nine lines to a dialog.
    static uint8_t portrait[kPortraitBufferSize];
    GameState& g = game();
    // The heading counts as a line: with 19 results there are 20 lines, told in dialogs of 9, 9
    // and 2. The dialogs point into lines, which must not change until the loop ends.
    for (size_t from = 0; from < lines.size(); from += kSecretaryLines) {
        SpeakerDialog dialog;
        dialog.x = 120;
        dialog.y = 100;
        const size_t n = std::min<size_t>(kSecretaryLines, lines.size() - from);
        dialog.lines = static_cast<int16_t>(n);
        for (size_t i = 0; i < n; ++i) dialog.text[i] = lines[from + i].c_str();
        dialog.pictureBuffer = portrait;
        dialog.pictureFile = "HISHO.XG4";
        dialog.caption = "  秘  書  "_sj;
        // Set for each dialog and put back to 0 after it, so that the limit does not stay in the
        // shared game state.
        g.timeoutSeconds = 15;
        showSpeakerDialog(dialog);
        g.timeoutSeconds = 0;
    }
    // Told: forgotten only now, so a game ended while the secretary speaks
    // tells it again.
    saveNews({});
    waitButtonsUp();
}

void forgetWaitingResults() { saveNews({}); }

// Counts the lines loadNews accepts, without the secretary's heading; 0 when there is no file.
int waitingNewsLines() {
    int n = 0;
    for (const RaceNews& news : loadNews()) n += static_cast<int>(news.lines.size());
    return n;
}
