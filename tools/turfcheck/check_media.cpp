/*
 * Checks that the listed pictures, tunes and the glyph file are present and have the sizes
 * expected of them. checkMedia walks the two name tables; checkPicture and checkMusic find a file
 * with findFile, load it with readWhole and test it from the coarse limits to the contents. A test
 * that later steps rely on ends the work on that file, while other mismatches are reported and the
 * checks go on. Findings are gathered in CheckProblems, so one bad file does not hide the next.
 */
#include "tools/turfcheck/check_media.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "display/xg4.h"

namespace {

// The expected size of one picture; width counts bytes, so 78 stands for 624 pixels.
struct PictureSize {
    const char* name;
    int width, rows;  // bytes per plane row, pixel rows
};

// Scenes 624 x 328 (two-half scenes 624 x 164 each), the owner's other pose,
// portraits 96 x 112, training and activity pictures 160 x 112, the race
// view's sheets.
const PictureSize kPictures[] = {
    {"HEYA", 78, 328},     {"MAPP", 78, 328},     {"JOGAI", 78, 328},    {"URIBA", 78, 328},    {"LOUNGE", 78, 328},
    {"HASAN", 78, 328},    {"CLEAR", 78, 328},    {"KEIBA1", 78, 164},   {"KEIBA2", 78, 164},   {"ichiba1", 78, 164},
    {"ichiba2", 78, 164},  {"kyusha1", 78, 164},  {"kyusha2", 78, 164},  {"bokujo1", 78, 164},  {"bokujo2", 78, 164},
    {"ken", 4, 45},        {"hisho", 12, 112},    {"chokyosi", 12, 112}, {"kyumuin", 12, 112},  {"bokjocho", 12, 112},
    {"tanetuke", 12, 112}, {"tabanus2", 12, 112}, {"SENZOKU", 12, 112},  {"yoso1", 12, 112},    {"yoso2", 12, 112},
    {"yoso3", 12, 112},    {"yoso4", 12, 112},    {"yoso5", 12, 112},    {"yoso6", 12, 112},    {"kishu01", 12, 112},
    {"kishu02", 12, 112},  {"kishu03", 12, 112},  {"kishu04", 12, 112},  {"kishu05", 12, 112},  {"kishu06", 12, 112},
    {"kishu07", 12, 112},  {"kishu08", 12, 112},  {"kishu09", 12, 112},  {"kishu10", 12, 112},  {"kishu11", 12, 112},
    {"kishu12", 12, 112},  {"kishu13", 12, 112},  {"kishu14", 12, 112},  {"kishu15", 12, 112},  {"dart", 20, 112},
    {"honbaba", 20, 112},  {"sakamiti", 20, 112}, {"pool", 20, 112},     {"woodchip", 20, 112}, {"hoboku", 20, 112},
    {"onsen", 20, 112},    {"sasabari", 20, 112}, {"FUKKIN", 20, 112},   {"HELL", 20, 112},     {"SHUGYO", 20, 112},
    {"RELAX", 20, 112},    {"DATE", 20, 112},     {"BEARERS", 20, 112},  {"DRINK", 20, 112},    {"BABA", 80, 400},
    {"BABA2", 80, 400},    {"ITEM", 80, 399},     {"UMA", 80, 384},      {"NYAKE", 80, 384},    {"KAGENIN", 80, 384},
    {"MIIRA", 80, 384},    {"MOGURA", 80, 384},   {"YANK", 80, 384},
};

const char* const kMusic[] = {"ISSHO", "WAIT", "KEIBA", "KEIBA2", "MUMY", "MURI", "YOSOYA", "HITORI", "HISHOU"};

// The file of DIR named NAME without regard to case, or "" when none.
std::string findFile(const std::string& dir, const std::string& name) {
    // The directory is scanned because names on disk may differ in case from the tables. The path
    // returned carries the spelling found on disk, and the first match in directory order wins.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return "";
    std::string found;
    while (dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = dir + "/" + e->d_name;
            break;
        }
    ::closedir(d);
    return found;
}

// Returns false when the file cannot be opened; an empty file gives true with no bytes, and the
// callers' size tests deal with it.
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return true;
}

void checkPicture(const std::string& dir, const PictureSize& want, CheckProblems& problems) {
    const std::string name = std::string(want.name) + ".XG4";
    std::string path = findFile(dir, name);
    std::vector<uint8_t> bytes;
    if (path.empty() || !readWhole(path, bytes)) {
        problems.add(name + ": missing");
        return;
    }
    if (bytes.size() > 65535) {
        problems.add(name + ": " + std::to_string(bytes.size()) + " bytes, more than the 65535 a picture may hold");
        return;
    }
    PictureHeader header;
    if (!readPictureHeader(bytes.data(), bytes.size(), header)) {
        problems.add(name + ": too short for a picture header");
        return;
    }
    // A wrong size is reported without a return, so the stream is still decoded and a second fault
    // in the same picture shows in the same run.
    if (header.width != want.width || header.rows != want.rows)
        problems.add(name + ": " + std::to_string(header.width) + " bytes x " + std::to_string(header.rows) +
                     " rows, the game shows it as " + std::to_string(want.width) + " x " + std::to_string(want.rows));
    // The plane buffers are kept from one picture to the next to spare new allocations; assign
    // clears them, so nothing of the previous picture remains. Being static, they are shared by
    // calls to this function.
    static std::vector<uint8_t> planes[4];
    PlaneTarget target{};
    for (int p = 0; p < 4; ++p) {
        // 80 * 480 = 38400 bytes a plane leave room beyond the largest listed picture, 80 * 400 =
        // 32000.
        planes[p].assign(80 * 480, 0);
        target.plane[p] = planes[p].data();
    }
    target.planeBytes = 80 * 480;
    target.pitch = 80;
    target.destination = 0;
    if (decodeXg4(bytes.data(), bytes.size(), target) != kDecodeComplete)
        problems.add(name + ": the picture stream ends before the picture is complete");
}

void checkMusic(const std::string& dir, const char* stem, CheckProblems& problems) {
    const std::string name = std::string(stem) + ".MD";
    std::string path = findFile(dir, name);
    std::vector<uint8_t> bytes;
    if (path.empty() || !readWhole(path, bytes)) {
        problems.add(name + ": missing");
        return;
    }
    if (bytes.size() > 2400) {
        problems.add(name + ": " + std::to_string(bytes.size()) + " bytes, more than the 2400 of the music buffer");
        return;
    }
    // The table is a two-byte count and six two-byte lengths, 2 + 6 * 2 = 14 bytes; the reads
    // below need it whole.
    if (bytes.size() < 14) {
        problems.add(name + ": too short for its piece table");
        return;
    }
    // Low byte first: 0x06 0x00 means 6 pieces.
    int count = bytes[0] | (bytes[1] << 8);
    if (count < 1 || count > 6) problems.add(name + ": " + std::to_string(count) + " pieces (1 to 6)");
    size_t total = 14;
    // The six length slots are added whatever the count says, so a slot beyond the count must hold
    // 0 for the sum to fit. One piece of 500 bytes and five zeros make a file of 514.
    for (int i = 0; i < 6; ++i) total += static_cast<size_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
    if (total != bytes.size())
        problems.add(name + ": its pieces add up to " + std::to_string(total) + " bytes, the file has " +
                     std::to_string(bytes.size()));
}

}  // namespace

void checkMedia(const std::string& dir, CheckProblems& problems) {
    for (const auto& picture : kPictures) checkPicture(dir, picture, problems);
    for (const char* stem : kMusic) checkMusic(dir, stem, problems);
    std::string glyphs = findFile(dir, "GAIJI.FNT");
    struct stat st;
    // The size test in the next branch relies on stat having filled st, which this condition
    // settles first. A glyph file of 68 bytes passes as two records; 70 bytes does not.
    if (glyphs.empty() || ::stat(glyphs.c_str(), &st) != 0) problems.add("GAIJI.FNT: missing");
    else if (st.st_size == 0 || st.st_size % 34 != 0)
        problems.add("GAIJI.FNT: " + std::to_string(st.st_size) + " bytes, not whole 34-byte glyph records");
}
