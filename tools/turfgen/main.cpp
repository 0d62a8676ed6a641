// turfgen [--seed N] OUTDIR: writes the data set of a new game into OUTDIR.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/turfgen/new_game.h"
#include "tools/turfgen/texts.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: turfgen [--seed N] OUTDIR\n");
    return 2;
}

// Serials of the racehorse register run from 1000000; new horses are
// numbered above every serial the world holds.
constexpr int32_t kFirstNewSerial = 2000000;

}  // namespace

int main(int argc, char** argv) {
    unsigned long seed = 1;
    const char* outdir = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0') return usage();
        } else if (!outdir && argv[i][0] != '-') {
            outdir = argv[i];
        } else {
            return usage();
        }
    }
    if (!outdir) return usage();
    (void)seed;  // the seed draws the racing world, which is not generated yet
    if (::mkdir(outdir, 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "turfgen: cannot create %s: %s\n", outdir, std::strerror(errno));
        return 1;
    }
    std::string save = std::string(outdir) + "/" + kSaveFileName;
    if (!writeNewGameSave(save.c_str(), kFirstNewSerial)) {
        std::fprintf(stderr, "turfgen: cannot write %s\n", save.c_str());
        return 1;
    }
    std::string error;
    if (!texts::writeTexts(TURF_CONTENT_DIR, outdir, error)) {
        std::fprintf(stderr, "turfgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
