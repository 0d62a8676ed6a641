// The jockeys the player may book for a race: entry 0 is the player's own
// exclusive jockey, entries 1 to 15 are jockeys of the jockey register with
// these numbers and names. "KIJO.DTA" lists the same entries in the same
// order; the data set's register is built to hold them.
#pragma once
#include <span>
#include <string>
#include <string_view>

constexpr const char* kSelectableJockeyFile = "KIJO.DTA";
constexpr int kSelectableJockeys = 16;
constexpr int kJockeyShortNameBytes = 10;
constexpr int kJockeyLongNameBytes = 16;

struct SelectableJockey {
    std::string shortName;  // 10 bytes of Shift-JIS, blank-padded
    std::string picture;    // portrait file
    std::string number;     // four digits, "0000" for the exclusive jockey
    std::string longName;   // 16 bytes of Shift-JIS, blank-padded
};

// The sixteen entries, in Shift-JIS (converted once).
std::span<const SelectableJockey> selectableJockeys();
// Index of the entry whose 10-byte short name equals shortName's first ten
// bytes (blank-padded when shorter), or -1.
int findSelectableJockey(std::string_view shortName);
