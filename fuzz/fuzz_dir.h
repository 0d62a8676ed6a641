// The fuzz targets that write game files work in a scratch directory of
// their own, because the game opens its files in the current directory.
//
// Each input runs inside the directory and the fuzzer comes back out after
// it, so that corpus and artifact paths given relative to where the fuzzer
// was started keep their meaning. The directory lies in the temporary
// directory (TMPDIR) and is removed when the fuzzer exits.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_dir {

inline std::string& scratch() {
    static std::string path;
    return path;
}

inline void removeScratch() {
    std::error_code ignored;
    if (!scratch().empty()) std::filesystem::remove_all(scratch(), ignored);
}

// The scratch directory, made on first use; empty when it cannot be made.
inline const std::string& scratchDirectory() {
    if (scratch().empty()) {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "turffuzz-XXXXXX").string();
        if (error) pattern = "/tmp/turffuzz-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            scratch() = pattern;
            std::atexit(removeScratch);
        }
    }
    return scratch();
}

}  // namespace fuzz_dir

// For the length of one input: the scratch directory is the current one.
struct InFuzzDirectory {
    int home = -1;
    InFuzzDirectory() {
        const std::string& dir = fuzz_dir::scratchDirectory();
        home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Without it the inputs would be written where the fuzzer runs.
        if (home < 0 || dir.empty() || ::chdir(dir.c_str()) != 0) std::abort();
    }
    ~InFuzzDirectory() {
        if (::fchdir(home) != 0) std::abort();
        ::close(home);
    }
    InFuzzDirectory(const InFuzzDirectory&) = delete;
    InFuzzDirectory& operator=(const InFuzzDirectory&) = delete;
};

inline void writeInput(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
