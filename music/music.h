// The game's side of the music: finding the FM driver, loading a music file
// into the 2,400-byte music buffer and telling the driver what to play.
#pragma once
#include <cstdint>
#include <string>

namespace music {

constexpr int kMusicBufferSize = 2400;
constexpr int kMaxPieces = 6;
constexpr int kFadeSwitch = 8;  // fade speed when one tune replaces another
constexpr int kFadeStop = 16;   // fade speed when music is turned off and at exit

// True (and the driver initialised) when the driver is resident.
bool detectMusicDriver();
bool driverPresent();

// Reads a music file into the music buffer and builds the song table from its
// pieces. Returns the piece count, or -1 when the file does not open. A count
// above six is taken as six (the header has room for six lengths) and pieces
// are cut at the end of the bytes actually read.
int loadMusicFile(const std::string& name);

void handOverSongTable(int count);
void startMusic();
void fadeOutMusic(int speed);
void stopMusic();
void releaseMusic();
void musicPause(int ticks);

// Plays another tune: nothing when it is the current one; else fade with 8,
// stop, load, hand over, start when the player has the music on, remember
// the name.
void switchMusic(const std::string& name, bool musicOn);

const std::string& currentMusicName();
void setCurrentMusicName(const std::string& name);

// The pieces of the last load, for tests: offset into the buffer and length
// ({0, 0} for an index outside the loaded pieces).
struct LoadedPiece {
    int offset;
    int length;
};
int loadedPieceCount();
LoadedPiece loadedPiece(int index);

}  // namespace music
