// The player's seasons month by month, kept in "SEASON.HST" in the game
// directory: for every month played, the cash at its start and at its end
// (the last day closed), the prize money won, the tickets staked and paid
// out, and the races, wins and second or third places of the player's
// horses. The game's own ledger covers one day only; every day change adds
// the day that ends to its month here, before the ledger starts afresh.
#pragma once
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kSeasonHistoryFile = "SEASON.HST";

struct SeasonMonth {
    int year = 0, month = 1;  // the game's two-digit year, 1..12
    int lastDay = 0;          // the last day of the month added, 1..31
    double opening = 0.0;     // cash when the month's first day began
    double closing = 0.0;     // cash when its last day added ended
    double prize = 0.0;       // prize money won (yen)
    double staked = 0.0;      // tickets bought (yen)
    double paid = 0.0;        // tickets paid out (yen)
    int races = 0, wins = 0, places = 0;
};

// The file's text and its reading. Reading takes the whole file or nothing:
// false for anything else (a line out of its ranges, months out of order,
// a cut-off line), and history is left as it was.
std::string encodeSeasonHistory(const std::vector<SeasonMonth>& months);
bool decodeSeasonHistory(std::string_view text, std::vector<SeasonMonth>& months);

// The months as the file has them: empty when it is missing; a broken file
// reads as empty too (the next day's close keeps it as "SEASON.BAD" and
// starts the history anew).
std::vector<SeasonMonth> readSeasonHistory();
bool writeSeasonHistory(const std::vector<SeasonMonth>& months);

// What a day brought the player, as the ledger and the register say.
struct DayFigures {
    int year, month, day;
    double opening, closing;  // cash at the day's start and end
    double prize, staked, paid;
    int races, wins, places;
};
// Adds a day to its month, or opens the month with it. A day already added
// (a day change done again after a crash cut the save short) changes only
// the month's closing cash, so nothing counts twice.
void addDay(std::vector<SeasonMonth>& months, const DayFigures& day);
