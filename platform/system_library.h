// A library of the system that the program opens the first time it needs
// one of its functions, so that a start that needs none of them does not map
// it: FreeType draws the 16-dot font only while its grid is not kept yet, and
// libpng writes only screenshots.
#pragma once

namespace plat {

class SystemLibrary {
public:
    // soname as the system installs it, e.g. "libpng16.so.16"; the loader
    // finds it where it finds the libraries a program is linked with.
    explicit SystemLibrary(const char* soname) : soname_(soname) {}
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // Sets fn to the library's function of that name: false, and the first
    // failure said on standard error, when the library or the function is
    // missing. The library stays open to the end of the program.
    template <typename F>
    bool find(const char* name, F& fn) {
        fn = reinterpret_cast<F>(find(name));
        return fn != nullptr;
    }

private:
    void* find(const char* name);
    const char* soname_;
    void* handle_ = nullptr;
    bool failed_ = false;
};

}  // namespace plat
