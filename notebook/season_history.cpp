#include "notebook/season_history.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game_state.h"
#include "data/horse_register.h"
#include "data/record_file.h"
#include "data/record_layout.h"
#include "platform/files.h"

namespace {

constexpr char kHeader[] = "TURFHOLD SEASONS 1";
constexpr const char* kBrokenHistoryFile = "SEASON.BAD";
constexpr double kMoneyLimit = 1e15;  // far beyond any cash the game can hold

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
        if (std::sscanf(line.c_str(), "%2d %2d %2d %lf %lf %lf %lf %lf %d %d %d%n", &m.year, &m.month, &m.lastDay,
                        &m.opening, &m.closing, &m.prize, &m.staked, &m.paid, &m.races, &m.wins, &m.places,
                        &used) != 11 ||
            used != static_cast<int>(line.size()))
            return false;
        if (m.year < 0 || m.year > 99 || m.month < 1 || m.month > 12 || m.lastDay < 1 || m.lastDay > 31) return false;
        if (!wholeMoney(m.opening) || !wholeMoney(m.closing) || !wholeMoney(m.prize) || !wholeMoney(m.staked) ||
            !wholeMoney(m.paid) || m.prize < 0 || m.staked < 0 || m.paid < 0)
            return false;
        if (m.races < 0 || m.wins < 0 || m.places < 0 || m.wins + m.places > m.races || m.races > 100000) return false;
        if (!read.empty() && !follows(m, read.back())) return false;
        read.push_back(m);
    }
    months = std::move(read);
    return true;
}

std::vector<SeasonMonth> readSeasonHistory() {
    std::vector<SeasonMonth> months;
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

void countPlayersRaces(int year, int month, int day, int& races, int& wins, int& places) {
    races = wins = places = 0;
    char record[kHorseRecordSize];
    char monthDay[8];
    std::snprintf(monthDay, sizeof monthDay, "%02d%02d", month % 100, day % 100);
    for (int slot = kFirstPlayerSlot; slot < kFirstPlayerSlot + kPlayerSlots; ++slot) {
        readRecord(record, kHorseRegisterFile, kHorseRecordSize, slot);
        if (record[horse_record::name.offset] == ' ' || record[horse_record::name.offset] == '\0') continue;
        if (fieldBytes(record, horse_record::owner) != "0000") continue;
        for (int i = 0; i < horse_record::history.count; ++i) {
            const char* entry = fieldAt(record, horse_record::history, i);
            if (fieldBytes(entry, race_history::monthDay) != monthDay) continue;
            if (fieldNumber(entry, race_history::year) != year) continue;
            ++races;
            const std::string_view place = fieldBytes(entry, race_history::place);
            if (place == "01") ++wins;
            else if (place == "02" || place == "03") ++places;
        }
    }
}

void closeDayInSeasonHistory() {
    const GameState& g = game();
    DayFigures d{};
    d.year = g.year;
    d.month = g.month;
    d.day = g.day;
    d.opening = g.ledger[kLedgerOpeningCash][0];
    d.closing = g.money;
    d.prize = g.ledger[kLedgerPrizes][0];
    d.staked = g.ledger[kLedgerTickets][1];
    d.paid = g.ledger[kLedgerTickets][0];
    countPlayersRaces(g.year, g.month, g.day, d.races, d.wins, d.places);
    std::vector<SeasonMonth> months;
    if (plat::gameFileSize(kSeasonHistoryFile) > 0) {
        const std::string text = readWholeFile(kSeasonHistoryFile);
        // A file broken from outside is kept beside, never written over.
        if (!decodeSeasonHistory(text, months)) plat::replaceGameFile(kBrokenHistoryFile, text.data(), text.size());
    }
    addDay(months, d);
    // A history that cannot be written is told like every other write; the
    // game goes on, and the next day's close tries again.
    writeSeasonHistory(months);
}
