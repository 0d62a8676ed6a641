// turfhold: the game.
#include "app/startup.h"
#include "platform/sdl_backend.h"
#include "platform/session.h"
#include "platform/sound/fm_driver.h"
#include "platform/sound/sdl_audio.h"

int main(int argc, char** argv) {
    // A player's platform: the window, and the sound card under the FM
    // driver. The session chooses them or headless at start.
    plat::offerWindowBackend(plat::sdlWindowBackend());
    fm::offerOutput(fm::sdlAudioOutput());
    return turfholdMain(argc, argv);
}
