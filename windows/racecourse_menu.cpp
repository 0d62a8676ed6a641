/*
 * Finds which racecourses race today from the sizes of their card files and lets the player pick
 * one. The menu rebuilds the shared list on each call, so a menu position is also an index into
 * that list.
 */
#include "windows/racecourse_menu.h"

#include "core/calendar.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "records/race_files.h"

int rebuildActiveCourses() {
    GameState& g = game();
    int n = 0;
    // Slots past the returned count stay -1.
    for (int i = 0; i < kCourseCount; ++i) g.activeCourses[i] = -1;
    for (int course = 0; course < kRacecourses; ++course) {
        long size = plat::gameFileSize(courseFileName(course, "dnm"));
        if (size >= kRaceCardSize) g.activeCourses[n++] = static_cast<int16_t>(course);
    }
    return n;
}

int chooseRacecourse(int x) {
    GameState& g = game();
    const int n = rebuildActiveCourses();
    if (n == 0 || !isRaceDay()) {
        const char* lines[2] = {"        Message         ", "本日のレースは有りません"_sj};
        showNotice(2, lines);
        return -1;
    }
    const char* names[kCourseCount + 1];
    for (int i = 0; i < n; ++i) names[i] = courseName(g.activeCourses[i]);
    names[n] = "戻る"_sj;
    // Outside x 141 the menu grows upward: 3 racecourses give 340 - 60 = 280.
    const int y = x == 141 ? 120 : 340 - 20 * n;
    const Extent e = menuExtent(x, y, n + 1, names);
    if (saveRect(x, y, e.right, e.bottom) != 0) return -1;
    const int chosen = runMenu(x, y, n + 1, names, nullptr);
    hideMouse();
    restoreRect(x, y, e.right, e.bottom);
    showMouse();
    // Position n is the "戻る" entry; leaving here keeps the earlier chosenCourse.
    if (chosen < 0 || chosen >= n) return -1;
    g.chosenCourse = g.activeCourses[chosen];
    return g.chosenCourse;
}
