// The SDL audio device as the FM driver's output, for the game itself: part
// of the window module, offered (fm::offerOutput) when the window loads.
#pragma once

namespace fm {

struct Output;
const Output* sdlAudioOutput();

}  // namespace fm
