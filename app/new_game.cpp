/*
 * Recognises a saved game that has already ended and lets the player swap it for a fresh one. The
 * ending is read from the loaded game state, so the save must be loaded first. The offer shows the
 * name the old directory would take. If the player accepts, the directory is renamed to a name
 * worked out again from the save's time, and a new one is filled from the data set. Moving into
 * the new directory and loading its save are left to the caller.
 */
#include "app/new_game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/game_directory.h"
#include "core/calendar.h"
#include "core/game_state.h"
#include "core/menu.h"
#include "core/overlay.h"
#include "display/mouse.h"
#include "platform/console.h"
#include "platform/sj_literal.h"
#include "platform/window_module.h"
#include "records/race_files.h"

namespace {

// lstat looks at the entry itself, so a link whose target is gone still counts as a name in use.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

const char* endingLine(Ending e) {
    switch (e) {
        case Ending::GameOver: return "このゲームは破産で終わりました（ゲームオーバー）。"_sj;
        case Ending::ClearByMoney: return "このゲームは手持ち金１００億円で終わりました（ゲームクリア）。"_sj;
        case Ending::ClearByGradedRaces: return "このゲームはＧ１レース全勝で終わりました（ゲームクリア）。"_sj;
        case Ending::PeriodEnd: return "このゲームはゲーム期間の満了で終わりました。"_sj;
        case Ending::None: break;
    }
    return "";
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The first matching test wins. Debt with a ticket still held is not bankruptcy, and the later
// tests then decide. Cash of 9999999999 is not yet a win, 10000000000 is.
Ending endingOfSavedGame(const std::string& gradedRaceList) {
    const GameState& g = game();
    if (g.money < 0.0 && !ticketsHeld()) return Ending::GameOver;
    if (g.money > 9999999999.0) return Ending::ClearByMoney;
    if (allGradedRacesWon(gradedRaceList)) return Ending::ClearByGradedRaces;
    if (isEndOfPeriod()) return Ending::PeriodEnd;
    return Ending::None;
}

std::string keptGameName(const std::string& dir, std::time_t saved) {
    std::tm local{};
    localtime_r(&saved, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::string name = dir + "." + date;
    for (int n = 2; exists(name); ++n) name = dir + "." + date + "." + std::to_string(n);
    return name;
}

std::string newGameDataSet() {
    const std::string programDir = plat::programDirectory();
    if (std::string installed = installedDataSet(programDir); !installed.empty()) return installed;
    if (programDir.empty()) return {};
    const std::string built = programDir + "../dataset";
    struct stat info;
    if (::stat((built + "/" + kSaveFileName).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    char resolved[4096];
    return ::realpath(built.c_str(), resolved) ? std::string(resolved) : built;
}

// The save's time is read before the rename, while its path still holds. The rename must come
// before the copy, because makeGameDirectory returns true without copying when the directory
// exists.
bool keepAsideAndMakeNew(const std::string& dir, const std::string& dataSet, std::string& keptAs, std::string& error) {
    struct stat info;
    std::time_t saved = std::time(nullptr);
    if (::stat((dir + "/" + kSaveFileName).c_str(), &info) == 0) saved = info.st_mtime;
    keptAs = keptGameName(dir, saved);
    if (::rename(dir.c_str(), keptAs.c_str()) != 0) {
        error = keptAs + ": " + std::strerror(errno);
        return false;
    }
    if (!makeGameDirectory(dataSet, dir, error)) {
        // The ended game goes back where it was; nothing was made.
        ::rename(keptAs.c_str(), dir.c_str());
        return false;
    }
    return true;
}

bool offerNewGame(Ending ending, const std::string& keptAs) {
    // The name is converted before joining because the literals around it are already Shift-JIS.
    const std::string kept = "いまのゲームは "_sj + plat::utf8ToSjis(baseName(keptAs)) + " として横に残します。"_sj;
    const char* rows[3] = {endingLine(ending), "新しいゲームをデータ一式から始めますか。"_sj, kept.c_str()};
    int width = 0;
    for (const char* r : rows) width = std::max(width, static_cast<int>(std::strlen(r)));
    // A Shift-JIS byte fills one 8-pixel column, so the byte count gives the width. The left edge
    // is rounded down to a multiple of 8: 56 bytes give w = 472, and 84 becomes 80.
    const int w = 8 * width + 24, x0 = (640 - w) / 2 & ~7, y0 = 96;
    Overlay o;
    if (!openOverlay(o, x0, y0, x0 + w, y0 + 170, "ゲームの終わり"_sj)) return false;
    for (int i = 0; i < 3; ++i) drawOverlayRow(o, i, 1, rows[i], false);
    // The ending first, as the game always went on: a reflex of Enter moves
    // nothing aside.
    const char* items[2] = {"エンディングをもう一度見る"_sj, "  新しいゲームを始める  "_sj};
    // The pointer on the first item, so that it is the one highlighted
    // wherever the pointer stood before.
    setMousePosition(x0 + 48, y0 + 96 + 16);
    // Outside the game's time: the ending's own work waits for the answer.
    GameState& g = game();
    const uint8_t idleHook = g.idleHookEnabled;
    g.idleHookEnabled = '0';
    const int chosen = runMenu(x0 + 24, y0 + 96, 2, items, nullptr);
    g.idleHookEnabled = idleHook;
    closeOverlay(o);
    // Only the second item, index 1, accepts the new game.
    return chosen == 1;
}

void tellNoNewGame(const std::string& error) {
    const std::string why = plat::utf8ToSjis(error);
    const char* rows[2] = {"新しいゲームを作れませんでした。いまのゲームのままです。"_sj, why.c_str()};
    showOverlayText("ゲームの終わり"_sj, 2, rows);
}
