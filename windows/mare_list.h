// The list of the player's broodmares with their covering status: the list
// window over "USERMARE.DTA" with a column " 状態" holding "済み", "受胎" or
// blanks from "USERMARE.CND". The ranch covers from it; the market sells
// from it.
#pragma once
#include <string>

#include "records/list_file.h"

constexpr int kStatusBytes = 4;

// The status of a mare by her 18-byte name: the status of her pending
// covering record ("済み" or "受胎"), four blanks when she has none.
std::string mareStatus(const char* name18);

// Opens the list the first time (window.drawn 0: the file read, the
// status column added, the window placed) and lets the player pick. The
// picked row, or -1 when closed or when "USERMARE.DTA" does not open.
int mareListWithStatus(ListWindow& window);
