// The condition of the player's runners on race day: the training ordered
// since a horse's last race (its line of "USERHORS.URA") and the exclusive
// jockey's activities since his last ride ("KISHU.URA").
#pragma once
#include <string>
#include <string_view>

#include "records/person_register.h"
#include "records/record_layout.h"

// "KISHU.URA" whole: its header line naming the six activities, then the
// line of their dates (the jockey diary's layout).
constexpr const char* kJockeyActivityFile = kJockeyDiaryFile;
constexpr int kJockeyActivityBytes = kJockeyDiaryHeaderLength + jockey_diary::layout.length;  // 86
constexpr int kJockeyActivities = kJockeyDiaryFields;
// Activity a's date field within the whole file's bytes.
inline char* activityAt(char* file, int a) {
    return fieldAt(file + kJockeyDiaryHeaderLength, jockey_diary::activity, a);
}
inline const char* activityAt(const char* file, int a) {
    return fieldAt(file + kJockeyDiaryHeaderLength, jockey_diary::activity, a);
}

// The file's content as the game takes it: the file when it is exactly 86
// bytes, else the header and a line of blanks.
std::string jockeyActivities();
std::string defaultJockeyActivities();

// The bonus of a horse's training dates (a 57-byte line): 1 when it was
// left to the trainer, else the number of courses trained on (-2 for none);
// from the fourth race since its last rest 5 - races is added; limited to
// -2 .. 2.
int trainingBonus(const char* datesLine);
// The bonus of the player's runner of this name: its line of "USERHORS.URA"
// (0 when the horse is not in "USERHORS.DTA").
int playerRunnerBonus(std::string_view horseName);

// The exclusive jockey's bonus: the activities holding a date, -2 for none,
// at most 2.
int jockeyBonus(const std::string& activities);
int exclusiveJockeyBonus();
