// Checks every record layout must pass: its fields cover the record exactly
// once, and a record written field by field reads back field by field.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "records/record_layout.h"

// Every byte of the record belongs to exactly one leaf element, and no two
// elements share a path.
inline void expectLayoutCoversRecord(const RecordLayout& layout) {
    SCOPED_TRACE(layout.name);
    std::vector<int> owners(layout.length, 0);
    std::set<std::string> paths;
    for (const FieldValue& v : layoutElements(layout)) {
        EXPECT_TRUE(paths.insert(v.path).second) << "duplicate field " << v.path;
        ASSERT_GE(v.offset, 0) << v.path;
        ASSERT_LE(v.offset + v.field->width, layout.length) << v.path;
        if (v.field->kind == FieldKind::Fixed && v.field->format) {
            EXPECT_EQ(std::strlen(v.field->format), static_cast<size_t>(v.field->width)) << v.path;
        }
        for (int b = 0; b < v.field->width; ++b) ++owners[v.offset + b];
    }
    for (int b = 0; b < layout.length; ++b) EXPECT_EQ(owners[b], 1) << "byte " << b;
}

// Fills a record with values of every element's kind, reads each element
// back and writes it into a fresh record: the two records must be equal.
inline void expectRoundTrip(const RecordLayout& layout, unsigned seed = 1) {
    SCOPED_TRACE(layout.name);
    std::mt19937 random(seed);
    std::string a(layout.length, '\0'), b(layout.length, '\0');
    std::vector<FieldValue> elements = layoutElements(layout);
    for (const FieldValue& v : elements) {
        const Field& f = *v.field;
        char* p = a.data() + v.offset;
        switch (f.kind) {
            case FieldKind::Digits: {
                long limit = 1;
                for (int i = 0; i < f.width && limit < 100000000; ++i) limit *= 10;
                long value = static_cast<long>(random() % limit);
                std::string s = formatDigits(f.format, f.width, value);
                std::memcpy(p, s.data(), f.width);
                EXPECT_EQ(fieldNumber(a.data() + v.offset - f.offset, f), value) << v.path;
                break;
            }
            case FieldKind::Fixed: std::memcpy(p, f.format, f.width); break;
            case FieldKind::Boundary: std::memset(p, ',', f.width); break;
            case FieldKind::Text:
            case FieldKind::Code:
                for (int i = 0; i < f.width; ++i) p[i] = static_cast<char>('A' + random() % 26);
                break;
            default:
                for (int i = 0; i < f.width; ++i) p[i] = static_cast<char>(random() & 0xFF);
        }
    }
    for (const FieldValue& v : elements) {
        const Field& f = *v.field;
        // The element as the start of a one-element field at its offset.
        const char* from = a.data() + v.offset - f.offset;
        char* to = b.data() + v.offset - f.offset;
        switch (f.kind) {
            case FieldKind::Digits:
            case FieldKind::Byte:
            case FieldKind::Int16:
            case FieldKind::Int32: setNumber(to, f, fieldNumber(from, f)); break;
            case FieldKind::Float64: setReal(to, f, fieldReal(from, f)); break;
            case FieldKind::Fixed: setFixed(to, Field{f.name, f.offset, f.width, f.kind, f.format}); break;
            case FieldKind::Boundary: setBoundary(to, Field{f.name, f.offset, f.width, f.kind}, true); break;
            default: setText(to, f, fieldBytes(from, f));
        }
        EXPECT_TRUE(elementWellFormed(a.data(), v)) << v.path;
    }
    for (int i = 0; i < layout.length; ++i) {
        if (a[i] != b[i]) {
            ADD_FAILURE() << "byte " << i << " differs after the round trip";
            break;
        }
    }
}

inline void expectSoundLayout(const RecordLayout& layout) {
    expectLayoutCoversRecord(layout);
    expectRoundTrip(layout);
}
