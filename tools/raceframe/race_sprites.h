// The race view's sprites as it cuts them out of the decoded race sheets:
// the display-memory bytes of a sheet drawn at (0, 0), a grabbed sprite's
// four plane blocks and its mask, and the cells of a runner sheet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/xg4/xg4_encoder.h"

namespace race_sprites {

// Reads and decodes DIR/NAME.XG4; false when missing or undecodable.
// length (when given) gets the file's size.
bool loadPicture(const std::string& dir, const std::string& name, xg4enc::IndexedImage& out, size_t* length = nullptr);

// Display-memory view of a decoded sheet drawn at (0, 0): plane bytes by
// byte column and row, as the race view grabs them.
struct Sheet {
    xg4enc::IndexedImage image;
    int planeByte(int plane, int column, int row) const;
};

// A grabbed sprite: four plane blocks and a one-plane mask block.
struct Sprite {
    int columns = 0, rows = 0;
    std::vector<uint8_t> planes[4];
    std::vector<uint8_t> mask;
};

// The block of columns x rows bytes at (column, row), its mask from plane 2
// of the block at (maskColumn, maskRow).
Sprite grab(const Sheet& s, int column, int row, int columns, int rows, int maskColumn, int maskRow);

struct RunnerSprites {
    Sprite running[64], air[64], markers[16];
};

// Cuts a runner sheet the way the race view does (byte columns and rows):
// four running cells and four cells in the air for each of sixteen runners,
// and the sixteen number markers.
RunnerSprites cutRunners(const Sheet& s);

// The runner sheets: the usual horses, then the sheets of the other worlds.
inline constexpr const char* kRunnerSheets[] = {"UMA", "NYAKE", "KAGENIN", "MIIRA", "MOGURA", "YANK"};

}  // namespace race_sprites
