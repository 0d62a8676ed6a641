// turfhold: the game.
#include "core/events.h"
#include "core/game_state.h"
#include "core/startup.h"
#include "programme/race_programme.h"
#include "ranch/monthly_fees.h"

int main(int argc, char** argv) {
    setEventWork(kEventRaceProgramme, raceProgrammeWork);
    setEventWork(kEventMonthlyFees, monthlyFees);
    return turfholdMain(argc, argv);
}
