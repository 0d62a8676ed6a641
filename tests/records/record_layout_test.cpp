/*
 * Checks how record fields are described, read and written. A Field gives offset, width, kind and,
 * for digits, a printf format; setNumber and fieldNumber work on raw record bytes through it, and
 * formatDigits supplies the text. Because fields lie side by side, a value must fill its width
 * exactly and never reach its neighbour. The last test holds formatDigits against snprintf over
 * many formats, values and widths.
 */
#include "records/record_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/data_files.h"
#include "records/horse_register.h"
#include "records/pedigree.h"
#include "records/person_register.h"
#include "tests/records/layout_checks.h"

TEST(RecordLayout, EveryRegisterAndPedigreeLayoutIsSound) {
    for (const FileLayout& f : dataFileLayouts()) expectSoundLayout(*f.layout);
    expectSoundLayout(index_line::layout);
}

TEST(RecordLayout, DigitsReadWithLeadingBlanksAndWriteWithTheirFormat) {
    struct Case {
        const char* format;
        int width;
        long value;
        const char* bytes;
    } cases[] = {
        {"%02d", 2, 7, "07"},      {"%2d", 2, 7, " 7"},      {"%07ld", 7, 12345, "0012345"},
        {"%5ld", 5, 300, "  300"}, {"%03d", 3, 1234, "234"},  // never spills into the next field
        {"%1d", 1, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatDigits(c.format, c.width, c.value), c.bytes);
        Field f{"f", 0, c.width, FieldKind::Digits, c.format};
        std::string record(c.width, '?');
        setNumber(record.data(), f, c.value);
        EXPECT_EQ(record, c.bytes);
    }
    // The field starts at 1 with 'x' and 'y' on either side, so a read that strays outside it
    // would show. An all-blank field counts as 0.
    Field f{"f", 1, 4, FieldKind::Digits, "%4d"};
    EXPECT_EQ(fieldNumber("x  42y", f), 42);
    EXPECT_EQ(fieldNumber("x    y", f), 0);
    EXPECT_EQ(fieldNumber("x12ab", f), 12);  // stops at the first other byte
}

TEST(RecordLayout, BinaryFieldsAreLittleEndian) {
    // The 32-bit field starts at offset 2, off its natural alignment, as packed records allow.
    // 397091 is 0x060F23, so its first byte is 0x23, and -2 in 16 bits is FE FF.
    Field i16{"a", 0, 2, FieldKind::Int16}, i32{"b", 2, 4, FieldKind::Int32};
    char record[6] = {};
    setNumber(record, i16, -2);
    setNumber(record, i32, 397091);
    EXPECT_EQ(static_cast<uint8_t>(record[0]), 0xFE);
    EXPECT_EQ(static_cast<uint8_t>(record[1]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(record[2]), 397091 & 0xFF);
    EXPECT_EQ(fieldNumber(record, i16), -2);
    EXPECT_EQ(fieldNumber(record, i32), 397091);
}

TEST(RecordLayout, FileLayoutsAreFoundByNameWithoutRegardToCase) {
    EXPECT_EQ(findFileLayout(dataFileLayouts(), "kyosoba.dta")->layout, &horse_record::layout);
    // Only the last part of a path is compared, and it must match in full, so a name with ".bak"
    // added finds nothing.
    EXPECT_EQ(findFileLayout(dataFileLayouts(), "some/dir/Name.Dta")->layout, &ancestor_record::layout);
    EXPECT_EQ(findFileLayout(dataFileLayouts(), "KYOSOBA.DTA.bak"), nullptr);
}

TEST(RecordLayout, ShownValuesEscapeControlBytes) {
    std::vector<FieldValue> e = layoutElements(ancestor_record::layout);
    std::string record(37, ' ');
    // The last element covers bytes 34 to 36. A blank is shown as it is, while CR and LF become
    // \x0D and \x0A.
    std::memcpy(record.data() + 34, " \r\n", 3);
    EXPECT_EQ(showElement(record.data(), e.back()), " \\x0D\\x0A");
}

// Digits are written as printf writes them, cut or padded to the width:
// negative numbers, zero padding after the sign, values beyond an int for
// the formats without 'l', and formats that are not plain decimals.
TEST(RecordLayout, DigitsAreWhatPrintfWrites) {
    const char* formats[] = {"%d",   "%ld",   "%1d",   "%01d",  "%2d",   "%02d", "%3d",  "%03d", "%04d", "%05d",
                             "%5ld", "%06ld", "%07ld", "%08ld", "%09ld", "%+4d", "%-4d", "%x",   "%4.2d"};
    const long values[] = {0,         7,          -7,          42,      -42,     999,      1000,    -1000,
                           123456789, -123456789, 4294967297L, INT_MAX, INT_MIN, LONG_MAX, LONG_MIN};
    for (const char* format : formats)
        for (long value : values)
            for (int width : {1, 2, 4, 9, 12}) {
                SCOPED_TRACE(std::string(format) + " " + std::to_string(value) + " in " + std::to_string(width));
                char printed[64];
                // Without an 'l' the format takes an int, so the value is narrowed first:
                // 4294967297 is 2^32 + 1 and prints as 1. Passing a long to such a format would be
                // undefined.
                if (std::strchr(format, 'l')) std::snprintf(printed, sizeof printed, format, value);
                else std::snprintf(printed, sizeof printed, format, static_cast<int>(value));
                std::string want = printed;
                // The rightmost characters are kept, and blanks are added on the left. For "%03d"
                // and -7, printf gives "-07", which becomes "07" in width 2 and " -07" in width 4.
                want = want.size() > static_cast<size_t>(width) ? want.substr(want.size() - width)
                                                                : std::string(width - want.size(), ' ') + want;
                EXPECT_EQ(formatDigits(format, width, value), want);
            }
}
