/*
 * Picks a random message from a group's range, finds it through an index of file offsets and
 * breaks it into lines of at most 30 bytes without splitting a two-byte character. The text goes
 * from drawConversation through wrapConversation into one shared line buffer, which callers read
 * with conversationLine. A new draw or wrap overwrites that buffer, so lines needed again must
 * first be set aside with keepConversation.
 */
#include "records/conversation.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/random.h"
#include "platform/files.h"

namespace {

// The speakers' groups: the exclusive jockey after each of six activities,
// another owner in the lounge, the secretary after a purchase, the trainer,
// and the six tipsters.
const ConversationGroup kGroups[kConversationGroups] = {
    {2, 6},   {8, 12},  {14, 18}, {20, 23}, {25, 29}, {31, 34}, {36, 49},   {51, 60},
    {62, 67}, {69, 73}, {75, 79}, {81, 86}, {88, 92}, {94, 98}, {100, 104},
};

char lineBuffer[kConversationMaxLines * kConversationSlot];  // 989 bytes
char keptBuffer[sizeof lineBuffer];

// The half-width katakana between the two ranges, 0xA1 to 0xDF, are single bytes in Shift-JIS and
// must not count as lead bytes.
bool isLead(unsigned char b) { return (b > 0x80 && b < 0xA0) || (b >= 0xE0 && b <= 0xFC); }

std::vector<uint8_t> readWhole(const char* name) {
    std::vector<uint8_t> bytes;
    FILE* f = plat::openGameFile(name, "rb");
    if (!f) return bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return bytes;
}

}  // namespace

ConversationGroup conversationGroup(int group) {
    // An unknown group gives an empty range, its last below its first, which drawConversation
    // tests for.
    return group >= 0 && group < kConversationGroups ? kGroups[group] : ConversationGroup{0, -1};
}

int wrapConversation(const char* text, int length) {
    // The zeros also end a partly filled last line and leave the lines after it empty.
    std::memset(lineBuffer, 0, sizeof lineBuffer);
    int line = 0, column = 0;
    for (int i = 0; i < length && line < kConversationMaxLines;) {
        char* slot = lineBuffer + line * kConversationSlot;
        unsigned char b = static_cast<unsigned char>(text[i]);
        // A lead byte at the very end of the text has no partner and is copied as a single byte.
        bool wide = isLead(b) && i + 1 < length;
        if (wide && column == kConversationLineBytes - 1) {
            // The lead byte would be the line's last byte: a blank instead,
            // and the character begins the next line.
            slot[column] = ' ';
            column = kConversationLineBytes;
        } else {
            slot[column++] = text[i++];
            if (wide) slot[column++] = text[i++];
        }
        if (column >= kConversationLineBytes) {
            slot[column] = '\0';
            ++line;
            column = 0;
        }
    }
    // A line just filled is already counted: 30 single bytes give 1, 31 give 2.
    return column > 0 ? line + 1 : line;
}

const char* conversationLine(int index) {
    return index >= 0 && index < kConversationMaxLines ? lineBuffer + index * kConversationSlot : "";
}

int drawConversation(int group) {
    ConversationGroup g = conversationGroup(group);
    std::vector<uint8_t> index = readWhole("KAIWA.IDX");
    int n = randomRange(g.first, g.last);
    // Four bytes per message, lowest byte first: message 25 has its offset at bytes 96 to 99.
    size_t at = 4 * static_cast<size_t>(n - 1);
    // n is tested before at, since an n below 1 would wrap the unsigned position. Wrapping an
    // empty text also clears the lines of the message before.
    if (g.last < g.first || n < 1 || at + 4 > index.size()) return wrapConversation("", 0);
    uint32_t offset = index[at] | (index[at + 1] << 8) | (index[at + 2] << 16) | (uint32_t{index[at + 3]} << 24);
    FILE* f = plat::openGameFile("KAIWA.DTA", "rb");
    if (!f) return wrapConversation("", 0);
    char line[2048] = {};
    int length = 0;
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fgets(line, sizeof line, f)) {
        length = static_cast<int>(std::strlen(line));
        // Drop the line end.
        if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') length -= 2;
        else if (length >= 1 && line[length - 1] == '\n') length -= 1;
    }
    std::fclose(f);
    return wrapConversation(line, length);
}

// There is one copy, so a second keep replaces the first. The line count is not part of it and
// stays with the caller.
void keepConversation() { std::memcpy(keptBuffer, lineBuffer, sizeof lineBuffer); }
void restoreConversation() { std::memcpy(lineBuffer, keptBuffer, sizeof lineBuffer); }
