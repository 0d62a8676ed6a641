/*
 * Ties each market offer file to its index, its record layout and the player's file that a bought
 * record goes to, and lists the player's files for selling. The tables hold pointers to shared
 * descriptors, and both lookups scan them and return a pointer into them, or null when no name
 * matches. The layout list for the tools is built from the buying table, so a family added there
 * reaches it too.
 */
#include "records/offer_families.h"

#include <strings.h>

#include <string>
#include <vector>

// The header length, 68 here, stands again in the family's row of offerFamilies(), so change both
// together.
const PlayerFile kOfferLocalHorses{"TIHOBA.DTA", "地  方  馬     性 年齢       父  馬             母  馬        万円",
                                   68, &foal_line::layout};
const PlayerFile kOfferLocalIndex{"TIHOBA.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kOfferShares{"TANEUMA.DTA", " 種付権 選択     毛色  年齢 勝数  適 距 離  万  円", 52,
                              &stud_line::layout};
const PlayerFile kOfferSharesIndex{"TANEUMA.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kOfferMares{"HADAUMA.DTA", " 肌 馬 選 択     毛色  年齢 勝数  代表産駒  万  円", 52,
                             &stud_line::layout};
const PlayerFile kOfferMaresIndex{"HADAUMA.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kOfferYoungHorses{"KOUMA.DTA", " 仔    馬      性 年齢       父  馬             母  馬        万円",
                                   68, &foal_line::layout};
const PlayerFile kOfferYoungIndex{"KOUMA.IDX", nullptr, 0, &index_line::layout};
const PlayerFile kOfferOwnersHorses{"TABA.DTA", " 馬　　名      性 年齢       父  馬             母  馬        万円",
                                    68, &foal_line::layout};
const PlayerFile kOfferOwnersIndex{"TABA.IDX", nullptr, 0, &index_line::layout};

namespace {

// The family rows keep spans into these arrays, which must therefore live as long as the program.
constexpr int kTrainingBoundaries[] = {18, 21, 26, 32, 39, 56};
constexpr int kStudBoundaries[] = {18, 25, 30, 35, 46};

}  // namespace

std::span<const OfferFamily> offerFamilies() {
    // The five price characters stand at 65 to 69 of a 73-byte record, or 47 to 51 of a 55-byte
    // one. A Training record goes from 73 bytes to 69; shares and mares stay at 55.
    static const OfferFamily table[] = {
        {"TIHOBA", &kOfferLocalHorses, &kOfferLocalIndex, 68, 73, 65, OfferTarget::Training, &kTrainingHorses,
         &kTrainingIndex, kTrainingBoundaries, 69},
        {"TANEUMA", &kOfferShares, &kOfferSharesIndex, 52, 55, 47, OfferTarget::Shares, &kShares, &kSharesIndex,
         kStudBoundaries, 55},
        {"HADAUMA", &kOfferMares, &kOfferMaresIndex, 52, 55, 47, OfferTarget::Mares, &kMares, &kMaresIndex,
         kStudBoundaries, 55},
        {"KOUMA", &kOfferYoungHorses, &kOfferYoungIndex, 68, 73, 65, OfferTarget::Training, &kTrainingHorses,
         &kTrainingIndex, kTrainingBoundaries, 69},
        {"TABA", &kOfferOwnersHorses, &kOfferOwnersIndex, 68, 73, 65, OfferTarget::Training, &kTrainingHorses,
         &kTrainingIndex, kTrainingBoundaries, 69},
    };
    return table;
}

const OfferFamily* findOfferFamily(std::string_view family) {
    // The view need not end in NUL, so lengths are compared first: "taba" matches TABA, "TAB" does
    // not.
    for (const OfferFamily& f : offerFamilies())
        if (family.size() == std::char_traits<char>::length(f.family) &&
            ::strncasecmp(f.family, family.data(), family.size()) == 0)
            return &f;
    return nullptr;
}

std::span<const SaleFile> saleFiles() {
    static const SaleFile table[] = {
        {&kFoals, &kFoalsIndex, 68, 73, 65},
        {&kShares, &kSharesIndex, 52, 55, 47},
        {&kMares, &kMaresIndex, 52, 55, 47},
    };
    return table;
}

const SaleFile* findSaleFile(std::string_view name) {
    // strcasecmp needs a terminating NUL, which a view does not promise.
    std::string wanted(name);
    for (const SaleFile& s : saleFiles())
        if (::strcasecmp(s.file->name, wanted.c_str()) == 0) return &s;
    return nullptr;
}

std::span<const FileLayout> offerFileLayouts() {
    static std::vector<FileLayout> table;
    // Filled on the first call only, ten entries from five families; later calls add nothing, so
    // spans already handed out stay valid.
    if (table.empty())
        for (const OfferFamily& f : offerFamilies())
            for (const PlayerFile* p : {f.offers, f.offerIndex}) table.push_back({p->name, p->headerLength, p->layout});
    return table;
}
