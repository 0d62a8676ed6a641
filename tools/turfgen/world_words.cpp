/*
 * Loads the word lists into named sections of Shift-JIS words and composes unique horse and person
 * names from them. Loading comes first and checks that the needed sections have words, because the
 * name makers index the lists without testing for empty ones. Both makers draw, reject what does
 * not fit, and register the rest in a NameBook, so one book shared between calls prevents repeats.
 */
#include "tools/turfgen/world_words.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/console.h"
#include "records/pedigree.h"

namespace {

// A section that is drawn from belongs here: range(0, -1) returns 0, which would read past an
// empty list.
const char* const kNeededSections[] = {"head",           "middle",        "tail",       "family", "given",
                                       "owner_suffix",   "farm_suffix",   "birthplace", "place",  "season",
                                       "special_suffix", "stakes_suffix", "top"};

// Also removes a carriage return, so lists with Windows line ends load the same.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Characters (two-byte units) of a Shift-JIS text made only of double-byte
// characters.
int sjisChars(const std::string& s) { return static_cast<int>(s.size() / 2); }

// Sound sequences no name has: a long vowel or a syllabic n doubled or
// joined to a glottal stop, or two bare vowels.
bool awkward(const std::string& sjis) {
    // Built once, on the first call. Each pattern is two characters, four bytes, as the comparison
    // below expects.
    static const std::vector<std::string> bad = [] {
        std::vector<std::string> v;
        for (const char* s : {"ーー", "ンン", "ンッ", "ーッ", "ッー", "ッン", "ンー", "ッッ"})
            v.push_back(plat::utf8ToSjis(s));
        // Two bare vowels in a row.
        const char* vowels[] = {"ア", "イ", "ウ", "エ", "オ"};
        for (const char* a : vowels)
            for (const char* b : vowels) v.push_back(plat::utf8ToSjis(std::string(a) + b));
        return v;
    }();
    // Steps by whole characters, so the second byte of one and the first of the next are never
    // taken for a character.
    for (size_t i = 0; i + 4 <= sjis.size(); i += 2)
        for (const std::string& b : bad)
            if (sjis.compare(i, 4, b) == 0) return true;
    return false;
}

}  // namespace

// An unknown section gives a shared empty list and adds nothing to the map.
const std::vector<std::string>& WorldWords::operator[](const std::string& section) const {
    static const std::vector<std::string> none;
    auto it = sections.find(section);
    return it == sections.end() ? none : it->second;
}

// Words are added to what the sections already hold, and a failure can leave them partly filled.
bool loadWorldWords(const std::string& dir, WorldWords& words, std::string& error) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        error = "cannot open the word lists in " + dir;
        return false;
    }
    std::vector<std::string> files;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) files.push_back(n);
    }
    ::closedir(d);
    // Directory order differs between systems, and word order decides what a draw picks. Without
    // the sort one seed could give different worlds.
    std::sort(files.begin(), files.end());
    for (const std::string& n : files) {
        std::ifstream in(dir + "/" + n);
        std::string line, section;
        while (std::getline(in, line)) {
            line = trim(line);
            if (line.empty() || line[0] == '#') continue;
            if (line.front() == '[' && line.back() == ']') {
                // The section lasts until the next header or the end of the file. Several files
                // may add to the same one.
                section = line.substr(1, line.size() - 2);
                continue;
            }
            if (section.empty()) continue;
            std::string sj = plat::utf8ToSjis(line);
            // A '?' counts as a failed conversion, so no word may contain a real one.
            if (sj.find('?') != std::string::npos) {
                error = n + ": no Shift-JIS form for \"" + line + "\"";
                return false;
            }
            words.sections[section].push_back(sj);
        }
    }
    for (const char* s : kNeededSections) {
        if (words[s].empty()) {
            error = std::string("word list section [") + s + "] is missing in " + dir;
            return false;
        }
    }
    // buildProgramme reads names 0 to 15 by index; further ones are ignored.
    if (words["top"].size() < 16) {
        error = "word list section [top] needs sixteen names";
        return false;
    }
    return true;
}

// Compares normalised spellings, so names that differ only in what normaliseKana evens out count
// as the same. False means already taken.
bool NameBook::take(const std::string& sjis) { return used.insert(normaliseKana(sjis)).second; }

std::string makeHorseName(const WorldWords& words, WorldRng& rng, NameBook& book) {
    const auto& head = words["head"];
    const auto& middle = words["middle"];
    const auto& tail = words["tail"];
    auto word = [&](int syllables) {
        std::string w = head[rng.range(0, static_cast<int>(head.size()) - 1)];
        // Two syllables are head and tail alone; four have two middles.
        for (int i = 1; i + 1 < syllables; ++i) w += middle[rng.range(0, static_cast<int>(middle.size()) - 1)];
        w += tail[rng.range(0, static_cast<int>(tail.size()) - 1)];
        return w;
    };
    for (;;) {
        std::string name = word(rng.range(2, 4));
        if (rng.chance(0.35)) name += word(rng.range(2, 3));
        int chars = sjisChars(name);
        // Tested before take, so that a rejected name is not reserved.
        if (chars < 3 || chars > 9 || awkward(name)) continue;
        if (book.take(name)) return name;
    }
}

std::string makePersonName(const WorldWords& words, WorldRng& rng, NameBook& book) {
    const auto& family = words["family"];
    const auto& given = words["given"];
    const std::string blank = plat::utf8ToSjis("　");
    for (;;) {
        std::string name = family[rng.range(0, static_cast<int>(family.size()) - 1)] + blank +
                           given[rng.range(0, static_cast<int>(given.size()) - 1)];
        // Sixteen bytes are eight two-byte characters, and the blank is one of them.
        if (name.size() > 16) continue;
        if (book.take(name)) return name;
    }
}
