#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {

WriteFailureHandler failureHandler = nullptr;
int writesBeforeFault = -1;
int faultError = 0;

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

// An existing file that grants nobody writing.
bool readOnly(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

// The directory's entries reach the disk: a rename survives a power cut.
bool syncDirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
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
void failWholeFileWrites(int after, int error) {
    writesBeforeFault = after;
    faultError = error;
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
    std::string path = hostPath(name);
    if (writes(mode) && readOnly(path)) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(path.c_str(), mode);
}

bool replaceGameFile(const std::string& name, const void* bytes, size_t length) {
    if (writesBeforeFault == 0) return fail(name, faultError);
    if (writesBeforeFault > 0) --writesBeforeFault;
    std::string target = hostPath(name);
    if (readOnly(target)) return fail(name, EACCES);
    std::string temp = target + ".new";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return fail(name, errno);
    int error = 0;
    auto step = [&](bool ok) {
        if (!ok && error == 0) error = errno ? errno : EIO;
    };
    errno = 0;
    step(length == 0 || std::fwrite(bytes, 1, length, f) == length);
    step(std::fflush(f) == 0);
    step(::fsync(::fileno(f)) == 0);
    step(std::fclose(f) == 0);
    if (error == 0) step(std::rename(temp.c_str(), target.c_str()) == 0);
    if (error != 0) {
        std::remove(temp.c_str());
        return fail(name, error);
    }
    return true;
}

bool syncGameDirectory(const std::string& name) { return syncDirectoryOf(hostPath(name)); }

bool removeGameFile(const std::string& name) { return std::remove(hostPath(name).c_str()) == 0; }

long gameFileSize(const std::string& name) {
    struct stat st;
    if (::stat(hostPath(name).c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

}  // namespace plat
