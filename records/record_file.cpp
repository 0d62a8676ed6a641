/*
 * Reads and writes files by path, mostly opening and closing them within one call, and lends
 * shared buffers to streams that stay open longer. The opens here go through openFile, which
 * leaves the size in lastFileSize, so a caller must use that value before another open replaces
 * it. streamsOpen both picks the next shared buffer and guards the array's bounds. Record reads
 * answer a missing file with zeroed bytes, while writeFileAt reports its own failures and returns
 * false.
 */
#include "records/record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/random.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/files.h"

int32_t lastFileSize = 0;

namespace {

char streamBuffers[kStreamBuffers][kStreamBufferSize];
int streamsOpen = 0;
// Kept only for the fatal message of closeBuffered, which receives a stream and no path.
std::string lastBufferedPath;

int32_t sizeOf(FILE* file) {
    // A negative size counts as 0, and one above INT32_MAX is clamped, so the narrowing cannot
    // produce a negative length.
    const long size = plat::openFileSize(file);
    if (size < 0) return 0;
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

[[noreturn]] void fatalWithPath(const char* utf8Message, const std::string& path) {
    std::string message = path + plat::utf8ToSjis(utf8Message);
    plat::fatalError(message);
}

}  // namespace

FILE* openFile(const std::string& path, const char* mode) {
    FILE* file = plat::openGameFile(path, mode);
    lastFileSize = file ? sizeOf(file) : 0;
    return file;
}

FILE* openFileForUpdate(const std::string& path) {
    FILE* file = openFile(path, "r+b");
    // "w+b" truncates, so it is tried only when the size lookup is negative too; a file that
    // exists but refuses the open keeps its contents.
    if (!file && plat::gameFileSize(path) < 0) file = openFile(path, "w+b");
    return file;
}

std::string readWholeFile(const std::string& path) {
    std::string bytes;
    FILE* file = openFile(path, "rb");
    if (!file) return bytes;
    bytes.resize(static_cast<size_t>(lastFileSize));
    // Shrinks to what fread delivered, so a short read leaves no zero bytes at the end.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

int readRecord(void* buffer, const std::string& path, int size, int index, int* wholeSize) {
    FILE* file = openFile(path, "rb");
    if (index == kReadRandomRecord) {
        // A file shorter than one record asks random(0, -1), which gives 0.
        int records = size > 0 ? lastFileSize / size : 0;
        // The division drops a partial last record: 1,050 bytes of 100-byte records ask for
        // randomRange(0, 9).
        index = randomRange(0, records - 1);
    } else if (index == kReadWholeFile) {
        size = lastFileSize < kWholeFileLimit ? lastFileSize : kWholeFileLimit;
        index = 0;
    }
    // Set before the early return, so a missing or empty file read whole reports 0; the buffer is
    // then left untouched.
    if (wholeSize) *wholeSize = size;
    if (size <= 0) {
        if (file) std::fclose(file);
        return index;
    }
    bool ok = false;
    if (file) {
        // The offset is computed in 32 bits, as the file format addresses it.
        int64_t offset =
            static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(index) * static_cast<uint32_t>(size)));
        ok = readBytesAt(file, static_cast<long>(offset), buffer, static_cast<size_t>(size));
        std::fclose(file);
    }
    // Runs for a file that did not open as well, and wipes whatever a short read had already
    // stored.
    if (!ok) std::memset(buffer, 0, static_cast<size_t>(size));
    return index;
}

void readNumberedRecord(void* buffer, const std::string& path, int size, long number) {
    // Otherwise -1 and -2 would reach readRecord as its special index values.
    if (number < 0 || number > INT32_MAX) {
        if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
        return;
    }
    readRecord(buffer, path, size, static_cast<int>(number));
}

bool writeFileAt(const std::string& path, long offset, const void* bytes, size_t length, bool sync) {
    FILE* file = openFileForUpdate(path);
    if (!file) {
        plat::reportWriteFailure(path, errno ? errno : EIO);
        return false;
    }
    // Cleared so that an older error is not reported; writeAt can refuse an offset without setting
    // errno, which then becomes ENXIO.
    errno = 0;
    bool ok = writeAt(file, offset, bytes, length);
    int error = ok ? 0 : (errno ? errno : ENXIO);
    // fflush must come first, because fsync covers only bytes that have already left the stream's
    // buffer.
    if (ok && sync && (std::fflush(file) != 0 || ::fsync(plat::openFileDescriptor(file)) != 0)) {
        ok = false;
        error = errno ? errno : EIO;
    }
    // fclose may still write buffered bytes, so it can be the first call to fail; an earlier error
    // is kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno ? errno : EIO;
    }
    if (!ok) plat::reportWriteFailure(path, error);
    return ok;
}

bool readBytesAt(FILE* file, long offset, void* out, size_t length) {
    return plat::readOpenFileAt(file, offset, out, length);
}

bool writeBytesAt(FILE* file, long offset, const void* bytes, size_t length) {
    return plat::writeOpenFileAt(file, offset, bytes, length);
}

bool writeAt(FILE* file, long offset, const void* bytes, size_t length) {
    if (!file || offset < 0 || std::fseek(file, offset, SEEK_SET) != 0 || std::ftell(file) != offset) return false;
    return std::fwrite(bytes, 1, length, file) == length;
}

FILE* openBuffered(const std::string& path, const char* mode) {
    lastBufferedPath = path;
    if (streamsOpen >= kStreamBuffers) fatalWithPath(" : setbuf用配列への添え字が限界を越えています", path);
    // Text mode and binary mode read the same bytes here; "rt" becomes "r".
    std::string hostMode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't') hostMode += *m;
    FILE* stream = openFile(path, hostMode.c_str());
    if (!stream) return nullptr;
    // setvbuf has to precede reading from the stream. A failed open has returned by now and uses
    // up no buffer.
    std::setvbuf(stream, streamBuffers[streamsOpen], _IOFBF, kStreamBufferSize);
    ++streamsOpen;
    return stream;
}

void closeBuffered(FILE* stream) {
    if (streamsOpen <= 0) fatalWithPath(" : setbuf用配列への添え字が負です", lastBufferedPath);
    if (stream) std::fclose(stream);
    // Closing the first of two streams would leave the count at 1, and the next open would get
    // buffer 1, which the second still uses.
    --streamsOpen;
}

int bufferedStreamsOpen() { return streamsOpen; }
