// The game directory of an installed game. A game started from the build
// tree plays in the current directory, which ./play.sh has made; a game
// started from an installed tree (bin/turfhold with share/turfhold/dataset
// above it) finds the player's game directory itself, makes it from the
// installed data set on the first start, installs the game's own characters
// when the glyph store is missing, and plays there, wherever it was started.
#pragma once
#include <string>

// The installed new-game data set for a program in programDir (with its
// final slash): programDir/../share/turfhold/dataset when it holds a save
// file, else empty (a build tree).
std::string installedDataSet(const std::string& programDir);

// ${XDG_DATA_HOME:-$HOME/.local/share}/turfhold/game; a relative
// XDG_DATA_HOME counts as unset. Empty when neither gives an absolute place.
std::string playerGameDirectory();

// Copies every ordinary file of the data set into a new directory beside
// game, then renames it to game: a start cut short never leaves half a game.
// The copies are the player's, writable whatever the data set's modes. An
// existing game is never touched (true, nothing copied). On failure, false
// with the reason in error, and nothing left behind.
bool makeGameDirectory(const std::string& dataSet, const std::string& game, std::string& error);

// Installs the glyph file's characters into the glyph store when the store
// does not exist yet. False with the reason when it cannot be written.
bool installGlyphsIfMissing(const std::string& glyphFile, std::string& error);

// For an installed game: the steps above, then the game directory becomes
// the current directory. Prints why and ends with status 1 when there is no
// place for a game directory or it cannot be made. A build tree's game is
// left where it was started.
void enterInstalledGame();
