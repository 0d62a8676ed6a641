// xg4enc: the build's picture writer.
//   xg4enc encode [--dither] IN.png OUT.XG4
//   xg4enc sheet OUT.png TITLE-less list of XG4 files...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/xg4/encoder/contact_sheet.h"
#include "tools/xg4/xg4_encoder.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    if (!args.empty() && args[0] == "encode") {
        args.erase(args.begin());
        if (xg4enc::encodeCommand(args, error) == 0) return 0;
    } else if (!args.empty() && args[0] == "sheet") {
        args.erase(args.begin());
        if (xg4enc::contactSheetCommand(args, error) == 0) return 0;
    } else {
        error = "usage: xg4enc encode [--dither] IN.png OUT.XG4 | xg4enc sheet OUT.png FILE.XG4...";
    }
    std::fprintf(stderr, "xg4enc: %s\n", error.c_str());
    return 1;
}
