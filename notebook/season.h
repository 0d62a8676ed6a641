// The season page: one page about the player's year (his horses' races,
// wins and places, the prize money, the tickets staked and paid out, his
// cash at the start and at the end, his best horse, the leading sires of
// the earnings table) with a chart of his cash at every month's end over
// all the seasons played.
#pragma once
#include <string>
#include <vector>

#include "notebook/season_history.h"

struct LeadingSire {
    std::string name;  // Shift-JIS, blanks cut
    double yen = 0.0;
};

struct SeasonSummary {
    int year = 0;
    int monthsPlayed = 0;  // months of the year in the history
    int races = 0, wins = 0, places = 0;
    double prize = 0.0, staked = 0.0, paid = 0.0;
    double opening = 0.0, closing = 0.0;  // cash at the year's start and end
    std::string bestHorse;                // empty when he ran none this year
    int bestWins = 0, bestPlaces = 0, bestRaces = 0;
    std::vector<LeadingSire> sires;  // the first three of the table
};

// The year's figures from the history's months of that year.
void addSeasonMonths(SeasonSummary& s, int year, const std::vector<SeasonMonth>& months);
// The player's horse with most wins this year (then second or third
// places, then races), from the histories of the register's player slots.
void findBestHorse(SeasonSummary& s, int year);
// The three stallions with the highest earnings in the sires' table.
std::vector<LeadingSire> leadingSires(const std::string& tableBytes, int count = 3);
// All of it from the files and the months given.
SeasonSummary summariseSeason(int year, const std::vector<SeasonMonth>& months);

// The page drawn into its window, and the chart alone in a box.
void drawSeasonPage(int x0, int y0, const SeasonSummary& s, const std::vector<SeasonMonth>& months);
void drawMoneyChart(int x0, int y0, int x1, int y1, const std::vector<SeasonMonth>& months, int year);

// The page in a window of its own over the screen, until any key or click.
// "running" titles it as the season so far and counts today as it stands.
void showSeasonPage(int year, bool running);
// F4: this year's page so far. The New Year: the year that has just ended.
void showThisSeason();
void showSeasonAtNewYear();
