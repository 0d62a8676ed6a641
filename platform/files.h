// File services: every data file of the game is opened through here, in the
// game's directory, with names matched without regard to case as on DOS.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Turns a name the game builds into a host path: backslashes become
// directory separators, and the last component is matched without regard to
// case against the files of its directory (a file whose name differs only in
// case is the one used, so no second file appears). Each directory's names
// are read once a run and kept true by the game's own changes through here.
std::string hostPath(const std::string& name);

// fopen through hostPath; modes as for fopen ("rb", "wb", "r+b", "w", ...).
// A file whose permissions grant nobody writing is read-only to the game,
// whoever runs it: a mode that writes fails with EACCES. A mode that writes
// never follows a link (ELOOP) nor writes into a file that has other names
// (EMLINK), and truncates only once the file is known to be the game's own.
FILE* openGameFile(const std::string& name, const char* mode);

// Whole-file replacement: writes to a temporary file beside the target,
// syncs it and renames it over the old one. False (the old file untouched,
// the failure reported) when any step fails; a read-only target is not
// replaced. The temporary is made new (never through a link) unless it is
// this run's own spare; a target that is a link is replaced by the file,
// and what the link led to is left alone.
bool replaceGameFile(const std::string& name, const void* bytes, size_t length);
// A file's new contents written over its old bytes in place, for a writer
// that keeps the new bytes elsewhere until they are on the disk (an
// action's journal, which writes them again after a kill or a power cut):
// no temporary, no rename, and no sync here (the caller syncs the file once
// for all its writes). 1 when written, 0 when the file is not one to write
// over (missing, a link, a file with other names: the caller replaces it
// whole), -1 when the write failed (reported).
int overwriteGameFile(const std::string& name, const void* bytes, size_t length);
// Makes the renames of the game's directory (the one of name) last through a
// power cut: one sync covers every replacement made there before it.
bool syncGameDirectory(const std::string& name);

// A write of a game file that failed, told to whoever the game registered:
// the file's name and the system's reason (UTF-8). Writers that update a
// file in place report their own failures through reportWriteFailure.
using WriteFailureHandler = void (*)(const std::string& name, const std::string& reason);
void setWriteFailureHandler(WriteFailureHandler handler);
void reportWriteFailure(const std::string& name, int error);

namespace testing {
// A full disk for tests: after `after` more successful whole-file
// replacements (or action journals), every one fails with `error` (after -1: none fails); with
// times, only that many fail (a passing fault), and the rest succeed.
void failWholeFileWrites(int after, int error, int times = -1);
// One write counted against that fault by a writer of its own (the action
// journal, written in place): the error it fails with, or 0.
int injectedWriteFault();
// How many times the names of a directory were read so far.
uint64_t directoryReads();
}  // namespace testing

// A file of the game's directory (the current one) that leads elsewhere: a
// symbolic link, or a file with other names (a directory copied with hard
// links shares its files with the copy). The game starts on neither, as its
// writes would change another place. The game's data files count (the save
// and its pending events and journal, the registers, the race files, the
// lists and the player's files), by their kinds of name; save001.usr is
// looked at first, then the rest by name. An empty name when every one is
// the game's own.
struct LinkedGameFile {
    std::string name;
    bool symbolic = false;  // a symbolic link; else other hard links
};
LinkedGameFile findLinkedGameFile();

// The game's files held open while a stretch of the game's own work runs
// (the unwatched races of a post time): each file is opened once and kept
// open, its size kept true by the game's own writes through here, and each
// name is looked up without asking the directory again, since nothing else
// changes the game's directory meanwhile. A file the game renames over or
// removes is let go of, so a held file is never one that a name no longer
// leads to. The action journal, which its writer writes by itself, is never
// held. When the last of these ends, every held file is closed (a stream
// still open keeps its file until it is closed).
class HeldGameFiles {
public:
    HeldGameFiles();
    ~HeldGameFiles();
    HeldGameFiles(const HeldGameFiles&) = delete;
    HeldGameFiles& operator=(const HeldGameFiles&) = delete;
};
// True while the game's files are held.
bool gameFilesHeld();
// Which stretch of held files this is (each outermost HeldGameFiles counts
// one more), 0 when none: a reader that checked a file in this stretch
// need not check it again until the game writes it.
uint64_t heldGameFilesStretch();

// Streams of openGameFile: the file's size, as held or as the system says
// (-1 when it cannot be told); length bytes read or written at offset,
// neither through nor moving the stream (false when not all of them; errno
// set for a write); and the system's descriptor of the file, for a sync.
long openFileSize(FILE* file);
bool readOpenFileAt(FILE* file, long offset, void* out, size_t length);
bool writeOpenFileAt(FILE* file, long offset, const void* bytes, size_t length);
int openFileDescriptor(FILE* file);

bool removeGameFile(const std::string& name);
// How many times this run opened the file for writing, replaced or removed
// it: a reader that keeps what a file holds for the run knows by a new
// count that the game changed it.
uint64_t gameFileWrites(const std::string& name);
long gameFileSize(const std::string& name);  // -1 when it does not exist
// A file cut back to length bytes (the undoing of an append); false (errno
// set) when it cannot be.
bool truncateGameFile(const std::string& name, long length);

// Told before the game opens a file for writing, replaces it or removes it
// (the host path, as the game's write counts know it): a writer that keeps
// new bytes of its own for that file (an action's journal that would write
// them again after a kill) makes them last first.
void setBeforeGameFileWrite(void (*hook)(const std::string& path));

}  // namespace plat
