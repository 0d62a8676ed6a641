// The input script of a scripted run: keys, pointer moves and clicks, waits
// for a text and screenshots, fed to the game one poll at a time. While a
// script runs, the real keyboard and mouse are ignored.
#pragma once
#include <string>

namespace plat {

// A line that cannot be parsed: its number (from 1) and its text.
struct ScriptError {
    int line = 0;
    std::string text;
};

// Replaces the input script with the commands of a text, with an empty
// keyboard and both buttons up (tests drive the game in-process this way).
// False, the error filled in and no script running, when a line cannot be
// parsed.
bool tryLoadScript(const std::string& text, ScriptError& error);

// As tryLoadScript; a line that cannot be parsed ends the program with
// status 2 and a message naming the line, as at start-up.
void loadScript(const std::string& text);

// Reads the script file of a run; a file that cannot be read or a line that
// cannot be parsed ends the program with status 2 and a message. A named
// pipe is a live script (below), opened once a writer has it open.
void loadScriptFile(const std::string& path);

// A live script: its commands come from a pipe (taken over, closed at the
// end), one line read each time the game needs the next command, waiting
// (no poll passes) while none is there. The writer closing the pipe is the
// script running out; a line that cannot be parsed ends the program there
// with status 2, a "fatal" line in the trace naming it. The same lines give
// the same run as from a file.
void loadLiveScript(int fd);

// A script that ends without quit: it ran out (status 3), an "until"
// failed (status 4) or a live line could not be parsed (status 2). line and text are those of its last command run (0 and
// empty for a script without commands).
struct ScriptEnd {
    int status = 0;
    int line = 0;
    std::string text;
};
using ScriptEndHook = void (*)(const ScriptEnd& end);

// Replaces the orderly end with the script's status by a hook (in-process
// tests turn it into a failure of the test); nullptr restores it. The script
// is dropped before the hook runs; a hook that returns gets the orderly end.
void onScriptEnd(ScriptEndHook hook);

}  // namespace plat
