/*
 * Due coverings are settled as soon as the scene is open, ahead of the menu loop, so both items
 * work on herd records already brought up to date.
 */
#include "ranch/ranch.h"

#include "core/frame.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "platform/sj_literal.h"

void enterRanch() {
    game().currentPlace = kPlaceRanch;
    openScene("bokujo1.XG4", "牧  場"_sj);
    resolveCoverings();
    const char* items[3] = {"種付"_sj, "入厩"_sj, "戻る"_sj};
    for (;;) {
        const int chosen = runMenu(48, 72, 3, items, nullptr);
        if (chosen == 0) coverMares();
        else if (chosen == 1) enterFoalsIntoTraining();
        else return;
    }
}
