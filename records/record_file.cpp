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
std::string lastBufferedPath;

int32_t sizeOf(FILE* file) {
    // A plain file's size is what the system says; anything else is measured
    // by seeking to its end.
    struct stat st;
    if (::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
    long here = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    std::fseek(file, here < 0 ? 0 : here, SEEK_SET);
    if (end < 0) return 0;
    return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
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
    if (!file && plat::gameFileSize(path) < 0) file = openFile(path, "w+b");
    return file;
}

std::string readWholeFile(const std::string& path) {
    std::string bytes;
    FILE* file = openFile(path, "rb");
    if (!file) return bytes;
    bytes.resize(static_cast<size_t>(lastFileSize));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

int readRecord(void* buffer, const std::string& path, int size, int index, int* wholeSize) {
    FILE* file = openFile(path, "rb");
    if (index == kReadRandomRecord) {
        // A file shorter than one record asks random(0, -1), which gives 0.
        int records = size > 0 ? lastFileSize / size : 0;
        index = randomRange(0, records - 1);
    } else if (index == kReadWholeFile) {
        size = lastFileSize < kWholeFileLimit ? lastFileSize : kWholeFileLimit;
        index = 0;
    }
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
    if (!ok) std::memset(buffer, 0, static_cast<size_t>(size));
    return index;
}

void readNumberedRecord(void* buffer, const std::string& path, int size, long number) {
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
    errno = 0;
    bool ok = writeAt(file, offset, bytes, length);
    int error = ok ? 0 : (errno ? errno : ENXIO);
    if (ok && sync && (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0)) {
        ok = false;
        error = errno ? errno : EIO;
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno ? errno : EIO;
    }
    if (!ok) plat::reportWriteFailure(path, error);
    return ok;
}

bool readBytesAt(FILE* file, long offset, void* out, size_t length) {
    if (!file || offset < 0) return false;
    const int fd = ::fileno(file);
    auto* to = static_cast<char*>(out);
    size_t got = 0;
    while (got < length) {
        ssize_t n = ::pread(fd, to + got, length - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool writeBytesAt(FILE* file, long offset, const void* bytes, size_t length) {
    if (!file || offset < 0) return false;
    const int fd = ::fileno(file);
    const auto* from = static_cast<const char*>(bytes);
    size_t put = 0;
    while (put < length) {
        ssize_t n = ::pwrite(fd, from + put, length - put, static_cast<off_t>(offset) + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        put += static_cast<size_t>(n);
    }
    return true;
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
    std::setvbuf(stream, streamBuffers[streamsOpen], _IOFBF, kStreamBufferSize);
    ++streamsOpen;
    return stream;
}

void closeBuffered(FILE* stream) {
    if (streamsOpen <= 0) fatalWithPath(" : setbuf用配列への添え字が負です", lastBufferedPath);
    if (stream) std::fclose(stream);
    --streamsOpen;
}

int bufferedStreamsOpen() { return streamsOpen; }
