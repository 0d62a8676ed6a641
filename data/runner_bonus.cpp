/*
 * Works out two race bonuses, one from a horse's training dates and one from the jockey's diary,
 * both held in range by limitBonus. playerConditionBonus uses the position of the name in one
 * player file as the record number in another, so the two files must keep the same order.
 */
#include "data/runner_bonus.h"

#include <string>

#include "data/person_register.h"
#include "data/player_files.h"
#include "data/record_file.h"

namespace {
int limitBonus(int bonus) { return bonus < -2 ? -2 : bonus > 2 ? 2 : bonus; }
}  // namespace

int trainingConditionBonus(const char* line) {
    using namespace training_dates;
    int bonus = 0;
    if (!fieldBlank(line, leftToTrainer)) {
        bonus = 1;
    } else {
        for (const Field* course : {&dirt, &mainTrack, &slope, &pool, &wood})
            if (!fieldBlank(line, *course)) ++bonus;
        if (bonus == 0) bonus = -2;
    }
    long races = fieldNumber(line, racesSinceRest);
    // Two courses and six races give 2 + (5 - 6) = 1. Exactly four races add 1, and five change
    // nothing.
    if (races >= 4) bonus += static_cast<int>(5 - races);
    return limitBonus(bonus);
}

int playerConditionBonus(const char* horseName) {
    int k = findByName(kTrainingHorses, std::string_view(horseName, 18));
    if (k < 0) return 0;
    char line[training_dates::layout.length];
    if (!readPlayerRecord(kTrainingDates, k, line)) return 0;
    return trainingConditionBonus(line);
}

int exclusiveJockeyBonus() {
    std::string diary = readWholeFile(kJockeyDiaryFile);
    int dated = 0;
    for (int a = 0; a < kJockeyDiaryFields; ++a) {
        size_t at = static_cast<size_t>(kJockeyDiaryHeaderLength) + a * diary_field::layout.length;
        if (at + diary_field::date.width > diary.size()) break;  // a short diary holds no more dates
        if (!fieldBlank(diary.data() + at, diary_field::date)) ++dated;
    }
    return limitBonus(dated == 0 ? -2 : dated);
}
