// glyphseed: installs the game's own 16 x 16 characters into the font
// service, one after another from code 0xF040, before turfhold is started.
//
//   glyphseed GAIJI.FNT
//
// The glyph file is a run of 34-byte records without header: two bytes that
// are not read, the left halves of rows 0..15, then the right halves. The
// service refuses codes that are not user-defined Shift-JIS codes, so the
// records fill 0xF040..0xF07E, 0xF080..0xF0FC, 0xF140, ... in order. Every
// installed character is printed, sixteen to a line.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/glyph_store.h"

namespace {

constexpr size_t kRecordSize = 34;
constexpr int kAddressFailure = 5;  // the service gave no write routine

// The system's message for a file that cannot be opened, on standard output.
void printOpenError(const char* name, int error) {
    std::string text = std::string(name) + ": " + std::strerror(error) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The driver's glyph from a file record: row r is left half, right half.
void glyphFromRecord(const uint8_t record[kRecordSize], uint8_t glyph[32]) {
    for (int r = 0; r < 16; ++r) {
        glyph[2 * r] = record[2 + r];
        glyph[2 * r + 1] = record[18 + r];
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        plat::consoleWrite(stdout, "glyphseed <file name>\n");
        return -1;
    }
    const char* name = argv[1];
    FILE* file = std::fopen(name, "rb");
    if (!file) {
        printOpenError(name, errno);
        return -1;
    }
    // A directory opens on this system but is no glyph file.
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        printOpenError(name, EISDIR);
        return -1;
    }
    if (!plat::openGlyphStoreForWriting()) {
        char text[64];
        std::snprintf(text, sizeof text, "font : initfont : exit code = %X\n", kAddressFailure);
        plat::consoleWrite(stdout, text);
        std::fclose(file);
        return kAddressFailure;
    }

    std::string line;  // the characters printed since the last line end
    int printed = 0;
    uint8_t record[kRecordSize];
    uint8_t glyph[32];
    for (unsigned code = plat::kFirstUserCode; code <= plat::kLastUserCode; ++code) {
        // A short last record counts as no record.
        if (std::fread(record, 1, kRecordSize, file) != kRecordSize) continue;
        glyphFromRecord(record, glyph);
        while (code <= plat::kLastUserCode && plat::writeUserGlyph(static_cast<uint16_t>(code), glyph) != 0) ++code;
        if (code > plat::kLastUserCode) break;
        line += static_cast<char>(code >> 8);
        line += static_cast<char>(code & 0xFF);
        if (++printed % 16 == 0) {
            line += '\n';
            plat::consoleWrite(stdout, line);
            line.clear();
        }
    }
    if (!line.empty()) plat::consoleWrite(stdout, line);
    plat::closeGlyphStore();
    std::fclose(file);
    return 0;
}
