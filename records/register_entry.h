// The register record of a new racehorse of the player: a foal entering
// training, a racehorse bought at the market or from another owner. Its
// place in "KYOSOBA.DTA" is found, and the register opened for writing,
// before anything changes; the record and its entries in "KYOSOBA.NAM" and
// "KYOSOBA.TBL" are then staged into the caller's ordered action.
#pragma once
#include <cstdint>
#include <string>

#include "records/horse_register.h"
#include "records/ordered_action.h"

enum class RegisterRoom {
    Ready,        // a place was found and the register opens for writing
    NoSlot,       // 477 records and none of the player's twenty slots is free
    CannotWrite,  // the register is missing or cannot be opened for writing
};

struct RegisterEntry {
    int slot = -1;               // record number
    bool appended = false;       // at the end of the file (fewer than 477 records)
    long registerBytesRead = 0;  // what finding the place read of the register
    long nameIndexSize = 0;      // where the new entries go
    long nameTableSize = 0;
    char record[kHorseRecordSize];
    char indexEntry[28];  // KYOSOBA.NAM; its first 22 bytes go to KYOSOBA.TBL
};

// Opens the register once: the end of the file while it holds fewer than
// 477 records, else the first of records 457..476 whose byte 0 is a blank
// (those twenty records read in one piece).
RegisterRoom findRegisterRoom(RegisterEntry& entry);

// The age of an age field ("当歳" 1, "２".."９", "10".."99"); 0 when it is
// none of these.
int ageInYears(const char* age4);
// The register's sex code of a sex field: '1' "牡", '2' "牝", '3' the
// gelding sign; '1' for anything else.
char sexCode(const char* sex2);
// The birth year of a horse of this age in year (two digits, wrapping).
int birthYearFor(int age, int year);

// Builds the record at the place found: a serial from takeHorseSerial (which
// saves the game), the name, the player as owner, breed, sex, coat and a
// birth date drawn, the six names of the latest pedigree drawing, today as
// the date of the change, '0' everywhere else.
void buildRegisterRecord(RegisterEntry& entry, const char* name18, const char* sex2, const char* age4);

// The record written at its place, the index entry and the table entry
// appended: in place, so that doing them again changes nothing.
void stageRegisterEntry(OrderedAction& action, const RegisterEntry& entry);
