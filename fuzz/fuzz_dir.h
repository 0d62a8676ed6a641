// The fuzz targets that write game files work in a scratch directory of
// their own, because the game opens its files in the current directory.
//
// Each input runs inside the directory, emptied before it, so that what an
// input does depends on its bytes alone and a crash file replays as it
// crashed; the fuzzer comes back out after it, so that corpus paths given
// relative to where the fuzzer was started keep their meaning. A crash file
// is written while the input runs, inside the directory: the artifact
// prefix is made absolute at start-up, against where the fuzzer started.
// The directory lies in the temporary directory (TMPDIR) and is removed when
// the fuzzer exits.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// Everything the last input left in the scratch directory goes.
inline void emptyScratch() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratch(), error))
        std::filesystem::remove_all(entry.path(), error);
}

// The fuzzer's arguments with the artifact prefix absolute: the one given,
// against the directory the fuzzer started in, or that directory when none
// was given (and no exact artifact path, made absolute in the same way).
inline void absoluteArtifactPaths(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    std::error_code error;
    std::string here = std::filesystem::current_path(error).string();
    if (error || here.empty()) return;
    if (here.back() != '/') here += '/';
    const std::string prefixFlag = "-artifact_prefix=", exactFlag = "-exact_artifact_path=";
    bool named = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        for (const std::string& flag : {prefixFlag, exactFlag}) {
            if (arg.compare(0, flag.size(), flag) != 0) continue;
            named = true;
            if (arg.size() == flag.size() || arg[flag.size()] != '/') arg.insert(flag.size(), here);
        }
        args.push_back(arg);
    }
    if (!named) args.push_back(prefixFlag + here);
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
}

}  // namespace fuzz_dir

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_dir::absoluteArtifactPaths(argc, argv);
    return 0;
}

// For the length of one input: the scratch directory, emptied, is the
// current one.
struct InFuzzDirectory {
    int home = -1;
    InFuzzDirectory() {
        const std::string& dir = fuzz_dir::scratchDirectory();
        home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Without it the inputs would be written where the fuzzer runs.
        if (home < 0 || dir.empty() || ::chdir(dir.c_str()) != 0) std::abort();
        fuzz_dir::emptyScratch();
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
