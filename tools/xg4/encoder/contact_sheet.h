// Contact sheets: every picture of a list of XG4 files on one PNG, each with
// its name underneath, so a reviewer sees a whole group at once.
#pragma once
#include <string>
#include <vector>

namespace xg4enc {

// Decodes each file and lays the pictures out in rows no wider than
// maxWidth pixels (pictures shown at 1:1, each in its own palette). A file
// that does not decode is shown as a red box with its name.
int writeContactSheet(const std::string& outPath, const std::vector<std::string>& xg4Paths, int maxWidth,
                      std::string& error);

// Command form: OUT.png FILE.XG4...
int contactSheetCommand(const std::vector<std::string>& args, std::string& error);

}  // namespace xg4enc
