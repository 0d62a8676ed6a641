/*
 * Builds the one run on the first call and returns it thereafter.
 */
#include "racing/watched_run.h"

RaceRun& raceRun() {
    static RaceRun run;
    return run;
}
