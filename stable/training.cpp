/*
 * Places the orders that send a horse to training or to rest, and ends the rests whose date has
 * come. Each screen reads both player files whole, loops between a side menu and a confirmation,
 * then changes the horse's line and its line of dates in memory and writes the two back together.
 * The menus are built from tables, so a chosen number is also the row of the table. The end date
 * that a rest order stores is what entering the stable later compares with today.
 */
#include "stable/training.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "platform/sj_literal.h"
#include "records/player_files.h"
#include "stable/stable_talk.h"

namespace {

// Picture confirmations stand here.
constexpr int kPictureX = 200, kPictureY = 72;

// One row serves the whole order: the menu item, the confirmation's picture, the word stored in
// the training column, and the field of the dates line that receives today's date.
struct Course {
    const char* item;
    const char* column;
    const char* picture;  // nullptr: a confirmation without picture
    const char* caption;
    const Field* dateField;
    const char* part;  // of the trainer's sentence
};

const std::vector<Course>& courses() {
    using namespace training_dates;
    // The rows stand in menu order. trainHorse asks for an intensity when row 0 is chosen, so the
    // dirt course must stay first.
    static const std::vector<Course> table = {
        {"ダート"_sj, "ダート"_sj, "dart.xg4", "  ダ ー ト  "_sj, &dirt, "ダートの"_sj},
        {"本馬場"_sj, "本馬場"_sj, "honbaba.xg4", "  本 馬 場  "_sj, &mainTrack, "本馬場"_sj},
        {"坂　道"_sj, "坂　道"_sj, "sakamiti.xg4", "  坂    道  "_sj, &slope, "坂道"_sj},
        {"プール"_sj, "プール"_sj, "pool.xg4", "  プ ー ル  "_sj, &pool, "プール"_sj},
        {"ウッド"_sj, "ウッド"_sj, "woodchip.xg4", "ウッドチップ"_sj, &wood, "ウッドチップ"_sj},
        {"任せる"_sj, "任せる"_sj, nullptr, nullptr, &leftToTrainer, "私の裁量"_sj},
    };
    return table;
}

struct RestKind {
    const char* item;
    const char* column;
    const char* picture;
    const char* caption;
    const char* part;
};

const std::vector<RestKind>& rests() {
    static const std::vector<RestKind> table = {
        {"放牧"_sj, "放  牧"_sj, "hoboku.xg4", "  放 　 牧  "_sj, "放牧で"_sj},
        {"温泉"_sj, "温  泉"_sj, "onsen.xg4", "  温 　 泉  "_sj, "温泉で"_sj},
        {"笹針"_sj, "笹  針"_sj, "sasabari.xg4", "  笹　　針  "_sj, "笹針で"_sj},
    };
    return table;
}
// The row of 笹針 in rests(); it must follow that row if the table is reordered, since restHorse
// asks no duration for it.
constexpr int kAcupuncture = 2;

// Entry months - 1 names a rest of that many months, both in the menu and in the trainer's
// sentence. The last entry, index 8, is the way back.
const std::vector<const char*>& durations() {
    static const std::vector<const char*> items = {"１ケ月"_sj, "２ケ月"_sj, "３ケ月"_sj, "４ケ月"_sj, "５ケ月"_sj,
                                                   "６ケ月"_sj, "７ケ月"_sj, "８ケ月"_sj, "戻　る"_sj};
    return items;
}

// The trainer's two lines: the horse's name as wide as the sentence, and
// the sentence.
void trainerSays(const char* line, const std::string& sentence) {
    const std::string name(fieldBytes(line, racehorse_line::name));
    // Padding the name to the sentence's byte length makes both lines of the dialog equally wide.
    say(trainer(), {paddedName(name, sentence.size()), sentence});
}

}  // namespace

// The match is exact, blanks included: the column holds "放  牧", while the menu item "放牧" would not
// be found.
bool isRestWord(std::string_view column) {
    for (const RestKind& r : rests())
        if (column == r.column) return true;
    return false;
}

std::string restEnd(int year, int month, int day, int months) {
    month += months;
    // One step back by twelve is enough for rests of up to twelve months. Three months from 7
    // November 94 give month 14, so month 2 of 95 and "950207".
    if (month > 12) {
        month -= 12;
        year = (year + 1) % 100;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", year % 100, month % 100, day % 100);
    return text;
}

// Both dates are zero-padded year, month and day, so comparing text compares dates: on "940507" a
// rest ending "940507" is over. The field must not be blank, which endFinishedRests checks first.
bool restOver(std::string_view restField, const std::string& today) {
    const std::string_view ends = restField.substr(0, 6);
    if (std::string_view(today) < ends) return false;
    // After 99 the calendar begins again at 0.
    if (today[0] == '9' && ends[0] == '0') return false;
    return true;
}

int trainHorse(int k) {
    TrainingFiles files = readTrainingFiles();
    // The count comes from the file just read, so k can be tested only now, before line(k) and
    // datesOf(k) use it.
    if (k < 0 || k >= files.count) return 0;
    std::vector<const char*> items;
    for (const Course& c : courses()) items.push_back(c.item);
    items.push_back("戻　る"_sj);
    for (;;) {
        const int chosen = sideMenu(kLeftMenuX, kMenuY, items);
        // Covers the -1 of a menu that could not open as well as the item 戻る, which stands just
        // behind the last course.
        if (chosen < 0 || chosen >= int(courses().size())) return 0;
        const Course& course = courses()[size_t(chosen)];
        const Speaker shown{course.picture, course.caption};
        std::string part = course.part;
        if (chosen == 0) {
            static const std::vector<const char*> intensities = {"叩一杯"_sj, "一　杯"_sj, "強　め"_sj,
                                                                 "馬なり"_sj, "軽　目"_sj, "戻　る"_sj};
            const int intensity = speakButtons(shown, kPictureX, kPictureY, {}, intensities);
            // Index 5 is 戻る, and as the last button it is also the answer on cancel; the course
            // menu opens again.
            if (intensity >= 5) continue;
            // The intensity is only said, never kept.
            if (speak(shown, kPictureX, kPictureY, {intensities[size_t(intensity)]}, {"決定"_sj, "取消"_sj}) != 0)
                return 0;
            part += intensities[size_t(intensity)];
        } else {
            // Without a picture to show what was chosen, the item's own text fills the dialog.
            const std::vector<std::string> lines =
                course.picture ? std::vector<std::string>{} : std::vector<std::string>{course.item};
            if (speak(shown, kPictureX, kPictureY, lines, {"決定"_sj, "取消"_sj}) != 0) continue;
        }
        char* line = files.line(k);
        trainerSays(line, std::string("を"_sj) + part + "で調教します。"_sj);
        setText(line, racehorse_line::training, course.column);
        // Only the chosen course's date moves to today; the dates of the other courses stay.
        setText(files.datesOf(k), *course.dateField, todayDigits());
        writeTrainingFiles(files);
        return 1;
    }
}

int restHorse(int k) {
    const GameState& g = game();
    TrainingFiles files = readTrainingFiles();
    if (k < 0 || k >= files.count) return 0;
    std::vector<const char*> items;
    for (const RestKind& r : rests()) items.push_back(r.item);
    items.push_back("戻る"_sj);
    for (;;) {
        const int chosen = sideMenu(kLeftMenuX, kMenuY, items);
        if (chosen < 0 || chosen >= int(rests().size())) return 0;
        const RestKind& rest = rests()[size_t(chosen)];
        const Speaker shown{rest.picture, rest.caption};
        int months;
        if (chosen == kAcupuncture) {
            // The length is drawn before the confirmation and told only after it, so going back
            // and choosing again draws anew.
            months = randomRange(1, 3);
            if (speak(shown, kPictureX, kPictureY, {}, {"決定"_sj, "取消"_sj}) != 0) continue;
        } else {
            const int d = speakButtons(shown, kPictureX, kPictureY, {}, durations());
            if (d >= 8) continue;
            // The third button, index 2, means three months; the sentence below turns 3 back into
            // index 2 to name it.
            months = d + 1;
            if (speak(shown, kPictureX, kPictureY, {durations()[size_t(d)]}, {"決定"_sj, "取消"_sj}) != 0) return 0;
        }
        char* line = files.line(k);
        trainerSays(line, std::string("を"_sj) + rest.part + durations()[size_t(months - 1)] + "間休養させます。"_sj);
        setText(line, racehorse_line::training, rest.column);
        // Going to rest cancels the race booking.
        setText(line, racehorse_line::plannedRace, "");
        setText(line, racehorse_line::jockey, "");
        setBoundary(line, racehorse_line::b56, k == 0);
        // The end is counted from the game's date, not from the computer's clock.
        setText(files.datesOf(k), training_dates::restEnds, restEnd(g.year, g.month, g.day, months));
        writeTrainingFiles(files);
        return 1;
    }
}

int endFinishedRests() {
    TrainingFiles files = readTrainingFiles();
    const std::string today = todayDigits();
    int ended = 0;
    for (int k = 0; k < files.count; ++k) {
        char* dates = files.datesOf(k);
        // A blank field means no rest. It has to be skipped here, because blanks sort before
        // digits and would pass for a date long gone.
        if (fieldBlank(dates, training_dates::restEnds)) continue;
        if (!restOver(fieldBytes(dates, training_dates::restEnds), today)) continue;
        char* line = files.line(k);
        say(stableLad(), {std::string(fieldBytes(line, racehorse_line::name)) + "    ", "が休養から復帰しました"_sj});
        // The rest and the count of races since the last one begin again.
        setText(dates, training_dates::restEnds, "");
        setText(dates, training_dates::s6, " ");
        setText(dates, training_dates::racesSinceRest, "");
        setText(line, racehorse_line::training, "");
        ++ended;
    }
    // The lines are changed in memory during the loop, so one write covers however many rests
    // ended, and none is made when nothing changed.
    if (ended > 0) writeTrainingFiles(files);
    return ended;
}
