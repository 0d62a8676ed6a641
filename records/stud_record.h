// A racehorse leaving racing: a riding horse, or a stud record in the
// pedigree registers ("SIRE.DTA" or "MARE.DTA", with its ancestors in
// "NAME.DTA" and a line of the yearly earnings tables) and, for a horse of
// the player, a line of his stallions or broodmares. A retirement at the
// stable and the yearly retirement at ten both make it.
#pragma once
#include <string>
#include <string_view>

#include "records/ordered_action.h"

enum class Retirement { RidingHorse, Stallion, Broodmare };

// A horse with counted prize money of 10,000 (x 10,000 yen) or less, or a
// gelding, becomes a riding horse; any other colt a stallion, any other
// filly a broodmare.
Retirement retirementOf(const char* horseRecord);
// The word of the outcome, in Shift-JIS: "乗馬", "種馬" or "肌馬".
const char* retirementWord(Retirement r);

// What a riding horse fetches, in yen.
constexpr double kRidingHorsePrice = 800000.0;

// The distance category of a stallion: 0 short, 1 middle, 2 long, the one
// whose placings per other result are strictly best; -1 when two share it.
int distanceAptitude(const char* horseRecord);

// The number of the horse's sire (parent 0) or dam (parent 1) in
// "NAME.DTA", whose records are in names: the first record equal to it
// after small kana are made large. When none is, the records are appended
// to names: for a sire one, for a dam five (the dam, linked to her sire and
// her dam, then the dam's sire, the dam's dam linked to the two further
// ancestors, and those two). The register record is not changed.
int ancestorNumber(const char* horseRecord, int parent, std::string& names);

// The 200-byte card of the horse with the two ancestor numbers.
std::string studCard(const char* horseRecord, int sireAncestor, int damAncestor);

// Stages the stud record of a horse that goes to stud: the card appended to
// "SIRE.DTA" or "MARE.DTA", new ancestors to "NAME.DTA", its line of
// "TANEKIN.DTA" or "HADAKIN.DTA" while the table holds fewer than 433 or
// 1,813 records, and for the player's horse (owner "0000") a line of
// "USERTANE.DTA" or "USERMARE.DTA" with its index line. Returns the card's
// number, -1 for a riding horse (nothing staged).
int stageStudRecord(OrderedAction& action, const char* horseRecord);
