/*
 * Opens the library at the first lookup and keeps its handle for later ones.
 */
#include "platform/system_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace plat {

void* SystemLibrary::find(const char* name) {
    if (!handle_ && !failed_) {
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            failed_ = true;
            const char* error = ::dlerror();
            std::fprintf(stderr, "turfhold: cannot load %s: %s\n", soname_, error ? error : "not found");
        }
    }
    if (!handle_) return nullptr;
    void* fn = ::dlsym(handle_, name);
    // A missing function silences later messages, but other functions can still be found through
    // the open handle.
    if (!fn && !failed_) {
        failed_ = true;
        std::fprintf(stderr, "turfhold: %s has no %s\n", soname_, name);
    }
    return fn;
}

}  // namespace plat
