// The passing of game time: the idle hook that every waiting loop calls,
// the clock's tick, sleeping to the next race morning, the month skip and
// the hidden words typed at the keyboard.
#pragma once

void calibrateClock();
void clockTick();

int idleHook(int key, int mouseX, int mouseY);
// Every byte the keyboard gives: the hidden words and the debug keys.
void typedByteFilter(int byte);
void hiddenWordFeed(int byte);
// Lets the menus' waiting loops call the idle hook and the typed-byte filter.
void installTimeHooks();

// A fast-forward: the clock at one game minute a tick (waitCount and
// stepsPerMinute 0) until endFastForward gives the player's speed back; a
// save made meanwhile writes the player's speed, never the 0.
void startFastForward();
void endFastForward();

void sleepToRaceMorning();
// The sleep after the player said yes; tests call it directly.
void sleepToRaceMorningConfirmed();
void skipToNextMonth();
