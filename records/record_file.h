// Record files: the shared open that reports a file's size, the reader of
// one fixed-size record, and the four stream buffers of text-mode reading.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Size in bytes of the file last opened by openFile or openBuffered; 0 after
// a failed open. Record counts are this divided by the record length.
extern int32_t lastFileSize;

// Opens a game file with an fopen mode ("rb", "r+b", "wb", ...) and sets
// lastFileSize; nullptr (and lastFileSize 0) when it does not open. Shows
// no message: each caller decides what a missing file means.
FILE* openFile(const std::string& path, const char* mode);

// Opens for reading and writing, creating the file when it is absent and
// never truncating it.
FILE* openFileForUpdate(const std::string& path);

// A whole file's bytes (no size limit), empty when it does not open.
std::string readWholeFile(const std::string& path);

constexpr int kReadRandomRecord = -1;
constexpr int kReadWholeFile = -2;
constexpr int kWholeFileLimit = 65534;

// Reads one record of size bytes into buffer: index >= 0 the record at
// index * size; kReadRandomRecord a random record of the file;
// kReadWholeFile the whole file, at most 65,534 bytes (size becomes the
// file's size). When the seek does not reach the offset or fewer than size
// bytes arrive, the first size bytes of the buffer are zeroed. Returns the
// index used. With kReadWholeFile, *wholeSize (when given) gets the size
// used; the buffer must hold kWholeFileLimit bytes.
int readRecord(void* buffer, const std::string& path, int size, int index, int* wholeSize = nullptr);

// Reads the record of a number that a file gives (a parent's card in an
// index line, an ancestor in a card): a negative number names no record,
// never a random one or the whole file, so the buffer gets size zero bytes
// as for a record the file does not hold.
void readNumberedRecord(void* buffer, const std::string& path, int size, long number);

// Reads length bytes at offset straight from an open file, neither through
// nor moving its stream: for a file read and written only this way. False
// when the file does not hold them whole (the buffer may be partly filled).
bool readBytesAt(FILE* file, long offset, void* out, size_t length);
// Writes length bytes at offset the same way; false (errno set) when they
// are not all written.
bool writeBytesAt(FILE* file, long offset, const void* bytes, size_t length);

// Seeks to offset and writes length bytes only when the seek reached
// exactly that offset. False when skipped or short.
bool writeAt(FILE* file, long offset, const void* bytes, size_t length);

// One update in place: opens path for update (created when absent), writes
// length bytes at offset and closes it. A failure is reported with the
// system's reason (a write that only fell short of the offset as ENXIO).
// With sync, the bytes are on the disk when it returns.
bool writeFileAt(const std::string& path, long offset, const void* bytes, size_t length, bool sync = false);

// Stream buffers: four of 512 bytes; the stream opened while k others are
// open gets buffer k, so buffered streams close in reverse order.
constexpr int kStreamBuffers = 4;
constexpr int kStreamBufferSize = 512;

// Opens a stream (modes "rt", "rb") with the next stream buffer and sets
// lastFileSize. A fifth open ends the game through the fatal path.
FILE* openBuffered(const std::string& path, const char* mode);
// Closes it and counts it off; with none open, ends the game.
void closeBuffered(FILE* stream);
// Buffered streams open now.
int bufferedStreamsOpen();
