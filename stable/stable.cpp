/*
 * Runs a visit to the stable: runStable repeats the trainer's menu and sends each choice to the
 * jockey's screen, the programme view or horseList. horseList lets the player pick a horse, checks
 * it with horseState and hands it to the action's screen. registerHorseAtStable applies the same
 * checks to a horse chosen elsewhere. A list row, an index k and a record number are the same
 * number throughout.
 */
#include "stable/stable.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "data/conversation.h"
#include "data/list_window.h"
#include "data/player_files.h"
#include "display/mouse.h"
#include "platform/sj_literal.h"
#include "stable/jockey_actions.h"
#include "stable/registration.h"
#include "stable/retirement.h"
#include "stable/stable_talk.h"
#include "stable/training.h"

namespace {

constexpr int kTrainerTalkGroup = 8;
constexpr int kMenuDialogX = 24, kMenuDialogY = 56;
constexpr int kHorseListRows = 8;

ProgrammeViewScreen programmeView = nullptr;

// The values are button positions in the trainer's dialog, so their order must match the labels
// below, and kBack must stay last.
enum Button { kSchedule, kRegistration, kTraining, kRest, kJockey, kRetirement, kBack };
const char* const* buttonLabels() {
    // The buttons are as wide as the first label: every label is as long,
    // its words centred in it.
    static const char* labels[] = {"  日  程  "_sj, " 出馬登録 "_sj, "  調  教  "_sj, "  休  養  "_sj,
                                   " 騎手行動 "_sj, "  引  退  "_sj, "  戻  る  "_sj};
    return labels;
}

bool blankRow(const char* row) {
    for (; *row; ++row)
        if (*row != ' ') return false;
    return true;
}

// The horse list for one of the four actions, until it is closed.
void horseList(int action) {
    ListWindow w{};
    w.visible = kHorseListRows;
    w.saveUnder = 1;
    for (;;) {
        const int row = listFromFile(kTrainingHorses.name, w);
        if (row < 0) break;
        if (blankRow(listState.rows[row])) continue;
        char line[69];
        if (!readPlayerRecord(kTrainingHorses, row, line)) continue;
        // Each continue here belongs to the enclosing loop: a refused horse brings the player back
        // to the list, and only an available one reaches the action.
        switch (horseState(line)) {
            case HorseState::Resting: say(stableLad(), {"休養中です"_sj}); continue;
            case HorseState::RunsToday: say(stableLad(), {"本日出走です"_sj}); continue;
            case HorseState::Available: break;
        }
        // The action may open lists of its own over this one.
        pushListState();
        int changed = 0;
        switch (action) {
            case kRegistration: changed = registerHorse(row); break;
            case kTraining: changed = trainHorse(row); break;
            case kRest: changed = restHorse(row); break;
            // Retirement finds its horse by name, not by row. The name is taken from the local
            // copy of the line, so it doesn't depend on the shared list rows.
            case kRetirement: changed = retireHorse(std::string_view(line, 18)); break;
            default: break;
        }
        popListState();
        // A changed horse: the list is read again (after a retirement it may
        // have shrunk or gone).
        if (changed) {
            // The scroll position is carried over the closing, so that the list comes back where
            // the player left it. After a retirement it starts at 0, since the old position could
            // lie beyond a shorter list.
            const int16_t top = w.top;
            closeListWindow(w);
            w.top = top;
            if (action == kRetirement) w.top = 0;
        }
    }
    closeListWindow(w);
}

}  // namespace

void setProgrammeViewScreen(ProgrammeViewScreen screen) { programmeView = screen; }

HorseState horseState(const char* line) {
    // Rest is tested first, so a resting horse that also has a race planned for today counts as
    // resting.
    if (isRestWord(fieldBytes(line, racehorse_line::training))) return HorseState::Resting;
    const GameState& g = game();
    char today[32];
    // This must match the start of a booking byte for byte, with blank-led numbers: month 4 and
    // day 7 give " 4月 7日". Two digits and a two-byte character, twice, make the eight bytes
    // compared; the race number after them plays no part.
    std::snprintf(today, sizeof today, "%2d月%2d日"_sj, g.month, g.day);
    if (fieldBytes(line, racehorse_line::plannedRace).substr(0, 8) == std::string_view(today, 8))
        return HorseState::RunsToday;
    return HorseState::Available;
}

int registerHorseAtStable(int k) {
    GameState& g = game();
    g.currentPlace = kPlaceStable;
    openScene("kyusha1.XG4", "厩  舎"_sj);
    char line[69];
    if (!readPlayerRecord(kTrainingHorses, k, line)) return 0;
    switch (horseState(line)) {
        case HorseState::Resting: say(stableLad(), {"休養中です"_sj}); return 0;
        case HorseState::RunsToday: say(stableLad(), {"本日出走です"_sj}); return 0;
        case HorseState::Available: break;
    }
    return registerHorse(k);
}

void runStable() {
    openScene("kyusha1.XG4", "厩  舎"_sj);
    // Done before the menu, so that the horse list and its rest check see the file as this call
    // leaves it.
    endFinishedRests();
    // One talk of the trainer for the whole visit.
    const int lines = drawConversation(kTrainerTalkGroup);
    const char* const* labels = buttonLabels();
    for (;;) {
        // The lines are fetched again each round, which gives the same talk only because
        // jockeyActions restores the conversation it replaced.
        std::vector<std::string> talk;
        for (int i = 0; i < lines; ++i) talk.push_back(conversationLine(i));
        const int chosen =
            speakButtons(trainer(), kMenuDialogX, kMenuDialogY, talk, std::vector<const char*>(labels, labels + 7));
        switch (chosen) {
            case kSchedule: (programmeView ? programmeView : showNotOpenYet)(); break;
            case kJockey: jockeyActions(); break;
            case kRegistration:
            case kTraining:
            case kRest:
            case kRetirement: horseList(chosen); break;
            // Besides the back button, this catches a dialog that could not open, which
            // speakButtons reports as the last button; the visit then ends instead of looping.
            default: return;
        }
    }
}
