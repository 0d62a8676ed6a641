// The racing world of a new game: the registers of horses, jockeys and
// trainers, the pedigree files, the season programme with its conditions
// and last season's results, the graded-race lists and the bookable
// jockeys. Drawn from one seed and the word lists of content/world.
#pragma once
#include <cstdint>
#include <string>

constexpr int kWorldYear = 95;     // the year a new game starts
constexpr int kWorldHorses = 457;  // racehorse records of the data set
// The title line of KIJO.DTA: the captions over the columns, as words (only
// the first record marks the column boundaries, with commas).
constexpr const char* kSelectableJockeyTitleUtf8 = " 騎    手    氏      名     所属";

// Writes every file of the world into outdir (which exists). wordsDir holds
// the word lists. nextSerial receives a horse serial above every serial of
// the register. False with a message in error when something fails.
bool writeWorld(const std::string& outdir, unsigned long seed, const std::string& wordsDir, int32_t& nextSerial,
                std::string& error);
