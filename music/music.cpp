/*
 * Loads a tune into one static buffer and passes requests on to the resident FM driver. The song
 * table points into that buffer, so a load overwrites the bytes behind a table handed over
 * earlier; switchMusic therefore stops playback before loading. Until detectMusicDriver has found
 * the driver, requests other than the pause are dropped.
 */
#include "music/music.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/sound/fm_driver.h"

namespace music {
namespace {

uint8_t buffer[kMusicBufferSize];
fm::Piece songTable[kMaxPieces];
LoadedPiece pieces[kMaxPieces];
int pieceCount = 0;
bool present = false;
std::string currentName = "ISSHO.MD";

int readU16(const uint8_t* p) { return p[0] | (p[1] << 8); }

}  // namespace

bool detectMusicDriver() {
    const char* id = fm::residentIdentification();
    present = id && std::memcmp(id, fm::kIdentification, 25) == 0;
    if (present) fm::initialise();
    return present;
}

bool driverPresent() { return present; }

int loadMusicFile(const std::string& name) {
    FILE* file = plat::openGameFile(name, "rb");
    // Cleared before the open is checked, so a failed load leaves no pieces of the previous tune
    // counted.
    pieceCount = 0;
    if (!file) return -1;
    size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    if (got < 2) return 0;
    int declared = readU16(buffer);
    int count = declared > kMaxPieces ? kMaxPieces : declared;
    // Pieces start after the full header, at byte 14, however few there are. With 130 bytes read
    // and lengths 100 and 50, they span 14 to 114 and 114 to 130.
    int offset = 2 + 2 * kMaxPieces;
    for (int i = 0; i < count; ++i) {
        size_t lengthAt = 2 + 2 * static_cast<size_t>(i);
        int length = lengthAt + 2 <= got ? readU16(buffer + lengthAt) : 0;
        int start = offset > static_cast<int>(got) ? static_cast<int>(got) : offset;
        int end = offset + length > static_cast<int>(got) ? static_cast<int>(got) : offset + length;
        pieces[i] = {start, end - start};
        songTable[i] = {buffer + start, buffer + end};
        offset += length;
    }
    pieceCount = count;
    return count;
}

void handOverSongTable(int count) {
    if (!present) return;
    // A negative count, as after a failed load, goes through unchanged; a larger one is capped at
    // the entries filled.
    fm::setSongTable(songTable, count < 0 ? count : (count > pieceCount ? pieceCount : count));
}

void startMusic() {
    if (present) fm::start();
}
void fadeOutMusic(int speed) {
    if (present) fm::fadeOut(speed);
}
void stopMusic() {
    if (present) fm::stop();
}
void releaseMusic() {
    if (present) fm::release();
}
void musicPause(int ticks) {
    // The driver keeps the pause's length even when it could not open its
    // sound device; headless it does nothing.
    fm::pauseTicks(ticks);
}

void switchMusic(const std::string& name, bool musicOn) {
    if (name == currentName) return;
    fadeOutMusic(kFadeSwitch);
    stopMusic();
    int count = loadMusicFile(name);
    handOverSongTable(count);
    if (musicOn) startMusic();
    currentName = name;
}

const std::string& currentMusicName() { return currentName; }
// Loads nothing: a later switchMusic to this name returns at once.
void setCurrentMusicName(const std::string& name) { currentName = name; }

int loadedPieceCount() { return pieceCount; }
LoadedPiece loadedPiece(int index) { return index >= 0 && index < pieceCount ? pieces[index] : LoadedPiece{0, 0}; }

}  // namespace music
