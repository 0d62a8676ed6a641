#include "notebook/season.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/overlay.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "platform/sj_literal.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/record_file.h"
#include "records/record_layout.h"

namespace {

// The page's window and the chart's place in it.
constexpr int kPageWidth = 560, kPageHeight = 336;
constexpr int kChartRow = 8;  // the text row of the chart's heading
constexpr int kChartTop = kOverlayTop + kOverlayRowHeight * (kChartRow + 1);
constexpr int kScaleColumns = 11;  // text cells left of the bars for the scale

std::string yen(double v) { return formatMoney(v, "%s円"_sj); }

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// A round top for the scale, in units of 10,000 yen: 1, 2 or 5 times a
// power of ten, at least the value.
double roundScale(double man) {
    double step = 1.0;
    while (step * 10.0 <= man) step *= 10.0;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * step >= man) return f * step;
    return 10.0 * step;
}

}  // namespace

void addSeasonMonths(SeasonSummary& s, int year, const std::vector<SeasonMonth>& months) {
    s.year = year;
    for (const SeasonMonth& m : months) {
        if (m.year != year) continue;
        if (s.monthsPlayed == 0) s.opening = m.opening;
        ++s.monthsPlayed;
        s.closing = m.closing;
        s.prize += m.prize;
        s.staked += m.staked;
        s.paid += m.paid;
        s.races += m.races;
        s.wins += m.wins;
        s.places += m.places;
    }
}

void findBestHorse(SeasonSummary& s, int year) {
    char record[kHorseRecordSize];
    for (int slot = kFirstPlayerSlot; slot < kFirstPlayerSlot + kPlayerSlots; ++slot) {
        readRecord(record, kHorseRegisterFile, kHorseRecordSize, slot);
        if (record[horse_record::name.offset] == ' ' || record[horse_record::name.offset] == '\0') continue;
        if (fieldBytes(record, horse_record::owner) != "0000") continue;
        int races = 0, wins = 0, places = 0;
        for (int i = 0; i < horse_record::history.count; ++i) {
            const char* entry = fieldAt(record, horse_record::history, i);
            if (fieldBytes(entry, race_history::monthDay) == "0000") continue;
            if (fieldNumber(entry, race_history::year) != year) continue;
            ++races;
            const std::string_view place = fieldBytes(entry, race_history::place);
            if (place == "01") ++wins;
            else if (place == "02" || place == "03") ++places;
        }
        if (races == 0) continue;
        const bool better = wins != s.bestWins       ? wins > s.bestWins
                            : places != s.bestPlaces ? places > s.bestPlaces
                                                     : races > s.bestRaces;
        if (s.bestHorse.empty() || better) {
            s.bestHorse = fieldText(record, horse_record::name);
            s.bestWins = wins;
            s.bestPlaces = places;
            s.bestRaces = races;
        }
    }
}

std::vector<LeadingSire> leadingSires(const std::string& bytes, int count) {
    std::vector<LeadingSire> all;
    for (size_t at = 0; at + kEarningsRecordSize <= bytes.size(); at += kEarningsRecordSize) {
        const char* r = bytes.data() + at;
        if (r[0] == ' ' || r[0] == '\0') continue;
        const double v = fieldReal(r, earnings_record::earnings);
        if (!std::isfinite(v) || v <= 0.0) continue;
        all.push_back({trimmed(fieldText(r, earnings_record::name)), v});
    }
    // The first of equal earnings stays first, as the table lists them.
    std::stable_sort(all.begin(), all.end(), [](const LeadingSire& a, const LeadingSire& b) { return a.yen > b.yen; });
    if (static_cast<int>(all.size()) > count) all.resize(static_cast<size_t>(count));
    return all;
}

SeasonSummary summariseSeason(int year, const std::vector<SeasonMonth>& months) {
    SeasonSummary s;
    addSeasonMonths(s, year, months);
    findBestHorse(s, year);
    s.sires = leadingSires(readWholeFile(kSireEarningsFile));
    return s;
}

void drawMoneyChart(int x0, int y0, int x1, int y1, const std::vector<SeasonMonth>& months, int year) {
    hideMouse();
    drawFrame(true, x0, y0, x1, y1);
    fillBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kWhite);
    const int plotLeft = x0 + 8 * kScaleColumns, plotRight = x1 - 8;
    const int plotTop = y0 + 10, plotBottom = y1 - 22;  // room for the years below
    if (months.empty()) {
        drawText(x0 + 16, (y0 + y1) / 2 - 8, "まだ月末の記録がありません。"_sj, kBlack, -1);
        showMouse();
        return;
    }

    // The most recent months that fit, at most eight pixels a month.
    const int width = plotRight - plotLeft + 1;
    const int barWidth = std::clamp(width / static_cast<int>(months.size()), 1, 8);
    const size_t shown = std::min(months.size(), static_cast<size_t>(width / barWidth));
    const size_t first = months.size() - shown;

    double high = 0.0, low = 0.0;
    for (size_t i = first; i < months.size(); ++i) {
        high = std::max(high, months[i].closing / 10000.0);
        low = std::min(low, months[i].closing / 10000.0);
    }
    const double top = high > 0.0 ? roundScale(high) : 0.0;
    const double bottom = low < 0.0 ? -roundScale(-low) : 0.0;
    const double span = top - bottom > 0.0 ? top - bottom : 1.0;
    auto rowOf = [&](double man) {
        return plotBottom - static_cast<int>(std::lround((man - bottom) / span * (plotBottom - plotTop)));
    };
    const int zero = rowOf(0.0);

    // The scale: its top, zero and its bottom, in ten thousands of yen.
    auto label = [&](double man, int row) {
        const std::string text = formatMoney(man, "%9s万"_sj);
        drawText(x0 + 4, std::clamp(row - 8, y0 + 2, y1 - 18), text.c_str(), kBlack, -1);
        drawLine(plotLeft - 4, row, plotLeft - 1, row, kBlack);
    };
    // Zero is named unless another label stands too close to it.
    if (top > 0.0) label(top, rowOf(top));
    if (bottom < 0.0) label(bottom, rowOf(bottom));
    if ((top <= 0.0 || zero - rowOf(top) >= 16) && (bottom >= 0.0 || rowOf(bottom) - zero >= 16)) label(0.0, zero);
    for (double man : {top / 2.0, bottom / 2.0})
        if (man != 0.0)
            for (int x = plotLeft; x <= plotRight; x += 4) drawLine(x, rowOf(man), x, rowOf(man), kDarkFrame);

    // A bar a month from zero to the cash at its end: the page's year in
    // black, the others in the frame's grey; the first month of each year
    // marked below the axis with its year where there is room for the label.
    int lastLabelRight = -1000;
    for (size_t i = first; i < months.size(); ++i) {
        const SeasonMonth& m = months[i];
        const int x = plotLeft + static_cast<int>(i - first) * barWidth;
        const int bx1 = x + std::max(barWidth - 2, 0);
        const int row = rowOf(m.closing / 10000.0);
        const int colour = m.year == year ? kBlack : kDarkFrame;
        if (row != zero) fillBox(x, std::min(row, zero), bx1, std::max(row, zero), colour);
        if (i == first || m.year != months[i - 1].year) {
            drawLine(x, plotBottom + 2, x, plotBottom + 5, kBlack);
            if (x >= lastLabelRight + 4 && x + 24 <= x1) {
                char text[8];
                std::snprintf(text, sizeof text, "'%02d", m.year % 100);
                drawText(x + 2, plotBottom + 5, text, kBlack, -1);
                lastLabelRight = x + 26;
            }
        }
    }
    drawLine(plotLeft - 1, plotTop, plotLeft - 1, plotBottom, kBlack);
    drawLine(plotLeft - 1, zero, plotRight, zero, kBlack);
    showMouse();
}

void drawSeasonPage(int x0, int y0, const SeasonSummary& s, const std::vector<SeasonMonth>& months) {
    Overlay page;
    page.x0 = x0;
    page.y0 = y0;
    page.x1 = x0 + kPageWidth - 1;
    page.y1 = y0 + kPageHeight - 1;
    std::vector<std::string> rows;
    char line[160];
    std::snprintf(line, sizeof line, "出走 %3d回    1着 %3d回    2・3着 %3d回"_sj, s.races, s.wins, s.places);
    rows.push_back(line);
    rows.push_back(std::string("賞金        "_sj) + yen(s.prize));
    rows.push_back(std::string("馬券        購入 "_sj) + yen(s.staked) + "    払戻し "_sj + yen(s.paid));
    if (s.monthsPlayed > 0)
        rows.push_back(std::string("所持金      年初 "_sj) + yen(s.opening) + "  →  "_sj + yen(s.closing));
    else rows.push_back("所持金      この年の記録がありません"_sj);
    if (s.bestHorse.empty()) {
        rows.push_back("最優秀馬    この年の出走なし"_sj);
    } else {
        std::snprintf(line, sizeof line, "最優秀馬    %s（%d戦%d勝）"_sj, trimmed(s.bestHorse).c_str(), s.bestRaces,
                      s.bestWins);
        rows.push_back(line);
    }
    for (size_t i = 0; i < 3; ++i) {
        if (i < s.sires.size()) {
            std::snprintf(line, sizeof line, "%s%d位 %-18s %s"_sj, i == 0 ? "種牡馬      "_sj : "            ",
                          static_cast<int>(i) + 1, s.sires[i].name.c_str(),
                          formatMoney(s.sires[i].yen / 10000.0, "%s万円"_sj).c_str());
            rows.push_back(line);
        } else if (i == 0) {
            rows.push_back("種牡馬      獲得賞金の表がありません"_sj);
        }
    }
    for (size_t r = 0; r < rows.size() && r < kChartRow; ++r)
        drawOverlayRow(page, static_cast<int>(r), 1, rows[r].c_str(), false);
    drawOverlayRow(page, kChartRow, 1, "所持金の推移（各月末）"_sj, false);
    drawMoneyChart(x0 + 12, y0 + kChartTop, page.x1 - 12, page.y1 - 12, months, s.year);
}

// How long the page after the New Year waits for a key.
constexpr int kNewYearPageSeconds = 15;

void showSeasonPage(int year, bool running) {
    std::vector<SeasonMonth> months = readSeasonHistory();
    // The year so far has today in it too, not yet closed into the file.
    if (running) addDay(months, todaysFigures());
    const SeasonSummary s = summariseSeason(year, months);
    char title[80];
    std::snprintf(title, sizeof title, running ? "'%02d年のシーズン（途中）"_sj : "'%02d年のシーズン"_sj, year % 100);
    const int x0 = (640 - kPageWidth) / 2 & ~7, y0 = 44;
    Overlay o;
    if (!openOverlay(o, x0, y0, x0 + kPageWidth - 1, y0 + kPageHeight - 1, title)) return;
    drawSeasonPage(x0, y0, s, months);
    // After the New Year's turn the page goes by itself, like the year's
    // other announcements, so the month's bill that follows is never held up.
    waitOverlayKey(running ? 0 : kNewYearPageSeconds);
    closeOverlay(o);
}

void showThisSeason() { showSeasonPage(game().year, true); }

void showSeasonAtNewYear() { showSeasonPage((game().year + 99) % 100, false); }
