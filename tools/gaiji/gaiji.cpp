// gaiji: compiles the text art of the game's own characters into the glyph
// file that glyphseed installs.
//
//   gaiji OUT.FNT ART.txt...
//
// Art: blocks separated by blank lines; lines starting with ';' are notes.
// A block is a header "F045 page up" (or "F0A1..F0A6 emblem" for a strip of
// consecutive codes) and 16 rows of '.' (clear) and '#' (set), 16 per code.
//
// Glyph file: one 34-byte record per code in the order glyphseed installs
// them (0xF040..0xF07E, 0xF080..0xF0FC, 0xF140, ...) up to the highest code
// drawn, blank records for codes not drawn; a record is two zero bytes, the
// left halves of rows 0..15, then the right halves.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Glyph = std::vector<uint8_t>;  // 32 bytes: row r is bytes 2r (left), 2r + 1

bool validCode(unsigned code) {
    unsigned lead = code >> 8, trail = code & 0xFF;
    return lead >= 0xF0 && lead <= 0xF9 && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

unsigned nextCode(unsigned code) {
    ++code;
    while (code <= 0xF9FF && !validCode(code)) ++code;
    return code;
}

bool parseCode(const std::string& text, unsigned& code) {
    if (text.size() != 4) return false;
    code = 0;
    for (char c : text) {
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (v < 0) return false;
        code = code * 16 + static_cast<unsigned>(v);
    }
    return true;
}

struct Reader {
    std::map<unsigned, Glyph> glyphs;
    int errors = 0;

    void fail(const std::string& file, int line, const std::string& what) {
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
        ++errors;
    }

    // The codes of a header: "F045" or "F0A1..F0A6" (consecutive valid codes).
    bool headerCodes(const std::string& head, std::vector<unsigned>& codes) {
        unsigned first = 0, last = 0;
        size_t dots = head.find("..");
        if (dots == std::string::npos) {
            if (!parseCode(head, first)) return false;
            last = first;
        } else if (!parseCode(head.substr(0, dots), first) || !parseCode(head.substr(dots + 2), last)) {
            return false;
        }
        if (last < first) return false;
        for (unsigned c = first; c <= last; c = nextCode(c)) {
            if (!validCode(c)) return false;
            codes.push_back(c);
        }
        return true;
    }

    void readFile(const std::string& name) {
        std::ifstream in(name);
        if (!in) {
            fail(name, 0, "cannot be read");
            return;
        }
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        for (size_t i = 0; i < lines.size();) {
            const std::string& l = lines[i];
            if (l.empty() || l[0] == ';') {
                ++i;
                continue;
            }
            int headerLine = static_cast<int>(i) + 1;
            std::string head = l.substr(0, l.find(' '));
            std::vector<unsigned> codes;
            if (!headerCodes(head, codes)) {
                fail(name, headerLine, "not a header of user-defined codes: " + l);
                return;
            }
            if (i + 16 >= lines.size()) {
                fail(name, headerLine, "fewer than 16 rows");
                return;
            }
            std::vector<Glyph> strip(codes.size(), Glyph(32, 0));
            for (int r = 0; r < 16; ++r) {
                const std::string& row = lines[i + 1 + r];
                if (row.size() != 16 * codes.size()) {
                    fail(name, headerLine + 1 + r, "row is not " + std::to_string(16 * codes.size()) + " pixels wide");
                    return;
                }
                for (size_t x = 0; x < row.size(); ++x) {
                    if (row[x] != '.' && row[x] != '#') {
                        fail(name, headerLine + 1 + r, "pixel is neither '.' nor '#'");
                        return;
                    }
                    if (row[x] == '#') strip[x / 16][2 * r + (x % 16) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
            i += 17;
            if (i < lines.size() && !lines[i].empty() && lines[i][0] != ';') {
                fail(name, static_cast<int>(i) + 1, "a block has 16 rows");
                return;
            }
            for (size_t k = 0; k < codes.size(); ++k) {
                if (!glyphs.emplace(codes[k], strip[k]).second) {
                    char text[48];
                    std::snprintf(text, sizeof text, "code %04X drawn twice", codes[k]);
                    fail(name, headerLine, text);
                }
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "gaiji OUT.FNT ART.txt...\n");
        return 2;
    }
    Reader reader;
    for (int i = 2; i < argc; ++i) reader.readFile(argv[i]);
    if (reader.errors) return 1;
    if (reader.glyphs.empty()) {
        std::fprintf(stderr, "gaiji: no glyphs drawn\n");
        return 1;
    }

    std::string out;
    unsigned highest = reader.glyphs.rbegin()->first;
    for (unsigned code = 0xF040; code <= highest; code = nextCode(code)) {
        Glyph blank(32, 0);
        auto it = reader.glyphs.find(code);
        const Glyph& g = it == reader.glyphs.end() ? blank : it->second;
        out += '\0';
        out += '\0';
        for (int r = 0; r < 16; ++r) out += static_cast<char>(g[2 * r]);
        for (int r = 0; r < 16; ++r) out += static_cast<char>(g[2 * r + 1]);
    }

    // Written beside the target and renamed, so a failed build leaves no half file.
    std::string temp = std::string(argv[1]) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool written = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f && std::fclose(f) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "gaiji: cannot write %s\n", temp.c_str());
        return 1;
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "gaiji: cannot replace %s\n", argv[1]);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
