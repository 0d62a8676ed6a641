// The window backend (SDL2), for the game itself: the program offers it to
// the session before start-up (plat::offerWindowBackend). Tools and tests
// do without it and run headless.
#pragma once

namespace plat {

struct Backend;
const Backend* sdlWindowBackend();

}  // namespace plat
