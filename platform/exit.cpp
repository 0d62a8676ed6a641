/*
 * Keeps a last-in, first-out list of cleanups and ends the process through it, on the orderly and
 * the fatal path alike.
 */
#include "platform/exit.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/session.h"

namespace plat {
namespace {
std::vector<Cleanup>& cleanups() {
    // Built on first use, since a static initializer elsewhere may register a cleanup before main.
    static std::vector<Cleanup> list;
    return list;
}
int failureStatus = 0;
}  // namespace

void setFailureStatus(int status) { failureStatus = status; }
int exitStatus(int status) { return status == 0 ? failureStatus : status; }

void atExit(Cleanup cleanup) { cleanups().push_back(cleanup); }

void runCleanups() {
    auto& list = cleanups();
    while (!list.empty()) {
        Cleanup next = list.back();
        list.pop_back();  // taken off first: a cleanup that ends the program runs once
        next();
    }
}

void quit(int status) {
    runCleanups();
    // The status is worked out after the cleanups, which may have set the failure status.
    endProgram(exitStatus(status));
}

void fatalError(std::string_view sjisMessage) {
    traceEvent("fatal", sjisToUtf8(sjisMessage));
    runCleanups();
    consoleWrite(stdout, std::string(sjisMessage) + "\n");
    waitAnyKeyAtExit(sjisMessage);
    endProgram(-1);
}

}  // namespace plat
