// The emulated FM chip, for the outputs that play through it.
#pragma once

namespace fm {

struct Chip;
const Chip& emulatedChip();

}  // namespace fm
