// The owner's notebook: the screens the function keys lead to, registered
// by the game at start-up.
#pragma once
#include <string>
#include <vector>

// F1: the keys of the game and of the notebook, and what the player can do
// where he stands, in a window over the screen.
void showHelp();

// F2: every animal the player owns, a page for each horse in training (its
// condition, rest or training, next race, last results, this year's prize
// money and the races of the coming eight days it may enter); confirm on a
// horse's page opens the stable's registration for it.
void showMyStable();
// The stable's registration of horse k of USERHORS.DTA, as the game
// registers it.
using RegistrationScreen = int (*)(int k);
void setRegistrationScreen(RegistrationScreen screen);

// F3 at home: sleeps one race morning after another, each with the day's
// work as the ordinary sleep has it, until the morning of a day on which one
// of the player's horses runs, or until something asked the player (a
// notice, the month's bill, the New Year's dialogs) or a foal waits for a
// name; it says where it stopped and why. Esc between two days stops it.
void sleepToMyNextRace();
using WaitingCheck = bool (*)();
void setFoalWaitingCheck(WaitingCheck check);

// The player's runners of a recorded race: one line each, where it
// finished, of how many, and the money it earned.
struct RaceOutcome;
std::vector<std::string> ownersRunnerLines(const RaceOutcome& outcome);
// Every recorded race: its lines, when he had runners, wait to be told.
void noteOwnersRunners(const RaceOutcome& outcome);
// After a watched race: its lines in a window, told once.
void showOwnersResult(int course, int cardIndex);
// At home: the secretary tells the lines still waiting, once.
void tellWaitingResults();
void forgetWaitingResults();
// The lines of news waiting in the game directory.
int waitingNewsLines();
