// Changes of the player's files staged into an action that touches several
// files (a retirement, a sale): each write is the file's whole new content
// or its deletion, computed from the file as it stands now.
#pragma once
#include <string>

#include "data/ordered_action.h"
#include "data/player_files.h"

// The file's bytes with record appended (header first when it had no
// records; commas at the boundaries then, blanks otherwise; a torn last
// record dropped).
std::string withRecordAppended(const PlayerFile& file, const std::string& bytes, const char* record);
// The file's bytes without record k, the first record's boundary bytes
// carried into the new first record; empty when no record would be left.
std::string withRecordRemoved(const PlayerFile& file, const std::string& bytes, int k);

void stageAppend(OrderedAction& action, const PlayerFile& file, const char* record);
// Nothing is staged when there is no record k.
void stageRemoval(OrderedAction& action, const PlayerFile& file, int k);
// Horse k out of USERHORS.DTA, .IDX and .URA together; the last horse takes
// all three files with it.
void stageTrainingHorseRemoval(OrderedAction& action, int k);

// USERHORS.URA with one line of training dates for every horse of
// USERHORS.DTA: a file that fell short (or is missing) is padded with blank
// lines, so that line k always belongs to horse k.
std::string trainingDatesFor(int horses);
