#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/exit.h"

namespace plat {
namespace {

WriteFailureHandler failureHandler = nullptr;
int writesBeforeFault = -1;
int faultError = 0;
int faultsLeft = -1;  // -1: every one from then on

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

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

// The files this run replaced whole, as each stood once its new bytes were
// synced and renamed into place. A replacement of such a file, still
// untouched, with the bytes it already holds is already on the disk.
std::map<std::string, Identity> replaced;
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
        if (::stat(path.c_str(), &st) == 0 && identityOf(st) == spare.identity) ::unlink(path.c_str());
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
    int fd = ::open(path.c_str(), O_RDONLY);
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

bool fail(const std::string& name, int error) {
    reportWriteFailure(name, error);
    errno = error;
    return false;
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
}  // namespace testing

std::string hostPath(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || exists(path)) return path;
    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return path;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, base.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return path;
    return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

FILE* openGameFile(const std::string& name, const char* mode) {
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
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        directoryChanged(path);  // the open may create it
    } else if (readOnly(st)) {
        errno = EACCES;
        return nullptr;
    }
    // Bytes changed in place: not the bytes a replacement left there.
    replaced.erase(path);
    return std::fopen(path.c_str(), mode);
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
    struct stat st;
    const bool present = ::stat(target.c_str(), &st) == 0;
    if (present) {
        if (readOnly(st)) return fail(name, EACCES);
        // The same bytes again (a save point at which nothing changed): the
        // disk already holds them.
        auto last = replaced.find(target);
        if (last != replaced.end() && last->second == identityOf(st) && holds(target, bytes, length)) return true;
    }
    // The old file is swapped out to be the next spare only when no other
    // name holds it: a file of a game directory made of links to another
    // copy's files is never written over.
    const bool swap = present && S_ISREG(st.st_mode) && st.st_nlink == 1;
    replaced.erase(target);
    std::string temp = target + ".new";

    // The spare, when there is one untouched since its swap was made to last.
    bool reuse = false;
    auto spare = spares.find(target);
    if (spare != spares.end()) {
        struct stat ss;
        if (::stat(temp.c_str(), &ss) == 0 && identityOf(ss) == spare->second.identity) {
            if (directorySyncs[spare->second.directory] <= spare->second.syncsBefore) syncDirectoryOf(target);
            reuse = directorySyncs[spare->second.directory] > spare->second.syncsBefore;
        }
        spares.erase(spare);
    }
    directoryChanged(target);
    int fd = ::open(temp.c_str(), reuse ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return fail(name, errno);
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
    if (error == 0) step(::fsync(fd) == 0);
    step(::close(fd) == 0);
    bool swapped = false;
    if (error == 0 && swap) {
        // A file system that cannot swap two names renames as usual.
        swapped = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
    }
    if (error == 0 && !swapped) step(std::rename(temp.c_str(), target.c_str()) == 0);
    if (error != 0) {
        std::remove(temp.c_str());
        return fail(name, error);
    }
    if (::stat(target.c_str(), &st) == 0) replaced[target] = identityOf(st);
    struct stat ss, ds;
    if (swapped && ::stat(temp.c_str(), &ss) == 0 && ::stat(directoryOf(target).c_str(), &ds) == 0) {
        const std::pair<dev_t, ino_t> directory{ds.st_dev, ds.st_ino};
        spares[target] = {identityOf(ss), directory, directorySyncs[directory]};
    }
    return true;
}

bool syncGameDirectory(const std::string& name) { return syncDirectoryOf(hostPath(name)); }

bool removeGameFile(const std::string& name) {
    const std::string path = hostPath(name);
    replaced.erase(path);
    directoryChanged(path);
    return std::remove(path.c_str()) == 0;
}

long gameFileSize(const std::string& name) {
    struct stat st;
    if (::stat(hostPath(name).c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

}  // namespace plat
