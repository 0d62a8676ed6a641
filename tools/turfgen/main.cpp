// turfgen [--seed N] [--words DIR] OUTDIR: writes the data set of a new game
// into OUTDIR, the same bytes for the same seed.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window_module.h"
#include "tools/turfgen/new_game.h"
#include "tools/turfgen/texts.h"
#include "tools/turfgen/world.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: turfgen [--seed N] [--words DIR] OUTDIR\n");
    return 2;
}

constexpr unsigned long kDefaultSeed = 1;

// The sources of the texts and of the world's words: those installed with
// turfgen (share/turfhold/content above its bin/), else the project's own.
std::string contentDirectory() {
    std::string dir = plat::programDirectory();
    std::string installed = dir.empty() ? "" : dir + "../share/turfhold/content";
    struct stat info;
    if (!installed.empty() && ::stat((installed + "/world").c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return installed;
    return TURF_CONTENT_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long seed = kDefaultSeed;
    const std::string content = contentDirectory();
    std::string words = content == TURF_CONTENT_DIR ? TURF_WORLD_WORDS_DIR : content + "/world";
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
    // Conversations, glossary and form templates.
    if (!texts::writeTexts(content, outdir, error)) {
        std::fprintf(stderr, "turfgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
