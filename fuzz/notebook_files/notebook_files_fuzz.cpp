// Any bytes as the record of the last watched race and as the season
// history: read whole or refused, and what is read writes back to text that
// reads the same. Nothing may read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/season_history_file.h"
#include "rules/race_record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    RaceRecord race;
    if (decodeRaceRecord(bytes, race)) {
        const std::string text = encodeRaceRecord(race);
        RaceRecord again;
        if (!decodeRaceRecord(text, again) || encodeRaceRecord(again) != text) std::abort();
    }

    std::vector<SeasonMonth> months;
    if (decodeSeasonHistory(bytes, months)) {
        const std::string text = encodeSeasonHistory(months);
        std::vector<SeasonMonth> again;
        if (!decodeSeasonHistory(text, again) || encodeSeasonHistory(again) != text) std::abort();
        // A day added to what was read keeps the months in order.
        if (!months.empty()) {
            const SeasonMonth& last = months.back();
            addDay(months, DayFigures{last.year, last.month, last.lastDay, 0, 1, 0, 0, 0, 0, 0, 0});
            if (!decodeSeasonHistory(encodeSeasonHistory(months), again)) std::abort();
        }
    }
    return 0;
}
