// The market's offer files and the player's files they feed: which layout
// each family's records have, where the price stands, and where a bought
// record goes (or, for selling, which file a record is sold from).
#pragma once
#include <span>
#include <string_view>

#include "records/player_files.h"

// The offer files, in the player's files' conventions.
extern const PlayerFile kOfferLocalHorses;  // TIHOBA.DTA
extern const PlayerFile kOfferLocalIndex;   // TIHOBA.IDX
extern const PlayerFile kOfferShares;       // TANEUMA.DTA
extern const PlayerFile kOfferSharesIndex;
extern const PlayerFile kOfferMares;  // HADAUMA.DTA
extern const PlayerFile kOfferMaresIndex;
extern const PlayerFile kOfferYoungHorses;  // KOUMA.DTA
extern const PlayerFile kOfferYoungIndex;
extern const PlayerFile kOfferOwnersHorses;  // TABA.DTA, the other owners' offers
extern const PlayerFile kOfferOwnersIndex;

enum class OfferTarget { Training, Shares, Mares };

struct OfferFamily {
    const char* family;            // "TIHOBA"
    const PlayerFile* offers;      // the offer ".DTA"
    const PlayerFile* offerIndex;  // its ".IDX"
    int headerLength;              // of the offer file
    int recordLength;
    int priceOffset;  // five characters, 10,000 yen
    OfferTarget target;
    const PlayerFile* targetFile;  // its header is the target's header text
    const PlayerFile* targetIndex;
    std::span<const int> targetBoundaries;
    int targetRecordLength;
};

// Buying, in the order the lists are drawn: TIHOBA, TANEUMA, HADAUMA, KOUMA;
// then TABA of the hotel lounge.
std::span<const OfferFamily> offerFamilies();
const OfferFamily* findOfferFamily(std::string_view family);

// Selling: the player's file a record is sold from, with its layout.
struct SaleFile {
    const PlayerFile* file;
    const PlayerFile* index;
    int headerLength, recordLength, priceOffset;
};
std::span<const SaleFile> saleFiles();
// Looked up by the player's file name ("USERCHLD.DTA"), without regard to case.
const SaleFile* findSaleFile(std::string_view name);

// All offer files as file layouts, for the tools.
std::span<const FileLayout> offerFileLayouts();
