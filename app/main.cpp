// turfhold: the game.
#include "core/events.h"
#include "core/game_state.h"
#include "core/startup.h"
#include "programme/race_programme.h"

int main(int argc, char** argv) {
    setEventWork(kEventRaceProgramme, raceProgrammeWork);
    return turfholdMain(argc, argv);
}
