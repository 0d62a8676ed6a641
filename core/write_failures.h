// A file the game could not write is told to the player, never passed over:
// a notice naming the file and the system's reason, and an "error" line in
// the trace. Play goes on where it safely can.
#pragma once
#include <string>

// Registers the notices with the file services.
void installWriteFailureNotices();
// On the way out no window can be answered: failures go to the console.
void writeFailuresToConsole();
void reportFailedWrite(const std::string& name, const std::string& reasonUtf8);
// The first file of this run that could not be written, empty while every
// write has succeeded. A run with one ends with status 1, whatever came
// after it.
const std::string& firstFailedWrite();
// On the way out: when a write failed, a console line naming the first
// such file, and the status 1 for the end.
void reportFailedWritesAtExit();
// The stop after an action that could not be finished: the player told
// why, the run ended with status 1 (no save is made; the next start finishes
// the action).
void stopAfterUnfinishedAction();
