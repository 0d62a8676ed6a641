#include "platform/game_lock.h"

#include <fcntl.h>
#include <sys/file.h>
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

}  // namespace

GameLock lockGameDirectory() {
    if (held >= 0) return GameLock::Held;
    int fd = openLockFile(true);
    if (fd < 0) return GameLock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? GameLock::InUse : GameLock::Unavailable;
    }
    held = fd;
    return GameLock::Held;
}

bool gameDirectoryInUse() {
    if (held >= 0) return false;
    int fd = openLockFile(false);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

std::string currentDirectoryName() {
    std::vector<char> buffer(PATH_MAX + 1);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string(".");
}

}  // namespace plat
