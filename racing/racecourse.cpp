#include "racing/racecourse.h"

#include <cstdio>
#include <cstring>

#include "core/calendar.h"
#include "core/frame.h"
#include "core/game_state.h"
#include "core/idle.h"
#include "core/menu.h"
#include "display/mouse.h"
#include "display/screen.h"
#include "music/music.h"
#include "platform/sj_literal.h"
#include "racing/race_record.h"
#include "racing/race_run.h"
#include "racing/race_view.h"
#include "racing/result_table.h"
#include "records/race_files.h"
#include "records/record_layout.h"
#include "rules/held_odds.h"
#include "rules/odds.h"
#include "rules/race_result.h"
#include "rules/race_weather.h"
#include "windows/race_card.h"
#include "windows/weather_panel.h"

namespace {

CourseScreen oddsWindow = nullptr;
CourseScreen ticketPayout = nullptr;
CourseScreen otherRaces = nullptr;
CourseScreen ownersResult = nullptr;

bool musicOn() { return game().musicFlag == '1'; }

// The clock runs to the next post time: every tick one game minute.
void fastForwardToPostTime() {
    GameState& g = game();
    startFastForward();
    // A day has 1,440 minutes: a post time that never comes (none left
    // today) cannot hold the game here.
    for (int minute = 0; minute < 24 * 60 && g.nextRaceSlot == g.lastSeenSlot; ++minute) clockTick();
    endFastForward();
    g.lastSeenSlot = g.nextRaceSlot;
}

}  // namespace

void setOddsWindow(CourseScreen screen) { oddsWindow = screen; }
void setTicketPayout(CourseScreen payOut) { ticketPayout = payOut; }
void setOtherRacesSettler(CourseScreen settleExcept) { otherRaces = settleExcept; }
void setOwnersResultWindow(CourseScreen screen) { ownersResult = screen; }

int raceToWatch() {
    const GameState& g = game();
    // A post time has passed since the last watch: the race that started
    // then is the one run; otherwise the next, once the clock reaches it.
    int cardIndex = g.nextRaceSlot != g.lastSeenSlot ? g.nextRaceSlot - 2 : g.nextRaceSlot - 1;
    return cardIndex < 0 ? kRacesPerDay - 1 : cardIndex;
}

bool bettingOpen() {
    const GameState& g = game();
    const int c = compareClock("1730");
    return c < 0 || (c == 0 && g.nextRaceSlot != g.lastSeenSlot);
}

void watchRace(int course) {
    // 1. The odds of the race that is run.
    const int cardIndex = raceToWatch();
    // The odds the player bet at, when this race's were drawn already.
    holdOdds(course, cardIndex);

    // 2. The clock to the post time, unless it has passed already.
    fastForwardToPostTime();

    // 3.-7. The race shown, its table and payouts, its result recorded.
    if (prepareRaceView(course) == 0) {
        music::switchMusic(chooseRaceMusic(), musicOn());
        RaceRun& run = raceRun();
        float odds[kHorses];
        for (int h = 0; h < kHorses; ++h) odds[h] = winOdds(h + 1);
        beginRaceRecord(odds, darkHorse);
        runRace(run, odds, darkHorse);
        endRaceRecord();  // the race as the player saw it, to be seen again

        const char* card = raceView().card;
        const RaceTimes times = computeRaceTimes(run, static_cast<int>(fieldNumber(card, race_card::classCode)),
                                                 static_cast<int>(fieldNumber(card, race_card::distance)));
        int32_t payouts[kPayouts];
        payoutFigures(run.finishOrder, run.fallSlot, payouts);
        buildResultRows(run, times, card);
        writePayoutFigures(payouts);
        showResultTable();
        if (ticketPayout) ticketPayout(course);

        recordRaceResult(raceOutcome(course, cardIndex, std::string(card, kRaceCardSize), run, times, payouts));
        showCash();  // the prize money, and the end conditions it may meet
        if (ownersResult) ownersResult(course);
    }

    // 8.-9. The same race at the other racecourses; the tickets are spent.
    if (otherRaces) otherRaces(course);
    emptyTickets();
    commitGameState();
}

void visitRacecourse(int course) {
    GameState& g = game();
    ensureWeather(course);
    const std::string title = std::string(courseName(course)) + " 競馬場"_sj;
    g.lastSeenSlot = g.nextRaceSlot;
    const char* items[4] = {"   出馬表   "_sj, "オッズ・購入"_sj, " レース観戦 "_sj, "  外に出る  "_sj};
    for (;;) {
        openScene("KEIBA1.XG4", title.c_str());
        drawWeather(course);
        g.currentPlace = kPlaceRacecourse;
        for (bool again = true; again;) {
            again = false;
            int chosen = runMenu(16, 276, 4, items, nullptr);
            // A race started since the player came or last watched: it is
            // watched before leaving, when watching is open at all.
            if (chosen == 3 && g.nextRaceSlot != g.lastSeenSlot && g.hour < 18 && bettingOpen()) chosen = 2;
            switch (chosen) {
                case 0:
                    showRaceList(course);
                    again = true;
                    break;
                case 1:
                    if (bettingOpen()) {
                        if (oddsWindow) oddsWindow(course);
                        else showNotOpenYet();
                    }
                    again = true;
                    break;
                case 2:
                    if (!bettingOpen()) {
                        again = true;
                        break;
                    }
                    g.currentPlace = kPlaceWatchingRace;
                    watchRace(course);
                    music::switchMusic("ISSHO.MD", musicOn());
                    drawDateBar();
                    // The race covered the whole screen: the scene's frame,
                    // which its picture leaves alone, starts from the face.
                    hideMouse();
                    fillBox(0, 36, 639, 399, kFace);
                    break;  // the scene again
                default: return;
            }
        }
    }
}
