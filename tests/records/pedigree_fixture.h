// Pedigree records for test fixtures, written through the field tables.
#pragma once
#include <string>

#include "records/pedigree.h"
#include "records/record_layout.h"

namespace fixture {

// A NAME.DTA record: an ancestor with the record numbers of its parents.
inline std::string ancestor(const std::string& name, int sire, int dam) {
    std::string r(kAncestorRecordSize, ' ');
    markRecord(r.data(), ancestor_record::layout, false);
    setText(r.data(), ancestor_record::name, name);
    setNumber(r.data(), ancestor_record::sire, sire);
    setNumber(r.data(), ancestor_record::dam, dam);
    return r;
}

// A pedigree index line: a horse with the NAME.DTA numbers of its parents.
inline std::string indexLine(const std::string& name, int sire, int dam) {
    std::string r(kIndexLineSize, ' ');
    markRecord(r.data(), index_line::layout, false);
    setText(r.data(), index_line::name, name);
    setNumber(r.data(), index_line::sire, sire);
    setNumber(r.data(), index_line::dam, dam);
    return r;
}

}  // namespace fixture
