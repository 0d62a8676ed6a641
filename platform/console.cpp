/*
 * Converts between CP932 and UTF-8 through iconv and writes game text to the terminal. Both
 * directions go through Converter, kept per thread. sjisToUtf8 walks its input code by code, so a
 * bad code costs only its own place; utf8ToSjis tries the whole text first and goes character by
 * character only when that fails. The _sj literal operator keeps its results for the life of the
 * program.
 */
#include "platform/console.h"
#include "platform/sj_literal.h"

#include <iconv.h>
#include <langinfo.h>
#include <clocale>
#include <cstring>
#include <string>
#include <unordered_map>

namespace plat {
namespace {

// The gap from 0xA1 to 0xDF holds the half-width katakana, which are one byte long.
bool isLead(unsigned char b) { return (b > 0x80 && b < 0xA0) || (b >= 0xE0 && b <= 0xFC); }

// One conversion descriptor per direction and thread, opened on first use
// and kept: opening one reads the system's conversion tables, which costs
// far more than converting a line.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // False when some input does not convert.
    bool run(std::string_view in, std::string& out) {
        if (!ok()) return false;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial state, as a new descriptor has
        // A half-width katakana grows from 1 byte to 3 in UTF-8, so four times the input leaves
        // room to spare.
        out.assign(in.size() * 4 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        size_t r = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        out.resize(out.size() - dstLeft);
        // On failure out may hold a converted part, which callers must not use.
        return r != static_cast<size_t>(-1) && srcLeft == 0;
    }

private:
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

bool sjisPieceToUtf8(std::string_view in, std::string& out) {
    thread_local Converter converter("UTF-8", "CP932");
    return converter.run(in, out);
}

bool utf8PieceToSjis(std::string_view in, std::string& out) {
    thread_local Converter converter("CP932", "UTF-8");
    return converter.run(in, out);
}

void appendCodeEscape(std::string& out, unsigned code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04X", code);
    out += buf;
}

bool localeIsUtf8() {
    static int cached = -1;
    if (cached < 0) {
        // Without this call the program would still be in the C locale, and nl_langinfo would not
        // name the user's character set.
        std::setlocale(LC_CTYPE, "");
        const char* cs = ::nl_langinfo(CODESET);
        cached = cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0) ? 1 : 0;
    }
    return cached == 1;
}

}  // namespace

std::string sjisToUtf8(std::string_view sjis) {
    std::string out, piece;
    for (size_t i = 0; i < sjis.size();) {
        unsigned char b = static_cast<unsigned char>(sjis[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (isLead(b) && i + 1 < sjis.size()) {
            unsigned code = b * 256u + static_cast<unsigned char>(sjis[i + 1]);
            if (b >= 0xF0 && b <= 0xF9) {
                appendCodeEscape(out, code);
            } else if (sjisPieceToUtf8(sjis.substr(i, 2), piece)) {
                out += piece;
            } else {
                appendCodeEscape(out, code);
            }
            i += 2;
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF && sjisPieceToUtf8(sjis.substr(i, 1), piece)) out += piece;
        else appendCodeEscape(out, b);
        ++i;
    }
    return out;
}

std::string utf8ToSjis(std::string_view utf8) {
    std::string out;
    if (utf8PieceToSjis(utf8, out)) return out;
    // Convert character by character, replacing what has no Shift-JIS form.
    out.clear();
    std::string piece;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the length: 0xE3 >> 4 is 14, so 3 bytes. A stray continuation byte
        // counts as 1 and becomes '?'.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + len > utf8.size()) len = utf8.size() - i;
        if (utf8PieceToSjis(utf8.substr(i, len), piece)) out += piece;
        else out += '?';
        i += len;
    }
    return out;
}

void consoleWrite(FILE* stream, std::string_view sjis) {
    if (localeIsUtf8()) {
        std::string utf8 = sjisToUtf8(sjis);
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
    } else {
        std::fwrite(sjis.data(), 1, sjis.size(), stream);
    }
    std::fflush(stream);
}

}  // namespace plat

const char* operator""_sj(const char* utf8, size_t length) {
    static std::unordered_map<const char*, std::string> cache;
    auto it = cache.find(utf8);
    // Keyed by the literal's address, so a repeated use converts nothing; map entries do not move
    // when the table grows, which keeps the returned pointer valid.
    if (it == cache.end()) it = cache.emplace(utf8, plat::utf8ToSjis({utf8, length})).first;
    return it->second.c_str();
}
