/*
 * Keeps a month-by-month account as a text file: a header line, then one line of eleven numbers a
 * month. Writing goes from addDay's in-memory list through encodeSeasonHistory to a replaced file;
 * reading goes back through decodeSeasonHistory, which checks each line before the list is handed
 * over. The format string of the encoder and that of the decoder must change together, field for
 * field.
 */
#include "records/season_history_file.h"

#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "records/record_file.h"

namespace {

constexpr char kHeader[] = "TURFHOLD SEASONS 1";
constexpr double kMoneyLimit = 1e15;  // far beyond any cash the game can hold

// A last line without its line feed is refused, which is how a cut-off file is noticed.
bool readLine(std::string_view& rest, std::string& line) {
    size_t end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    line.assign(rest.substr(0, end));
    rest.remove_prefix(end + 1);
    return true;
}

bool wholeMoney(double v) { return std::isfinite(v) && std::fabs(v) < kMoneyLimit; }

// A month strictly after another, the years wrapping after 99.
bool follows(const SeasonMonth& later, const SeasonMonth& earlier) {
    const int a = earlier.year * 12 + earlier.month - 1, b = later.year * 12 + later.month - 1;
    // Year 99 month 12 counts as 1199 and year 0 month 1 as 0, so the wrap needs its own test. The
    // same month twice fails both tests.
    return b > a || (earlier.year >= 90 && later.year < 10);
}

}  // namespace

std::string encodeSeasonHistory(const std::vector<SeasonMonth>& months) {
    std::string out = std::string(kHeader) + "\n";
    for (const SeasonMonth& m : months) {
        char line[256];
        std::snprintf(line, sizeof line, "%02d %02d %02d %.0f %.0f %.0f %.0f %.0f %d %d %d\n", m.year, m.month,
                      m.lastDay, m.opening, m.closing, m.prize, m.staked, m.paid, m.races, m.wins, m.places);
        out += line;
    }
    return out;
}

bool decodeSeasonHistory(std::string_view text, std::vector<SeasonMonth>& months) {
    std::string line;
    if (!readLine(text, line) || line != kHeader) return false;
    std::vector<SeasonMonth> read;
    while (!text.empty()) {
        if (!readLine(text, line)) return false;
        SeasonMonth m;
        int used = -1;
        // The count of 11 leaves out %n, which stores how many characters were used. Comparing
        // that with the line's length refuses anything after the last number.
        if (std::sscanf(line.c_str(), "%2d %2d %2d %lf %lf %lf %lf %lf %d %d %d%n", &m.year, &m.month, &m.lastDay,
                        &m.opening, &m.closing, &m.prize, &m.staked, &m.paid, &m.races, &m.wins, &m.places,
                        &used) != 11 ||
            used != static_cast<int>(line.size()))
            return false;
        if (m.year < 0 || m.year > 99 || m.month < 1 || m.month > 12 || m.lastDay < 1 || m.lastDay > 31) return false;
        if (!wholeMoney(m.opening) || !wholeMoney(m.closing) || !wholeMoney(m.prize) || !wholeMoney(m.staked) ||
            !wholeMoney(m.paid) || m.prize < 0 || m.staked < 0 || m.paid < 0)
            return false;
        // Wins and places are separate counts that share the races: with 10 races and 3 wins, at
        // most 7 places pass.
        if (m.races < 0 || m.races > 100000 || m.wins < 0 || m.wins > m.races || m.places < 0 ||
            m.places > m.races - m.wins)
            return false;
        if (!read.empty() && !follows(m, read.back())) return false;
        read.push_back(m);
    }
    // Handed over only after the last line has passed, so a failure leaves the caller's list
    // alone.
    months = std::move(read);
    return true;
}

std::vector<SeasonMonth> readSeasonHistory() {
    std::vector<SeasonMonth> months;
    // The result can be ignored because a failed decode leaves months empty.
    if (plat::gameFileSize(kSeasonHistoryFile) > 0) decodeSeasonHistory(readWholeFile(kSeasonHistoryFile), months);
    return months;
}

bool writeSeasonHistory(const std::vector<SeasonMonth>& months) {
    const std::string text = encodeSeasonHistory(months);
    return plat::replaceGameFile(kSeasonHistoryFile, text.data(), text.size());
}

void addDay(std::vector<SeasonMonth>& months, const DayFigures& d) {
    if (months.empty() || months.back().year != d.year || months.back().month != d.month) {
        SeasonMonth m;
        m.year = d.year;
        m.month = d.month;
        m.opening = d.opening;
        months.push_back(m);
    } else if (months.back().lastDay >= d.day) {
        months.back().closing = d.closing;
        return;
    }
    // A month just opened has zero totals and lastDay 0, so its first day is added here like a
    // later one.
    SeasonMonth& m = months.back();
    m.lastDay = d.day;
    m.closing = d.closing;
    m.prize += d.prize;
    m.staked += d.staked;
    m.paid += d.paid;
    m.races += d.races;
    m.wins += d.wins;
    m.places += d.places;
}
