// The result table after a watched race (shown by data/, where the races
// nobody watched build the same rows).
#pragma once

#include "data/result_window.h"
