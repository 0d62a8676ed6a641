// The texts of the data set: conversations (KAIWA), the glossary (YOUGO) and
// the form templates, written in Shift-JIS from their UTF-8 sources under
// content/texts/. The tables here (message groups, form sizes, form cells)
// are the one description that the writer, the checker and the tests share.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace texts {

// ---------------------------------------------------------------- conversations

// A conversation group: the speaker draws one of the messages first..last
// (numbered from 1). The number just before every group holds the group's
// heading, which no speaker draws.
struct MessageGroup {
    int first;
    int last;
    const char* source;  // file under content/texts/kaiwa/, without ".txt"
};
constexpr int kMessageGroups = 15;
extern const MessageGroup kConversationGroups[kMessageGroups];
constexpr int kConversationMessages = 104;  // KAIWA.IDX holds this many offsets

constexpr int kMessageByteLimit = 2000;  // one KAIWA.DTA line, line end excluded
constexpr int kConversationWrap = 30;    // bytes per dialog line
constexpr int kGlossaryWrap = 40;        // bytes per glossary line
constexpr int kDialogLineLimit = 20;     // lines a speaker dialog shows

// The glossary's term list: term column, separator, category column.
constexpr int kTermWidth = 14;
constexpr int kCategoryWidth = 8;
constexpr int kGlossaryMinTerms = 80;

// The dialogs' wrap: lines of at most width bytes; a double-byte character
// whose lead byte would be the width-th byte of a line is moved to the next
// line and a blank takes its place.
std::vector<std::string> wrapLines(std::string_view sjis, int width);
bool isLeadByte(unsigned char b);

// ---------------------------------------------------------------- forms

// A cell the screens write: row (line) and column in bytes, width in bytes.
struct FormCell {
    int row;
    int column;
    int width;
    const char* what;
};

struct FormSpec {
    const char* name;  // file name in the data set (and source name + ".txt")
    int rows;          // lines of the template
    int width;         // bytes of every line, line end excluded
    int lineLimit;     // longest line its reader takes
};
constexpr int kFormCount = 9;
extern const FormSpec kForms[kFormCount];

// Every cell its screen writes into the template's rows, plus the areas the
// screen draws over the text (buttons, titles), which must stay blank too.
std::vector<FormCell> formCells(const FormSpec& form);

// ---------------------------------------------------------------- writer

// Writes KAIWA.DTA, KAIWA.IDX, YOUGO.TTL, YOUGO.IDX, YOUGO.DTA and the nine
// forms from contentDir (the folder holding texts/) into outDir. On a fault
// returns false with a message naming the source file and line.
bool writeTexts(const std::string& contentDir, const std::string& outDir, std::string& error);

// UTF-8 to Shift-JIS, character by character; false with the offending
// character in bad when one has no Shift-JIS form.
bool toSjis(std::string_view utf8, std::string& out, std::string& bad);

}  // namespace texts
