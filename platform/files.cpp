#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/exit.h"

namespace plat {
namespace {

WriteFailureHandler failureHandler = nullptr;
int writesBeforeFault = -1;
int faultError = 0;
int faultsLeft = -1;  // -1: every one from then on

bool writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

// An existing file that grants nobody writing.
bool readOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Which file or directory a stat describes, and its last change: a file
// written, renamed or chmodded since has another change time.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const Identity&) const = default;
};
Identity identityOf(const struct stat& st) {
    return {st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

// ---- the names of the game's directories ----
//
// Each directory the game looks a name up in is read once: its names, as
// spelled and folded to lower case. A name is then found (or found missing)
// without reading the directory again. The game's own creates, renames and
// removes keep the names true; a directory that changed otherwise (another
// directory now under the same name, or its entries changed behind the
// game's back, which its change time tells when the clock has moved on) is
// read again.

std::string folded(const std::string& name) {
    std::string f = name;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
}

struct DirectoryNames {
    Identity seen;                              // the directory when its names were last known true
    std::set<std::string> spelled;              // every name as the directory spells it
    std::map<std::string, std::string> byFold;  // lower-case name: the first spelling the directory gave
    bool listed = false;                        // the names could be read
};
std::map<std::string, DirectoryNames> directoryNames;  // by the directory as the game names it
uint64_t namesReadCount = 0;

void readNames(const std::string& dir, DirectoryNames& names) {
    names.spelled.clear();
    names.byFold.clear();
    ++namesReadCount;
    DIR* d = ::opendir(dir.c_str());
    names.listed = d != nullptr;
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        names.byFold.emplace(folded(n), n);
        names.spelled.insert(std::move(n));
    }
    ::closedir(d);
}

// How many stretches of held game files are open, and how many began.
int holdDepth = 0;
uint64_t holdGeneration = 0;

// The spelling of base in dir: base itself when the directory holds it, else
// the first name that differs from it only in case; nullptr when neither
// (or the directory cannot be read). While the game's files are held, a
// directory whose names are known is not asked again (nothing else changes
// it meanwhile).
const std::string* spellingIn(const std::string& dir, const std::string& base) {
    auto known = holdDepth > 0 ? directoryNames.find(dir) : directoryNames.end();
    if (known == directoryNames.end()) {
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
        const Identity now = identityOf(st);
        bool added = false;
        std::tie(known, added) = directoryNames.try_emplace(dir);
        if (added || !(known->second.seen == now)) {
            known->second.seen = now;  // taken before the read: a change during it is seen next time
            readNames(dir, known->second);
        }
    }
    DirectoryNames& names = known->second;
    if (auto exact = names.spelled.find(base); exact != names.spelled.end()) return &*exact;
    auto other = names.byFold.find(folded(base));
    return other == names.byFold.end() ? nullptr : &other->second;
}

// The directory as it stands after one of the game's own changes to it.
void renewSeen(const std::string& dir, DirectoryNames& names) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) names.seen = identityOf(st);
    else directoryNames.erase(dir);
}

void nameAdded(const std::string& path) {
    const std::string dir = directoryOf(path);
    auto at = directoryNames.find(dir);
    if (at == directoryNames.end()) return;
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    at->second.byFold.emplace(folded(base), base);
    at->second.spelled.insert(std::move(base));
    renewSeen(dir, at->second);
}

void nameRemoved(const std::string& path) {
    const std::string dir = directoryOf(path);
    auto at = directoryNames.find(dir);
    if (at == directoryNames.end()) return;
    DirectoryNames& names = at->second;
    const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    names.spelled.erase(base);
    const std::string fold = folded(base);
    if (auto f = names.byFold.find(fold); f != names.byFold.end() && f->second == base) {
        names.byFold.erase(f);
        for (const std::string& n : names.spelled)
            if (folded(n) == fold) {
                names.byFold.emplace(fold, n);
                break;
            }
    }
    renewSeen(dir, names);
}

// The game's own writes, replacements and removes, by host path.
std::map<std::string, uint64_t> writeCounts;
void beforeWrite(const std::string& path);
void written(const std::string& path) {
    beforeWrite(path);
    ++writeCounts[path];
}

// The files this run replaced whole, as each stood once its new bytes were
// synced and renamed into place. A replacement of such a file, still
// untouched, with the bytes it already holds is already on the disk.
struct Replacement {
    Identity identity;
    std::string bytes;
};
std::map<std::string, Replacement> replaced;
// The directories synced by this run with none of their entries changed
// since (the directory's own identity, so another directory reached by the
// same name is not taken for it).
std::map<std::string, std::pair<dev_t, ino_t>> syncedDirectories;

void directoryChanged(const std::string& path) { syncedDirectories.erase(directoryOf(path)); }

// The directory syncs done so far, by directory (device and inode).
std::map<std::pair<dev_t, ino_t>, uint64_t> directorySyncs;

// The spare of a replaced file: its old bytes, swapped out to the name of
// the temporary file when the new ones were swapped in. The next
// replacement writes its bytes over the spare's and swaps again, so the
// disk neither makes a new file nor frees the old one each time. It is
// written over only once a sync of the directory has made the swap last
// (until then the disk may still know the spare by the file's own name).
struct Spare {
    Identity identity;
    std::pair<dev_t, ino_t> directory;
    uint64_t syncsBefore = 0;
};
std::map<std::string, Spare> spares;  // by the replaced file's host path

// The spares are the files' old bytes: they go when the program ends, after
// every other cleanup (registered first, this runs last), or at the end of a
// program that returns from main.
void removeSpares() {
    for (const auto& [target, spare] : spares) {
        const std::string path = target + ".new";
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && identityOf(st) == spare.identity && ::unlink(path.c_str()) == 0)
            nameRemoved(path);
    }
    spares.clear();
}
const bool sparesRemovedAtEnd = [] {
    atExit(removeSpares);
    std::atexit(removeSpares);
    return true;
}();

// The file holds exactly these bytes.
bool holds(const std::string& path, const void* bytes, size_t length) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::string content(length + 1, '\0');
    size_t got = 0;
    while (got < content.size()) {
        ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got == length && std::memcmp(content.data(), bytes, length) == 0;
}

// The directory's entries reach the disk: a rename survives a power cut.
// Nothing to do when this run synced it and changed none of its entries
// since.
bool syncDirectoryOf(const std::string& path) {
    const std::string dir = directoryOf(path);
    // While the game's files are held the directory is the one synced.
    if (holdDepth > 0 && syncedDirectories.count(dir) != 0) return true;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    auto synced = syncedDirectories.find(dir);
    if (known && synced != syncedDirectories.end() && synced->second == std::make_pair(st.st_dev, st.st_ino)) {
        ::close(fd);
        return true;
    }
    bool ok = ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
    if (ok && known) {
        syncedDirectories[dir] = {st.st_dev, st.st_ino};
        ++directorySyncs[{st.st_dev, st.st_ino}];
    }
    errno = error;
    return ok;
}

// A file the game writes is its own: a plain file of one name. A link
// (which would lead the write elsewhere) is not opened, and a file with
// other names (a directory copied with hard links) is not written into, as
// the bytes would change the other copy too.
// The open does not wait (a FIFO put there would hold it up): it is refused
// once open, and for the plain file that passes, not waiting changes nothing.
int openOwnFile(const std::string& path, int flags, mode_t mode = 0666, struct stat* opened = nullptr) {
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat own;
    struct stat& st = opened ? *opened : own;
    int error = 0;
    if (::fstat(fd, &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (st.st_nlink > 1) error = EMLINK;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// fopen's writing modes as open(2) flags, without the truncation (done once
// the file is known to be the game's own).
int writingFlags(const char* mode, bool& truncate) {
    const bool plus = std::strchr(mode, '+') != nullptr;
    truncate = mode[0] == 'w';
    if (mode[0] == 'a') return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    if (mode[0] == 'w') return (plus ? O_RDWR : O_WRONLY) | O_CREAT;
    return O_RDWR;  // "r+"
}

bool fail(const std::string& name, int error) {
    reportWriteFailure(name, error);
    errno = error;
    return false;
}

// ---- files held open ----

// A held file read often is mapped: its records are then read and written
// in memory shared with the system's cache of the file (the same bytes any
// other descriptor of it reads, and a sync writes), never past its size.
constexpr int kReadsBeforeMapping = 4;

struct Held {
    int fd = -1;
    bool writable = false;
    off_t size = 0;  // kept true by the writes through here
    dev_t dev = 0;
    ino_t ino = 0;
    int reads = 0;
    bool unmappable = false;
    char* map = nullptr;
    size_t mapLength = 0;
    bool mapWritable = false;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        unmap();
        if (fd >= 0) ::close(fd);
    }
    void unmap() {
        if (map) ::munmap(map, mapLength);
        map = nullptr;
        mapLength = 0;
    }
    // The bytes [at, at + length) in memory, or nullptr (then read or written
    // through the descriptor): only bytes the file holds.
    char* mapped(off_t at, size_t length, bool forWriting) {
        const off_t end = at + static_cast<off_t>(length);
        if (at < 0 || end > size || length == 0 || (forWriting && !writable) || unmappable) return nullptr;
        if (map && static_cast<off_t>(mapLength) >= end && (mapWritable || !forWriting)) return map + at;
        if (!map && ++reads < kReadsBeforeMapping) return nullptr;
        unmap();
        void* m =
            ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
        if (m == MAP_FAILED) {
            unmappable = true;  // read through the descriptor from now on
            return nullptr;
        }
        map = static_cast<char*>(m);
        mapLength = static_cast<size_t>(size);
        mapWritable = writable;
        return map + at;
    }
};
// By host path; a file reached by two names is one entry.
std::map<std::string, std::shared_ptr<Held>> heldFiles;

struct HeldStream {
    std::shared_ptr<Held> file;
    FILE* stream = nullptr;
    off_t at = 0;
    bool append = false;
    bool writes = false;
};
std::unordered_map<FILE*, HeldStream*> heldStreams;

bool isJournal(const std::string& path) {
    const auto slash = path.rfind('/');
    return ::strcasecmp(path.c_str() + (slash == std::string::npos ? 0 : slash + 1), "ACTION.JNL") == 0;
}

bool holding(const std::string& path) { return holdDepth > 0 && !isJournal(path); }

std::shared_ptr<Held> heldFile(const std::string& path) {
    auto at = heldFiles.find(path);
    return at == heldFiles.end() ? nullptr : at->second;
}

// The name no longer leads to the held file (renamed over, removed, or
// written by other means): every name of it lets go.
void letGo(const std::string& path) {
    auto file = heldFile(path);
    if (!file) return;
    for (auto at = heldFiles.begin(); at != heldFiles.end();)
        at = at->second == file ? heldFiles.erase(at) : std::next(at);
}

// A name the directory is known not to hold (while held, no need to try it).
bool knownMissing(const std::string& path) {
    const std::string dir = directoryOf(path);
    auto names = directoryNames.find(dir);
    if (holdDepth == 0 || names == directoryNames.end() || !names->second.listed) return false;
    const auto slash = path.rfind('/');
    return spellingIn(dir, slash == std::string::npos ? path : path.substr(slash + 1)) == nullptr;
}

// Holds fd, open on path (st: as it stands open); one already held as the
// same file takes the place of its read-only descriptor or is closed.
std::shared_ptr<Held> hold(const std::string& path, int fd, const struct stat& st, bool writable) {
    for (auto& [name, file] : heldFiles) {
        if (file->dev != st.st_dev || file->ino != st.st_ino) continue;
        if (writable && !file->writable) {
            ::close(file->fd);
            file->fd = fd;
            file->writable = true;
        } else {
            ::close(fd);
        }
        file->size = st.st_size;
        auto same = file;
        heldFiles[path] = same;
        return same;
    }
    auto file = std::make_shared<Held>();
    file->fd = fd;
    file->writable = writable;
    file->size = st.st_size;
    file->dev = st.st_dev;
    file->ino = st.st_ino;
    heldFiles[path] = file;
    return file;
}

// Reads at; false when the file does not hold the bytes whole.
bool heldReadAt(Held& file, off_t at, char* out, size_t length) {
    if (const char* bytes = file.mapped(at, length, false)) {
        std::memcpy(out, bytes, length);
        return true;
    }
    size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(file.fd, out + got, length - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

ssize_t heldRead(void* cookie, char* out, size_t length) {
    auto* s = static_cast<HeldStream*>(cookie);
    if (s->at < s->file->size) {
        const size_t inFile = std::min(length, static_cast<size_t>(s->file->size - s->at));
        if (const char* bytes = s->file->mapped(s->at, inFile, false)) {
            std::memcpy(out, bytes, inFile);
            s->at += static_cast<off_t>(inFile);
            return static_cast<ssize_t>(inFile);
        }
    }
    ssize_t got;
    do got = ::pread(s->file->fd, out, length, s->at);
    while (got < 0 && errno == EINTR);
    if (got > 0) s->at += got;
    return got;
}

// Writes at; the size grows with what lands past the end.
ssize_t heldWriteAt(Held& file, off_t at, const char* bytes, size_t length) {
    if (char* to = file.mapped(at, length, true)) {
        std::memcpy(to, bytes, length);
        return static_cast<ssize_t>(length);
    }
    size_t put = 0;
    while (put < length) {
        const ssize_t n = ::pwrite(file.fd, bytes + put, length - put, at + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            break;
        }
        put += static_cast<size_t>(n);
    }
    if (at + static_cast<off_t>(put) > file.size) file.size = at + static_cast<off_t>(put);
    return put == 0 && length > 0 ? -1 : static_cast<ssize_t>(put);
}

ssize_t heldWrite(void* cookie, const char* bytes, size_t length) {
    auto* s = static_cast<HeldStream*>(cookie);
    if (s->append) s->at = s->file->size;
    const ssize_t put = heldWriteAt(*s->file, s->at, bytes, length);
    if (put > 0) s->at += put;
    return put;
}

int heldSeek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<HeldStream*>(cookie);
    const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->file->size : -1;
    if (base < 0 || base + *offset < 0) {
        errno = EINVAL;
        return -1;
    }
    s->at = base + *offset;
    *offset = s->at;
    return 0;
}

int heldClose(void* cookie) {
    auto* s = static_cast<HeldStream*>(cookie);
    heldStreams.erase(s->stream);
    delete s;
    return 0;
}

// A stream of its own over the held file, at its start.
FILE* heldStream(const std::shared_ptr<Held>& file, const char* mode) {
    auto* s = new HeldStream{file, nullptr, 0, mode[0] == 'a', std::strpbrk(mode, "wa+") != nullptr};
    FILE* stream = ::fopencookie(s, mode, cookie_io_functions_t{heldRead, heldWrite, heldSeek, heldClose});
    if (!stream) {
        delete s;
        return nullptr;
    }
    s->stream = stream;
    heldStreams[stream] = s;
    return stream;
}

HeldStream* heldStreamOf(FILE* file) {
    auto at = heldStreams.find(file);
    return at == heldStreams.end() ? nullptr : at->second;
}

// A file to read, while the game's files are held.
FILE* openHeldForReading(const std::string& name, const char* mode) {
    const std::string path = hostPath(name);
    if (auto file = heldFile(path)) return heldStream(file, mode);
    if (knownMissing(path)) {
        errno = ENOENT;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return heldStream(hold(path, fd, st, false), mode);
    FILE* file = ::fdopen(fd, mode);  // not a plain file: read as it comes
    if (!file) ::close(fd);
    return file;
}
}  // namespace

void setWriteFailureHandler(WriteFailureHandler handler) { failureHandler = handler; }

void reportWriteFailure(const std::string& name, int error) {
    if (failureHandler) failureHandler(name, std::strerror(error));
}

namespace testing {
void failWholeFileWrites(int after, int error, int times) {
    writesBeforeFault = after;
    faultError = error;
    faultsLeft = times;
}
uint64_t directoryReads() { return namesReadCount; }
}  // namespace testing

std::string hostPath(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty()) return path;
    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return path;
    const std::string* found = spellingIn(dir, base);
    if (!found || *found == base) return path;
    return slash == std::string::npos ? *found : path.substr(0, slash + 1) + *found;
}

FILE* openGameFile(const std::string& name, const char* mode) {
    if (!writes(mode) && holding(name)) return openHeldForReading(name, mode);
    if (!writes(mode)) {
        // A file read under the name as given needs no search of its
        // directory; only a name that is not there is looked up by case.
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        if (FILE* f = std::fopen(path.c_str(), mode)) return f;
        if (errno != ENOENT) return nullptr;
        return std::fopen(hostPath(name).c_str(), mode);
    }
    std::string path = hostPath(name);
    const bool keep = holding(path);
    if (auto file = keep ? heldFile(path) : nullptr; file && file->writable) {
        // Held open for writing already: the file is the game's own.
        replaced.erase(path);
        written(path);
        if (mode[0] == 'w') {
            if (::ftruncate(file->fd, 0) != 0) return nullptr;
            file->size = 0;
        }
        return heldStream(file, mode);
    }
    struct stat st;
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    if (!existed) {
        directoryChanged(path);  // the open may create it
    } else if (S_ISREG(st.st_mode) && readOnly(st)) {
        errno = EACCES;
        return nullptr;
    }
    // Bytes changed in place: not the bytes a replacement left there.
    replaced.erase(path);
    written(path);
    bool truncate = false;
    int flags = writingFlags(mode, truncate);
    // A plain file of one name (or none yet) is emptied as it opens; one with
    // other names is refused by the open before anything of it changes.
    if (truncate && (!existed || (S_ISREG(st.st_mode) && st.st_nlink == 1))) {
        flags |= O_TRUNC;
        truncate = false;
    }
    // A held file is read, mapped and written at any place: open for both,
    // its stream keeping to the end itself when it appends.
    if (keep) flags = (flags & ~(O_WRONLY | O_APPEND)) | O_RDWR;
    struct stat opened;
    const int fd = openOwnFile(path, flags, 0666, &opened);
    if (fd < 0) return nullptr;
    if (!existed) nameAdded(path);
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    if (truncate) opened.st_size = 0;
    if (keep) return heldStream(hold(path, fd, opened, true), mode);
    FILE* file = ::fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
}

namespace testing {
int injectedWriteFault() {
    if (writesBeforeFault == 0) {
        if (faultsLeft > 0 && --faultsLeft == 0) writesBeforeFault = -1;
        return faultError;
    }
    if (writesBeforeFault > 0) --writesBeforeFault;
    return 0;
}
}  // namespace testing

bool replaceGameFile(const std::string& name, const void* bytes, size_t length) {
    if (const int error = testing::injectedWriteFault(); error != 0) return fail(name, error);
    std::string target = hostPath(name);
    auto last = replaced.find(target);
    // The same bytes again (a save point at which nothing changed): the disk
    // already holds them. While the game's files are held, the file is as
    // the last replacement left it when the game has not written it since
    // (the journal excepted: its writer also writes it by itself).
    if (holding(target) && last != replaced.end() && last->second.bytes.size() == length &&
        std::memcmp(last->second.bytes.data(), bytes, length) == 0)
        return true;
    struct stat st;
    // The name itself: a link there is replaced by the file, never followed.
    const bool present = ::lstat(target.c_str(), &st) == 0;
    if (present) {
        if (S_ISREG(st.st_mode) && readOnly(st)) return fail(name, EACCES);
        if (last != replaced.end() && last->second.identity == identityOf(st) && holds(target, bytes, length))
            return true;
    }
    // The old file is swapped out to be the next spare only when no other
    // name holds it: a file of a game directory made of links to another
    // copy's files is never written over.
    const bool swap = present && S_ISREG(st.st_mode) && st.st_nlink == 1;
    written(target);
    replaced.erase(target);
    std::string temp = target + ".new";

    // The spare, when there is one untouched since its swap was made to last:
    // the file this run swapped out, still under its name and nothing else.
    bool reuse = false;
    Identity spareIdentity;
    auto spare = spares.find(target);
    if (spare != spares.end()) {
        struct stat ss;
        if (::lstat(temp.c_str(), &ss) == 0 && S_ISREG(ss.st_mode) && ss.st_nlink == 1 &&
            identityOf(ss) == spare->second.identity) {
            if (directorySyncs[spare->second.directory] <= spare->second.syncsBefore) syncDirectoryOf(target);
            reuse = directorySyncs[spare->second.directory] > spare->second.syncsBefore;
            spareIdentity = spare->second.identity;
        }
        spares.erase(spare);
    }
    directoryChanged(target);
    int fd = reuse ? openOwnFile(temp, O_WRONLY) : -1;
    if (fd >= 0) {
        // Still the spare once open (nothing put another file there since).
        struct stat os;
        if (::fstat(fd, &os) != 0 || !(identityOf(os) == spareIdentity)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        // A file of that name that is not this run's spare (left by an
        // earlier run, or put there) is never written into: its name is
        // taken away and a new file made under it.
        reuse = false;
        struct stat old;
        if (::lstat(temp.c_str(), &old) == 0 && !S_ISDIR(old.st_mode) && ::unlink(temp.c_str()) == 0)
            nameRemoved(temp);
        fd = openOwnFile(temp, O_WRONLY | O_CREAT | O_EXCL);
    }
    if (fd < 0) return fail(name, errno);
    if (!reuse) nameAdded(temp);
    int error = 0;
    auto step = [&](bool ok) {
        if (!ok && error == 0) error = errno ? errno : EIO;
    };
    errno = 0;
    const auto* from = static_cast<const char*>(bytes);
    for (size_t put = 0; error == 0 && put < length;) {
        ssize_t n = ::pwrite(fd, from + put, length - put, static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        step(n > 0);
        if (n > 0) put += static_cast<size_t>(n);
    }
    if (reuse && error == 0) step(::ftruncate(fd, static_cast<off_t>(length)) == 0);
    if (error == 0) step(::fdatasync(fd) == 0);
    step(::close(fd) == 0);
    bool swapped = false;
    if (error == 0 && swap) {
        // A file system that cannot swap two names renames as usual.
        swapped = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
    }
    if (error == 0 && !swapped) step(std::rename(temp.c_str(), target.c_str()) == 0);
    letGo(temp);
    if (error != 0) {
        if (std::remove(temp.c_str()) == 0) nameRemoved(temp);
        return fail(name, error);
    }
    letGo(target);
    if (!swapped) nameRemoved(temp);
    nameAdded(target);
    if (::lstat(target.c_str(), &st) == 0)
        replaced[target] = {identityOf(st), std::string(static_cast<const char*>(bytes), length)};
    struct stat ss, ds;
    if (swapped && ::lstat(temp.c_str(), &ss) == 0 && ::stat(directoryOf(target).c_str(), &ds) == 0) {
        const std::pair<dev_t, ino_t> directory{ds.st_dev, ds.st_ino};
        spares[target] = {identityOf(ss), directory, directorySyncs[directory]};
    }
    return true;
}

int overwriteGameFile(const std::string& name, const void* bytes, size_t length) {
    if (const int error = testing::injectedWriteFault(); error != 0) {
        fail(name, error);
        return -1;
    }
    const std::string path = hostPath(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return 0;
    if (readOnly(st)) {
        fail(name, EACCES);
        return -1;
    }
    replaced.erase(path);
    written(path);
    letGo(path);  // written by its own descriptor: a held size would be wrong
    const int fd = openOwnFile(path, O_WRONLY);
    if (fd < 0) return errno == ELOOP || errno == EMLINK || errno == ENOENT ? 0 : (fail(name, errno), -1);
    int error = 0;
    const auto* from = static_cast<const char*>(bytes);
    for (size_t put = 0; error == 0 && put < length;) {
        const ssize_t n = ::pwrite(fd, from + put, length - put, static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else put += static_cast<size_t>(n);
    }
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(length)) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        fail(name, error);
        return -1;
    }
    return 1;
}

bool syncGameDirectory(const std::string& name) { return syncDirectoryOf(hostPath(name)); }

LinkedGameFile findLinkedGameFile() {
    // The game's data: the save and what goes with it, the registers, the
    // race files, the lists and the player's files.
    auto gameData = [](const std::string& name) {
        auto dot = name.rfind('.');
        if (dot == std::string::npos) return false;
        const std::string ext = name.substr(dot + 1);
        for (const char* kind :
             {"usr", "evt", "jnl", "dta", "idx", "nam", "tbl", "ura", "ssk", "gnr", "brn", "dnm", "lst", "cnd"})
            if (::strcasecmp(ext.c_str(), kind) == 0) return true;
        return false;
    };
    std::vector<std::string> names;
    if (DIR* d = ::opendir(".")) {
        while (dirent* e = ::readdir(d))
            if (gameData(e->d_name)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool saveA = ::strcasecmp(a.c_str(), "save001.usr") == 0,
                   saveB = ::strcasecmp(b.c_str(), "save001.usr") == 0;
        return saveA != saveB ? saveA : a < b;
    });
    for (const std::string& name : names) {
        struct stat st;
        if (::lstat(name.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) return {name, true};
        if (S_ISREG(st.st_mode) && st.st_nlink > 1) return {name, false};
    }
    return {};
}

bool removeGameFile(const std::string& name) {
    const std::string path = hostPath(name);
    replaced.erase(path);
    directoryChanged(path);
    written(path);
    letGo(path);
    if (std::remove(path.c_str()) != 0) return false;
    nameRemoved(path);
    return true;
}

uint64_t gameFileWrites(const std::string& name) {
    auto at = writeCounts.find(hostPath(name));
    return at == writeCounts.end() ? 0 : at->second;
}

long gameFileSize(const std::string& name) {
    const std::string path = hostPath(name);
    if (holding(path)) {
        if (auto file = heldFile(path)) return static_cast<long>(file->size);
        if (knownMissing(path)) return -1;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

bool truncateGameFile(const std::string& name, long length) {
    const std::string path = hostPath(name);
    replaced.erase(path);
    written(path);
    if (auto file = holding(path) ? heldFile(path) : nullptr; file && file->writable) {
        if (::ftruncate(file->fd, static_cast<off_t>(length)) != 0) return false;
        file->size = static_cast<off_t>(length);
        return true;
    }
    letGo(path);
    return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

HeldGameFiles::HeldGameFiles() {
    if (holdDepth++ == 0) ++holdGeneration;
}

HeldGameFiles::~HeldGameFiles() {
    if (--holdDepth == 0) heldFiles.clear();  // closed, but for streams still open on them
}

bool gameFilesHeld() { return holdDepth > 0; }
uint64_t heldGameFilesStretch() { return holdDepth > 0 ? holdGeneration : 0; }

long openFileSize(FILE* file) {
    if (HeldStream* s = heldStreamOf(file)) return static_cast<long>(s->file->size);
    struct stat st;
    if (!file || ::fstat(::fileno(file), &st) != 0) return -1;
    if (S_ISREG(st.st_mode)) return static_cast<long>(st.st_size);
    // Anything else is measured by seeking to its end.
    const long here = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    std::fseek(file, here < 0 ? 0 : here, SEEK_SET);
    return end;
}

bool readOpenFileAt(FILE* file, long offset, void* out, size_t length) {
    if (!file || offset < 0) return false;
    if (HeldStream* s = heldStreamOf(file)) return heldReadAt(*s->file, offset, static_cast<char*>(out), length);
    const int fd = ::fileno(file);
    auto* to = static_cast<char*>(out);
    size_t got = 0;
    while (got < length) {
        ssize_t n = ::pread(fd, to + got, length - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool writeOpenFileAt(FILE* file, long offset, const void* bytes, size_t length) {
    if (!file || offset < 0) return false;
    if (HeldStream* s = heldStreamOf(file)) {
        if (!s->writes || !s->file->writable) {
            errno = EBADF;
            return false;
        }
        return heldWriteAt(*s->file, offset, static_cast<const char*>(bytes), length) == static_cast<ssize_t>(length);
    }
    const int fd = ::fileno(file);
    const auto* from = static_cast<const char*>(bytes);
    size_t put = 0;
    while (put < length) {
        ssize_t n = ::pwrite(fd, from + put, length - put, static_cast<off_t>(offset) + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        put += static_cast<size_t>(n);
    }
    return true;
}

int openFileDescriptor(FILE* file) {
    if (HeldStream* s = heldStreamOf(file)) return s->file->fd;
    return file ? ::fileno(file) : -1;
}

// ---- a writer told before each write ----

namespace {
void (*beforeWriteHook)(const std::string& path) = nullptr;
void beforeWrite(const std::string& path) {
    if (beforeWriteHook) beforeWriteHook(path);
}
}  // namespace

void setBeforeGameFileWrite(void (*hook)(const std::string& path)) { beforeWriteHook = hook; }

}  // namespace plat
