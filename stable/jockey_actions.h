// The exclusive jockey's activities between races, each recorded as a date
// in "KISHU.URA".
#pragma once
#include <string>

// The picture of activity a (0..5); for the date a draw r of 1..100, where
// 50 shows the other picture.
const char* activityPicture(int activity, int draw);
// The file's content with today's date in the activity's field.
std::string withActivity(const std::string& activities, int activity, const std::string& today);
// The screen: the activity menu until " 戻  る ".
void jockeyActions();
