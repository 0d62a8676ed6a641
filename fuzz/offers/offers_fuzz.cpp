// The market's offer files, the player's files a trade moves records into
// and out of, the stud registers the offers are drawn from and the racehorse
// register, all of any content: the trade lists and the offers' pedigrees
// stay inside their buffers; a purchase and a sale leave every file they
// change whole records; the day's offers drawn anew are six whole offers of
// each family, or none.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "fuzz/fuzz_dir.h"
#include "market/market.h"
#include "platform/files.h"
#include "records/horse_register.h"
#include "records/list_file.h"
#include "records/offer_families.h"
#include "records/ordered_action.h"
#include "records/pedigree.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/register_entry.h"

namespace {

constexpr int kListShown = 6;

// A player's or an offer file holds its header and whole records, or is gone.
void wholeRecords(const PlayerFile& file) {
    const long size = plat::gameFileSize(file.name);
    if (size < 0) return;
    if (size < file.headerLength || (size - file.headerLength) % file.layout->length != 0) __builtin_trap();
}

void rowsTerminated(int rows) {
    for (int r = 0; r < rows && r < kListRows; ++r)
        if (std::memchr(listState.rows[r], 0, kListRowBytes) == nullptr) __builtin_trap();
}

// The trade list of a file, as the market opens it.
void tradeList(const PlayerFile& file) {
    ListWindow w{};
    w.visible = kListShown;
    const int width = readListFile(file.name, w);
    if (width < 0) return;
    placeListWindow(w, width);
    rowsTerminated(w.total);
}

// The price of an offer's or a player's record, by its layout.
long price(const PlayerFile& file, const char* record) {
    return fieldNumber(record, file.layout == &foal_line::layout ? foal_line::price : stud_line::price);
}

// Buying offer 0 of a family, the files of it as the market changes them:
// the new records (for a horse going into training its register record, its
// line, index line and training dates), then the offer taken away.
void buyFirstOffer(const OfferFamily& family) {
    const PlayerFile& offers = *family.offers;
    std::vector<char> offer(offers.layout->length);
    char index[kIndexLineSize];
    if (!readPlayerRecord(offers, 0, offer.data()) || !readPlayerRecord(*family.offerIndex, 0, index)) return;
    PedigreeChart chart;
    readPedigree(index, chart);
    (void)price(offers, offer.data());

    OrderedAction action;
    if (family.target == OfferTarget::Training) {
        namespace rl = racehorse_line;
        RegisterEntry entry;
        if (findRegisterRoom(entry) == RegisterRoom::Ready) {
            buildRegisterRecord(entry, offer.data(), fieldAt(offer.data(), foal_line::sex),
                                fieldAt(offer.data(), foal_line::age));
            stageRegisterEntry(action, entry);
        }
        char line[rl::layout.length], dates[training_dates::layout.length];
        std::memset(line, ' ', sizeof line);
        markRecord(line, rl::layout, false);
        std::memcpy(line, offer.data(), rl::age.offset + rl::age.width);
        blankTrainingDates(dates);
        stageAppend(action, *family.targetFile, line);
        stageAppend(action, *family.targetIndex, index);
        stageAppend(action, kTrainingDates, dates);
    } else {
        stageAppend(action, *family.targetFile, offer.data());
        stageAppend(action, *family.targetIndex, index);
    }
    const bool offerTaken = stageRemove(action, offers, 0) && stageRemove(action, *family.offerIndex, 0);
    if (!runOrderedAction(action)) return;
    wholeRecords(*family.targetFile);
    wholeRecords(*family.targetIndex);
    if (offerTaken) {
        wholeRecords(offers);
        wholeRecords(*family.offerIndex);
    }
}

// Selling record 0 of a player's file: the record and its index line taken away.
void sellFirstRecord(const SaleFile& sale) {
    std::vector<char> record(sale.file->layout->length);
    if (!readPlayerRecord(*sale.file, 0, record.data())) return;
    (void)price(*sale.file, record.data());
    OrderedAction action;
    if (!stageRemove(action, *sale.file, 0) || !stageRemove(action, *sale.index, 0)) return;
    if (!runOrderedAction(action)) return;
    wholeRecords(*sale.file);
    wholeRecords(*sale.index);
}

// The day's offers of a family, drawn anew: six whole offers and their six
// index lines, or neither file.
void drawnWhole(const OfferFamily& family) {
    const PlayerFile& offers = *family.offers;
    const long records = plat::gameFileSize(offers.name), index = plat::gameFileSize(family.offerIndex->name);
    if (records < 0 && index < 0) return;
    if (records != offers.headerLength + kOffersPerList * offers.layout->length ||
        index != kOffersPerList * kIndexLineSize)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InFuzzDirectory inScratch;
    for (const OfferFamily& f : offerFamilies())
        for (const PlayerFile* file : {f.offers, f.offerIndex, f.targetFile, f.targetIndex})
            writeInput(file->name, data, size);
    for (const SaleFile& s : saleFiles())
        for (const PlayerFile* file : {s.file, s.index}) writeInput(file->name, data, size);
    for (const char* name : {kSireFile, kMareFile, kHorseRegisterFile, "NAME.DTA"}) writeInput(name, data, size);
    game() = GameState{};
    game().year = size ? data[0] % 100 : 95;
    game().month = 3, game().day = 1;
    game().nextHorseSerial = 4000;
    seedRandom(static_cast<uint32_t>(size));

    for (const OfferFamily& f : offerFamilies()) {
        tradeList(*f.offers);
        std::vector<char> offer(f.offers->layout->length);
        char index[kIndexLineSize];
        PedigreeChart chart;
        for (int k = 0; k < recordCount(*f.offers) && k < kOffersPerList + 2; ++k) {
            if (!readPlayerRecord(*f.offers, k, offer.data())) __builtin_trap();
            (void)price(*f.offers, offer.data());
            if (readPlayerRecord(*f.offerIndex, k, index)) readPedigree(index, chart);
        }
        buyFirstOffer(f);
    }
    for (const SaleFile& s : saleFiles()) {
        tradeList(*s.file);
        sellFirstRecord(s);
    }

    drawMarketOffers();
    drawLoungeOffers();
    for (const OfferFamily& f : offerFamilies()) drawnWhole(f);
    return 0;
}
