// The jockey and trainer lists and their record forms: identity, earnings,
// first ride and first win, the latest graded wins, and the statistics rows
// by year, distance and racecourse with their win and top-two ratios.
#pragma once
#include <string_view>

constexpr int kJockeyFormRows = 84;
constexpr int kTrainerFormRows = 63;

// Six place counters (places 1 to 5 and all others) of a statistics row.
struct PlaceCounts {
    long count[6] = {};
};

// Writes a statistics row of the form: each counter (at most 9999) in yen
// format at columns 10, 16, ... 40, their sum (at most 99999) at 47, the
// first counter's share of the sum at 56 and the first two's at 64 ("%1.3f";
// a sum of 0 counts as 1).
void statRow(int row, const PlaceCounts& counts);

// Fills listState.rows with the list's rows, one per record (blank records too),
// at most 572; returns how many.
int fillJockeyList();
int fillTrainerList();
// Fills listState.rows with the record form of a jockey (1299 bytes) or a
// trainer (1111 bytes) record.
void fillJockeyForm(const char* record);
void fillTrainerForm(const char* record);

// The lists, then a record for every pick, until the list is closed.
void showJockeyList();
void showTrainerList();
// Record n of the register in its form, then the viewer.
void showJockeyRecord(int n);
void showTrainerRecord(int n);
// The first person whose 16 name bytes equal name, shown with the screen
// and the list state kept around it; nothing when there is none.
void showJockeyByName(std::string_view name);
void showTrainerByName(std::string_view name);
