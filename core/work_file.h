// The work file "TMPFILE", open for the whole run, and the stack of screens
// and list states that the game pushes into it and pops again.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// The work-file path for a value of "TMP" (nullptr when unset).
std::string workFilePath(const char* tmp);
// Opens (creates) the work file at path; false when it cannot be opened.
bool openWorkFile(const std::string& path);
void closeWorkFile();
FILE* workFile();

void pushWork(const void* buffer, size_t length);
void popWork(void* buffer, size_t length);
long workOffset();
// Forgets every block pushed (the offset back to 0).
void forgetWork();
