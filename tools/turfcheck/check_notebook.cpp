/*
 * Decodes the last watched race and the season history where they exist, and reports a file that
 * does not read whole or a race record that contradicts itself, both through one buffer refilled
 * before each decode.
 */
#include "tools/turfcheck/check_notebook.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "records/race_files.h"
#include "records/record_layout.h"
#include "records/season_history_file.h"
#include "rules/race_record_file.h"

namespace {

// False covers an absent path and a failed lookup. A file that exists but cannot be opened gives
// true with empty bytes, which leaves the verdict to the decoder.
bool readIfThere(const std::filesystem::path& path, std::string& bytes) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

}  // namespace

void checkNotebookFiles(const std::string& dir, CheckProblems& problems) {
    const std::filesystem::path base(dir);
    std::string bytes;
    if (readIfThere(base / kRaceRecordFile, bytes)) {
        RaceRecord record;
        if (!decodeRaceRecord(bytes, record)) {
            problems.add(std::string(kRaceRecordFile) + ": not a whole record of the last watched race");
        } else {
            // The record counts racecourses from 0, the card from 1: course 4 must read 5 on the
            // card.
            if (fieldNumber(record.card, race_card::course) != record.course + 1)
                problems.add(std::string(kRaceRecordFile) + ": the card is of another racecourse than the record's");
            bool seen[kHorses] = {};
            for (int p = 0; p < kHorses; ++p) {
                if (seen[record.finishOrder[p]]) {
                    problems.add(std::string(kRaceRecordFile) + ": a horse in two places of the finish");
                    break;
                }
                // The first repeat ends the search, so a damaged order gives one problem.
                seen[record.finishOrder[p]] = true;
            }
        }
    }
    if (readIfThere(base / kSeasonHistoryFile, bytes)) {
        std::vector<SeasonMonth> months;
        if (!decodeSeasonHistory(bytes, months))
            problems.add(std::string(kSeasonHistoryFile) +
                         ": not a whole season history (one line a month, in order, numbers in range)");
    }
}
