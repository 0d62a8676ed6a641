#include "app/startup.h"

#include <sys/stat.h>
#include <ctime>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/new_game.h"
#include "betting/tickets.h"
#include "betting/unwatched.h"
#include "core/calendar.h"
#include "core/endings.h"
#include "core/events.h"
#include "core/frame.h"
#include "core/function_keys.h"
#include "core/game_state.h"
#include "core/home.h"
#include "core/idle.h"
#include "core/menu.h"
#include "core/random.h"
#include "core/window_stack.h"
#include "core/work_file.h"
#include "core/write_failures.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "display/text.h"
#include "market/market.h"
#include "music/music.h"
#include "newyear/new_year.h"
#include "notebook/notebook.h"
#include "notebook/season.h"
#include "notebook/season_history.h"
#include "offtrack/offtrack_hall.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/game_lock.h"
#include "platform/session.h"
#include "platform/sj_literal.h"
#include "programme/race_programme.h"
#include "racing/race_record.h"
#include "racing/race_run.h"
#include "racing/race_view.h"
#include "racing/racecourse.h"
#include "ranch/monthly_fees.h"
#include "ranch/ranch.h"
#include "records/horse_register.h"
#include "records/ordered_action.h"
#include "records/person_register.h"
#include "records/race_files.h"
#include "records/record_file.h"
#include "reference/reference_desk.h"
#include "rules/race_result.h"
#include "stable/stable.h"
#include "town/city_map.h"
#include "windows/list_window.h"

namespace {

FILE* marker = nullptr;

// ---- the work of the pending events that places do ----

// The results of the races that started while the player was elsewhere.
void unwatchedResults() { settleUnwatchedRaces(-1); }
// After a watched race: the player's runners in it.
void ownersResultAfterWatch(int course) {
    showOwnersResult(course, static_cast<int>(fieldNumber(raceView().card, race_card::raceNo)) - 1);
}
// After a watched race: the payouts of the player's tickets on it.
void payWatchedRace(int course) {
    fixPayouts(course, raceRun());
    payOut(1);
}

// The owner's notebook: a screen for each function key.
void registerNotebook() {
    setFunctionKeyScreen(1, FunctionKeyReach::Anywhere, showHelp, "ヘルプ"_sj);
    setFunctionKeyScreen(2, FunctionKeyReach::AtHome, showMyStable,
                         "わたしの厩舎（持ち馬の様子・次走・出られるレース）"_sj);
    setRegistrationScreen(registerHorseAtStable);
    setFunctionKeyScreen(3, FunctionKeyReach::AtHome, sleepToMyNextRace, "次の出走まで眠る（Esc で止まる）"_sj);
    setFoalWaitingCheck(foalDue);
    setRaceRecordedHook(noteOwnersRunners);
    setOwnersResultWindow(ownersResultAfterWatch);
    setHomeArrivalScreen(tellWaitingResults);
    setFunctionKeyScreen(4, FunctionKeyReach::Anywhere, showThisSeason, "今年のシーズン"_sj);
    setFunctionKeyScreen(5, FunctionKeyReach::AtHome, showReplay, "レースの再生"_sj);
    setDayCloseHook(closeDayInSeasonHistory);
}

// The turn of the year, then the page of the player's year that ended.
void newYearAndSeason() {
    newYear();
    showSeasonAtNewYear();
}

void registerPlaces() {
    setEventWork(kEventRaceProgramme, raceProgrammeWork);
    setEventWork(kEventNewYear, newYearAndSeason);
    setEventWork(kEventUnwatchedResults, unwatchedResults);
    setEventWork(kEventGameOver, gameOver);
    setEventWork(kEventClearByMoney, clearByMoney);
    setEventWork(kEventMonthlyFees, monthlyFees);
    setEventWork(kEventEndOfPeriod, periodEnd);
    setEventWork(kEventClearByGradedRaces, clearByGradedRaces);
    setCityMapScreen(runCityMap);
    setFacilityScreen(kPlaceRanch, enterRanch);
    setFacilityScreen(kPlaceStable, runStable);
    setFacilityScreen(kPlaceOffTrackHall, visitOffTrackHall);
    setRacecourseScreen(visitRacecourse);
    setOddsWindow(openOddsWindow);
    setTicketPayout(payWatchedRace);
    setOtherRacesSettler(settleUnwatchedRaces);
    setFacilityScreen(kPlaceMarket, enterMarket);
    setFacilityScreen(kPlaceLounge, enterLounge);
    setViewDataScreen(runViewData);
    addHomeBalance({"リスト状態"_sj, listStateNesting, forgetListStates});
    setProgrammeViewScreen(showProgrammeView);
    setHallOddsWindow(openOddsWindow);
    setHoldingsScreen(showHoldings);
    registerNotebook();
    installTimeHooks();
    installWriteFailureNotices();
    setActionStop(stopAfterUnfinishedAction);
}

// Why a save file cannot be played on, and how to start a new game instead.
std::string refusal(SaveProblem problem) {
    std::string file = std::string("セーブファイル ") + kSaveFileName + " ";
    const char* what = "";
    switch (problem) {
        case SaveProblem::Missing: what = "がありません。"; break;
        case SaveProblem::TooShort: what = "が短すぎます（30 バイトに足りません）。"; break;
        case SaveProblem::BadDate: what = "の日付がありえない値です。"; break;
        case SaveProblem::BadClock: what = "の時刻がありえない値です。"; break;
        case SaveProblem::BadMoney: what = "の現金が数ではありません。"; break;
        case SaveProblem::BadSerial:
            what = "の次の馬の登録番号がありえない値です（1000000 から 9999999 まで）。";
            break;
        case SaveProblem::SerialTaken:
            what = "の次の馬の登録番号が、競走馬の登録簿 KYOSOBA.DTA にもう使われています。";
            break;
        case SaveProblem::BadTickets: what = "の馬券の枚数がありえない値です（0 から 99999 まで）。"; break;
        case SaveProblem::BadLedger: what = "の収支表が数ではありません。"; break;
        case SaveProblem::BadPendingEvents:
            file = std::string("セーブファイルとともに残された ") + kPendingEventsFile + " ";
            what = "の日替わりの処理が、セーブファイルの日付にあいません。";
            break;
        case SaveProblem::None: break;
    }
    char here[4096];
    std::string directory = ::getcwd(here, sizeof here) ? here : ".";
    return plat::utf8ToSjis(file + what + "\n" + "ゲームのディレクトリ " + directory + " のままでは続けられません。" +
                            "新しいゲームを始めるには、このディレクトリを消して ./play.sh（インストールしたゲームでは turfhold）をもう一度" +
                            "実行してください（新しいデータ一式が写されます）。");
}

// The year whose turn last closed the jockeys' year (the date of the change
// in the register's first record, blank-padded digits), -1 when it does
// not say. The year's turn writes it with the save that ends the year's
// work, so a year still owed was never closed.
int yearLastTurned() {
    char record[kJockeyRecordSize];
    readRecord(record, kJockeyRegisterFile, kJockeyRecordSize, 0);
    const Field& f = jockey_record::changeYear;
    int year = 0, digits = 0;
    for (int i = 0; i < f.width; ++i) {
        const char c = record[f.offset + i];
        if (c >= '0' && c <= '9') {
            year = year * 10 + (c - '0');
            ++digits;
        } else if (c != ' ' || digits > 0) {
            return -1;
        }
    }
    return digits > 0 ? year : -1;
}

// The work a day change left, as the saved date and the registers allow it.
SaveProblem checkOwedWork(uint8_t owed, const GameState& g) {
    if (SaveProblem problem = checkPendingEvents(owed, g); problem != SaveProblem::None) return problem;
    if ((owed & (1u << kEventNewYear)) && yearLastTurned() == g.year) return SaveProblem::BadPendingEvents;
    return SaveProblem::None;
}

// An action the last run left unfinished that cannot be finished now: the
// game does not start on files that still owe it.
std::string unfinishedActionRefusal() {
    char here[4096];
    std::string directory = ::getcwd(here, sizeof here) ? here : ".";
    return plat::utf8ToSjis(std::string("前回の処理を完了できません（") + kActionJournal + "）。\n" +
                            "ゲームのディレクトリ " + directory + " に書き込めるようにして" +
                            "（ディスクの空き、ファイルの書き込み許可）、もう一度実行してください。");
}

// ---- what each part tidies up on the way out (run last first) ----

void closeWorkAndMarkerFiles() {
    if (marker) std::fclose(marker);
    marker = nullptr;
    closeWorkFile();
}

void restoreTextScreen() {
    hideMouse();
    // The debug mode leaves the picture on the screen.
    if (game().debugMode != 'K') clearScreen();
    restoreVideoMode();
}

void silenceMusic() {
    music::fadeOutMusic(music::kFadeStop);
    music::releaseMusic();
}

// The save, then whether the run lost any write: a run in which a file
// could not be written ends with status 1 even when its last save went
// through, and says which file failed first.
void saveAtExit() {
    writeFailuresToConsole();
    writeSaveFile();
    reportFailedWritesAtExit();
}

// 9.-11. An action a crash cut short is finished first; then the saved
// game, refused when it cannot be played on (nothing is written then); the
// date bar and today's post time.
void loadGame() {
    GameState& g = game();
    // An action a crash cut short is finished first; then the saved game,
    // refused when it cannot be played on (nothing is written then).
    if (finishInterruptedAction() == -2) plat::fatalError(unfinishedActionRefusal());
    if (SaveProblem problem = checkSaveFile(); problem != SaveProblem::None) plat::fatalError(refusal(problem));
    bool ticketsRestored = loadSaveFile();
    // The serial counter above every horse of the register, and the work a
    // day change still owed when the last save was made, as its date allows.
    const uint8_t owed = savedPendingEvents();
    SaveProblem found = g.nextHorseSerial <= highestHorseSerial() ? SaveProblem::SerialTaken : checkOwedWork(owed, g);
    if (found != SaveProblem::None) plat::fatalError(refusal(found));
    g.pendingEvents |= owed;
    drawDateBar();
    if (isEndOfPeriod()) requestEvent(kEventEndOfPeriod);
    clearPostTimeBox();
    if (isRaceDay()) {
        updatePostTime();
        g.lastSeenSlot = g.nextRaceSlot;
        if (ticketsRestored) g.ticketSlot = g.nextRaceSlot;
        if (startedRaceLeftUnsettled()) requestEvent(kEventUnwatchedResults);
    }
}

void openHome() { openScene("HEYA.XG4", "自  宅"_sj); }

// 14. Today's weather and going are drawn anew. 15. Every graded race won?
// A missing or short list never says so.
void prepareDay() {
    GameState& g = game();
    for (int i = 0; i < kCourseCount; ++i) g.weather[i] = g.turfGoing[i] = g.dirtGoing[i] = -1;
    if (allGradedRacesWon(readWholeFile(kGradedRaceFile))) requestEvent(kEventClearByGradedRaces);
}

// The ended game kept aside beside its directory and a new one made in its
// place from the data set; this run then plays the new game as a start
// would: its lock, its work file, its save, the home. When no new game can
// be made, the player is told and the ending follows as before.
void offerNewGameInstead(Ending ending) {
    const std::string dir = plat::currentDirectoryName();
    struct stat info;
    const std::time_t saved = ::stat(kSaveFileName, &info) == 0 ? info.st_mtime : std::time(nullptr);
    if (!offerNewGame(ending, keptGameName(dir, saved))) return;
    std::string error, keptAs;
    const std::string dataSet = newGameDataSet();
    if (dataSet.empty()) error = "the new-game data set is not there (build/dataset or share/turfhold/dataset)";
    else if (keepAsideAndMakeNew(dir, dataSet, keptAs, error) && ::chdir(dir.c_str()) != 0)
        error = dir + ": " + std::strerror(errno);
    if (!error.empty()) {
        tellNoNewGame(error);
        return;
    }
    // The kept game's lock and work file stay with it.
    plat::releaseGameDirectory();
    if (plat::lockGameDirectory() == plat::GameLock::InUse)
        plat::fatalError(
            plat::utf8ToSjis("ゲームのディレクトリ " + dir + " は、ほかに起動している turfhold が使っています。"));
    const std::string work = workFilePath(std::getenv("TMP"));
    closeWorkFile();
    if (!openWorkFile(work)) openWorkFile("TMPFILE");
    if (!workFile()) plat::fatalError("作業ファイルがオープンできません"_sj);

    // The new game's state from its save alone: what the command line and
    // the environment set is kept.
    GameState& g = game();
    const GameState before = g;
    g = GameState{};
    g.debugMode = before.debugMode;
    g.resultsUpdate = before.resultsUpdate;
    g.greyPalette = before.greyPalette;
    g.clockCalibration = before.clockCalibration;
    emptyWindowStack();
    loadGame();
    openHome();
    prepareDay();
}

}  // namespace

std::string markerFileName(const std::string& argument) { return argument.substr(0, argument.find('.')) + ".DBG"; }

int turfholdMain(int argc, char** argv) {
    plat::startSession();
    GameState& g = game();
    registerPlaces();

    // One game per directory, taken before anything is read or made: a
    // second game on a directory in use says so and leaves it untouched.
    if (plat::lockGameDirectory() == plat::GameLock::InUse) {
        plat::consoleWrite(stderr, plat::utf8ToSjis("turfhold: ゲームのディレクトリ " + plat::currentDirectoryName() +
                                                    " は、ほかに起動している turfhold が使っています。" +
                                                    "そちらを終えてから始めてください。\n"));
        plat::endProgram(1);
    }
    // The game writes only its own files: a save or register that is a link
    // to another place, or shared with another copy through hard links, is
    // refused the same way, before the work file is made beside it.
    if (const plat::LinkedGameFile linked = plat::findLinkedGameFile(); !linked.name.empty()) {
        plat::consoleWrite(
            stderr,
            plat::utf8ToSjis("turfhold: ゲームのファイル " + linked.name +
                             (linked.symbolic ? " はシンボリックリンクです（ほかの場所のファイルを指しています）。"
                                              : " はハードリンクで、ほかのディレクトリのファイルと同じものです。") +
                             "ゲームはディレクトリの外には書き込まないので、ゲームのディレクトリ " +
                             plat::currentDirectoryName() + " では始められません。ディレクトリを写すときは " +
                             "cp -al ではなく cp -r を使ってください。\n"));
        plat::endProgram(1);
    }

    // 1. Debug mode.
    if (const char* user = std::getenv("USER"); user && std::strcmp(user, "avl_qo") == 0) g.debugMode = 'K';

    // 2. The work file, at the "TMP" place or else in the current directory.
    std::string path = workFilePath(std::getenv("TMP"));
    if (!openWorkFile(path)) {
        path = "TMPFILE";
        openWorkFile(path);
    }
    if (!workFile()) {
        std::string error =
            std::string("作業ファイルがオープンできません"_sj) + ": " + plat::utf8ToSjis(std::strerror(errno)) + "\n";
        plat::consoleWrite(stderr, error);
        char name[512];
        std::snprintf(name, sizeof name, "ﾌｧｲﾙ名=｢%s｣\n"_sj, path.c_str());
        plat::consoleWrite(stdout, name);
        plat::endProgram(-1);
    }
    plat::atExit(closeWorkAndMarkerFiles);

    // 3. The command line: only a single argument is looked at.
    if (argc == 2) {
        std::string arg = argv[1];
        if (arg == "/?") {
            plat::consoleWrite(stdout, informationText());
            closeWorkFile();
            plat::endProgram(0);
        } else if (arg == "/N" || arg == "/n") {
            g.resultsUpdate = 'N';
        } else {
            marker = plat::openGameFile(markerFileName(arg), "w");
            if (marker) g.greyPalette = 1;
        }
    }

    // 4.-6. Random generator, window stack, clock speed.
    seedRandom(plat::randomSeed());
    emptyWindowStack();
    calibrateClock();

    // 7. The screen.
    initDisplay();
    plat::atExit(restoreTextScreen);

    // 8. The mouse.
    resetMouse();
    getMouseState();
    hideMouse();

    // 9.-11. The saved game, its date bar and today's post time.
    loadGame();
    plat::atExit(saveAtExit);
    // 12. The home scene.
    openHome();

    // 13. Music.
    music::detectMusicDriver();
    plat::atExit(silenceMusic);
    int pieces = music::loadMusicFile("ISSHO.MD");
    music::handOverSongTable(pieces);
    if (g.musicFlag == '1') music::startMusic();
    else setMusicItemOn(false);
    music::setCurrentMusicName("ISSHO.MD");

    // 14.-15. Today's weather and going, and the graded races.
    prepareDay();

    // 16. The font service.
    // A second line says which font file was looked for and where to get it.
    uint8_t status = openGlyphReader();
    if (status != kGlyphReaderReady) {
        std::string message = status == kGlyphReaderUnsupported
                                  ? "フォント読み出し関数がサポートされていません。"_sj
                                  : "フォント読み出し関数のアドレス取得に失敗しました。"_sj;
        if (const char* problem = glyphReaderProblem()) message += std::string("\n") + problem;
        plat::fatalError(message);
    }

    // An ended game offers a new one in its place, or its ending again.
    if (const Ending ending = endingOfSavedGame(readWholeFile(kGradedRaceFile)); ending != Ending::None)
        offerNewGameInstead(ending);

    // 17. Home.
    runHome();
    plat::quit(0);
}
