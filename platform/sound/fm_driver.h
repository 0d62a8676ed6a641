// The resident FM music driver stand-in. The game finds it by its
// identification text and talks to it only through these requests; what a
// piece of a music file means is the driver's business.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/sound/piece_format.h"

namespace fm {

// The 25 bytes the game compares to decide that the driver is resident.
inline constexpr char kIdentification[] = "NEBULA Music.OPL ver. 1.0";

// The identification text where the driver's segment points, or nullptr when
// no driver is resident (headless runs, no audio device).
const char* residentIdentification();

// The sound output a program offers, before the first request (the game
// offers the SDL audio device). The driver is resident when the session's
// platform has that sound device and it opens; tools and tests offer none.
struct Output;
void offerOutput(const Output* output);

void initialise();                                  // function 0, CX = 0
void setSongTable(const Piece* pieces, int count);  // function 0Dh; count < 1 plays nothing
void start();                                       // function 0Eh
void fadeOut(int speed);                            // function 0Bh
void stop();                                        // function 4
void release();                                     // function 1
void pauseTicks(int ticks);                         // interrupt 62h, function 1

// One tick of pauseTicks (and of the driver's timer): 10 ms. The game's
// pacing counts in it: the race view waits clockCalibration ticks a frame
// (9 in a window, so 90 ms, about eleven frames a second) and the clock
// waits as long at each game minute. Without the driver there is no pause.
int tickMillis();

// For tests of the driver itself: a resident driver whose output goes
// nowhere until pulled with render. Without it the driver is resident only
// when the window platform runs and an audio device opens. useSilentOutput
// comes with the emulated chip (library turf_fmchip).
namespace testing {

struct Status {
    bool playing;  // a tune is under way (also while it fades)
    bool fading;
    bool startPending;   // a start waits for a fade to end
    int soundingVoices;  // voices that have not reached their end
    double level;        // output level 0..1
};

void useSilentOutput(int sampleRate);      // resident from now on, nothing opened
void useNormalOutput();                    // back to the platform's choice
void render(int16_t* stereo, int frames);  // 2 × frames samples
Status status();

}  // namespace testing

}  // namespace fm
