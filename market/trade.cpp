// Buying an offer and selling a horse of the ranch, with what the seller
// (the secretary, or the other owner in the lounge) says afterwards.
#include <cstring>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/random.h"
#include "data/conversation.h"
#include "data/horse_naming.h"
#include "data/money_action.h"
#include "data/ordered_action.h"
#include "data/player_file_edits.h"
#include "data/player_files.h"
#include "data/register_entry.h"
#include "market/market.h"
#include "market/market_talk.h"
#include "platform/files.h"
#include "platform/sj_literal.h"

namespace {

constexpr double kPriceUnit = 10000.0;  // prices are in units of 10,000 yen

// The price field of an offer's or a player's record, by its layout.
const Field& priceField(const RecordLayout* layout) {
    return layout == &foal_line::layout ? foal_line::price : stud_line::price;
}

void say(Seller seller, Trade outcome, const OfferFamily* family = nullptr) {
    const bool market = seller == Seller::Market;
    switch (outcome) {
        case Trade::NoMoney: return sellerSays(seller, {market ? "お金が足りません。"_sj : "お金が足りませんな。"_sj});
        case Trade::StableFull: return sellerSays(seller, {market ? "馬房が満杯です。"_sj : "馬房が満杯の様で…"_sj});
        case Trade::RanchFull: return sellerSays(seller, {"牧場が満杯です。"_sj});
        case Trade::NoRegisterRoom:
            return sellerSays(seller, {market ? "競走馬の登録ができません。"_sj : "登録ができない様で…"_sj});
        case Trade::Sold: return sellerSays(seller, {"高く売れて良かったですね。"_sj});
        case Trade::Bought: break;
        default: return;
    }
    if (family && family->target == OfferTarget::Shares) return sellerSays(seller, {"良い種付権が買えましたね。"_sj});
    if (family && family->target == OfferTarget::Mares) return sellerSays(seller, {"良い肌馬が買えましたね。"_sj});
    if (!market)
        return sellerSays(seller, {"毎度！　　　"_sj, "あなたは実に"_sj, "良い買い物を"_sj, "しましたぞ。"_sj});
    const int lines = drawConversation(7);
    std::vector<std::string> talk;
    for (int i = 0; i < lines; ++i) talk.emplace_back(conversationLine(i));
    sellerSays(seller, talk);
}

// The line of a horse going into training: name, sex and age of the offer,
// a body weight drawn, blanks elsewhere.
void trainingLine(const char* offer, const char* name18, char* line) {
    namespace rl = racehorse_line;
    std::memset(line, ' ', rl::layout.length);
    markRecord(line, rl::layout, false);
    std::memcpy(line, offer, rl::age.offset + rl::age.width);
    setText(line, rl::name, std::string_view(name18, kHorseNameLength));
    setNumber(line, rl::bodyWeight, randomRange(400, 550));
}

}  // namespace

Trade buyOffer(const OfferFamily& family, int k, Seller seller) {
    const PlayerFile& offers = *family.offers;
    std::vector<char> offer(offers.layout->length);
    char index[kIndexLineSize];
    if (!readPlayerRecord(offers, k, offer.data()) || !readPlayerRecord(*family.offerIndex, k, index))
        return Trade::Failed;
    const double price = fieldNumber(offer.data(), priceField(offers.layout)) * kPriceUnit;
    if (price > game().money) {
        say(seller, Trade::NoMoney);
        return Trade::NoMoney;
    }
    const bool training = family.target == OfferTarget::Training;
    char name[kHorseNameLength];
    std::memcpy(name, offer.data(), kHorseNameLength);
    if (training) nameHorse(name, playerHasHorseNamed);
    // Every limit is tested before anything changes: a file that already
    // holds twenty records (or more: a mare file grows past twenty with
    // retirements) takes no more by purchase.
    if (recordCount(*family.targetFile) >= kPlayerFileLimit) {
        const Trade full = training ? Trade::StableFull : Trade::RanchFull;
        say(seller, full);
        return full;
    }
    RegisterEntry entry;
    if (training && findRegisterRoom(entry) != RegisterRoom::Ready) {
        say(seller, Trade::NoRegisterRoom);
        return Trade::NoRegisterRoom;
    }

    // The new records first, then the offer taken away, then the money and
    // the save file.
    const Accounts before = accounts();
    OrderedAction action;
    if (training) {
        buildRegisterRecord(entry, name, fieldAt(offer.data(), foal_line::sex), fieldAt(offer.data(), foal_line::age));
        char line[racehorse_line::layout.length], dates[training_dates::layout.length];
        trainingLine(offer.data(), name, line);
        blankTrainingDates(dates);
        setText(index, index_line::name, std::string_view(name, kHorseNameLength));
        stageRegisterEntry(action, entry);
        stageAppend(action, *family.targetFile, line);
        stageAppend(action, *family.targetIndex, index);
        stageAppend(action, kTrainingDates, dates);
    } else {
        stageAppend(action, *family.targetFile, offer.data());
        stageAppend(action, *family.targetIndex, index);
    }
    stageRemove(action, offers, k);
    stageRemove(action, *family.offerIndex, k);
    GameState& g = game();
    g.money -= price;
    addExpense(family.target == OfferTarget::Shares ? kLedgerShares : kLedgerHorseTrade, price);
    stageSaveFile(action);
    if (!settle(action, before)) return Trade::Failed;
    showCash();
    say(seller, Trade::Bought, &family);
    return Trade::Bought;
}

Trade sellRecord(const SaleFile& file, int k) {
    std::vector<char> record(file.file->layout->length);
    if (!readPlayerRecord(*file.file, k, record.data())) return Trade::Failed;
    // A mare whose covering is pending stays.
    if (file.file == &kMares && mareBusy(fieldBytes(record.data(), stud_line::name))) return Trade::Failed;
    const double price = fieldNumber(record.data(), priceField(file.file->layout)) * kPriceUnit;

    const Accounts before = accounts();
    OrderedAction action;
    if (!stageRemove(action, *file.file, k) || !stageRemove(action, *file.index, k)) return Trade::Failed;
    game().money += price;
    addIncome(file.file == &kShares ? kLedgerShares : kLedgerHorseTrade, price);
    stageSaveFile(action);
    if (!settle(action, before)) return Trade::Failed;
    showCash();
    say(Seller::Market, Trade::Sold);
    return Trade::Sold;
}
