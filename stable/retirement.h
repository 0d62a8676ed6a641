// Retiring a horse in training on the player's order: a riding horse sold,
// or a stallion or broodmare of the player's.
#pragma once
#include <string_view>

// The screen: the horse of this name (its 18 bytes of USERHORS.DTA). 1 when
// it was retired.
int retireHorse(std::string_view name);
