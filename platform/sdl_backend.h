// The window backend (SDL2), for the game itself: part of the window module
// (platform/window_module.h), which the game offers to the session before
// start-up (plat::offerWindowBackend). Tools and tests do without it and run
// headless.
#pragma once

namespace plat {

struct Backend;
const Backend* sdlWindowBackend();

}  // namespace plat
