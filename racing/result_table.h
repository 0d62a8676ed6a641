// The result table after a watched race: the result window of windows/,
// whose rows rules/ builds for the races nobody watched as well.
#pragma once

#include "windows/result_window.h"
