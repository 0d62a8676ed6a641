// The condition of the player's runners on race day: the training ordered
// since a horse's last race (its line of "USERHORS.URA") and the exclusive
// jockey's activities since his last ride ("KISHU.URA").
#pragma once
#include <string>
#include <string_view>

#include "data/record_layout.h"

// "KISHU.URA": a header line naming the six activities, then one line of
// six seven-byte fields, a date yymmdd (or blanks) and a blank, the last
// field's seventh byte being the CR of its line end.
constexpr const char* kJockeyActivityFile = "KISHU.URA";
constexpr int kJockeyActivityBytes = 86;
constexpr int kJockeyActivities = 6;
namespace activity_field {
inline constexpr Field date{"date", 0, 6, FieldKind::Code};
inline constexpr Field gap{"gap", 6, 1, FieldKind::Raw};
inline constexpr Field fields[] = {date, gap};
inline constexpr RecordLayout layout{"ActivityField", 7, fields};
}  // namespace activity_field
namespace jockey_activities {
inline constexpr Field header{"header", 0, 43, FieldKind::Text};
inline constexpr Field activity{"activity", 43, 7, FieldKind::Group, nullptr, kJockeyActivities, &activity_field::layout};
inline constexpr Field lineEnd{"lineEnd", 85, 1, FieldKind::Fixed, "\n"};
inline constexpr Field fields[] = {header, activity, lineEnd};
inline constexpr RecordLayout layout{"JockeyActivities", kJockeyActivityBytes, fields};
}  // namespace jockey_activities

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
