// The horse market ("市場") and the hotel lounge ("ホテル・ラウンジ"): the
// day's offers of racehorses, foals, stallion shares and broodmares, other
// owners' racehorses, buying into training or the ranch, and selling.
#pragma once
#include <functional>
#include <string>

#include "market/market_talk.h"
#include "records/offer_families.h"

// From the city map: the scene and its menu until "戻  る".
void enterMarket();
// From the city map: the lounge and its menu until "外へ出る".
void enterLounge();
// "持馬表": the player's horses, foals, mares and shares, each row's
// pedigree on a pick; the market's menu and the reference desk open it.
void showHoldings();

// ---- the day's offers ----

constexpr int kOffersPerList = 6;
constexpr long kHighestPrice = 99999;  // five digits of 10,000 yen

// A card of a pedigree register ("SIRE.DTA" or "MARE.DTA" whole) drawn by
// the market's rule: a range lo..hi narrowed from both ends as its ends are
// drawn, a rejected card drawn again while the range lasts, the last card
// drawn taken when it is used up. The card's number, -1 for an empty
// register.
int drawCandidate(const std::string& cards, const std::function<bool(const char* card)>& rejected);

// The offer name of a horse: the first characters of its sire's name, then
// of its dam's, nine at most, blank-padded to 18 bytes.
std::string offerName(const char* sire18, const char* dam18);

// The four lists of the market ("TIHOBA", "TANEUMA", "HADAUMA", "KOUMA")
// written anew from the registers, each read once. A register without
// cards leaves its families without offers for the day.
void drawMarketOffers();
// The six offers of the other owners ("TABA").
void drawLoungeOffers();
// The offers drawn when the day has changed since they were drawn last
// (the market's flag and the lounge's flag).
void restockMarket();
void restockLounge();

// ---- buying and selling ----

// Three-year-olds ("仔  馬") are bought from January to June.
bool youngHorsesInSeason(int month);

enum class Trade {
    Bought,
    NoMoney,         // the price is more than the cash
    StableFull,      // twenty horses in training
    RanchFull,       // twenty shares or twenty mares (or more)
    NoRegisterRoom,  // the racehorse register has no place for a new horse
    Failed,          // a file could not be read or written (told to the player)
    Sold,
};

// Buys offer k of a family as its family says: the money test, naming for
// a horse going into training, the capacity test and the register's place;
// then the new records, the offer taken away, the money, the ledger and
// the save file in one ordered action; the message of the outcome. The
// pedigree window of the offer must have been drawn (its names go into the
// register record).
Trade buyOffer(const OfferFamily& family, int k, Seller seller);
// Sells record k of a player's file ("USERCHLD", "USERSIRE", "USERMARE"):
// the records taken away, then the money and the save file; the message.
Trade sellRecord(const SaleFile& file, int k);

// The trade list of a family's offers for buying: a pick shows the offer's
// pedigree with "買    う" / "買わない"; after a purchase the list is drawn
// again from the changed file. Nothing opens when the offer file is gone.
void buyFrom(const OfferFamily& family, Seller seller);
