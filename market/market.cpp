// The market's scene and menus, the trade lists and the holdings.
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "market/market.h"
#include "market/market_talk.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "records/conversation.h"
#include "records/player_files.h"
#include "windows/list_window.h"
#include "windows/mare_list.h"
#include "windows/pedigree_window.h"

namespace {

// Each menu loops until its last item is chosen. A trade runs from menu to list to pedigree
// window, and only an answer of 0 there goes on to the purchase or sale. The lists and submenus
// save what they cover and put it back on closing, while the pedigree window is bracketed by
// pushScreen and popScreen. Offers are drawn just before a buying list opens, since that list
// reads the offer files.
constexpr int kTradeRowsShown = 6;
constexpr int kHoldingRowsShown = 8;
constexpr int kMenuX = 48, kMenuY = 72;
constexpr int kSubmenuX = 168, kSubmenuY = 120;

// All other members start at zero, so drawn is 0 and closeList does nothing until the list has
// been shown.
ListWindow freshList(int rows) {
    ListWindow w{};
    w.visible = static_cast<int16_t>(rows);
    w.saveUnder = 1;
    return w;
}

void closeList(ListWindow& w) {
    // Clearing drawn below makes a second call harmless: the old background is not painted over
    // the screen twice.
    if (!w.drawn) return;
    hideMouse();
    restoreRect(w.x, w.y, w.right + 8, w.bottom + 8);
    showMouse();
    w.drawn = 0;
}

// A picked row that holds a record whose name is not blank.
bool holdsRecord(const PlayerFile& file, int k) {
    // Callers leave on a negative k before asking, so only the upper end is tested here. The foal
    // layout's name field serves for each file passed in, which relies on the name standing at the
    // same place in those layouts.
    if (k >= recordCount(file)) return false;
    std::vector<char> record(file.layout->length);
    return readPlayerRecord(file, k, record.data()) && !fieldBlank(record.data(), foal_line::name);
}

// The list of a player's file for selling: every record but a mare with a
// pending covering can be picked.
void sellFrom(const SaleFile& sale) {
    if (plat::gameFileSize(sale.file->name) < 0) return;
    // Compared by address, so the sale entry must point at kMares itself, not at a copy.
    const bool mares = sale.file == &kMares;
    ListWindow w = freshList(kTradeRowsShown);
    for (;;) {
        const int k = mares ? mareListWithStatus(w) : listFromFile(sale.file->name, w);
        if (k < 0) break;
        if (!holdsRecord(*sale.file, k)) continue;
        if (mares) {
            char line[stud_line::layout.length];
            readPlayerRecord(kMares, k, line);
            // The list is still drawn at this point, so the player simply picks again.
            if (mareBusy(fieldBytes(line, stud_line::name))) continue;
        }
        pushScreen();
        const int answer = showPedigree(sale.index->name, k, kPedigreeSell);
        // Declining counts as Failed, so a refusal and an unsuccessful sale both keep the list
        // open with its state unchanged.
        const Trade t = answer == 0 ? sellRecord(sale, k) : Trade::Failed;
        popScreen();
        if (t != Trade::Sold) continue;
        closeList(w);  // drawn again from the changed file
        // Selling the last record can leave no file to list; the window is already closed by then.
        if (plat::gameFileSize(sale.file->name) < 0) return;
    }
    closeList(w);
}

// "仔  馬", "種付権" or "肌  馬": buy or sell until "戻る".
void tradeMenu(const char* family, const char* saleFile) {
    const char* items[3] = {"購入"_sj, "売却"_sj, "戻る"_sj};
    const Extent e = menuExtent(kSubmenuX, kSubmenuY, 3, items);
    // Without a saved background the menu could not be removed again, so it is not opened. The
    // restore at the end must use this same rectangle, including the 8 extra on each side.
    if (saveRect(kSubmenuX, kSubmenuY, e.right + 8, e.bottom + 8) != 0) return;
    const OfferFamily& offers = *findOfferFamily(family);
    for (;;) {
        const int chosen = runMenu(kSubmenuX, kSubmenuY, 3, items, nullptr);
        if (chosen == 0) {
            if (&offers == findOfferFamily("KOUMA") && !youngHorsesInSeason(game().month)) {
                stableLadSays({"三歳馬購入の季節は１～６月です"_sj});
                // Skips the restocking too, so the day flag stays set for the next buying list.
                continue;
            }
            // Draws only if the day has changed: reopening the list on the same day shows the same
            // offers, less those bought.
            restockMarket();
            buyFrom(offers, Seller::Market);
        } else if (chosen == 1) {
            sellFrom(*findSaleFile(saleFile));
        } else {
            break;
        }
    }
    hideMouse();
    restoreRect(kSubmenuX, kSubmenuY, e.right + 8, e.bottom + 8);
    showMouse();
}

}  // namespace

// "持馬表": the player's files to look at, each row's pedigree on a pick.
void showHoldings() {
    struct Holding {
        const PlayerFile* file;
        const PlayerFile* index;
    };
    // In the order of the first five menu items, since the chosen number indexes this table
    // directly.
    static const Holding files[5] = {{&kTrainingHorses, &kTrainingIndex},
                                     {&kShares, &kSharesIndex},
                                     {&kStallions, &kStallionsIndex},
                                     {&kMares, &kMaresIndex},
                                     {&kFoals, &kFoalsIndex}};
    const char* items[6] = {"現役馬"_sj, "種付権"_sj, "種  馬"_sj, "肌  馬"_sj, "仔  馬"_sj, "戻  る"_sj};
    const Extent e = menuExtent(kSubmenuX, kSubmenuY, 6, items);
    if (saveRect(kSubmenuX, kSubmenuY, e.right + 8, e.bottom + 8) != 0) return;
    for (;;) {
        const int chosen = runMenu(kSubmenuX, kSubmenuY, 6, items, nullptr);
        if (chosen < 0 || chosen >= 5) break;
        const Holding& h = files[chosen];
        if (plat::gameFileSize(h.file->name) < 0) continue;
        ListWindow w = freshList(kHoldingRowsShown);
        for (;;) {
            const int k = listFromFile(h.file->name, w);
            if (k < 0) break;
            if (!holdsRecord(*h.file, k)) continue;
            pushScreen();
            showPedigree(h.index->name, k, kPedigreeView);
            popScreen();
        }
        closeList(w);
    }
    hideMouse();
    restoreRect(kSubmenuX, kSubmenuY, e.right + 8, e.bottom + 8);
    showMouse();
}

bool youngHorsesInSeason(int month) { return month >= 1 && month <= 6; }

void buyFrom(const OfferFamily& family, Seller seller) {
    const PlayerFile& offers = *family.offers;
    if (plat::gameFileSize(offers.name) < 0) return;
    ListWindow w = freshList(kTradeRowsShown);
    for (;;) {
        const int k = listFromFile(offers.name, w);
        if (k < 0) break;
        if (!holdsRecord(offers, k)) continue;
        pushScreen();
        const int answer = showPedigree(family.offerIndex->name, k, kPedigreeBuy);
        const Trade t = answer == 0 ? buyOffer(family, k, seller) : Trade::Failed;
        popScreen();
        // With too little money or a full stable the list stays as it was, and another offer can
        // be picked.
        if (t != Trade::Bought) continue;
        closeList(w);  // drawn again from the changed file
        if (plat::gameFileSize(offers.name) < 0) return;
    }
    closeList(w);
}

void enterMarket() {
    game().currentPlace = kPlaceMarket;
    openScene("ichiba1.XG4", "市  場"_sj);
    const char* items[6] = {"持馬表"_sj, "仔  馬"_sj, "地方馬"_sj, "種付権"_sj, "肌  馬"_sj, "戻  る"_sj};
    for (;;) {
        const int chosen = runMenu(kMenuX, kMenuY, 6, items, nullptr);
        if (chosen == 0) {
            showHoldings();
        } else if (chosen == 1) {
            tradeMenu("KOUMA", kFoals.name);
        } else if (chosen == 2) {
            // No submenu here, because this family is only bought, so the restocking that
            // tradeMenu does is repeated.
            restockMarket();
            buyFrom(*findOfferFamily("TIHOBA"), Seller::Market);
        } else if (chosen == 3) {
            tradeMenu("TANEUMA", kShares.name);
        } else if (chosen == 4) {
            tradeMenu("HADAUMA", kMares.name);
        } else {
            return;
        }
    }
}

void enterLounge() {
    game().currentPlace = kPlaceLounge;
    openScene("LOUNGE.XG4", "ホテル・ラウンジ"_sj);
    const char* items[2] = {"会話する"_sj, "外へ出る"_sj};
    for (;;) {
        if (runMenu(kMenuX, kMenuY, 2, items, nullptr) != 0) return;
        const int count = drawConversation(6);
        std::vector<std::string> talk;
        for (int i = 0; i < count; ++i) talk.emplace_back(conversationLine(i));
        // The same talk returns after each visit to the list; new lines are drawn only when the
        // first menu item is chosen again.
        while (ownerTalks(talk) == 0) {
            restockLounge();
            buyFrom(*findOfferFamily("TABA"), Seller::Lounge);
        }
    }
}
