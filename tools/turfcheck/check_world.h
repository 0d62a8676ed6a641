// Checks of a data set's racing world: every register, pedigree, race and
// list file against its record layout and against the rules the world
// keeps through any amount of play.
#pragma once
#include <string>
#include <vector>

// One line per problem ("FILE: record N: field: what"), in UTF-8.
struct CheckProblems {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
};

void checkWorld(const std::string& dir, CheckProblems& problems);

// True when bytes are Shift-JIS that decodes: printable single bytes,
// half-width katakana, and double-byte characters (user-defined ones from
// 0xF040 included). Trailing NULs pad a text.
bool sjisDecodes(std::string_view bytes);
