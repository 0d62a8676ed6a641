/*
 * Runs a built tool in a forked child and collects its exit status and standard output, and gives
 * the tests scratch directories and whole-file reads and writes. Two pipes join child and test.
 * The input is written and its pipe closed first, the output is then read to its end, and the
 * child is waited for last, so output larger than a pipe holds cannot block the tool.
 */
#include "tests/tools/tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tooltest {

namespace fs = std::filesystem;

ToolRun runTool(const std::string& tool, const std::vector<std::string>& args, const fs::path& cwd,
                const std::string& input, const std::vector<std::string>& env) {
    // The child changes directory before it uses this path, so a relative TURF_BIN_DIR would be
    // looked up under cwd.
    std::string bin = std::string(TURF_BIN_DIR) + "/" + tool;
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[0]);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::close(fromChild[1]);
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        // putenv keeps the pointer itself; the strings of env live until execv copies the
        // environment.
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(bin.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The inputs are a line or two, well inside what a pipe holds.
    if (!input.empty() && ::write(toChild[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        // the tool may have ended without reading; its output still tells
    }
    ::close(toChild[1]);
    ToolRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fromChild[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<size_t>(n));
    ::close(fromChild[0]);
    int wstatus = 0;
    // A tool ended by a signal has no exit status, so status stays -1.
    if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    return run;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "turfhold-tools-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Restores the owner's rights in case a test took them from the directory; with ec the
    // destructor cannot throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tooltest
