// raceframe DATASET OUTDIR: composes one start frame for each runner sheet
// the way the race view does (sky, tiled ground, track body, bottom, the
// sixteen runners standing in their lanes, the closed gate, two markers) and
// writes it as OUTDIR/race_SHEET.png beside the contact sheets, so that a
// reviewer sees the race sheets in use.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/raceframe/race_sprites.h"
#include "tools/xg4/xg4_encoder.h"

using namespace race_sprites;

namespace {

constexpr int kColumns = 80, kRows = 400;

// The frame under construction: four one-bit planes, row after row, kColumns bytes to a row, which
// starts out as colour 0.
struct Planes {
    std::vector<uint8_t> p[4];
    Planes() {
        for (auto& plane : p) plane.assign(kColumns * kRows, 0);
    }
    // A masked sprite at byte column and row, clipped to the screen.
    void put(const Sprite& sp, int column, int row) {
        for (int r = 0; r < sp.rows; ++r)
            for (int c = 0; c < sp.columns; ++c) {
                const int x = column + c, y = row + r;
                // Clipping goes byte by byte, so a sprite partly outside still shows its remaining
                // part, and i keeps counting in sprite coordinates.
                if (x < 0 || x >= kColumns || y < 0 || y >= kRows) continue;
                const size_t i = size_t(r) * sp.columns + c;
                for (int k = 0; k < 4; ++k) {
                    uint8_t& d = p[k][size_t(y) * kColumns + x];
                    // A mask bit of 1 keeps the background and 0 clears it before the sprite is
                    // added: 0xFF under mask 0xF0 with sprite byte 0x05 becomes 0xF5.
                    d = uint8_t((d & sp.mask[i]) | sp.planes[k][i]);
                }
            }
    }
};

// Later put calls cover earlier ones, so their order is the depth order of the picture. On a
// failed load the frame stays untouched and error names the file.
bool composeStartFrame(const std::string& dataset, const std::string& runners, xg4enc::IndexedImage& frame,
                       std::string& error) {
    const bool usual = runners == "UMA";
    Sheet bg, items, sheet;
    const std::pair<std::string, Sheet*> sheets[] = {
        {usual ? "BABA2" : "BABA", &bg}, {"ITEM", &items}, {runners, &sheet}};
    for (const auto& [name, into] : sheets)
        if (!loadPicture(dataset, name, into->image)) {
            error = dataset + "/" + name + ".XG4: missing or undecodable";
            return false;
        }
    const int surface = usual ? 0 : 1, going = usual ? 0 : 2;
    Planes planes;
    // Byte column of the ground tile in the background sheet: 0 for UMA, 2 * 9 + 1 * 36 = 54 for
    // the other sheets.
    const int tile = (going * 9 + surface * 36);
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < kColumns; ++c)
            for (int p = 0; p < 4; ++p) {
                int v;
                // Rows 0 to 49 are copied as they are, rows 50 to 80 and 383 to 399 repeat an
                // eight-column tile, and the rows between repeat its third column.
                if (row < 50) v = bg.planeByte(p, c, row);
                else if (row <= 80 || row >= 383) v = bg.planeByte(p, tile + c % 8, row);
                else v = bg.planeByte(p, tile + 2, row);
                planes.p[p][size_t(row) * kColumns + c] = uint8_t(v);
            }
    RunnerSprites r = cutRunners(sheet);
    planes.put(r.markers[usual ? 10 : 0], 20, 40);
    planes.put(r.markers[3], 44, 40);
    // Runners are 32 rows high but 16 apart, so a later one overlaps the one before. Runners 4, 9
    // and 14 use cells in the air; 2 * h % 9 is (2 * h) % 9, so runner 5 stands at column 50 - 1 =
    // 49.
    for (int h = 0; h < 16; ++h)
        planes.put(h % 5 == 4 ? r.air[4 * h + (h / 5) % 4] : r.running[4 * h + (h % 3 == 0 ? 3 : h % 3)],
                   50 - 2 * h % 9, 78 + 16 * h);
    planes.put(grab(items, usual ? 0 : 16, 0, 8, 304, usual ? 8 : 24, 0), 66, 70);
    planes.put(grab(items, 32 + 16 * (usual ? 0 : 1), 0, 8, 304, 40 + 16 * (usual ? 0 : 1), 0), 6, 70);
    planes.put(grab(items, 0, 312, 2, 87, 2, 312), 2, 0);

    frame.width = 8 * kColumns;
    frame.height = kRows;
    frame.palette = sheet.image.palette;
    frame.pixels.resize(size_t(frame.width) * frame.height);
    // The reverse of planeByte: pixel 10 is bit 0x20 of byte 1, and plane p adds 1 << p to the
    // colour index.
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            int v = 0;
            for (int p = 0; p < 4; ++p)
                if (planes.p[p][size_t(y) * kColumns + x / 8] & (0x80 >> (x & 7))) v |= 1 << p;
            frame.pixels[size_t(y) * frame.width + x] = uint8_t(v);
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: raceframe DATASET OUTDIR\n");
        return 2;
    }
    for (const char* runners : kRunnerSheets) {
        xg4enc::IndexedImage frame;
        std::string error;
        const std::string out = std::string(argv[2]) + "/race_" + runners + ".png";
        // The first failure ends the run with status 1; frames written before it stay in OUTDIR.
        if (!composeStartFrame(argv[1], runners, frame, error) || xg4enc::writePng(out, frame, error) != 0) {
            std::fprintf(stderr, "raceframe: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
