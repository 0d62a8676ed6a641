/*
 * Converts between the bytes of fixed-length records and numbers or text, guided by Field tables
 * that give offset, width and kind. For a single field, fieldAt locates the element and the kind
 * selects binary or decimal handling. For whole records, walk flattens nested groups into
 * FieldValue entries with absolute offsets, which printing, checking and marking work from. Those
 * entries point into the Field tables, so the tables must outlive them. Nothing here compares an
 * offset with the record's length: the buffer must cover the fields used.
 */
#include "records/record_layout.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {

// Starts at the highest byte; the uint8_t cast keeps a signed char from spreading its sign. Bytes
// 34 12 give 0x1234.
uint32_t readLittle(const char* p, int width) {
    uint32_t v = 0;
    for (int b = width - 1; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(p[b]);
    return v;
}

void writeLittle(char* p, int width, uint32_t v) {
    for (int b = 0; b < width; ++b) {
        p[b] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
}

// Width bounds each step because a field has no terminating NUL. " -12 " gives -12, and an
// all-blank field gives 0.
long decimal(const char* p, int width) {
    int i = 0;
    while (i < width && p[i] == ' ') ++i;
    bool negative = false;
    if (i < width && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    long v = 0;
    for (; i < width && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + (p[i] - '0');
    return negative ? -v : v;
}

// Depth first, with base carrying the enclosing group's position: for a group at 100 with 40-byte
// elements, the field at offset 8 of element 2 lands at 100 + 80 + 8 = 188.
void walk(const RecordLayout& layout, int base, const std::string& prefix, std::vector<FieldValue>& out) {
    for (const Field& f : layout.fields) {
        for (int i = 0; i < f.count; ++i) {
            std::string path = prefix + f.name;
            if (f.count > 1) {
                path += '[';
                path += std::to_string(i);
                path += ']';
            }
            int at = base + f.offset + i * f.width;
            // A Group without a sub layout is listed as a leaf itself.
            if (f.kind == FieldKind::Group && f.sub) walk(*f.sub, at, path + ".", out);
            else out.push_back({path, &f, at});
        }
    }
}

}  // namespace

std::string_view fieldBytes(const char* record, const Field& f, int i) {
    return {fieldAt(record, f, i), static_cast<size_t>(f.width)};
}

std::string fieldText(const char* record, const Field& f, int i) {
    std::string_view s = fieldBytes(record, f, i);
    // Only blanks are cut, so NULs at the end stay in the result; an all-blank field gives an
    // empty string.
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return std::string(s.substr(0, end));
}

long fieldNumber(const char* record, const Field& f, int i) {
    const char* p = fieldAt(record, f, i);
    switch (f.kind) {
        case FieldKind::Byte: return static_cast<uint8_t>(p[0]);
        // The cast restores the sign: bytes FF FF read as 65535 and become -1.
        case FieldKind::Int16: return static_cast<int16_t>(readLittle(p, 2));
        case FieldKind::Int32: return static_cast<int32_t>(readLittle(p, 4));
        case FieldKind::Float64: return static_cast<long>(fieldReal(record, f, i));
        default: return decimal(p, f.width);
    }
}

double fieldReal(const char* record, const Field& f, int i) {
    // fieldNumber and fieldReal call each other, but each passes on only kinds that the other
    // handles itself, so the calls end.
    if (f.kind != FieldKind::Float64) return static_cast<double>(fieldNumber(record, f, i));
    double v;
    // Copied bytewise because a field may start at an offset where a double is not aligned.
    std::memcpy(&v, fieldAt(record, f, i), sizeof v);
    return v;
}

bool fieldBlank(const char* record, const Field& f, int i) {
    for (char c : fieldBytes(record, f, i))
        if (c != ' ') return false;
    return true;
}

void setText(char* record, const Field& f, std::string_view text, int i) {
    char* p = fieldAt(record, f, i);
    size_t n = text.size() < static_cast<size_t>(f.width) ? text.size() : f.width;
    std::memcpy(p, text.data(), n);
    // Blanks the whole rest of the field, so nothing of a longer earlier text remains.
    std::memset(p + n, ' ', f.width - n);
}

bool textDecodes(std::string_view s) {
    // Only NULs at the end are dropped; one in the middle is below 0x20 and fails the text.
    size_t end = s.size();
    while (end > 0 && s[end - 1] == '\0') --end;
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c <= 0x7E) continue;
        if (c >= 0xA1 && c <= 0xDF) continue;
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            // A first byte whose partner is missing, as when a text was cut mid-character, fails
            // the whole text.
            if (i + 1 >= end) return false;
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (d < 0x40 || d == 0x7F || d > 0xFC) return false;
            // Skips the second byte, which must not be judged alone: 0x83 0x80 passes as a pair,
            // but 0x80 by itself would be refused.
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Here from points at the source text itself, not at the start of its record, and must have
// f.width readable bytes.
void copyText(char* record, const Field& f, const char* from, int i) {
    char* p = fieldAt(record, f, i);
    if (textDecodes(std::string_view(from, f.width))) std::memcpy(p, from, f.width);
    else std::memset(p, ' ', f.width);
}

void copyDigits(char* record, const Field& f, const char* from) {
    // Offset 0 makes the check look at from directly. With width 5 and "%5d", "12A  " fails the
    // check, reads as 12 and is stored as "   12". A leading '+' is also rewritten, since decimal
    // accepts it but the check does not.
    if (elementWellFormed(from, FieldValue{std::string(), &f, 0})) std::memcpy(fieldAt(record, f), from, f.width);
    else setNumber(record, f, decimal(from, f.width));
}

namespace {

// The text printf gives for the value: the plain decimal formats of the
// record layouts ("%d", "%3d", "%05d", "%09ld") are written here; any other
// goes through snprintf. Returns the length written into buffer.
int printDigits(char (&buffer)[48], const char* fmt, long value) {
    const bool wide = std::strchr(fmt, 'l') != nullptr;
    // Without an 'l' the value is narrowed to int, matching the argument snprintf gets below.
    const long v = wide ? value : static_cast<long>(static_cast<int>(value));
    const char* f = fmt;
    bool plain = *f++ == '%';
    const bool zeros = plain && *f == '0';
    if (zeros) ++f;
    int pad = 0;
    while (plain && *f >= '0' && *f <= '9' && pad < 40) pad = pad * 10 + (*f++ - '0');
    if (plain && wide && *f == 'l') ++f;
    // Padding under 40, or a 64-bit number of at most 20 characters, fits the 48-byte buffer;
    // wider padding is left to snprintf, which cuts at the buffer's end.
    plain = plain && f[0] == 'd' && f[1] == '\0' && pad < 40;
    if (!plain) {
        int n = wide ? std::snprintf(buffer, sizeof buffer, fmt, value)
                     : std::snprintf(buffer, sizeof buffer, fmt, static_cast<int>(value));
        // snprintf returns the length it wanted to write, so a cut result is reported as the 47
        // characters really present.
        return n < 0 ? 0 : n >= static_cast<int>(sizeof buffer) ? static_cast<int>(sizeof buffer) - 1 : n;
    }
    char digits[24];
    int count = 0;
    // Negated as unsigned, because the smallest long has no positive counterpart.
    unsigned long magnitude = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    // Runs at least once, so 0 yields a digit. Digits come out lowest first and are reversed at
    // the end.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int length = count + (v < 0 ? 1 : 0);
    int at = 0;
    // Blanks go before the sign and zeros after it: -7 gives " -7" with "%3d" and "-07" with
    // "%03d".
    if (!zeros)
        for (; at < pad - length; ++at) buffer[at] = ' ';
    if (v < 0) buffer[at++] = '-';
    if (zeros)
        for (int k = length; k < pad; ++k) buffer[at++] = '0';
    while (count > 0) buffer[at++] = digits[--count];
    buffer[at] = '\0';
    return at;
}

// Exactly width bytes: the printed text's last width characters, or the text
// with blanks on its left.
void putDigits(char* out, const char* format, int width, long value) {
    char buffer[48];
    const int n = printDigits(buffer, format ? format : "%ld", value);
    if (n >= width) {
        // 12345 in a field of width 3 is stored as "345".
        std::memcpy(out, buffer + (n - width), static_cast<size_t>(width));
    } else {
        std::memset(out, ' ', static_cast<size_t>(width - n));
        std::memcpy(out + (width - n), buffer, static_cast<size_t>(n));
    }
}

}  // namespace

std::string formatDigits(const char* format, int width, long value) {
    std::string s(static_cast<size_t>(width < 0 ? 0 : width), ' ');
    // Passes the string's size instead of width, so a negative width has already become 0.
    putDigits(s.data(), format, static_cast<int>(s.size()), value);
    return s;
}

void setNumber(char* record, const Field& f, long value, int i) {
    char* p = fieldAt(record, f, i);
    switch (f.kind) {
        case FieldKind::Byte: p[0] = static_cast<char>(value & 0xFF); return;
        // Only the low 16 bits are kept: 70000 is stored as 4464.
        case FieldKind::Int16: writeLittle(p, 2, static_cast<uint32_t>(value)); return;
        case FieldKind::Int32: writeLittle(p, 4, static_cast<uint32_t>(value)); return;
        case FieldKind::Float64: setReal(record, f, static_cast<double>(value), i); return;
        default: putDigits(p, f.format, f.width, value);
    }
}

void setReal(char* record, const Field& f, double value, int i) {
    if (f.kind != FieldKind::Float64) {
        // The fraction is dropped toward zero before the value is stored.
        setNumber(record, f, static_cast<long>(value), i);
        return;
    }
    std::memcpy(fieldAt(record, f, i), &value, sizeof value);
}

void setFixed(char* record, const Field& f) {
    if (f.kind != FieldKind::Fixed || !f.format) return;
    // Copies f.width bytes whatever they are, so format must hold at least that many; a NUL does
    // not end the copy.
    for (int i = 0; i < f.count; ++i) std::memcpy(fieldAt(record, f, i), f.format, f.width);
}

void setBoundary(char* record, const Field& f, bool firstRecord) {
    if (f.kind != FieldKind::Boundary) return;
    for (int i = 0; i < f.count; ++i) std::memset(fieldAt(record, f, i), firstRecord ? ',' : ' ', f.width);
}

std::vector<FieldValue> layoutElements(const RecordLayout& layout) {
    std::vector<FieldValue> out;
    walk(layout, 0, "", out);
    return out;
}

std::string showElement(const char* record, const FieldValue& v) {
    const Field& f = *v.field;
    const char* p = record + v.offset;
    char buffer[64];
    switch (f.kind) {
        case FieldKind::Byte: return std::to_string(static_cast<uint8_t>(p[0]));
        case FieldKind::Int16: return std::to_string(static_cast<int16_t>(readLittle(p, 2)));
        case FieldKind::Int32: return std::to_string(static_cast<int32_t>(readLittle(p, 4)));
        case FieldKind::Float64: {
            double d;
            std::memcpy(&d, p, sizeof d);
            // Seventeen significant digits are enough to read the same double back.
            std::snprintf(buffer, sizeof buffer, "%.17g", d);
            return buffer;
        }
        default: break;
    }
    std::string s;
    for (int b = 0; b < f.width; ++b) {
        // Unsigned, so that Shift-JIS bytes from 0x80 up do not compare as below 0x20 and get
        // escaped.
        uint8_t c = static_cast<uint8_t>(p[b]);
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            s += buffer;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

bool elementWellFormed(const char* record, const FieldValue& v) {
    const Field& f = *v.field;
    const char* p = record + v.offset;
    switch (f.kind) {
        case FieldKind::Digits: {
            // Blanks may stand only in front: "  -7" and an all-blank field pass, " 7 " fails.
            int i = 0;
            while (i < f.width && p[i] == ' ') ++i;
            if (i < f.width && p[i] == '-') ++i;
            for (; i < f.width; ++i)
                if (p[i] < '0' || p[i] > '9') return false;
            return true;
        }
        case FieldKind::Fixed: return !f.format || std::memcmp(p, f.format, f.width) == 0;
        case FieldKind::Boundary:
            for (int i = 0; i < f.width; ++i)
                if (p[i] != ',' && p[i] != ' ') return false;
            return true;
        default: return true;
    }
}

void markRecord(char* record, const RecordLayout& layout, bool firstRecord) {
    // Uses the absolute v.offset because a field inside a group stores only its offset within that
    // group's element; setFixed and setBoundary add no group position.
    for (const FieldValue& v : layoutElements(layout)) {
        const Field& f = *v.field;
        if (f.kind == FieldKind::Fixed && f.format) std::memcpy(record + v.offset, f.format, f.width);
        if (f.kind == FieldKind::Boundary) std::memset(record + v.offset, firstRecord ? ',' : ' ', f.width);
    }
}

const FileLayout* findFileLayout(std::span<const FileLayout> table, std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    // Copied into a string because strcasecmp needs a terminating NUL, which a string_view need
    // not have.
    std::string base(slash == std::string_view::npos ? name : name.substr(slash + 1));
    // The first match wins, so an exact name must stand before a "*" pattern that also covers it.
    for (const FileLayout& entry : table) {
        const char* pattern = entry.pattern;
        if (pattern[0] == '*') {
            size_t n = std::strlen(pattern + 1);
            // At least one character must precede the suffix: "*.DTA" matches "a.dta" but not
            // ".DTA".
            if (base.size() > n && ::strcasecmp(base.c_str() + base.size() - n, pattern + 1) == 0) return &entry;
        } else if (::strcasecmp(base.c_str(), pattern) == 0) {
            return &entry;
        }
    }
    return nullptr;
}
