// The stable: the trainer's menu of the horses in training, reached from
// the city map.
#pragma once

// Entering the stable from the map; returns when the player goes back.
void runStable();

// The race programme view that " 日  程  " opens; the game registers it at
// start-up. Not registered: a notice says it is not ready yet.
using ProgrammeViewScreen = void (*)();
void setProgrammeViewScreen(ProgrammeViewScreen screen);

// The guards of the horse list, for a picked RacehorseLine: resting, or
// booked for a race today.
enum class HorseState { Available, Resting, RunsToday };
HorseState horseState(const char* racehorseLine);

// The registration of horse k of USERHORS.DTA reached from outside the
// stable's menu: the stable's scene, the stable lad's word for a horse that
// rests or runs today, else the registration itself. 1 when booked.
int registerHorseAtStable(int k);
