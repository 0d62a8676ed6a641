// turfcheck DIR: checks every file of a data set; prints one line per
// problem and exits 1, or exits 0 when the data set is clean.
#include <cstdio>

#include "tools/turfcheck/check_media.h"
#include "tools/turfcheck/check_notebook.h"
#include "tools/turfcheck/check_texts.h"
#include "tools/turfcheck/check_world.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: turfcheck DIR\n");
        return 2;
    }
    CheckProblems problems;
    checkWorld(argv[1], problems);
    checkTexts(argv[1], problems.lines);
    checkMedia(argv[1], problems);
    checkNotebookFiles(argv[1], problems);
    for (const std::string& line : problems.lines) std::printf("%s\n", line.c_str());
    return problems.lines.empty() ? 0 : 1;
}
