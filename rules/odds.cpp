// The odds of a race. Every runner gets a strength score from its register
// record (pedigree value, results on this surface, going and distance, the
// last run and its speed, popularity last time) and its jockey's record; the
// ranks by score draw their win odds from fixed bands and every other figure
// is drawn around the win odds.
#include "rules/odds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/random.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "records/race_codes.h"
#include "records/race_files.h"
#include "records/record_file.h"

float Odds[kOddsPages][kOddsCells];
int16_t darkHorse = 0;
int16_t oddsCourse = -1;
int16_t oddsCardIndex = -1;

namespace {

constexpr double kScoreScale = 100.0;
constexpr double kWinnerTerm = 90.0;
constexpr double kLastRunBase = 120.0;
constexpr double kTenths = 10.0;
constexpr double kWinCap = 65.0;
constexpr double kPairCap = 999.9;
constexpr double kPairReplacement = 999.8;
constexpr double kOddsFloor = 1.1;
constexpr double kFloorReplacement = 1.2;

// Win odds in tenths by rank 1..16.
constexpr int kBands[16][2] = {{12, 31},   {31, 49},   {49, 66},   {66, 90},   {90, 113},  {113, 146},
                               {146, 190}, {190, 212}, {212, 264}, {264, 320}, {320, 376}, {376, 432},
                               {432, 488}, {488, 544}, {544, 600}, {600, 656}};

constexpr int kSireNameAt = 129;  // pedigree slot 0
constexpr int kDamNameAt = 156;   // pedigree slot 1

// Reads size bytes at a byte offset of an open file; false (buffer kept)
// when they are not there whole.
bool readAtOffset(FILE* file, long offset, char* out, size_t size) {
    std::string bytes(size, '\0');
    if (!readBytesAt(file, offset, bytes.data(), size)) return false;
    std::memcpy(out, bytes.data(), size);
    return true;
}

// The first 18 bytes of a 200-byte stud record by number; nothing when the
// file does not hold the record.
void studName(FILE* file, int number, char* out) {
    char record[kStudRecordSize];
    if (readAtOffset(file, static_cast<long>(number) * kStudRecordSize, record, kStudRecordSize))
        std::memcpy(out, record, kPedigreeNameBytes);
}

// Places 1..3 weigh 3, 2 and 1 in a row of the results table.
int weightedRow(const char* record, int row) {
    const char* r = fieldAt(record, horse_record::results, row);
    return 3 * static_cast<int>(fieldNumber(r, results_row::counter, 0)) +
           2 * static_cast<int>(fieldNumber(r, results_row::counter, 1)) +
           static_cast<int>(fieldNumber(r, results_row::counter, 2));
}

float stored(double value) { return static_cast<float>(value); }

// A pair figure above the cap becomes 999.7..999.9.
double capPair(double odds) { return odds > kPairCap ? randomRange(-1, 1) / kTenths + kPairReplacement : odds; }
// A figure below 1.1 becomes 1.1..1.3.
double floorOdds(double odds) { return odds < kOddsFloor ? randomRange(-1, 1) / kTenths + kFloorReplacement : odds; }

}  // namespace

int bracketPairCell(int i, int j) {
    int cell = 0;
    for (int a = 1; a < i; ++a) cell += kBrackets - a + 1;
    return cell + (j - i);
}

int horsePairCell(int a, int b) {
    int cell = 0;
    for (int x = 1; x < a; ++x) cell += kRunners - x;
    return cell + (b - a - 1);
}

bool scoreRunners(int course, int cardIndex, RunnerScores& scores) {
    // 1. The files.
    std::string card(kRaceCardSize, '\0');
    if (!readRaceCard(course, cardIndex, card.data()) || card[0] == '\0') return false;
    const std::string sireMoney = readWholeFile(kSireEarningsFile);
    const std::string damMoney = readWholeFile(kDamEarningsFile);
    char digest[kDigestBlockSize];
    readDigest(course,
               raceIndex(static_cast<int>(fieldNumber(card.data(), race_card::meetingNo)),
                         static_cast<int>(fieldNumber(card.data(), race_card::meetingDay)),
                         static_cast<int>(fieldNumber(card.data(), race_card::raceNo))),
               digest);
    const std::string jockeyIndex = readWholeFile(kJockeyIndexFile);
    auto runner = [&](int h) { return fieldAt(card.data(), race_card::runner, h); };

    // 2. The runners' register records.
    static char records[kRunners][kHorseRecordSize];
    std::memset(records, '0', sizeof records);
    bool found[kRunners] = {};
    {
        // Each runner by its name in the horse index held for the run.
        FILE* file = openFile(kHorseRegisterFile, "rb");
        const HorseIndexMap& index = horseIndexMap();
        for (int h = 0; h < kRunners; ++h) {
            const long offset = index.offsetOfName({fieldAt(runner(h), runner_entry::horseName), kHorseNameBytes});
            if (offset < 0) continue;
            readAtOffset(file, offset, records[h], kHorseRecordSize);
            found[h] = true;
        }
        if (file) std::fclose(file);
    }

    // 3. Horses made up for the day: their parents from the digest.
    FILE* sires = nullptr;
    FILE* mares = nullptr;
    for (int h = 0; h < kRunners; ++h) {
        if (found[h]) continue;
        for (int e = 0; e < kRunners; ++e) {
            const char* d = fieldAt(digest, digest_block::entrant, e);
            if (std::memcmp(fieldAt(d, entrant_digest::horseName), fieldAt(runner(h), runner_entry::horseName),
                            kHorseNameBytes) != 0)
                continue;
            if (!sires) sires = openFile(kSireFile, "rb");
            if (!mares) mares = openFile(kMareFile, "rb");
            studName(sires, static_cast<int>(fieldNumber(d, entrant_digest::sire)), records[h] + kSireNameAt);
            studName(mares, static_cast<int>(fieldNumber(d, entrant_digest::dam)), records[h] + kDamNameAt);
            break;
        }
    }
    if (sires) std::fclose(sires);
    if (mares) std::fclose(mares);

    // 4. Pedigree value.
    double money[kRunners] = {};
    double moneyMax = 1.0;
    auto addMoney = [&](const std::string& table, int nameAt, bool raisesMax) {
        int additions = 0;
        const size_t size = earnings_record::layout.length;
        for (size_t at = 0; at + size <= table.size() && additions < kRunners; at += size) {
            const char* record = table.data() + at;
            for (int h = 0; h < kRunners; ++h) {
                if (std::memcmp(records[h] + nameAt, fieldAt(record, earnings_record::name), kPedigreeNameBytes) != 0)
                    continue;
                money[h] += fieldReal(record, earnings_record::earnings);
                if (raisesMax && money[h] > moneyMax) moneyMax = money[h];
                ++additions;
                break;
            }
        }
    };
    addMoney(sireMoney, kSireNameAt, false);
    addMoney(damMoney, kDamNameAt, true);

    // 5. Results on this surface, going and distance.
    const int track = static_cast<int>(fieldNumber(card.data(), race_card::track));
    const bool dirt = dirtTrack(track);
    const int distance = static_cast<int>(fieldNumber(card.data(), race_card::distance));
    int going = game().turfGoing[course];
    if (dirt) going = game().dirtGoing[course];
    if (going < 0 || going > 3) going = 0;  // not drawn yet: counted as good going
    const int distanceRow = distance <= 1600 ? 9 : distance <= 2200 ? 10 : 11;
    int surface[kRunners], goingValue[kRunners], distanceValue[kRunners];
    int surfaceMax = 1, goingMax = 1, distanceMax = 1;
    for (int h = 0; h < kRunners; ++h) {
        surface[h] = dirt ? weightedRow(records[h], 2) + weightedRow(records[h], 3)
                          : weightedRow(records[h], 0) + weightedRow(records[h], 1);
        goingValue[h] = weightedRow(records[h], 5 + going);
        distanceValue[h] = weightedRow(records[h], distanceRow);
        surfaceMax = std::max(surfaceMax, surface[h]);
        goingMax = std::max(goingMax, goingValue[h]);
        distanceMax = std::max(distanceMax, distanceValue[h]);
    }

    // 6, 7 and 9. The latest race: place, speed, popularity.
    int lastPlace[kRunners], lastSpeed[kRunners], lastPopularity[kRunners];
    int lastSpeedMax = 1;
    for (int h = 0; h < kRunners; ++h) {
        const char* latest = fieldAt(records[h], horse_record::history, 0);
        lastPlace[h] = static_cast<int>(fieldNumber(latest, race_history::place));
        const long tensOfMetres = fieldNumber(latest, race_history::distance);
        if (tensOfMetres != 0) {
            const char* time = fieldAt(latest, race_history::raceTime);
            const long tenths = (time[0] - '0') * 600L + std::strtol(std::string(time + 1, 3).c_str(), nullptr, 10);
            lastSpeed[h] = static_cast<int>(tenths / (tensOfMetres / 100.0));
        } else {
            lastSpeed[h] = 100;
        }
        lastSpeedMax = std::max(lastSpeedMax, lastSpeed[h]);
        lastPopularity[h] = static_cast<int>(fieldNumber(latest, race_history::popularity));
    }

    // 8. Jockeys.
    double jockey[kRunners] = {};
    double jockeyMax = 1.0;
    {
        FILE* file = openFile(kJockeyRegisterFile, "rb");
        bool jockeyFound[kRunners] = {};
        int count = 0;
        const size_t size = person_index::layout.length;
        for (size_t at = 0; at + size <= jockeyIndex.size() && count < kRunners; at += size) {
            const char* entry = jockeyIndex.data() + at;
            for (int h = 0; h < kRunners; ++h) {
                if (jockeyFound[h]) continue;
                if (std::memcmp(fieldAt(runner(h), runner_entry::jockeyName), fieldAt(entry, person_index::name),
                                runner_entry::jockeyName.width) != 0)
                    continue;
                char record[kJockeyRecordSize];
                std::memset(record, '0', sizeof record);
                readAtOffset(file, fieldNumber(entry, person_index::offset), record, kJockeyRecordSize);
                jockey[h] = static_cast<double>(fieldNumber(record, jockey_record::careerFlatPrize) +
                                                fieldNumber(record, jockey_record::careerJumpPrize));
                jockeyMax = std::max(jockeyMax, jockey[h]);
                jockeyFound[h] = true;
                ++count;
                break;
            }
        }
        if (file) std::fclose(file);
    }

    // The score.
    for (int h = 0; h < kRunners; ++h) {
        double score = money[h] / moneyMax * kScoreScale + static_cast<double>(surface[h]) / surfaceMax * kScoreScale +
                       static_cast<double>(goingValue[h]) / goingMax * kScoreScale +
                       static_cast<double>(distanceValue[h]) / distanceMax * kScoreScale;
        if (lastPlace[h] == 1) score += kWinnerTerm;
        else if (lastPlace[h] == 2 || lastPlace[h] == 3) score += kScoreScale;
        else score += kLastRunBase - kTenths * lastPlace[h];
        score += kScoreScale - kScoreScale * (lastSpeed[h] / lastSpeedMax);
        score += jockey[h] / jockeyMax * kScoreScale;
        score += kScoreScale - 6 * (lastPopularity[h] - 1);
        if (score < 1) score = 1;
        scores.score[h] = score;
    }
    return true;
}

void rankByScore(const RunnerScores& scores, int order[16]) {
    double score[kRunners];
    for (int h = 0; h < kRunners; ++h) {
        order[h] = h;
        score[h] = scores.score[h];
    }
    for (int m = 0; m < kRunners - 1; ++m)
        for (int a = m + 1; a < kRunners; ++a)
            if (score[m] < score[a]) {
                std::swap(score[m], score[a]);
                std::swap(order[m], order[a]);
            }
}

void drawOdds(const int order[16]) {
    std::memset(Odds, 0, sizeof Odds);
    // Win odds by rank.
    for (int k = 0; k < kRunners; ++k) {
        float win = stored(randomRange(kBands[k][0], kBands[k][1]) / kTenths);
        if (win > kWinCap) win = stored(randomRange(640, 660) / kTenths);
        Odds[0][kWinCell + order[k]] = win;
    }
    darkHorse = static_cast<int16_t>(order[randomRange(4, 16) - 1]);
    drawOddsAroundWin();
}

void drawOddsAroundWin() {
    // Quinella.
    for (int a = 1; a <= kRunners; ++a)
        for (int b = a + 1; b <= kRunners; ++b)
            Odds[1][horsePairCell(a, b)] = stored(capPair(randomRange(6, 9) / kTenths * winOdds(a) * winOdds(b)));

    // Bracket quinella: a bracket's shorter odds stand for it against
    // another bracket; its two horses against each other in its own pair.
    auto shorter = [](int bracket) { return std::min(winOdds(2 * bracket - 1), winOdds(2 * bracket)); };
    for (int i = 1; i <= kBrackets; ++i)
        for (int j = i; j <= kBrackets; ++j) {
            double x = i == j ? winOdds(2 * i - 1) : shorter(i);
            double y = i == j ? winOdds(2 * i) : shorter(j);
            double odds = x * y / (randomRange(17, 32) / kTenths);
            Odds[0][bracketPairCell(i, j)] = stored(floorOdds(capPair(odds)));
        }

    // Place odds: low, high and the hidden settling figure, all in whole
    // tenths, so the low figure shown is the one paid and the settling figure
    // lies between the two shown.
    for (int h = 1; h <= kRunners; ++h) {
        const int c = wholeTenths(stored(floorOdds(randomRange(1, 6) / kTenths * winOdds(h))));
        const float low = stored(c / kTenths);
        const int highTenths = randomRange(c, 2 * c);
        const float high = stored(highTenths / kTenths);
        const float settle = stored(randomRange(c, highTenths) / kTenths);
        Odds[0][kPlaceLowCell + h - 1] = low;
        Odds[0][kPlaceHighCell + h - 1] = high;
        Odds[0][kPlaceSettleCell + h - 1] = settle;
    }
}

int computeOdds(int course, int cardIndex) {
    RunnerScores scores;
    if (!scoreRunners(course, cardIndex, scores)) return -1;
    int order[kRunners];
    rankByScore(scores, order);
    drawOdds(order);
    oddsCourse = static_cast<int16_t>(course);
    oddsCardIndex = static_cast<int16_t>(cardIndex);
    return 0;
}

int wholeTenths(float odds) { return static_cast<int>(static_cast<double>(odds) * kTenths + 1e-3); }

namespace {
// Odds x 100 down to ten yen; odds held as whole tenths (3.3) pay exactly
// (330), not a hair below through the single precision they are held in.
int32_t payoutOf(float odds) { return wholeTenths(odds) * 10; }
}  // namespace

void payoutFigures(const int16_t finishOrder[16], int finishers, int32_t out[kPayouts]) {
    for (int i = 0; i < kPayouts; ++i) out[i] = 0;
    auto horse = [&](int place) { return place < finishers ? finishOrder[place] + 1 : 0; };  // 1..16, 0 none
    const int first = horse(0), second = horse(1), third = horse(2);
    if (first) out[0] = payoutOf(winOdds(first));
    if (first) out[1] = payoutOf(Odds[0][kPlaceLowCell + first - 1]);
    if (second) out[2] = payoutOf(Odds[0][kPlaceSettleCell + second - 1]);
    if (third) out[3] = payoutOf(Odds[0][kPlaceHighCell + third - 1]);
    if (first && second) {
        int b1 = (first - 1) / 2 + 1, b2 = (second - 1) / 2 + 1;
        out[4] = payoutOf(Odds[0][bracketPairCell(std::min(b1, b2), std::max(b1, b2))]);
        out[5] = payoutOf(Odds[1][horsePairCell(std::min(first, second), std::max(first, second))]);
    }
}
