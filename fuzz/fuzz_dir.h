// The fuzz targets work in a directory of their own: the game's files are
// opened in the current directory.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void enterFuzzDirectory() {
    static bool entered = false;
    if (entered) return;
    char pattern[] = "/tmp/turffuzz-XXXXXX";
    if (::mkdtemp(pattern) && ::chdir(pattern) == 0) entered = true;
}

inline void writeInput(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
