#include "platform/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat {

std::string programDirectory() {
    std::string path(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
    path.resize(static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

namespace {

[[noreturn]] void cannotLoad(const std::string& why) {
    std::fprintf(stderr,
                 "turfhold: a window was asked for, but the window module cannot be used: %s\n"
                 "The module %s is built with the game into the same directory (./play.sh builds\n"
                 "both into build/bin); an installed game keeps it in %s beside bin/.\n"
                 "Without it the game runs only headless, with an input script:\n"
                 "TURFHOLD_VIDEO=headless TURFHOLD_SCRIPT=FILE turfhold\n",
                 why.c_str(), kWindowModuleFile, kInstalledModuleDirectory);
    std::exit(1);
}

const WindowModule& load() {
    std::string dir = programDirectory();
    if (dir.empty()) cannotLoad("the game's own directory is unknown (/proc/self/exe)");
    // Beside the game (the build tree), else where an installed tree keeps
    // its private files, both found from the game's own path.
    std::string path = dir + kWindowModuleFile;
    if (::access(path.c_str(), F_OK) != 0) {
        std::string installed = dir + "../" + kInstalledModuleDirectory + kWindowModuleFile;
        if (::access(installed.c_str(), F_OK) == 0) path = installed;
    }
    // A path with a slash: the loader takes exactly this file, never one
    // found through LD_LIBRARY_PATH or the current directory.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        cannotLoad(error ? error : path + ": it does not load");
    }
    auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(handle, kWindowModuleEntry));
    if (!entry) cannotLoad(path + ": it has no entry point");
    const WindowModule* module = entry();
    if (!module || module->version != kWindowModuleVersion || !module->window || !module->sound)
        cannotLoad(path + ": it belongs to another build of the game");
    return *module;  // kept loaded to the end of the program
}

}  // namespace

const WindowModule& loadWindowModule() {
    static const WindowModule& module = load();
    return module;
}

}  // namespace plat
