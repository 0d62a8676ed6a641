// The people of the ranch speak through the speaker dialog.
#pragma once
#include <string>

// The ranch manager (or the trainer) says count lines.
void managerSays(std::initializer_list<std::string> lines);
void trainerSays(std::initializer_list<std::string> lines);
// The covering confirmation: 0 for "決定", 1 for "取消".
int confirmCovering(const std::string& mare, const std::string& stallion);
// A text of Shift-JIS with its trailing blanks removed.
std::string trimmed(std::string_view sjis);
