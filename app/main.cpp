// turfhold: the game.
#include "app/game_directory.h"
#include "app/startup.h"
#include "platform/session.h"
#include "platform/sound/fm_driver.h"
#include "platform/window_module.h"

namespace {

// A player's platform: the window, and the sound card under the FM driver,
// from the window module beside the program. The session asks for it only
// when it opens a window; headless runs never load it.
const plat::Backend* windowFromModule() {
    const plat::WindowModule& module = plat::loadWindowModule();
    fm::offerOutput(module.sound);
    return module.window;
}

}  // namespace

int main(int argc, char** argv) {
    // An installed game plays in the player's game directory, made on the
    // first start; the build tree's game plays where it was started.
    enterInstalledGame();
    plat::offerWindowBackend(windowFromModule);
    return turfholdMain(argc, argv);
}
