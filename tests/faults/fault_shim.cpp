// A failing disk for the fault campaign, preloaded into the game: the calls
// that change files (pwrite, pwritev2, fsync, fdatasync, ftruncate, rename,
// unlink, remove) are counted from the start of the run, and the one numbered
// TURF_FAULT_AT fails with the error TURF_FAULT_ERRNO (EIO when unset); with
// TURF_FAULT_LASTING=1 every later one fails too, as on a full disk. The
// file TURF_FAULT_REPORT, when named, gets a line "fired CALL N" when the
// fault fires, and the file of that name with ".calls" added holds the count
// of calls so far (8 bytes, little-endian), true however the run ends.
// A write that carries its own sync (RWF_DSYNC) on which the fault fires
// with EIO leaves its bytes in the cache, as a write whose sync failed
// does; failing later (a lasting fault) or with any other error, nothing
// is written, as with pwrite.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> calls{0};
bool firedNow = false;  // the last call that failed was the one the fault fell on
long faultAt() {
    static const long at = [] {
        const char* v = std::getenv("TURF_FAULT_AT");
        return v ? std::atol(v) : 0L;
    }();
    return at;
}
bool lasting() {
    static const bool on = [] {
        const char* v = std::getenv("TURF_FAULT_LASTING");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}
int faultErrno() {
    static const int e = [] {
        const char* v = std::getenv("TURF_FAULT_ERRNO");
        return v ? std::atoi(v) : EIO;
    }();
    return e;
}

void report(const char* what, long n) {
    const char* path = std::getenv("TURF_FAULT_REPORT");
    if (!path) return;
    using OpenFn = int (*)(const char*, int, ...);
    static auto realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open"));
    const int fd = realOpen(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[128];
    const int len = std::snprintf(line, sizeof line, "%s %ld\n", what, n);
    using WriteFn = ssize_t (*)(int, const void*, size_t);
    static auto realWrite = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
    if (len > 0) (void)!realWrite(fd, line, static_cast<size_t>(len));
    close(fd);
}

// The count where the campaign can read it: a small file mapped in memory.
long* counter() {
    static long* mapped = [] () -> long* {
        const char* path = std::getenv("TURF_FAULT_REPORT");
        if (!path) return nullptr;
        char name[4096];
        std::snprintf(name, sizeof name, "%s.calls", path);
        using OpenFn = int (*)(const char*, int, ...);
        static auto realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open"));
        using TruncateFn = int (*)(int, off_t);
        static auto realTruncate = reinterpret_cast<TruncateFn>(dlsym(RTLD_NEXT, "ftruncate"));
        const int fd = realOpen(name, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return nullptr;
        void* at = realTruncate(fd, sizeof(long)) == 0
                       ? mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
        close(fd);
        return at == MAP_FAILED ? nullptr : static_cast<long*>(at);
    }();
    return mapped;
}

// True when this call is to fail (errno set).
bool fails(const char* call) {
    const long n = ++calls;
    if (long* c = counter()) *c = n;
    const long at = faultAt();
    if (at <= 0 || n < at || (n > at && !lasting())) return false;
    firedNow = n == at;
    if (n == at) {
        char what[64];
        std::snprintf(what, sizeof what, "fired %s", call);
        report(what, n);
    }
    errno = faultErrno();
    return true;
}

template <typename Fn>
Fn real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return fails("pwrite") ? -1 : next(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
    static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    return fails("pwrite") ? -1 : next(fd, buf, n, at);
}
ssize_t pwritev2(int fd, const struct iovec* parts, int count, off_t at, int flags) {
    static auto next = real<ssize_t (*)(int, const struct iovec*, int, off_t, int)>("pwritev2");
    if (!fails("pwritev2")) return next(fd, parts, count, at, flags);
    const int error = errno;
    if (firedNow && error == EIO && (flags & RWF_DSYNC)) (void)next(fd, parts, count, at, flags & ~RWF_DSYNC);
    errno = error;
    return -1;
}
ssize_t pwritev64v2(int fd, const struct iovec* parts, int count, off_t at, int flags) {
    static auto next = real<ssize_t (*)(int, const struct iovec*, int, off_t, int)>("pwritev64v2");
    if (!fails("pwritev2")) return next(fd, parts, count, at, flags);
    const int error = errno;
    if (firedNow && error == EIO && (flags & RWF_DSYNC)) (void)next(fd, parts, count, at, flags & ~RWF_DSYNC);
    errno = error;
    return -1;
}
int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    return fails("fsync") ? -1 : next(fd);
}
int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    return fails("fdatasync") ? -1 : next(fd);
}
int ftruncate(int fd, off_t length) {
    static auto next = real<int (*)(int, off_t)>("ftruncate");
    return fails("ftruncate") ? -1 : next(fd, length);
}
int ftruncate64(int fd, off_t length) {
    static auto next = real<int (*)(int, off_t)>("ftruncate64");
    return fails("ftruncate") ? -1 : next(fd, length);
}
int rename(const char* from, const char* to) {
    static auto next = real<int (*)(const char*, const char*)>("rename");
    return fails("rename") ? -1 : next(from, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return fails("rename") ? -1 : next(fromDir, from, toDir, to, flags);
}
int unlink(const char* path) {
    static auto next = real<int (*)(const char*)>("unlink");
    return fails("unlink") ? -1 : next(path);
}
int remove(const char* path) {
    static auto next = real<int (*)(const char*)>("remove");
    return fails("unlink") ? -1 : next(path);
}

}  // extern "C"
