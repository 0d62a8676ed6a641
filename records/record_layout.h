// Fixed-length records described as tables of named fields. Every reader and
// writer of a record file (the game, the data-set tools, the record printer
// and the tests) goes through these tables, never through bare offsets.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class FieldKind : uint8_t {
    Digits,    // ASCII decimal, fixed width, leading blanks allowed; written with format
    Text,      // blank-padded Shift-JIS
    Code,      // code characters read as they stand (grade, symbol, marks)
    Raw,       // bytes the game does not interpret; carried unchanged
    Byte,      // binary unsigned 8-bit number
    Int16,     // binary little-endian int16
    Int32,     // binary little-endian int32
    Float64,   // binary little-endian double
    Fixed,     // constant bytes (line ends, markers); format holds them
    Boundary,  // column boundary: ',' in a file's first record, ' ' in the others
    Group,     // a nested record (sub), repeated count times
};

struct RecordLayout;

struct Field {
    const char* name;
    int offset;
    int width;  // of one element
    FieldKind kind;
    const char* format = nullptr;       // printf format of Digits; the bytes of Fixed
    int count = 1;                      // elements, width bytes apart
    const RecordLayout* sub = nullptr;  // layout of a Group's elements
};

struct RecordLayout {
    const char* name;
    int length;
    std::span<const Field> fields;
};

// ---- reading and writing one field (element i of a repeated field) ----

inline const char* fieldAt(const char* record, const Field& f, int i = 0) { return record + f.offset + i * f.width; }
inline char* fieldAt(char* record, const Field& f, int i = 0) { return record + f.offset + i * f.width; }

// The bytes of the field as they stand.
std::string_view fieldBytes(const char* record, const Field& f, int i = 0);
// Text without its trailing blanks.
std::string fieldText(const char* record, const Field& f, int i = 0);
// A number: Digits by fixed-width decimal conversion (leading blanks allowed,
// a sign allowed, conversion stops at the first other byte; 0 when none), a
// binary field by its value. Text, Code and Raw fields read as Digits.
long fieldNumber(const char* record, const Field& f, int i = 0);
double fieldReal(const char* record, const Field& f, int i = 0);
// True when every byte of the field is a blank.
bool fieldBlank(const char* record, const Field& f, int i = 0);

// Copies text into the field, cut at its width and padded with blanks.
void setText(char* record, const Field& f, std::string_view text, int i = 0);
// True when the bytes are Shift-JIS that decodes: printable single bytes,
// half-width katakana and double-byte characters (user-defined ones from
// 0xF040 included). Trailing NULs pad a text.
bool textDecodes(std::string_view bytes);
// Copies the field's width of text from another file's record; text that
// does not decode is written as blanks, so a damaged name stays in the file
// that holds it and is not carried into the files written from it.
void copyText(char* record, const Field& f, const char* from, int i = 0);
// Copies the field's width of digits (blanks allowed) from another file's
// record; bytes that are not digits are written as the number they read as,
// with the field's format.
void copyDigits(char* record, const Field& f, const char* from);
// Writes a number: Digits with the field's printf format (a result longer
// than the field keeps its last width characters, so it never spills into
// the next field; a shorter one is padded with blanks on the left), binary
// fields little-endian.
void setNumber(char* record, const Field& f, long value, int i = 0);
void setReal(char* record, const Field& f, double value, int i = 0);
// Fixed fields get their constant; Boundary fields ',' or ' '.
void setFixed(char* record, const Field& f);
void setBoundary(char* record, const Field& f, bool firstRecord);
// Formats value as Digits of the given printf format and width.
std::string formatDigits(const char* format, int width, long value);

// ---- walking a layout ----

struct FieldValue {
    std::string path;    // "runner[3].name"
    const Field* field;  // the leaf field
    int offset;          // of this element in the whole record
};

// Every leaf element of the layout in order, groups opened.
std::vector<FieldValue> layoutElements(const RecordLayout& layout);

// The value of a leaf element for printing, in Shift-JIS: text and digits as
// stored, binary numbers in decimal, control bytes as \xNN.
std::string showElement(const char* record, const FieldValue& v);

// True when the element's bytes are well formed for its kind (digits or
// blanks in Digits, the constant in Fixed, ',' or ' ' in Boundary).
bool elementWellFormed(const char* record, const FieldValue& v);

// Sets every Fixed element and every Boundary (',' when firstRecord).
void markRecord(char* record, const RecordLayout& layout, bool firstRecord);

// ---- files described by layouts ----

// A file that is a run of records of one layout, perhaps after a header.
struct FileLayout {
    const char* pattern;  // a file name ("KYOSOBA.DTA") or "*.ext" for a family
    int headerLength;     // bytes before record 0
    const RecordLayout* layout;
};

// The file layout whose pattern matches name (its last path component,
// compared without regard to case), or nullptr.
const FileLayout* findFileLayout(std::span<const FileLayout> table, std::string_view name);
