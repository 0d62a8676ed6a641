/*
 * Tests the text files byte by byte for line ends, Shift-JIS and sizes, then for whether they fit
 * the dialogs and forms that show them. An index check walks the 32-bit offsets, cuts each text
 * out of its data file and hands the texts on, so that the group and line-wrap tests need not read
 * the files again. Files are read whole into memory first. Problems are appended to the caller's
 * list and rarely stop the work: a test ends early only where what follows would have nothing
 * sound to work on.
 */
#include "tools/turfcheck/check_texts.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/turfgen/texts.h"

namespace {

constexpr long kFileLimit = 1 << 22;  // no text file of the data set comes near this

// The limit of 1 << 22 is 4,194,304 bytes. A file above it gives false just as one that does not
// open, and the callers report both as missing. An empty file is read successfully and leaves
// bytes empty.
bool readWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kFileLimit) return false;
    in.seekg(0);
    bytes.assign(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    return static_cast<bool>(in) || size == 0;
}

// Works from the highest byte down: 10 27 00 00 (hex) gives 0x27 * 256 + 0x10 = 10000. The cast
// keeps bytes from 0x80 up from counting as negative. The caller must make sure that four bytes
// stand at the position.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v * 256u + static_cast<unsigned char>(b[at + i]);
    return v;
}

// Position of the first byte that breaks Shift-JIS, or npos.
size_t badSjis(const std::string& s) {
    // Steps by whole characters: in 82 A0 the second byte is judged as a trail byte and not as a
    // lone A0, which would be refused. Control bytes are refused too, CR and LF among them, so the
    // line end must be cut off before the call.
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (texts::isLeadByte(b)) {
            if (i + 1 >= s.size()) return i;
            unsigned char t = static_cast<unsigned char>(s[i + 1]);
            if (t < 0x40 || t == 0x7F || t > 0xFC) return i;
            i += 2;
        } else if (b < 0x20 || b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD) {
            return i;
        } else {
            ++i;
        }
    }
    return std::string::npos;
}

// Splits a file into lines ended by CR LF; false (with a problem) when a line
// end is missing or bare.
bool crlfLines(const std::string& name, const std::string& bytes, std::vector<std::string>& lines,
               std::vector<std::string>& problems) {
    // In "ab\r\ncd\r\n" the first LF is at 3, so the line is the 2 bytes from 0 and the next
    // search starts at 4. Testing lf == at first keeps the look at the byte before the LF inside
    // the current line.
    size_t at = 0;
    while (at < bytes.size()) {
        size_t lf = bytes.find('\n', at);
        if (lf == std::string::npos || lf == at || bytes[lf - 1] != '\r') {
            problems.push_back(name + ": line " + std::to_string(lines.size() + 1) + " does not end with CR LF");
            return false;
        }
        lines.push_back(bytes.substr(at, lf - 1 - at));
        at = lf + 1;
    }
    return true;
}

// An index of 32-bit offsets into a file of CR LF lines: every offset starts
// a line inside the data file. Returns the number of entries.
int checkIndex(const std::string& dir, const char* idxName, const char* dtaName, int limit,
               std::vector<std::string>& problems, std::vector<std::string>* textsOut = nullptr) {
    // With textsOut given, each index entry adds exactly one text, an empty one where the entry is
    // bad. Callers may therefore use entry numbers as positions in that list, up to the returned
    // count.
    std::string idx, dta;
    if (!readWhole(dir + "/" + idxName, idx)) {
        problems.push_back(std::string(idxName) + ": missing");
        return 0;
    }
    if (!readWhole(dir + "/" + dtaName, dta)) {
        problems.push_back(std::string(dtaName) + ": missing");
        return 0;
    }
    if (idx.size() % 4 != 0) problems.push_back(std::string(idxName) + ": size is not a multiple of 4");
    int entries = static_cast<int>(idx.size() / 4);
    for (int n = 0; n < entries; ++n) {
        uint32_t off = le32(idx, 4 * n);
        std::string where = std::string(idxName) + ": entry " + std::to_string(n + 1) + ": ";
        if (off >= dta.size()) {
            problems.push_back(where + "offset " + std::to_string(off) + " is past the end of " + dtaName);
            if (textsOut) textsOut->push_back("");
            continue;
        }
        // Offset 0 has no byte before it and is a line start by itself. A wrong start is reported,
        // but the text from there on is still examined.
        if (off > 0 && dta[off - 1] != '\n')
            problems.push_back(where + "offset " + std::to_string(off) + " is not at a line start of " + dtaName);
        size_t lf = dta.find('\n', off);
        // An LF right at the offset must be caught here, because the length lf - 1 - off would
        // wrap around below zero. With off 10 and "abc\r\n" there, lf is 14 and the length 3.
        if (lf == std::string::npos || lf == off || dta[lf - 1] != '\r') {
            problems.push_back(where + "the text does not end with CR LF");
            if (textsOut) textsOut->push_back("");
            continue;
        }
        std::string text = dta.substr(off, lf - 1 - off);
        if (static_cast<int>(text.size()) > limit)
            problems.push_back(where + "text of " + std::to_string(text.size()) + " bytes, more than " +
                               std::to_string(limit));
        if (badSjis(text) != std::string::npos) problems.push_back(where + "text is not Shift-JIS");
        if (textsOut) textsOut->push_back(text);
    }
    return entries;
}

void checkConversations(const std::string& dir, std::vector<std::string>& problems) {
    std::vector<std::string> messages;
    int entries = checkIndex(dir, "KAIWA.IDX", "KAIWA.DTA", texts::kMessageByteLimit, problems, &messages);
    if (entries == 0) return;
    for (const auto& g : texts::kConversationGroups) {
        for (int n = g.first; n <= g.last; ++n) {
            // The first missing number ends the group, so a short index gives one problem for each
            // group it cuts into instead of one for each message.
            if (n > entries) {
                problems.push_back("KAIWA.IDX: message " + std::to_string(n) + " of the group " +
                                   std::to_string(g.first) + "-" + std::to_string(g.last) + " is missing");
                break;
            }
            // Messages are numbered from 1, the list from 0. The bound just tested keeps n - 1
            // inside it.
            const std::string& m = messages[n - 1];
            if (m.find_first_not_of(' ') == std::string::npos)
                problems.push_back("KAIWA.DTA: message " + std::to_string(n) + " is empty");
            else if (static_cast<int>(texts::wrapLines(m, texts::kConversationWrap).size()) > texts::kDialogLineLimit)
                problems.push_back("KAIWA.DTA: message " + std::to_string(n) + " makes more than " +
                                   std::to_string(texts::kDialogLineLimit) + " dialog lines");
        }
    }
}

void checkGlossary(const std::string& dir, std::vector<std::string>& problems) {
    int terms = checkListFile(dir, "YOUGO.TTL", problems);
    std::vector<std::string> explanations;
    int entries = checkIndex(dir, "YOUGO.IDX", "YOUGO.DTA", texts::kMessageByteLimit, problems, &explanations);
    // The two counts are compared only when both are above zero, so a list or index that could not
    // be read does not also give a mismatch.
    if (terms > 0 && entries > 0 && terms != entries)
        problems.push_back("YOUGO.IDX: " + std::to_string(entries) + " entries for " + std::to_string(terms) +
                           " terms of YOUGO.TTL");
    for (int k = 0; k < entries; ++k)
        if (static_cast<int>(texts::wrapLines(explanations[k], texts::kGlossaryWrap).size()) > texts::kDialogLineLimit)
            problems.push_back("YOUGO.DTA: explanation " + std::to_string(k + 1) + " makes more than " +
                               std::to_string(texts::kDialogLineLimit) + " lines");
}

void checkForm(const std::string& dir, const texts::FormSpec& form, std::vector<std::string>& problems) {
    std::string bytes;
    std::string name = form.name;
    if (!readWhole(dir + "/" + name, bytes)) {
        problems.push_back(name + ": missing");
        return;
    }
    std::vector<std::string> lines;
    if (!crlfLines(name, bytes, lines, problems)) return;
    // A wrong number of lines or a wrong width does not end the check: the lines that are there
    // are still tested one by one.
    if (static_cast<int>(lines.size()) != form.rows)
        problems.push_back(name + ": " + std::to_string(lines.size()) + " lines, the form has " +
                           std::to_string(form.rows));
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string where = name + ": line " + std::to_string(i + 1) + ": ";
        if (static_cast<int>(lines[i].size()) != form.width)
            problems.push_back(where + std::to_string(lines[i].size()) + " bytes, the form is " +
                               std::to_string(form.width) + " wide");
        size_t bad = badSjis(lines[i]);
        if (bad != std::string::npos) problems.push_back(where + "not Shift-JIS at byte " + std::to_string(bad));
        else if (static_cast<int>(lines[i].size()) > form.width &&
                 texts::isLeadByte(static_cast<unsigned char>(lines[i][form.width - 1])))
            problems.push_back(where + "a double-byte character is cut at the form width");
    }
}

}  // namespace

void checkListRows(const std::string& name, const std::vector<std::string>& lines, size_t width,
                   std::vector<std::string>& problems) {
    if (lines.size() < 2) return;
    const std::string& first = lines[1];
    // Remembered before width is overwritten, because the message names the first record or the
    // fixed row width depending on where the width came from.
    const bool ownWidth = width == 0;
    if (ownWidth) width = first.size();
    for (size_t r = 2; r < lines.size(); ++r) {
        const std::string& row = lines[r];
        if (row.empty() && r + 1 == lines.size()) continue;  // the end of the file
        std::string where = name + ": line " + std::to_string(r + 1) + ": ";
        if (row.size() != width) {
            problems.push_back(where + std::to_string(row.size()) + " bytes, " +
                               (ownWidth ? "the first record has " + std::to_string(width)
                                         : "the rows are " + std::to_string(width) + " wide"));
            continue;
        }
        // The row is exactly width bytes long here, but the column line may be longer or shorter,
        // hence both bounds. A comma at byte 16 of the column line asks for a blank or a comma at
        // byte 16 of the row. One hit settles the row.
        for (size_t c = 0; c < first.size() && c < width; ++c) {
            if (first[c] == ',' && row[c] != ' ' && row[c] != ',') {
                problems.push_back(where + "no blank at the column boundary " + std::to_string(c));
                break;
            }
        }
    }
}

int checkListFile(const std::string& dir, const std::string& name, std::vector<std::string>& problems) {
    std::string bytes;
    if (!readWhole(dir + "/" + name, bytes)) {
        problems.push_back(name + ": missing");
        return 0;
    }
    std::vector<std::string> lines;
    if (!crlfLines(name, bytes, lines, problems)) return 0;
    if (lines.size() < 2) {
        problems.push_back(name + ": a list file needs a title line and a first record");
        return 0;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string where = name + ": line " + std::to_string(i + 1) + ": ";
        if (lines[i].size() > 79) problems.push_back(where + "longer than 79 characters");
        size_t bad = badSjis(lines[i]);
        if (bad != std::string::npos) problems.push_back(where + "not Shift-JIS at byte " + std::to_string(bad));
    }
    // The title line is not a record, so a file of 101 lines counts 100. The callers compare this
    // number with the entries of an index.
    int records = static_cast<int>(lines.size()) - 1;
    if (records > 572) problems.push_back(name + ": " + std::to_string(records) + " records, more than 572");
    checkListRows(name, lines, 0, problems);
    return records;
}

void checkTexts(const std::string& dir, std::vector<std::string>& problems) {
    checkConversations(dir, problems);
    checkGlossary(dir, problems);
    for (const auto& form : texts::kForms) checkForm(dir, form, problems);
}
