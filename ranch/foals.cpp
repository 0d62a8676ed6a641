// Foals at the ranch and their entry into training.
#include <cstring>
#include <string>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "ranch/ranch.h"
#include "ranch/ranch_talk.h"
#include "records/ordered_action.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/register_entry.h"
#include "windows/list_window.h"
#include "windows/pedigree_window.h"

namespace {

constexpr int kListRowsShown = 6;
constexpr long kFullStableBytes = 62 + kPlayerFileLimit * 69;  // 1,442: twenty horses in training

// The horse-in-training line of a foal: its name, sex and age, a body
// weight drawn, blanks elsewhere.
void trainingLine(const char* foal, char* line) {
    namespace rl = racehorse_line;
    std::memset(line, ' ', rl::layout.length);
    markRecord(line, rl::layout, false);
    std::memcpy(line, foal, rl::age.offset + rl::age.width);
    setNumber(line, rl::bodyWeight, randomRange(400, 480));
}

}  // namespace

EntryResult enterFoal(int k) {
    char foal[73];
    if (!readPlayerRecord(kFoals, k, foal) || fieldBlank(foal, foal_line::name)) return EntryResult::Failed;
    if (ageInYears(fieldAt(foal, foal_line::age)) < 3) {
        managerSays({"３歳未満は入厩できません"_sj});
        return EntryResult::TooYoung;
    }
    if (plat::gameFileSize(kTrainingHorses.name) >= kFullStableBytes) {
        trainerSays({"馬房が満杯です"_sj});
        return EntryResult::StableFull;
    }
    // The register's place is found, and the register opened for writing,
    // before anything changes: a horse in training without a register
    // record could never race nor retire.
    RegisterEntry entry;
    if (findRegisterRoom(entry) != RegisterRoom::Ready) {
        managerSays({"競走馬の登録ができません"_sj});
        return EntryResult::NoRegisterRoom;
    }

    pushScreen();
    const int answer = showPedigree(kFoalsIndex.name, k, kPedigreeEnter);
    if (answer != 0) {
        popScreen();
        return EntryResult::Cancelled;
    }
    char index[kIndexLineSize];
    readPlayerRecord(kFoalsIndex, k, index);
    buildRegisterRecord(entry, fieldAt(foal, foal_line::name), fieldAt(foal, foal_line::sex),
                        fieldAt(foal, foal_line::age));
    char line[69], dates[57];
    trainingLine(foal, line);
    blankTrainingDates(dates);

    // New records first, then the foal taken from the ranch, then the save.
    OrderedAction action;
    stageRegisterEntry(action, entry);
    stageAppend(action, kTrainingHorses, line);
    stageAppend(action, kTrainingIndex, index);
    stageAppend(action, kTrainingDates, dates);
    stageRemove(action, kFoals, k);
    stageRemove(action, kFoalsIndex, k);
    stageSaveFile(action);
    const bool done = runOrderedAction(action);
    popScreen();
    return done ? EntryResult::Entered : EntryResult::Failed;
}

void enterFoalsIntoTraining() {
    if (plat::gameFileSize(kFoals.name) < 0) {
        managerSays({"この歳の仔馬はいません"_sj});
        return;
    }
    ListWindow w{};
    w.visible = kListRowsShown;
    w.saveUnder = 1;
    for (;;) {
        const int k = listFromFile(kFoals.name, w);
        if (k < 0) break;
        if (k >= recordCount(kFoals)) continue;
        if (enterFoal(k) != EntryResult::Entered) continue;
        // The list drawn again from the changed file.
        hideMouse();
        restoreRect(w.x, w.y, w.right + 8, w.bottom + 8);
        showMouse();
        w = ListWindow{};
        w.visible = kListRowsShown;
        w.saveUnder = 1;
        if (plat::gameFileSize(kFoals.name) < 0) return;
    }
    closeListWindow(w);
}
