// Edits of the player's horse files as bytes, so that an action that changes
// several files at once (a covering paid with a share, a foal born, a foal
// entering training) can stage every file's new contents and write them in
// its order through an ordered action.
#pragma once
#include <string>

#include "records/ordered_action.h"
#include "records/player_files.h"

// The file after appending or taking away a record (player_files.h),
// staged into an action from the file as it stands now.
void stageAppend(OrderedAction& action, const PlayerFile& file, const char* record);
bool stageRemove(OrderedAction& action, const PlayerFile& file, int k, char* removed = nullptr);

// Horse k out of USERHORS.DTA, .IDX and .URA together; the last horse takes
// all three files with it, whatever the other two hold.
void stageTrainingHorseRemoval(OrderedAction& action, int k);

// USERHORS.URA with one line of training dates for every horse of
// USERHORS.DTA: a file that fell short (or is missing) is padded with blank
// lines, so that line k always belongs to horse k.
std::string trainingDatesFor(int horses);
