/*
 * Lets the player pick a term from a list and has a speaker explain it. The picked row number is
 * an index into a table of four-byte offsets, glossaryText cuts the line at that offset out of the
 * text file, and wrapExplanation breaks it into lines for the dialog. The loop returns to the list
 * after each explanation and ends when the list gives a negative row.
 */
#include <cstring>
#include <string>
#include <vector>

#include "core/speaker.h"
#include "platform/sj_literal.h"
#include "records/record_file.h"
#include "reference/reference_desk.h"
#include "windows/list_window.h"

namespace {

constexpr int kExplanationBytes = 40;
constexpr int kExplanationLines = 20;  // the most a speaker shows

uint8_t portrait[kPortraitBufferSize];

// Lead bytes of two-byte Shift-JIS characters. Half-width katakana, 0xA1 to 0xDF, lie between the
// two ranges and count as single bytes.
bool isLead(unsigned char b) { return (b > 0x80 && b < 0xA0) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

std::vector<std::string> wrapExplanation(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size() && lines.size() < kExplanationLines;) {
        // A lead byte with nothing after it is taken as a single byte, so the text is not read
        // past its end.
        const bool wide = isLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        if (wide && line.size() == kExplanationBytes - 1) {
            // The lead byte would be the line's last: a blank there, and the
            // character begins the next line.
            line += ' ';
        } else {
            line += text.substr(i, wide ? 2 : 1);
            i += wide ? 2 : 1;
        }
        // Also closes a line filled up by the blank; i has not moved then, so the next pass takes
        // the same character.
        if (line.size() >= kExplanationBytes) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty() && lines.size() < kExplanationLines) lines.push_back(line);
    return lines;
}

std::string glossaryText(const std::string& index, const std::string& text, int term) {
    const size_t at = 4 * static_cast<size_t>(term);
    if (term < 0 || at + 4 > index.size()) return {};
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(index[at + i])); };
    // The offset is stored low byte first: term 3 reads bytes 12 to 15, and 10 02 00 00 in hex
    // gives 528.
    const uint32_t offset = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (offset >= text.size()) return {};
    const size_t end = text.find('\n', offset);
    std::string line = text.substr(offset, end == std::string::npos ? std::string::npos : end + 1 - offset);
    // The line end goes; a last line without one keeps every byte.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
    else if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

void openGlossary() {
    const std::string index = readWholeFile("YOUGO.IDX");
    ListWindow w{};
    w.visible = 10;
    w.anchored = 1;
    w.right = 260;
    w.bottom = 332;
    w.saveUnder = 1;
    for (;;) {
        const int k = listFromFile("YOUGO.TTL", w);
        if (k < 0) break;
        const std::vector<std::string> lines = wrapExplanation(glossaryText(index, readWholeFile("YOUGO.DTA"), k));
        if (lines.empty()) continue;
        pushListState();
        SpeakerDialog d;
        d.x = 188;
        d.y = 64;
        d.lines = static_cast<int16_t>(lines.size());
        // The dialog gets pointers into lines, which therefore has to live until showSpeakerDialog
        // returns.
        for (size_t i = 0; i < lines.size(); ++i) d.text[i] = lines[i].c_str();
        d.pictureBuffer = portrait;
        d.pictureFile = "hisho.xg4";
        d.caption = "  秘  書  "_sj;
        showSpeakerDialog(d);
        popListState();
    }
    closeListWindow(w);
}
