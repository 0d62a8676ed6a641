#include "stable/retirement.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "data/horse_register.h"
#include "data/money_action.h"
#include "data/ordered_action.h"
#include "data/player_file_edits.h"
#include "data/player_files.h"
#include "data/stud_record.h"
#include "platform/sj_literal.h"
#include "stable/registration.h"
#include "stable/stable_talk.h"

namespace {

constexpr size_t kQuestionWord = 8;       // "乗馬" in the question
constexpr size_t kAnnouncementWord = 10;  // "乗馬" in the announcement
constexpr int kAnnouncementSeconds = 5;

std::string withWord(const char* text, size_t at, const char* word) {
    std::string s = text;
    // Four bytes, two Shift-JIS characters, replace four, so the line keeps its width. The offset
    // must be where "乗馬" starts: 8 in the question, after the four characters "引退後は".
    s.replace(at, 4, word, 4);
    return s;
}

}  // namespace

int retireHorse(std::string_view name) {
    GameState& g = game();
    std::vector<char> record(kHorseRecordSize);
    const int number = findPlayerHorse(name, record.data());
    if (number < 0) return 0;
    const Retirement outcome = retirementOf(record.data());
    const char* word = retirementWord(outcome);
    if (speak(stableLad(), kTalkX, kTalkY,
              {withWord("引退後は乗馬になります。"_sj, kQuestionWord, word), "    よろしいですか？    "_sj},
              {"決定"_sj, "取消"_sj}) != 0)
        return 0;

    // The new record first, then the horse out of the stable and its slot
    // freed, then the money and the save file.
    const Accounts before = accounts();
    OrderedAction action;
    if (outcome == Retirement::RidingHorse) {
        g.money += kRidingHorsePrice;
        addIncome(kLedgerHorseTrade, kRidingHorsePrice);
    } else {
        stageStudRecord(action, record.data());
    }
    stageTrainingHorseRemoval(action, findByName(kTrainingHorses, name));
    stageInPlace(action, kHorseRegisterFile, int64_t(number) * kHorseRecordSize, std::string(kHorseRecordSize, ' '));
    stageSaveFile(action);
    // The price only with the horse gone: when the action cannot start, the
    // horse stays in the stable and no money has moved.
    if (!settle(action, before)) return 0;
    if (outcome == Retirement::RidingHorse) showCash();

    // The announcement closes by itself.
    g.timeoutSeconds = kAnnouncementSeconds;
    say(stableLad(), {paddedName(fieldBytes(record.data(), horse_record::name), 28),
                      withWord("が引退して乗馬になりました。"_sj, kAnnouncementWord, word)});
    g.timeoutSeconds = 0;
    return 1;
}
