/*
 * Turns the dates noted for a horse's training and for the exclusive jockey's activities into
 * small bonuses from -2 to 2. Each side reads its record, counts the date fields that are not
 * blank, and gives -2 when there are none, though a horse's figure is then shifted by its races
 * since the last rest.
 */
#include "rules/condition_bonus.h"

#include "platform/sj_literal.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/record_file.h"

namespace {

int limited(int bonus) { return bonus < -2 ? -2 : bonus > 2 ? 2 : bonus; }

}  // namespace

std::string defaultJockeyActivities() {
    // Six names of 6 bytes and five commas make 41, and CR LF makes 43; with the equally long
    // blank line that is the 86 bytes jockeyActivities checks for.
    std::string bytes = std::string("通常訓,地獄特,精神修,ﾘﾗｯｸｽ ,デート,お  酒"_sj) + "\r\n";
    bytes += std::string(41, ' ') + "\r\n";
    return bytes;
}

std::string jockeyActivities() {
    std::string bytes = readWholeFile(kJockeyActivityFile);
    return bytes.size() == size_t(kJockeyActivityBytes) ? bytes : defaultJockeyActivities();
}

int trainingBonus(const char* dates) {
    using namespace training_dates;
    int bonus = 0;
    if (!fieldBlank(dates, leftToTrainer)) {
        bonus = 1;
    } else {
        for (const Field* course : {&dirt, &mainTrack, &slope, &pool, &wood})
            if (!fieldBlank(dates, *course)) ++bonus;
        if (bonus == 0) bonus = -2;
    }
    const long races = fieldNumber(dates, racesSinceRest);
    // The fourth race adds 1, the fifth nothing, the sixth takes 1 away. The limit comes last, so
    // five courses and seven races give 5 - 2 = 3, then 2.
    if (races >= 4) bonus += static_cast<int>(5 - races);
    return limited(bonus);
}

int playerRunnerBonus(std::string_view horseName) {
    const int k = findByName(kTrainingHorses, horseName);
    if (k < 0) return 0;
    const std::string dates = trainingDatesFor(k + 1);
    return trainingBonus(dates.data() + kTrainingDates.headerLength + size_t(k) * kTrainingDates.layout->length);
}

int jockeyBonus(const std::string& activities) {
    if (activities.size() < size_t(kJockeyActivityBytes)) return -2;
    int dated = 0;
    for (int a = 0; a < kJockeyActivities; ++a)
        if (!fieldBlank(activityAt(activities.data(), a), diary_field::date)) ++dated;
    return dated == 0 ? -2 : dated > 2 ? 2 : dated;
}

int exclusiveJockeyBonus() { return jockeyBonus(jockeyActivities()); }
