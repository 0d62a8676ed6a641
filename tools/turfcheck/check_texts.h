// Checks of the data set's texts: the conversation and glossary files, the
// list file of glossary terms and the form templates.
#pragma once
#include <string>
#include <vector>

// Appends one line per problem found among the text files of the data-set
// directory dir (KAIWA, YOUGO and the nine forms).
void checkTexts(const std::string& dir, std::vector<std::string>& problems);

// A list file: a title line, a first record whose commas mark the column
// boundaries, further records of the same width with blanks at those
// boundaries, lines of at most 79 characters, at most 571 records, Shift-JIS
// throughout. Returns the number of records (0 when it does not open).
int checkListFile(const std::string& dir, const std::string& name, std::vector<std::string>& problems);

// The rows of a list file (lines[2] on) against its column line (lines[1]):
// every row as wide as the window shows it (width, or the column line's length
// when width is 0), with a blank at every comma of the column line, so that no
// field runs through a boundary and nothing is cut at the row's end.
void checkListRows(const std::string& name, const std::vector<std::string>& lines, size_t width,
                   std::vector<std::string>& problems);
