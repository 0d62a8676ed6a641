// Running a tool as its own process, and the temporary directories it runs in.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
    int status = -1;  // exit status, 0..255; -1 when the tool did not exit
    std::string out;  // everything written to standard output
};

// Runs TURF_BIN_DIR/tool with args in directory cwd, input on standard input
// and the given NAME=VALUE settings added to the environment.
ToolRun runTool(const std::string& tool, const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const std::string& input = "", const std::vector<std::string>& env = {});

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

}  // namespace tooltest
