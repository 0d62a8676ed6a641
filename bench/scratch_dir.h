// A benchmark's scratch directory: made under the temporary directory, and
// removed with everything in it when the benchmark program ends.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class ScratchDir {
public:
    // An empty directory, or a copy of from when it is given.
    explicit ScratchDir(const char* prefix, const std::filesystem::path& from = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        if (!path_.empty() && !from.empty())
            std::filesystem::copy(from, path_, std::filesystem::copy_options::recursive);
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (std::filesystem::current_path(ignored).string().starts_with(path_.string()))
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace bench
