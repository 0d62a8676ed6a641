// Where the race view cuts its sprites out of the sheets (pixel positions
// of each cell's top-left corner). Shared by the painter and the tests.
#pragma once
#include "content/pictures/paint/canvas.h"

namespace paint::race {

constexpr int kRunnerSheetRows = 384;
constexpr int kItemSheetRows = 399;

// Which of the four running masks each running cell uses (3 is standing).
constexpr int kRunningMaskTable[64] = {0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3, 0, 1, 2, 3, 2, 0, 1, 3, 1, 2,
                                       0, 3, 0, 1, 2, 3, 2, 0, 1, 3, 0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3,
                                       0, 1, 2, 3, 2, 0, 1, 3, 1, 2, 0, 3, 0, 1, 2, 3, 2, 0, 1, 3};

// Cells of 6 bytes x 32 rows, thirteen to a row of the sheet.
inline Pt cellSlot(int slot) { return {(slot % 13) * 48, (slot / 13) * 32}; }
inline Pt runningCell(int k) { return cellSlot(k); }
inline Pt runningMask(int t) { return t == 0 ? Pt{72 * 8, 128} : Pt{6 * (t - 1) * 8, 160}; }
inline Pt airCell(int k) { return cellSlot(5 * 13 + 3 + k); }
inline Pt airMask(int step) { return {(12 + 6 * step) * 8, 320}; }
inline Pt markerCell(int n) { return n <= 10 ? Pt{(36 + 4 * n) * 8, 320} : Pt{4 * (n - 11) * 8, 352}; }
inline Pt markerMask() { return {20 * 8, 352}; }

// Items sheet: five items of 64 x 304 with their masks right beside them.
inline int itemX(int i) { return 16 * i * 8; }
constexpr Pt kGoalTop{0, 312};    // 16 x 87, mask at x 16
constexpr Pt kGoalLine{32, 312};  // 16 x 80, mask at x 48

// Ground tiles of the backgrounds: surface 0 turf, 1 dirt; going 0..3.
inline int groundTileX(int surface, int going) { return 8 * (going * 9 + surface * 36); }

}  // namespace paint::race
