// The word lists of content/world (UTF-8) from which the world's names are
// made, held in Shift-JIS.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/turfgen/world_rng.h"

struct WorldWords {
    std::map<std::string, std::vector<std::string>> sections;  // Shift-JIS items by section
    const std::vector<std::string>& operator[](const std::string& section) const;
};

// Reads every "*.txt" list of dir: "[section]" lines open a section, "#"
// lines are comments, every other non-blank line is one item. False with a
// message when a file or a section the world needs is missing.
bool loadWorldWords(const std::string& dir, WorldWords& words, std::string& error);

// Names that must stay unique across the world: horses, studs and
// ancestors compared with small kana made large.
struct NameBook {
    std::set<std::string> used;
    bool take(const std::string& sjis);  // false when already used
};

// A katakana horse name of at most nine characters, unique in book.
std::string makeHorseName(const WorldWords& words, WorldRng& rng, NameBook& book);
// A person's name: family name, a full-width blank and a given name, at
// most 16 bytes, unique in book.
std::string makePersonName(const WorldWords& words, WorldRng& rng, NameBook& book);
