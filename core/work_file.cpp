/*
 * Keeps a last-in, first-out stack of raw blocks in one file, with offset marking its top. Pops
 * must mirror pushes in reverse order with the same lengths, since no length is stored.
 */
#include "core/work_file.h"

#include "platform/files.h"

namespace {
FILE* work = nullptr;
long offset = 0;
}  // namespace

std::string workFilePath(const char* tmp) {
    if (!tmp) return "TMPFILE";
    std::string path = tmp;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + "TMPFILE";
}

bool openWorkFile(const std::string& path) {
    closeWorkFile();
    work = plat::openGameFile(path, "w+b");
    return work != nullptr;
}

void closeWorkFile() {
    if (work) std::fclose(work);
    work = nullptr;
}

FILE* workFile() { return work; }

void pushWork(const void* buffer, size_t length) {
    if (work) {
        std::fseek(work, offset, SEEK_SET);
        std::fwrite(buffer, 1, length, work);
    }
    offset += static_cast<long>(length);
}

// Steps back first, then reads: after pushes of 100 and 20 bytes, popping 20 reads from 100.
// Without an open file, buffer stays untouched.
void popWork(void* buffer, size_t length) {
    offset -= static_cast<long>(length);
    if (work) {
        std::fseek(work, offset, SEEK_SET);
        size_t got = std::fread(buffer, 1, length, work);
        (void)got;
    }
}

long workOffset() { return offset; }

void forgetWork() { offset = 0; }
