#include "platform/exit.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/trace.h"

namespace plat {
namespace {
std::vector<Cleanup>& cleanups() {
    static std::vector<Cleanup> list;
    return list;
}
int failureStatus = 0;

bool shuttingDown = false;
volatile std::sig_atomic_t signalled = 0;

void onSignal(int) { signalled = 1; }

// The process ends once, whichever thread gets there first.
std::atomic<bool> ending{false};
void claimTheEnd() {
    if (ending.exchange(true))
        for (;;) ::pause();  // the other thread is ending it
}

// The end asked for by a signal while a message box is up: the box's own
// loop does not return, so its window is left to go with the process.
[[noreturn]] void endFromMessageBox(int status) {
    claimTheEnd();
    // A box shown by a process of its own, forked for it, goes too.
    if (std::FILE* children =
            std::fopen(("/proc/self/task/" + std::to_string(::getpid()) + "/children").c_str(), "r")) {
        for (long child; std::fscanf(children, "%ld", &child) == 1;) ::kill(static_cast<pid_t>(child), SIGKILL);
        std::fclose(children);
    }
    traceEvent("exit", std::to_string(status & 0xFF));
    closeTrace();
    std::fflush(stdout);
    std::_Exit(status & 0xFF);
}

// A message box runs a loop of its own, in which no signal is looked at:
// while it waits, SIGINT, SIGTERM and SIGHUP go to a thread that ends the
// program as the box's button would (status -1, the end of the fatal
// path). False when the backend has nowhere to show it.
bool showMessageUntilSignal(const std::string& utf8) {
    sigset_t shutdownSignals;
    sigemptyset(&shutdownSignals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&shutdownSignals, sig);
    pthread_sigmask(SIG_BLOCK, &shutdownSignals, nullptr);
    if (signalled) return true;  // asked to end before the box came up
    std::thread([shutdownSignals] {
        // A thread of a library that has the signals unblocked takes them
        // through the handler instead: its flag is looked at as well.
        const timespec tick{0, 100 * 1000 * 1000};
        for (;;) {
            if (sigtimedwait(&shutdownSignals, nullptr, &tick) > 0 || signalled) endFromMessageBox(-1);
        }
    }).detach();
    return detail::backend().showMessage(utf8);
}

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

void catchShutdownSignals() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void requestShutdown(int status) {
    if (shuttingDown) return;
    shuttingDown = true;
    quit(status);
}

void endProgram(int status) {
    claimTheEnd();
    int code = status & 0xFF;
    traceEvent("exit", std::to_string(code));
    closeTrace();
    detail::backend().shutdown();
    std::fflush(stdout);
    std::_Exit(code);
}

void waitAnyKeyAtExit(std::string_view sjisMessage) {
    if (detail::scriptTakeKeyAtExit()) return;
    if (signalled) return;  // the player asked for the end already
    if (showMessageUntilSignal(oneLineUtf8(sjisMessage))) return;
    if (::isatty(0)) {
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {}
    }
}

namespace detail {

void checkPendingShutdown() {
    if (signalled) {
        signalled = 0;
        requestShutdown(0);
    }
}

}  // namespace detail
}  // namespace plat
