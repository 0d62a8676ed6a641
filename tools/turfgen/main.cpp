// turfgen [--seed N] [--words DIR] OUTDIR: writes the data set of a new game
// into OUTDIR, the same bytes for the same seed.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/turfgen/new_game.h"
#include "tools/turfgen/texts.h"
#include "tools/turfgen/world.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: turfgen [--seed N] [--words DIR] OUTDIR\n");
    return 2;
}

constexpr unsigned long kDefaultSeed = 1;

}  // namespace

int main(int argc, char** argv) {
    unsigned long seed = kDefaultSeed;
    std::string words = TURF_WORLD_WORDS_DIR;
    const char* outdir = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0') return usage();
        } else if (std::strcmp(argv[i], "--words") == 0 && i + 1 < argc) {
            words = argv[++i];
        } else if (!outdir && argv[i][0] != '-') {
            outdir = argv[i];
        } else {
            return usage();
        }
    }
    if (!outdir) return usage();
    if (::mkdir(outdir, 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "turfgen: cannot create %s: %s\n", outdir, std::strerror(errno));
        return 1;
    }
    // The racing world: registers, pedigrees, programme, results, lists.
    int32_t nextSerial = 0;
    std::string error;
    if (!writeWorld(outdir, seed, words, nextSerial, error)) {
        std::fprintf(stderr, "turfgen: %s\n", error.c_str());
        return 1;
    }
    // The save file of a new game.
    std::string save = std::string(outdir) + "/" + kSaveFileName;
    if (!writeNewGameSave(save.c_str(), nextSerial)) {
        std::fprintf(stderr, "turfgen: cannot write %s\n", save.c_str());
        return 1;
    }
    if (!texts::writeTexts(TURF_CONTENT_DIR, outdir, error)) {
        std::fprintf(stderr, "turfgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
