// A music file of any bytes: loaded as the game loads it, handed to the
// driver and played for a while. Nothing may read or write out of bounds.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/game_state.h"
#include "fuzz/fuzz_dir.h"
#include "music/music.h"
#include "platform/sound/fm_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    static std::string path;
    if (!ready) {
        ready = true;
        fm::testing::useSilentOutput(11025);
        music::detectMusicDriver();
        path = fuzz_dir::scratchDirectory() + "/FUZZ.MD";
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int count = music::loadMusicFile(path);
    music::handOverSongTable(count);
    music::startMusic();
    int16_t out[2 * 512];
    for (int i = 0; i < 4; ++i) fm::testing::render(out, 512);
    music::stopMusic();
    fm::testing::render(out, 512);
    return 0;
}
