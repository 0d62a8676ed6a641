// The yearly earnings tables of sires ("TANEKIN.DTA") and dams
// ("HADAKIN.DTA"): for every stallion and mare with offspring in the
// racehorse register, the summed counted prize money of the offspring in
// yen. The New Year rebuilds them from the register; the data-set builder
// makes them with the same sums, so a new game's tables are what a rebuild
// of its register gives.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "records/pedigree.h"

// The two tables as they are summed: names in the order of their first
// occurrence, exact 18-byte matches, the caps of 433 and 1,813 names (a
// name past a full table is left out, its earnings lost for the year).
class EarningsTables {
public:
    // One register record; an empty one (its name starts with a blank) adds
    // nothing.
    void addHorse(const char* horseRecord);
    // The files' bytes: 26-byte records, name and a little-endian double.
    std::string sireBytes() const { return bytes(sires_); }
    std::string damBytes() const { return bytes(dams_); }
    int sireCount() const { return static_cast<int>(sires_.size()); }
    int damCount() const { return static_cast<int>(dams_.size()); }

private:
    struct Entry {
        std::string name;  // 18 bytes
        double yen;
    };
    static void add(std::vector<Entry>& table, std::string_view name, double yen, int capacity);
    static std::string bytes(const std::vector<Entry>& table);
    std::vector<Entry> sires_, dams_;
};

// Rebuilds both files from "KYOSOBA.DTA", read once in pieces of 49
// records. A register that does not open leaves both files as they are.
// False when it did not open or a file could not be written (told).
bool rebuildEarningsTables();
// The rebuilt files' bytes, nothing written; false when the register did
// not open or broke off while being read.
bool rebuiltEarningsTables(std::string& sires, std::string& dams);
