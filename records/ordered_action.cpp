#include "records/ordered_action.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <cctype>
#include <ctime>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "core/game_state.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "records/record_file.h"

namespace {

// "TFJ2", the count of writes, then each write (kind, name length, name,
// offset, length, bytes), then a check of everything before it, taken eight
// bytes at a time. A journal of an earlier game ("TFJ1", the same entries
// with a check taken byte by byte) is still read and finished.
constexpr char kMagic[4] = {'T', 'F', 'J', '2'};
constexpr char kByteCheckedMagic[4] = {'T', 'F', 'J', '1'};
// The journal file is kept from action to action: done with, its header is
// turned to "TFJ0" (the rest of the old bytes left as they are), and the
// next action is written over it in place.
constexpr char kEmptyMagic[4] = {'T', 'F', 'J', '0'};
constexpr off_t kKeptJournalBytes = 256 * 1024;
constexpr size_t kMaxName = 255;

void putU32(std::string& out, uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, sizeof b);
}
void putU64(std::string& out, uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, sizeof b);
}

struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool take(size_t n) {
        if (n > bytes.size() - at) return false;
        at += n;
        return true;
    }
    bool u32(uint32_t& v) {
        if (!take(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at - 4 + i])) << (8 * i);
        return true;
    }
    bool u64(uint64_t& v) {
        if (!take(8)) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at - 8 + i])) << (8 * i);
        return true;
    }
};

// FNV-1a, 64 bits: the save's digest, and the check of a "TFJ1" journal.
uint64_t check(const char* data, size_t length) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < length; ++i) {
        h ^= static_cast<uint8_t>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// The journal's check: four lanes of little-endian words, each word mixed
// in by a multiply and a rotation, the length and the lanes folded together
// at the end (any byte changed, dropped or added changes it).
uint64_t wordCheck(const char* data, size_t length) {
    constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
    auto word = [](const char* p) {
        uint64_t w = 0;
        for (int i = 0; i < 8; ++i) w |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
        return w;
    };
    auto mix = [&](uint64_t lane, uint64_t w) {
        lane += w * kPrime2;
        lane = (lane << 31) | (lane >> 33);
        return lane * kPrime1;
    };
    uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    size_t at = 0;
    for (; at + 32 <= length; at += 32)
        for (int k = 0; k < 4; ++k) lanes[k] = mix(lanes[k], word(data + at + 8 * k));
    char tail[32] = {};
    std::memcpy(tail, data + at, length - at);
    for (int k = 0; k < 4; ++k) lanes[k] = mix(lanes[k], word(tail + 8 * k));
    uint64_t h = static_cast<uint64_t>(length) * kPrime1;
    for (int k = 0; k < 4; ++k) h = (h ^ mix(0, lanes[k])) * kPrime1 + kPrime2;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

// The kill harness's count of writes, and the one before which the
// process ends (0: none).
int writesReached = 0;
int endBefore = 0;
void writePoint() {
    ++writesReached;
    if (endBefore > 0 && writesReached == endBefore) ::_exit(137);
}

// Bytes written at a place of the journal and on the disk, with what is
// needed to read them back (the file's length among it), before this
// returns: 0, else the error. Only these bytes are made to last: the
// unwatched races' journals written unsynced after the log's frames stay
// in the cache, as they would in a file of their own. A system that
// refuses a write of its own sync gets the write and a sync of the file.
bool syncedWritesRefused = false;
int writeSyncedAt(int fd, const char* data, size_t size, off_t at) {
    size_t put = 0;
#ifdef RWF_DSYNC
    while (!syncedWritesRefused && put < size) {
        iovec part{const_cast<char*>(data + put), size - put};
        const ssize_t n = ::pwritev2(fd, &part, 1, at + static_cast<off_t>(put), RWF_DSYNC);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS)) {
            syncedWritesRefused = true;
            break;
        }
        if (n <= 0) return n < 0 ? errno : EIO;
        put += static_cast<size_t>(n);
    }
    if (put == size) return 0;
#endif
    while (put < size) {
        const ssize_t n = ::pwrite(fd, data + put, size - put, at + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        put += static_cast<size_t>(n);
    }
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// With overwrite, a file replaced whole is written over in place (the
// journal holds its new bytes until they are synced), and *overwritten
// tells so; the save file is always replaced by a rename, so that the save
// on the disk is whole, the old one or the new, and the journal's checks
// know it.
bool doWrite(const OrderedAction::Write& w, bool sync = true, bool overwrite = false, bool* overwritten = nullptr) {
    if (w.mark == 'S' || w.mark == 'G') return true;
    writePoint();
    if (w.mark == 'T') {
        if (plat::gameFileSize(w.file) < 0 || plat::truncateGameFile(w.file, static_cast<long>(w.offset))) return true;
        plat::reportWriteFailure(w.file, errno);
        return false;
    }
    if (w.removal) {
        if (plat::gameFileSize(w.file) < 0 || plat::removeGameFile(w.file)) return true;
        plat::reportWriteFailure(w.file, errno);
        return false;
    }
    if (w.whole && overwrite && ::strcasecmp(w.file.c_str(), kSaveFileName) != 0) {
        const int done = plat::overwriteGameFile(w.file, w.bytes.data(), w.bytes.size());
        if (done != 0) {
            if (overwritten) *overwritten = done > 0;
            return done > 0;
        }
    }
    if (w.whole) return plat::replaceGameFile(w.file, w.bytes.data(), w.bytes.size());
    if (::strcasecmp(w.file.c_str(), kSaveFileName) == 0) {
        // The save's changed blocks, written in place (from the log of
        // actions): a write of the save like its replacement, which a test's
        // full disk may fail.
        if (const int error = plat::testing::injectedWriteFault(); error != 0) {
            plat::reportWriteFailure(w.file, error);
            return false;
        }
    }
    return writeFileAt(w.file, static_cast<long>(w.offset), w.bytes.data(), w.bytes.size(), sync);
}

// Every write in order. With sync, each file written in place (records,
// and files whose whole new bytes are written over the old ones) is synced
// once, after all of the action's writes to it (the journal redoes them all
// after a power cut, so their order on the disk does not matter until the
// journal is marked empty). Only the file's bytes and length need the disk
// for that: its times do not.
// With overwrite, files replaced whole are written over in place (only for
// an action whose journal stays to finish it when a write fails).
bool doAll(const std::vector<OrderedAction::Write>& writes, bool sync = true, bool overwrite = true) {
    std::vector<std::string> inPlace;
    for (const auto& w : writes) {
        bool overwritten = false;
        if (!doWrite(w, false, sync && overwrite, &overwritten)) return false;
        if (sync && ((!w.whole && !w.removal && !w.mark) || overwritten) &&
            std::find(inPlace.begin(), inPlace.end(), w.file) == inPlace.end())
            inPlace.push_back(w.file);
    }
    for (const auto& name : inPlace) {
        const int fd = ::open(plat::hostPath(name).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
        const int error = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) {
            plat::reportWriteFailure(name, error ? error : EIO);
            return false;
        }
    }
    return true;
}

// The kept journal file opened for writing, made the first time (through
// the file services, which know the directory changed); -1 when it cannot
// be, told under the given name. made says whether this open made it.
int openJournalForWriting(const char* told, bool& made) {
    made = false;
    int fd = ::open(plat::hostPath(kActionJournal).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (FILE* f = plat::openGameFile(kActionJournal, "wb")) std::fclose(f);
        fd = ::open(plat::hostPath(kActionJournal).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        made = true;
    }
    if (fd < 0) plat::reportWriteFailure(told, errno);
    return fd;
}

// The journal's bytes over the kept file (made the first time), cut to
// their length; with sync on the disk before any write of the action. A new
// file's name is made to last too, so a power cut cannot lose it.
bool writeJournal(const std::string& journal, bool sync = true) {
    writePoint();
    if (const int error = plat::testing::injectedWriteFault(); error != 0) {
        plat::reportWriteFailure(kActionJournal, error);
        return false;
    }
    bool made = false;
    const int fd = openJournalForWriting(kActionJournal, made);
    if (fd < 0) return false;
    int error = 0;
    for (size_t put = 0; error == 0 && put < journal.size();) {
        const ssize_t n = ::pwrite(fd, journal.data() + put, journal.size() - put, static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else put += static_cast<size_t>(n);
    }
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(journal.size())) != 0) error = errno;
    if (error == 0 && sync && ::fdatasync(fd) != 0) error = errno;
    if (error != 0) (void)!::pwrite(fd, kEmptyMagic, sizeof kEmptyMagic, 0);  // no half journal left to read
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        plat::reportWriteFailure(kActionJournal, error);
        return false;
    }
    if (made && sync) plat::syncGameDirectory(kActionJournal);
    return true;
}

// The journal done with. A power cut may still find it whole (as it could
// find a removed file), and it is then done again or, beside a later save,
// set aside: the writes it names are on the disk before this.
bool emptyJournal() {
    writePoint();
    const std::string path = plat::hostPath(kActionJournal);
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool marked = ::pwrite(fd, kEmptyMagic, sizeof kEmptyMagic, 0) == static_cast<ssize_t>(sizeof kEmptyMagic);
    // A large journal (the turn of the year's) gives its room back.
    struct stat st;
    if (marked && ::fstat(fd, &st) == 0 && st.st_size > kKeptJournalBytes) (void)!::ftruncate(fd, sizeof kEmptyMagic);
    ::close(fd);
    return marked;
}

// The action's renames and removals made to last: one sync of the
// directory for the whole action, none when it only wrote in place.
void syncNames(const std::vector<OrderedAction::Write>& writes) {
    for (const auto& w : writes)
        if (w.whole || w.removal) {
            plat::syncGameDirectory(kActionJournal);
            return;
        }
}

void removeJournal(const std::vector<OrderedAction::Write>& writes) {
    syncNames(writes);
    emptyJournal();
}

// ---- which save a journal belongs to ----

uint64_t digestOf(const std::string& bytes) { return check(bytes.data(), bytes.size()); }
uint64_t saveOnDisk() { return digestOf(readWholeFile(kSaveFileName)); }

OrderedAction::Write saveCheck(uint64_t digest) {
    OrderedAction::Write w{kSaveFileName, false, 0, {}};
    putU64(w.bytes, digest);
    w.mark = 'S';
    return w;
}
uint64_t checkedDigest(const OrderedAction::Write& w) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(w.bytes[i])) << (8 * i);
    return v;
}
bool isSave(const OrderedAction::Write& w) { return w.whole && !w.mark && !w.removal && w.file == kSaveFileName; }

// The saves an action's journal may be found beside: the one on the disk
// as it starts, and the one it writes.
std::vector<OrderedAction::Write> savesOf(const OrderedAction& action) {
    std::vector<OrderedAction::Write> checks{saveCheck(saveOnDisk())};
    for (const auto& w : action.writes)
        if (isSave(w)) checks.push_back(saveCheck(digestOf(w.bytes)));
    return checks;
}

std::string encodeParts(const std::vector<OrderedAction::Write>& head, const std::vector<OrderedAction::Write>& writes);

// The journal of the head's entries followed by the writes (without a copy
// of the writes' bytes).
std::string encode(const std::vector<OrderedAction::Write>& head, const std::vector<OrderedAction::Write>& writes) {
    return encodeParts(head, writes);
}

// ---- owed work ----

bool owed = false;     // this run's journal on the disk, its action not finished
bool stopped = false;  // owed work could not be done: no more actions
void (*stopHandler)() = nullptr;

void stopActions() {
    if (stopped) return;
    stopped = true;
    if (stopHandler) stopHandler();
}

// A journal read back: finished in its order, a group's undone in reverse.
int replay(const OrderedAction& journal) {
    bool group = false, hasChecks = false, ours = false;
    uint64_t disk = 0;
    for (const auto& w : journal.writes) {
        if (w.mark == 'G') group = true;
        if (w.mark != 'S') continue;
        if (!hasChecks) disk = saveOnDisk();
        hasChecks = true;
        ours = ours || checkedDigest(w) == disk;
    }
    if (hasChecks && !ours) return -3;
    if (group) {
        for (auto w = journal.writes.rbegin(); w != journal.writes.rend(); ++w)
            if (!doWrite(*w)) return -2;
    } else if (!doAll(journal.writes)) {
        return -2;
    }
    removeJournal(journal.writes);
    return 1;
}

void setAside() {
    plat::removeGameFile("ACTION.BAD");
    std::rename(plat::hostPath(kActionJournal).c_str(), plat::hostPath("ACTION.BAD").c_str());
}

// ---- the group ----

bool grouping = false;
bool groupFailed = false;
std::vector<OrderedAction::Write> groupHead;  // its mark and the saves it may be found beside
std::vector<OrderedAction::Write> groupUndo;  // old bytes, in the order taken

// What puts back the bytes an action's writes are about to change.
void takeUndo(const OrderedAction& action) {
    for (const auto& w : action.writes) {
        const long size = plat::gameFileSize(w.file);
        OrderedAction::Write back{w.file, false, 0, {}};
        if (size < 0) {
            back.removal = true;
            groupUndo.push_back(std::move(back));
            continue;
        }
        if (w.whole || w.removal) {
            back.whole = true;
            back.bytes = readWholeFile(w.file);
            groupUndo.push_back(std::move(back));
            continue;
        }
        if (w.offset < size) {
            back.offset = w.offset;
            back.bytes.resize(std::min<size_t>(w.bytes.size(), static_cast<size_t>(size - w.offset)));
            FILE* f = plat::openGameFile(w.file, "rb");
            const bool read = f && std::fseek(f, static_cast<long>(w.offset), SEEK_SET) == 0 &&
                              std::fread(back.bytes.data(), 1, back.bytes.size(), f) == back.bytes.size();
            if (f) std::fclose(f);
            if (!read) {  // unreadable: the file as a whole
                back.whole = true;
                back.offset = 0;
                back.bytes = readWholeFile(w.file);
            }
            groupUndo.push_back(back);
        }
        if (w.offset + static_cast<int64_t>(w.bytes.size()) > size) {
            OrderedAction::Write cut{w.file, false, size, {}};
            cut.mark = 'T';
            groupUndo.push_back(std::move(cut));
        }
    }
}

void failGroup() {
    groupFailed = true;
    bool undone = true;
    for (auto w = groupUndo.rbegin(); undone && w != groupUndo.rend(); ++w) undone = doWrite(*w);
    // Undone here, or (the journal kept) at the next start.
    if (undone) removeJournal(groupUndo);
    stopActions();
}

bool runGrouped(const OrderedAction& action) {
    if (groupFailed) return false;
    takeUndo(action);
    for (const auto& w : action.writes)
        if (isSave(w)) groupHead.push_back(saveCheck(digestOf(w.bytes)));
    // Replaced whole, not written over: a journal that cannot be written
    // leaves the one before it, which undoes the group's earlier actions.
    const std::string journal = encode(groupHead, groupUndo);
    writePoint();
    if (!plat::replaceGameFile(kActionJournal, journal.data(), journal.size())) {
        failGroup();
        return false;
    }
    plat::syncGameDirectory(kActionJournal);
    if (!doAll(action.writes)) {
        failGroup();
        return false;
    }
    return true;
}

bool owe();

// ---- the log: several actions between checkpoints ----
//
// An action that needs the disk's syncs is appended to the journal as a
// frame and synced once; its files are then written in place without syncs
// of their own (the save too: only its changed blocks). The journal keeps
// every frame until a checkpoint: after a kill or a power cut the next start
// writes every frame again in order (each write puts whole bytes in a
// place, so whatever of them the disk already held changes nothing). At a
// checkpoint every file the frames wrote is synced once, and the journal is
// marked empty. A checkpoint comes when the journal is full, before any
// other write of a file the frames wrote (the save replaced whole, a file replaced whole, an
// action that is not logged), before an action group or the day's
// programme, and when the game ends.
//
// A frame: "TFJ3", the log's salt (drawn anew at each checkpoint, so frames
// of an earlier log left behind are never read as this one's), its number
// in the log, the length of its action's bytes (a journal as above, which
// carries its own check), that action, and a check of the frame's head and
// the action's check. Its check entries ('B') hold the digests of each
// 512-byte block of the saves the log may be found beside: the one on the
// disk when the log began and each one a frame writes. A save written in
// place may be torn between those versions by a power cut, a block of each;
// a save whose every block is one of theirs is the log's own, and any other
// save is foreign (the log is set aside).
constexpr char kLogMagic[4] = {'T', 'F', 'J', '3'};
constexpr size_t kFrameHead = 4 + 8 + 4 + 4;
constexpr size_t kSaveBlock = 512;
constexpr int kLogFrames = 64;
constexpr size_t kLogBytes = 192 * 1024;

struct Log {
    int frames = 0;
    uint64_t salt = 0;
    size_t end = 0;                    // where the next frame goes
    std::vector<std::string> files;    // folded names the frames write (the save always)
    std::vector<std::string> inPlace;  // files written in place: synced at the checkpoint
    bool names = false;                // names made or removed: the directory synced too
    std::string save;                  // the save as the frames leave it
    dev_t dev = 0;                     // the game directory the log is of
    ino_t ino = 0;
    std::vector<OrderedAction::Write> last;  // the last frame's writes, done again when owed
    bool cut = false;                  // the kept file cut after the frames (once a log)
};
Log theLog;
bool logWriting = false;  // the log's own writes: no checkpoint for them
size_t lastBytes = 0;     // what the last action wrote

size_t bytesOf(const std::vector<OrderedAction::Write>& writes) {
    size_t n = 0;
    for (const auto& w : writes)
        if (!w.mark) n += w.bytes.size();
    return n;
}
bool owedInLog = false;  // the owed action is the log's last frame

std::string foldedName(const std::string& name) {
    std::string f = name;
    for (char& c : f) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (f.size() > 2 && f.compare(0, 2, "./") == 0) f.erase(0, 2);
    return f;
}

bool inDirectoryOfLog() {
    struct stat st;
    return ::stat(".", &st) == 0 && st.st_dev == theLog.dev && st.st_ino == theLog.ino;
}

void dropLog() { theLog = Log{}; }

uint64_t newSalt() {
    static uint64_t counter = 0;
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    uint64_t v = static_cast<uint64_t>(t.tv_sec) * 1000000007ull ^ static_cast<uint64_t>(t.tv_nsec) ^
                 (static_cast<uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15ull);
    return check(reinterpret_cast<const char*>(&v), sizeof v);
}

// A save's block digests, as a check entry: its length in the offset.
OrderedAction::Write blocksOf(const std::string& save) {
    OrderedAction::Write w{kSaveFileName, false, static_cast<int64_t>(save.size()), {}};
    w.mark = 'B';
    w.bytes.reserve((save.size() + kSaveBlock - 1) / kSaveBlock * 8);
    for (size_t at = 0; at < save.size(); at += kSaveBlock)
        putU64(w.bytes, check(save.data() + at, std::min(kSaveBlock, save.size() - at)));
    return w;
}

// The save on the disk is one the checks know, block by block.
bool knownSave(const std::vector<const OrderedAction::Write*>& checks, const std::string& disk) {
    for (size_t at = 0, block = 0; at < disk.size() || block == 0; at += kSaveBlock, ++block) {
        const uint64_t digest = disk.empty() ? 0 : check(disk.data() + at, std::min(kSaveBlock, disk.size() - at));
        bool found = false;
        for (const auto* c : checks) {
            if (c->offset != static_cast<int64_t>(disk.size())) continue;
            if (disk.empty()) {
                found = true;
                break;
            }
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i)
                v |= static_cast<uint64_t>(static_cast<uint8_t>(c->bytes[block * 8 + i])) << (8 * i);
            if (v == digest) {
                found = true;
                break;
            }
        }
        if (!found) return false;
        if (disk.empty()) break;
    }
    return true;
}

// A frame of the log: its head, the action's journal, its check.
std::string frameOf(uint64_t salt, uint32_t number, const std::string& action) {
    std::string frame;
    frame.reserve(kFrameHead + action.size() + 8);
    frame.append(kLogMagic, sizeof kLogMagic);
    putU64(frame, salt);
    putU32(frame, number);
    putU32(frame, static_cast<uint32_t>(action.size()));
    frame += action;
    std::string checked = frame.substr(0, kFrameHead);
    checked.append(action, action.size() - 8, 8);
    putU64(frame, check(checked.data(), checked.size()));
    return frame;
}

// The frames of a log, read back in order up to the first that is not
// whole, of another log or out of turn.
std::vector<OrderedAction> framesOf(const std::string& bytes) {
    std::vector<OrderedAction> frames;
    uint64_t salt = 0;
    for (size_t at = 0;;) {
        if (bytes.size() - at < kFrameHead + 8 || std::memcmp(bytes.data() + at, kLogMagic, sizeof kLogMagic) != 0)
            break;
        Reader r{bytes, at + sizeof kLogMagic};
        uint64_t frameSalt = 0;
        uint32_t number = 0, length = 0;
        r.u64(frameSalt), r.u32(number), r.u32(length);
        if (frames.empty()) salt = frameSalt;
        if (frameSalt != salt || number != frames.size() || length < 8 || length > bytes.size() - r.at - 8) break;
        const std::string frame = bytes.substr(at, kFrameHead + length + 8);
        if (frameOf(salt, number, frame.substr(kFrameHead, length)) != frame) break;
        OrderedAction action;
        if (!decodeJournal(frame.substr(kFrameHead, length), action)) break;
        frames.push_back(std::move(action));
        at += frame.size();
    }
    return frames;
}

// The action's writes as the log writes them: the save as the blocks that
// changed (a run of changed blocks in one write), each save with its
// blocks' digests among the checks.
std::vector<OrderedAction::Write> loggedWrites(const OrderedAction& action, std::vector<OrderedAction::Write>& checks) {
    std::vector<OrderedAction::Write> writes;
    writes.reserve(action.writes.size() + 2);
    for (const auto& w : action.writes) {
        if (!isSave(w)) {
            writes.push_back(w);
            continue;
        }
        checks.push_back(blocksOf(w.bytes));
        struct stat st;
        const bool inPlace = theLog.save.size() == w.bytes.size() && !w.bytes.empty() &&
                             ::lstat(plat::hostPath(w.file).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                             st.st_nlink == 1 && static_cast<size_t>(st.st_size) == w.bytes.size();
        if (!inPlace) {
            writes.push_back(w);  // replaced whole
            theLog.save = w.bytes;
            continue;
        }
        for (size_t at = 0; at < w.bytes.size();) {
            const size_t length = std::min(kSaveBlock, w.bytes.size() - at);
            if (std::memcmp(w.bytes.data() + at, theLog.save.data() + at, length) == 0) {
                at += length;
                continue;
            }
            size_t end = at + length;
            while (end < w.bytes.size()) {
                const size_t next = std::min(kSaveBlock, w.bytes.size() - end);
                if (std::memcmp(w.bytes.data() + end, theLog.save.data() + end, next) == 0) break;
                end += next;
            }
            writes.push_back({w.file, false, static_cast<int64_t>(at), w.bytes.substr(at, end - at)});
            at = end;
        }
        theLog.save = w.bytes;
    }
    return writes;
}

// The frame after the log's last, synced. A frame that cannot be written
// leaves no frame to read: the action has not happened. Its failure is
// told under the name of what the player was writing (the save, at a save
// point), else the journal's.
bool appendFrame(const std::string& frame, const char* told = kActionJournal) {
    writePoint();
    if (const int error = plat::testing::injectedWriteFault(); error != 0) {
        plat::reportWriteFailure(told, error);
        return false;
    }
    bool made = false;
    const int fd = openJournalForWriting(told, made);
    if (fd < 0) return false;
    int error = writeSyncedAt(fd, frame.data(), frame.size(), static_cast<off_t>(theLog.end));
    if (error != 0) {
        // The first frame's place is the journal's head: marked empty.
        static const char none[4] = {};
        (void)!::pwrite(fd, theLog.frames == 0 ? kEmptyMagic : none, 4, static_cast<off_t>(theLog.end));
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        plat::reportWriteFailure(told, error);
        return false;
    }
    if (made) plat::syncGameDirectory(kActionJournal);
    theLog.end += frame.size();
    ++theLog.frames;
    return true;
}

// A frame's writes in place, without syncs; what the checkpoint must sync
// noted in the log.
bool doLogged(const std::vector<OrderedAction::Write>& writes) {
    logWriting = true;
    bool ok = true;
    for (const auto& w : writes) {
        if (w.mark) continue;
        const std::string name = foldedName(w.file);
        if (std::find(theLog.files.begin(), theLog.files.end(), name) == theLog.files.end())
            theLog.files.push_back(name);
        bool overwritten = false;
        if (!doWrite(w, false, true, &overwritten)) {
            ok = false;
            break;
        }
        if ((!w.whole && !w.removal) || overwritten) {
            if (std::find(theLog.inPlace.begin(), theLog.inPlace.end(), w.file) == theLog.inPlace.end())
                theLog.inPlace.push_back(w.file);
        } else {
            theLog.names = true;
        }
    }
    logWriting = false;
    return ok;
}

// The journal's head marked empty, and on the disk.
bool markLogEmpty() {
    writePoint();
    const int fd = ::open(plat::hostPath(kActionJournal).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const int error = writeSyncedAt(fd, kEmptyMagic, sizeof kEmptyMagic, 0);
    // A large journal gives its room back; the length need not last: what
    // follows the empty mark is never read.
    struct stat st;
    if (error == 0 && ::fstat(fd, &st) == 0 && st.st_size > kKeptJournalBytes) (void)!::ftruncate(fd, sizeof kEmptyMagic);
    ::close(fd);
    errno = error;
    return error == 0;
}

// Every file the log wrote on the disk, then the journal marked empty.
// False (reported) when a sync failed: the log stays whole to write them
// again at the next start.
bool syncLog() {
    logWriting = true;
    int error = 0;
    std::string failed;
    for (const auto& name : theLog.inPlace) {
        const int fd = ::open(plat::hostPath(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // removed by a later frame
            error = errno, failed = name;
            break;
        }
        const bool synced = ::fdatasync(fd) == 0;
        if (!synced) error = errno ? errno : EIO, failed = name;
        ::close(fd);
        if (!synced) break;
    }
    if (error == 0 && theLog.names && !plat::syncGameDirectory(kActionJournal))
        error = errno ? errno : EIO, failed = ".";
    if (error == 0 && !markLogEmpty()) error = errno ? errno : EIO, failed = kActionJournal;
    logWriting = false;
    if (error != 0) {
        plat::reportWriteFailure(failed, error);
        return false;
    }
    dropLog();
    return true;
}

// A checkpoint of this run's log (none while an action is owed: the log
// finishes it at the next start). A log of another directory (tests move
// from one to the next) is only forgotten. A checkpoint that fails stops
// the game: what it would have made last stays in the journal. A passing
// fault costs nothing: the syncs are tried again at once.
bool checkpoint() {
    if (theLog.frames == 0) return true;
    if (!inDirectoryOfLog()) {
        dropLog();
        return true;
    }
    if (owed || stopped) return false;
    if (syncLog() || syncLog()) return true;
    stopActions();
    return false;
}

// Before a write the log does not hold: a file the frames wrote is made to
// last first, so that writing them again never undoes the newer bytes.
void beforeOutsideWrite(const std::string& path) {
    if (logWriting || theLog.frames == 0) return;
    const std::string name = foldedName(path);
    if (std::find(theLog.files.begin(), theLog.files.end(), name) != theLog.files.end()) checkpoint();
}

// The game's end: what the log holds made to last (not after a failed
// write, whose log the next start finishes). One that fails here leaves the
// journal to the next start, which finishes it: the game is ending anyway.
void checkpointAtEnd() {
    if (theLog.frames == 0 || owed || stopped || !inDirectoryOfLog()) return;
    if (!syncLog()) (void)syncLog();
}

const bool logHooked = [] {
    plat::setBeforeGameFileWrite(beforeOutsideWrite);
    plat::atExit(checkpointAtEnd);
    return true;
}();

// The action writes a file the log's frames wrote (the save among them).
bool writesLogFiles(const OrderedAction& action) {
    for (const auto& w : action.writes)
        if (std::find(theLog.files.begin(), theLog.files.end(), foldedName(w.file)) != theLog.files.end()) return true;
    return false;
}

// An unsynced action's journal after the log's last frame, in the place of
// the log's next one (a frame of the log's own written later goes over it).
bool writeAfterLog(const std::string& frame) {
    writePoint();
    if (const int error = plat::testing::injectedWriteFault(); error != 0) {
        plat::reportWriteFailure(kActionJournal, error);
        return false;
    }
    const int fd = ::open(plat::hostPath(kActionJournal).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        plat::reportWriteFailure(kActionJournal, errno);
        return false;
    }
    // The kept file's old bytes after the log's frames are let go, once a
    // log: these journals then fill new room, which stays in the cache, where
    // over the kept room each frame's sync would carry them to the disk too.
    // Nothing of the log is there, and a cut that does not last leaves only
    // old bytes no frame reads.
    struct stat st;
    if (!theLog.cut && ::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(theLog.end))
        (void)!::ftruncate(fd, static_cast<off_t>(theLog.end));
    theLog.cut = true;
    int error = 0;
    for (size_t put = 0; error == 0 && put < frame.size();) {
        const ssize_t n = ::pwrite(fd, frame.data() + put, frame.size() - put, static_cast<off_t>(theLog.end + put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else put += static_cast<size_t>(n);
    }
    static const char none[4] = {};
    if (error != 0) (void)!::pwrite(fd, none, sizeof none, static_cast<off_t>(theLog.end));
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) plat::reportWriteFailure(kActionJournal, error);
    return error == 0;
}

// That journal done with: no frame left in the log's next place.
void clearAfterLog() {
    writePoint();
    const int fd = ::open(plat::hostPath(kActionJournal).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    static const char none[4] = {};
    (void)!::pwrite(fd, none, sizeof none, static_cast<off_t>(theLog.end));
    ::close(fd);
}

// An action through the log.
bool runLogged(const OrderedAction& action, const char* told = kActionJournal) {
    if (theLog.frames > 0 && !inDirectoryOfLog()) dropLog();
    const bool first = theLog.frames == 0;
    std::vector<OrderedAction::Write> checks;
    if (first) {
        struct stat st;
        if (::stat(".", &st) == 0) theLog.dev = st.st_dev, theLog.ino = st.st_ino;
        theLog.salt = newSalt();
        theLog.end = 0;
        theLog.save = readWholeFile(kSaveFileName);
        theLog.files = {foldedName(kSaveFileName)};
        checks.push_back(blocksOf(theLog.save));
    }
    const std::string saveBefore = theLog.save;
    std::vector<OrderedAction::Write> writes = loggedWrites(action, checks);
    const std::string frame = frameOf(theLog.salt, static_cast<uint32_t>(theLog.frames), encodeParts(checks, writes));
    lastBytes = frame.size() + bytesOf(writes);
    if (!appendFrame(frame, told)) {
        theLog.save = saveBefore;
        if (first) dropLog();
        return false;
    }
    const bool done = doLogged(writes);
    theLog.last = std::move(writes);
    if (!done) {
        owedInLog = true;
        return owe();
    }
    if (theLog.frames >= kLogFrames || theLog.end >= kLogBytes) checkpoint();
    return true;
}

// A log read back at a start: every frame written again in order, then
// made to last. 1 when done, -1 when not even its first frame is whole, -2
// when a write failed (the journal stays), -3 when the save is foreign.
int replayLog(const std::string& bytes) {
    const std::vector<OrderedAction> frames = framesOf(bytes);
    if (frames.empty()) return -1;
    std::vector<const OrderedAction::Write*> checks;
    for (const auto& f : frames)
        for (const auto& w : f.writes)
            if (w.mark == 'B') checks.push_back(&w);
    if (!checks.empty() && !knownSave(checks, readWholeFile(kSaveFileName))) return -3;
    dropLog();
    struct stat st;
    if (::stat(".", &st) == 0) theLog.dev = st.st_dev, theLog.ino = st.st_ino;
    theLog.frames = static_cast<int>(frames.size());
    for (const auto& f : frames)
        if (!doLogged(f.writes)) {
            dropLog();  // the journal stays for the next start
            return -2;
        }
    if (syncLog()) return 1;
    dropLog();
    return -2;
}

// A save at a save point: a frame of the log holding its changed blocks
// (and the pending events' file), one sync, written in place. A frame that
// cannot be appended (a full disk) means nothing happened: told as the
// save's failure, the save on the disk the last good one, and play goes on.
// Blocks that fail to be written once the frame is on the disk are owed
// like any action's writes: done again at once, else the game stops and
// the next start finishes them. A save of the bytes the log last wrote
// writes nothing.
bool mayAct();
bool writeSaveThroughLog(const uint8_t save[kSaveFileSize]) {
    lastBytes = 0;
    if (!mayAct()) return false;
    if (theLog.frames > 0 && !inDirectoryOfLog()) dropLog();
    // Names another write changed (the day's cards replaced) last before
    // the save that follows them: a power cut never takes them back under it.
    plat::syncGameDirectory(kSaveFileName);
    // A save the player made read-only is not written over: told, as its
    // replacement would be, before any frame promises its blocks.
    struct stat st;
    if (::lstat(plat::hostPath(kSaveFileName).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & S_IWUSR) == 0) {
        plat::reportWriteFailure(kSaveFileName, EACCES);
        return false;
    }
    const std::string bytes(reinterpret_cast<const char*>(save), kSaveFileSize);
    const PendingEventsStep step = pendingEventsStep();
    // Nothing changed since the log's last save: nothing to write. With no
    // log open, the same bytes again are replaced whole as they always were
    // (a look that changes nothing opens no log, and a save point still
    // finds out whether the disk takes the save).
    if (step == PendingEventsStep::Nothing) {
        if (theLog.frames > 0) {
            if (theLog.save == bytes) return true;
        } else if (readWholeFile(kSaveFileName) == bytes) {
            return replaceSaveFile(save);
        }
    }
    OrderedAction action;
    if (step == PendingEventsStep::Write) stageWholeFile(action, kPendingEventsFile, pendingEventsBytes(save));
    else if (step == PendingEventsStep::Remove) stageRemoval(action, kPendingEventsFile);
    stageWholeFile(action, kSaveFileName, bytes);
    const int framesBefore = theLog.frames;
    const bool done = runLogged(action, kSaveFileName);
    // The pending file as the frame leaves it, once the frame is on the disk.
    if (done || theLog.frames > framesBefore || owed) pendingEventsStepTaken(step);
    return done;
}

// Whether a save may be written now.
SaveGate saveGate() {
    if (stopped) return SaveGate::Refuse;
    if (grouping) return SaveGate::Skip;
    return SaveGate::Write;
}
const bool gateSet = [] {
    setSaveGate(saveGate);
    setSaveWriter(writeSaveThroughLog);
    return true;
}();

// Before any action: nothing owed, or the game has stopped.
bool mayAct() {
    if (stopped) return false;
    if (finishOwedAction()) return true;
    stopActions();
    return false;
}

// An action whose writes failed with its journal on the disk: done again
// at once, else the game stops.
bool owe() {
    owed = true;
    if (finishOwedAction()) return true;
    stopActions();
    return false;
}

}  // namespace

void stageWholeFile(OrderedAction& action, const std::string& file, std::string bytes) {
    action.writes.push_back({file, true, 0, std::move(bytes)});
}

void stageInPlace(OrderedAction& action, const std::string& file, int64_t offset, std::string bytes) {
    action.writes.push_back({file, false, offset, std::move(bytes)});
}

void stageRemoval(OrderedAction& action, const std::string& file) {
    OrderedAction::Write w{file, false, 0, {}};
    w.removal = true;
    action.writes.push_back(std::move(w));
}

void stageSaveFile(OrderedAction& action) {
    std::string bytes(kSaveFileSize, '\0');
    encodeSaveFile(game(), reinterpret_cast<uint8_t*>(bytes.data()));
    // The pending events' bits with the save, in the same action.
    const PendingEventsStep step = pendingEventsStep();
    if (step == PendingEventsStep::Write)
        stageWholeFile(action, kPendingEventsFile, pendingEventsBytes(reinterpret_cast<const uint8_t*>(bytes.data())));
    else if (step == PendingEventsStep::Remove) stageRemoval(action, kPendingEventsFile);
    pendingEventsStepTaken(step);
    stageWholeFile(action, kSaveFileName, std::move(bytes));
}

size_t journalSize(const OrderedAction& action) {
    size_t size = sizeof kMagic + 4 + 8;
    for (const auto& w : action.writes) size += 2 + std::min(w.file.size(), kMaxName) + 8 + 4 + w.bytes.size();
    return size;
}

namespace {
std::string encodeParts(const std::vector<OrderedAction::Write>& head,
                        const std::vector<OrderedAction::Write>& writes) {
    size_t size = sizeof kMagic + 4 + 8;
    for (const auto* part : {&head, &writes})
        for (const auto& w : *part) size += 2 + std::min(w.file.size(), kMaxName) + 8 + 4 + w.bytes.size();
    std::string out;
    out.reserve(size);
    out.append(kMagic, sizeof kMagic);
    putU32(out, static_cast<uint32_t>(head.size() + writes.size()));
    for (const auto* part : {&head, &writes})
        for (const auto& w : *part) {
            out += static_cast<char>(w.mark ? w.mark : (w.removal ? 'D' : (w.whole ? 'W' : 'P')));
            out += static_cast<char>(w.file.size() > kMaxName ? kMaxName : w.file.size());
            out.append(w.file, 0, kMaxName);
            putU64(out, static_cast<uint64_t>(w.offset));
            putU32(out, static_cast<uint32_t>(w.bytes.size()));
            out += w.bytes;
        }
    putU64(out, wordCheck(out.data(), out.size()));
    return out;
}
}  // namespace

std::string encodeJournal(const OrderedAction& action) { return encodeParts({}, action.writes); }

bool decodeJournal(const std::string& bytes, OrderedAction& action) {
    action.writes.clear();
    if (bytes.size() < sizeof kMagic + 4 + 8 || !heldAction(bytes)) return false;
    const bool byteChecked = std::memcmp(bytes.data(), kByteCheckedMagic, sizeof kByteCheckedMagic) == 0;
    const size_t body = bytes.size() - 8;
    Reader tail{bytes, body};
    uint64_t stored = 0;
    if (!tail.u64(stored) || stored != (byteChecked ? check : wordCheck)(bytes.data(), body)) return false;
    const std::string content = bytes.substr(0, body);
    Reader r{content, sizeof kMagic};
    uint32_t count = 0;
    if (!r.u32(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        OrderedAction::Write w;
        if (!r.take(2)) return false;
        char kind = content[r.at - 2];
        size_t nameLength = static_cast<uint8_t>(content[r.at - 1]);
        if (std::strchr("WPDSGTB", kind) == nullptr || kind == 0 || nameLength == 0 || !r.take(nameLength))
            return false;
        w.whole = kind == 'W';
        w.removal = kind == 'D';
        if (kind == 'S' || kind == 'G' || kind == 'T' || kind == 'B') w.mark = kind;
        w.file = content.substr(r.at - nameLength, nameLength);
        // The game journals only files of its own directory: a name that
        // leads elsewhere is no journal of the game's.
        if (w.file.find_first_of("/\\") != std::string::npos || w.file == "." || w.file == "..") return false;
        uint64_t offset = 0;
        uint32_t length = 0;
        if (!r.u64(offset) || !r.u32(length) || !r.take(length)) return false;
        if (offset > static_cast<uint64_t>(INT32_MAX)) return false;
        w.offset = static_cast<int64_t>(offset);
        w.bytes = content.substr(r.at - length, length);
        if (w.removal && (length != 0 || offset != 0)) return false;
        if ((w.mark == 'S' && (length != 8 || offset != 0)) || ((w.mark == 'G' || w.mark == 'T') && length != 0))
            return false;
        // A save's block digests: one for each 512 bytes of its length.
        if (w.mark == 'B' && length != (offset + kSaveBlock - 1) / kSaveBlock * 8) return false;
        action.writes.push_back(std::move(w));
    }
    return r.at == content.size();
}

bool runOrderedAction(const OrderedAction& action) {
    lastBytes = 0;
    if (!mayAct()) return false;
    if (grouping) return runGrouped(action);
    // A frame that cannot be written: nothing of the action happened.
    return runLogged(action);
}

bool runRemadeAction(const OrderedAction& action) {
    lastBytes = 0;
    if (!mayAct()) return false;
    // Its journal goes where the log's frames were: they are made to last first.
    if (!checkpoint()) return false;
    const std::string journal = encode(savesOf(action), action.writes);
    lastBytes = journal.size() + bytesOf(action.writes);
    if (!writeJournal(journal)) return false;
    // Its files are replaced, never written over: a programme given up
    // after a failed write leaves every file whole, as it was or as made.
    if (!doAll(action.writes, true, false) && !doAll(action.writes, true, false)) {
        // Made again whole later: this journal is nobody's debt.
        emptyJournal();
        return false;
    }
    removeJournal(action.writes);
    return true;
}

bool runUnsyncedAction(const OrderedAction& action) {
    lastBytes = 0;
    if (!mayAct()) return false;
    if (grouping) return runGrouped(action);
    // Beside a log whose files it does not write, its journal goes after the
    // log's frames (written again after theirs at a start after a kill), and
    // the log is kept; else the log is made to last first.
    if (theLog.frames > 0 && !inDirectoryOfLog()) dropLog();
    const bool afterLog = theLog.frames > 0 && !writesLogFiles(action);
    if (!afterLog && !checkpoint()) return false;
    // A journal that does not fit (a full disk) does not keep the records
    // from their places: they are written all the same, only without the
    // means to finish them after a kill.
    const std::string journal =
        afterLog ? frameOf(theLog.salt, static_cast<uint32_t>(theLog.frames), encodeParts({}, action.writes))
                 : encode(savesOf(action), action.writes);
    lastBytes = journal.size() + bytesOf(action.writes);
    const bool written = afterLog ? writeAfterLog(journal) : writeJournal(journal, false);
    // Owed: a journal after the log is the log's next frame from now on.
    auto failed = [&] {
        if (!written) return false;
        if (afterLog) {
            theLog.end += journal.size();
            ++theLog.frames;
            theLog.last = action.writes;
            owedInLog = true;
        }
        return owe();
    };
    const auto& writes = action.writes;
    for (size_t i = 0; i < writes.size();) {
        if (writes[i].whole || writes[i].removal) {
            if (!doWrite(writes[i++], false)) return failed();
            continue;
        }
        // A run of records of one file: the file opened once for them all.
        const std::string& name = writes[i].file;
        size_t end = i;
        while (end < writes.size() && !writes[end].whole && !writes[end].removal && writes[end].file == name) ++end;
        writePoint();
        FILE* file = openFileForUpdate(name);
        int error = file ? 0 : (errno ? errno : EIO);
        for (; i < end && error == 0; ++i) {
            errno = 0;
            if (!writeBytesAt(file, static_cast<long>(writes[i].offset), writes[i].bytes.data(),
                              writes[i].bytes.size()))
                error = errno ? errno : EIO;
        }
        if (file && std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
        if (error != 0) {
            plat::reportWriteFailure(name, error);
            return failed();
        }
        i = end;
    }
    if (written) afterLog ? clearAfterLog() : (void)emptyJournal();
    return true;
}

void beginActionGroup() {
    // The group's journal keeps old bytes to put back: the log before it is
    // made to last, so that nothing of it is left to write again.
    checkpoint();
    grouping = true;
    groupFailed = false;
    OrderedAction::Write mark{kActionJournal, false, 0, {}};
    mark.mark = 'G';
    groupHead = {mark, saveCheck(saveOnDisk())};
    groupUndo.clear();
}

bool endActionGroup() {
    const bool done = !groupFailed;
    if (done && !groupUndo.empty()) {
        // The names the whole group replaced last before its undoing goes.
        // A journal that cannot be marked done still undoes the group at
        // the next start: the game stops rather than play on past it.
        plat::syncGameDirectory(kActionJournal);
        if (!emptyJournal()) {
            plat::reportWriteFailure(kActionJournal, errno ? errno : EIO);
            stopActions();
        }
    }
    grouping = false;
    groupFailed = false;
    groupHead.clear();
    groupUndo.clear();
    return done;
}

bool finishOwedAction() {
    if (!owed) return true;
    if (owedInLog) {
        // The log's last frame, written again from its first write.
        if (!doLogged(theLog.last)) return false;
        owed = owedInLog = false;
        return true;
    }
    OrderedAction journal;
    if (!decodeJournal(readWholeFile(kActionJournal), journal)) return false;
    if (replay(journal) != 1) return false;
    owed = false;
    return true;
}

bool actionsStopped() { return stopped; }
size_t bytesWrittenByLastAction() { return lastBytes; }
void stopTakingActions() { stopActions(); }
void setActionStop(void (*stop)()) { stopHandler = stop; }

bool heldAction(const std::string& journal) {
    return journal.size() >= sizeof kMagic && (std::memcmp(journal.data(), kMagic, sizeof kMagic) == 0 ||
                                               std::memcmp(journal.data(), kByteCheckedMagic, sizeof kMagic) == 0 ||
                                               std::memcmp(journal.data(), kLogMagic, sizeof kLogMagic) == 0);
}

bool actionHeld() {
    if (owed) return true;
    char head[sizeof kMagic] = {};
    FILE* f = plat::openGameFile(kActionJournal, "rb");
    if (!f) return false;
    const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    // This run's own log holds actions done (made to last at its checkpoint).
    if (whole && theLog.frames > 0 && std::memcmp(head, kLogMagic, sizeof kLogMagic) == 0 && inDirectoryOfLog())
        return false;
    return whole && std::memcmp(head, kEmptyMagic, sizeof kEmptyMagic) != 0;
}

int finishInterruptedAction() {
    // A start: nothing of an earlier run is owed but what its journal says
    // (a log of this run's own, a test's, is made to last first).
    if (theLog.frames > 0 && !owed && !stopped) checkpoint();
    dropLog();
    owed = stopped = owedInLog = false;
    if (plat::gameFileSize(kActionJournal) < 0) return 0;
    const std::string bytes = readWholeFile(kActionJournal);
    if (bytes.size() >= sizeof kEmptyMagic && std::memcmp(bytes.data(), kEmptyMagic, sizeof kEmptyMagic) == 0) return 0;
    if (bytes.size() >= sizeof kLogMagic && std::memcmp(bytes.data(), kLogMagic, sizeof kLogMagic) == 0) {
        const int done = replayLog(bytes);
        if (done == -1 || done == -3) setAside();
        return done;
    }
    OrderedAction action;
    if (!decodeJournal(bytes, action)) {
        setAside();
        return -1;
    }
    const int done = replay(action);
    if (done == -3) setAside();
    return done;
}

namespace testing {
void endBeforeWrite(int n) {
    endBefore = n;
    writesReached = 0;
}
int writesCounted() { return writesReached; }
void resetActions() {
    dropLog();
    owed = stopped = grouping = groupFailed = owedInLog = logWriting = false;
    groupHead.clear();
    groupUndo.clear();
    endBefore = writesReached = 0;
    syncedWritesRefused = false;
}
void refuseSyncedWrites(bool refused) { syncedWritesRefused = refused; }
}  // namespace testing
