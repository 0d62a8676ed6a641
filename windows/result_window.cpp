/*
 * Opens a list window with the result heading over rows that must be ready beforehand, since only
 * title, position and counts are set here.
 */
#include "windows/result_window.h"

#include <cstdio>

#include "core/frame.h"
#include "platform/sj_literal.h"
#include "records/list_file.h"
#include "windows/list_window.h"

void showResultTable() {
    drawDateBar();
    // Fields not set below start at zero.
    ListWindow window{};
    std::snprintf(window.title, sizeof window.title, "%s",
                  "馬 枠    馬    名        ﾀｲﾑ/差  単勝  複勝  枠連  馬連"_sj);
    window.x = kResultX;
    window.y = kResultY;
    window.visible = kResultRows;
    window.total = kResultRows;
    window.saveUnder = 1;
    listWindow(window);
    closeListWindow(window);  // the racecourse picture back under the payouts
}
