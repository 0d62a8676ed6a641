#include "app/game_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game_state.h"
#include "platform/glyph_store.h"
#include "platform/window_module.h"

namespace {

constexpr char kInstalledDataSet[] = "../share/turfhold/dataset";
constexpr char kGlyphFile[] = "GAIJI.FNT";
constexpr size_t kGlyphRecordSize = 34;

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

std::string reason(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Makes the directory and every missing one above it, new ones private to
// the player as the desktop's data directories are.
bool makeDirectories(const std::string& path, std::string& error) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = reason(part, errno);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// Removes a directory this start made, with the files in it.
void removeMadeDirectory(const std::string& path) {
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((path + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path.c_str());
}

// One file of the data set into the new game directory: never through a
// link, never over a file already there, written with the player's modes.
bool copyFile(const std::string& from, const std::string& to, std::string& error) {
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0 && errno == ELOOP) return true;  // a link is no data file: left out
    if (in < 0) {
        error = reason(from, errno);
        return false;
    }
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {  // not a data file: left out
        ::close(in);
        return true;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        error = reason(to, errno);
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = reason(from, errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                error = reason(to, errno);
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        error = reason(to, errno);
        ok = false;
    }
    return ok;
}

[[noreturn]] void cannotStart(const std::string& why) {
    std::fprintf(stderr, "turfhold: %s\n", why.c_str());
    std::exit(1);
}

}  // namespace

std::string installedDataSet(const std::string& programDir) {
    if (programDir.empty()) return {};
    std::string dataSet = programDir + kInstalledDataSet;
    struct stat info;
    if (::stat((dataSet + "/" + kSaveFileName).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    char resolved[PATH_MAX];
    return ::realpath(dataSet.c_str(), resolved) ? std::string(resolved) : dataSet;
}

std::string playerGameDirectory() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (isAbsolute(xdg)) base = xdg;
    else if (isAbsolute(home)) base = std::string(home) + "/.local/share";
    else return {};
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/turfhold/game";
}

bool makeGameDirectory(const std::string& dataSet, const std::string& game, std::string& error) {
    struct stat info;
    if (::lstat(game.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;  // a game in progress stays as it is
        error = game + ": it is there but is not a directory";
        return false;
    }
    size_t slash = game.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(game.substr(0, slash), error)) return false;

    std::string made = game + ".new-XXXXXX";
    if (!::mkdtemp(made.data())) {
        error = reason(game, errno);
        return false;
    }
    ::chmod(made.c_str(), 0755);
    DIR* dir = ::opendir(dataSet.c_str());
    if (!dir) {
        error = reason(dataSet, errno);
        removeMadeDirectory(made);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!copyFile(dataSet + "/" + name, made + "/" + name, error)) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    // Everything on the disk before the game directory takes its name.
    if (ok) {
        int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::syncfs(fd) != 0) {
            error = reason(made, errno);
            ok = false;
        }
        if (fd >= 0) ::close(fd);
    }
    if (ok && ::rename(made.c_str(), game.c_str()) != 0) {
        // Another start made it in the meantime: that game is the player's.
        if (errno != ENOTEMPTY && errno != EEXIST) {
            error = reason(game, errno);
            ok = false;
        } else {
            removeMadeDirectory(made);
        }
    }
    if (!ok) removeMadeDirectory(made);
    return ok;
}

bool installGlyphsIfMissing(const std::string& glyphFile, std::string& error) {
    std::string store = plat::glyphStorePath();
    struct stat info;
    if (::stat(store.c_str(), &info) == 0) return true;
    FILE* file = std::fopen(glyphFile.c_str(), "rbe");
    if (!file) {
        error = reason(glyphFile, errno);
        return false;
    }
    if (!plat::openGlyphStoreForWriting()) {
        error = reason(store, errno);
        std::fclose(file);
        return false;
    }
    // As the glyph loader does: record after record from the first
    // user-defined code, each at the next code the store keeps.
    bool ok = true;
    uint8_t record[kGlyphRecordSize];
    uint16_t code = plat::kFirstUserCode;
    while (ok && std::fread(record, 1, sizeof record, file) == sizeof record) {
        while (code <= plat::kLastUserCode && !plat::userCodeValid(code)) ++code;
        if (code > plat::kLastUserCode) break;
        uint8_t glyph[32];
        for (int r = 0; r < 16; ++r) {
            glyph[2 * r] = record[2 + r];
            glyph[2 * r + 1] = record[18 + r];
        }
        if (plat::writeUserGlyph(code, glyph) != 0) {
            error = reason(store, errno ? errno : EIO);
            ok = false;
        }
        ++code;
    }
    std::fclose(file);
    plat::closeGlyphStore();
    // Half a store would read as installed at the next start.
    if (!ok) ::unlink(store.c_str());
    plat::reloadGlyphStore();
    return ok;
}

void enterInstalledGame() {
    std::string dataSet = installedDataSet(plat::programDirectory());
    if (dataSet.empty()) return;
    // A relative XDG_DATA_HOME names no place (the desktop's rule): dropped,
    // so that the glyph store and the font cache go beside the game too.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !isAbsolute(xdg)) ::unsetenv("XDG_DATA_HOME");
    std::string game = playerGameDirectory();
    if (game.empty())
        cannotStart(
            "there is no place for your game directory: neither XDG_DATA_HOME nor HOME names an absolute\n"
            "directory. The game keeps your game in ${XDG_DATA_HOME:-$HOME/.local/share}/turfhold/game; set\n"
            "HOME (or XDG_DATA_HOME) and start it again. Nothing was written.");
    struct stat info;
    bool fresh = ::lstat(game.c_str(), &info) != 0;
    std::string error;
    if (!makeGameDirectory(dataSet, game, error))
        cannotStart("your game directory cannot be made from " + dataSet + ": " + error);
    if (fresh) std::printf("New game directory: %s\n", game.c_str());
    std::fflush(stdout);
    if (!installGlyphsIfMissing(dataSet + "/" + kGlyphFile, error))
        cannotStart("the game's own characters cannot be installed: " + error);
    if (::chdir(game.c_str()) != 0) cannotStart(reason(game, errno));
}
