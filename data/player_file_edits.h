// Edits of the player's horse files as bytes, so that an action that changes
// several files at once (a covering paid with a share, a foal born, a foal
// entering training) can stage every file's new contents and write them in
// its order through an ordered action.
#pragma once
#include <string>

#include "data/ordered_action.h"
#include "data/player_files.h"

// The file's bytes; false when it does not exist.
bool readPlayerFile(const PlayerFile& file, std::string& bytes);

// The file after appending a record: a file without records starts from its
// header line (bytes past the last whole record are dropped), and the
// record's boundaries get commas when it is the first record, blanks
// otherwise.
std::string bytesAfterAppend(const PlayerFile& file, const std::string& current, const char* record);

// The file after taking away record k: the later records move up and the
// new first record gets the old first record's boundary bytes. removeFile
// is set when no record is left and the file goes (an empty file stays for
// a file kept when empty). The removed record is copied to removed (when
// given). False when there is no record k.
bool bytesAfterRemoval(const PlayerFile& file, std::string& bytes, int k, bool& removeFile, char* removed = nullptr);

// The same, staged into an action from the file as it stands now.
void stageAppend(OrderedAction& action, const PlayerFile& file, const char* record);
bool stageRemove(OrderedAction& action, const PlayerFile& file, int k, char* removed = nullptr);

// Horse k out of USERHORS.DTA, .IDX and .URA together; the last horse takes
// all three files with it, whatever the other two hold.
void stageTrainingHorseRemoval(OrderedAction& action, int k);

// USERHORS.URA with one line of training dates for every horse of
// USERHORS.DTA: a file that fell short (or is missing) is padded with blank
// lines, so that line k always belongs to horse k.
std::string trainingDatesFor(int horses);
