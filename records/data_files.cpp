/*
 * Ties each register and pedigree file to its record layout and to the number of bytes before its
 * first record, which is 0 except for the jockey diary.
 */
#include "records/data_files.h"

#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"

std::span<const FileLayout> dataFileLayouts() {
    // Static, because the returned span only points at the table. Jockey and trainer indexes share
    // one layout, as do their tables and the two earnings files, so changing a shared layout
    // affects both.
    static const FileLayout table[] = {
        {kHorseRegisterFile, 0, &horse_record::layout},
        {kHorseIndexFile, 0, &horse_index::layout},
        {kHorseTableFile, 0, &horse_table::layout},
        {kJockeyRegisterFile, 0, &jockey_record::layout},
        {kJockeyIndexFile, 0, &person_index::layout},
        {kJockeyTableFile, 0, &person_table::layout},
        {kJockeyDiaryFile, kJockeyDiaryHeaderLength, &jockey_diary::layout},
        {kTrainerRegisterFile, 0, &trainer_record::layout},
        {kTrainerIndexFile, 0, &person_index::layout},
        {kTrainerTableFile, 0, &person_table::layout},
        {kSireFile, 0, &stud_record::sireLayout},
        {kMareFile, 0, &stud_record::mareLayout},
        {kAncestorFile, 0, &ancestor_record::layout},
        {kSireEarningsFile, 0, &earnings_record::layout},
        {kDamEarningsFile, 0, &earnings_record::layout},
    };
    return table;
}
