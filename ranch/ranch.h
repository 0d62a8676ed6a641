// The ranch ("牧場"): the player's broodmares are covered there, coverings
// are found to have taken and mares to have foaled when he comes, and
// foals of three and older leave for the stable.
#pragma once
#include <string>

// From the city map: the scene, the coverings resolved, then the menu
// "種付", "入厩", "戻る" until he leaves.
void enterRanch();

// ---- breeding ----

// Every pending covering of "USERMARE.CND" that is due is decided: after
// 30 days whether the mare conceived, after 330 whether she foaled (both in
// one visit when both are due). A live foal is named and added to the
// foals.
void resolveCoverings();
// The menu item "種付": from April to July a mare and a stallion (a share
// or an own stallion) are chosen and the covering recorded.
void coverMares();

// The day number of waiting periods: year x 365 + (month - 1) x 30 + day.
int dayNumber(int year, int month, int day);
// Days from a covering date (yymmdd) to today; a covering in a later day
// number than today's is before the calendar's turn from 99 to 0.
int daysSinceCovering(const char* date6, int year, int month, int day);
bool inCoveringSeason(int month);
// A mare in foal whose foaling is due: her foal waits at the ranch, to be
// named at the next visit.
bool foalDue();

// The proposed name of a foal: up to b characters of the sire's name and
// c of the dam's (b and c drawn from 3 up to the names' lengths), nine at
// most, blank-padded to 18 bytes.
std::string proposeFoalName(const char* sire18, const char* dam18);

// ---- foals ----

// The menu item "入厩": the foals listed; one of three or older goes into
// training with a record of its own in the racehorse register.
void enterFoalsIntoTraining();

// Outcomes of one foal's entry, for the list that follows.
enum class EntryResult { Entered, TooYoung, StableFull, NoRegisterRoom, Cancelled, Failed };
EntryResult enterFoal(int k);
