// The entry point of the window module: the SDL window backend and the SDL
// audio device with its emulated FM chip, for the program that loads it.
#include "platform/sdl_backend.h"
#include "platform/sound/sdl_audio.h"
#include "platform/window_module.h"

extern "C" const plat::WindowModule* turfholdWindowModule() {
    static const plat::WindowModule module = {plat::kWindowModuleVersion, plat::sdlWindowBackend(),
                                              fm::sdlAudioOutput()};
    return &module;
}
