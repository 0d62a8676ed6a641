#include "platform/game_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace plat {
namespace {

// The descriptor that holds the lock; open until the process ends.
int held = -1;

int openLockFile(bool create) {
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = create ? ::open(kGameLockFile, O_RDWR | O_CREAT | flags, 0666) : -1;
    // A lock file that grants no writing still takes a lock read-only.
    if (fd < 0) fd = ::open(kGameLockFile, O_RDONLY | flags);
    return fd;
}

// A lock of the whole file, as fcntl keeps it: held by this process only
// (a child it forks, such as a message box, does not take it along) and let
// go by the kernel when the process ends.
struct flock wholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

}  // namespace

GameLock lockGameDirectory() {
    if (held >= 0) return GameLock::Held;
    int fd = openLockFile(true);
    if (fd < 0) return GameLock::Unavailable;
    // A lock file opened only for reading takes a read lock, and then
    // looks whether another game holds one too.
    const bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    struct flock lock = wholeFile(writable ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        const bool busy = errno == EACCES || errno == EAGAIN;
        ::close(fd);
        return busy ? GameLock::InUse : GameLock::Unavailable;
    }
    if (!writable) {
        struct flock other = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_GETLK, &other) == 0 && other.l_type != F_UNLCK) {
            ::close(fd);
            return GameLock::InUse;
        }
    }
    held = fd;
    return GameLock::Held;
}

void releaseGameDirectory() {
    if (held >= 0) ::close(held);
    held = -1;
}

bool gameDirectoryInUse() {
    if (held >= 0) return false;
    int fd = openLockFile(false);
    if (fd < 0) return false;
    struct flock lock = wholeFile(F_WRLCK);
    const bool busy = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return busy;
}

std::string currentDirectoryName() {
    std::vector<char> buffer(PATH_MAX + 1);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string(".");
}

}  // namespace plat
