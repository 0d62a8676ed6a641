// turfhold: the game.
#include "app/startup.h"
#include "platform/sdl_backend.h"
#include "platform/session.h"

int main(int argc, char** argv) {
    // A player's platform: the window. The session chooses it or headless
    // at start.
    plat::offerWindowBackend(plat::sdlWindowBackend());
    return turfholdMain(argc, argv);
}
