// The register and pedigree files by name, with the layout of their records.
#pragma once
#include <span>

#include "records/record_layout.h"

std::span<const FileLayout> dataFileLayouts();
