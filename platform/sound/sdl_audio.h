// The SDL audio device as the FM driver's output, for the game itself: the
// program offers it (fm::offerOutput) before start-up.
#pragma once

namespace fm {

struct Output;
const Output* sdlAudioOutput();

}  // namespace fm
