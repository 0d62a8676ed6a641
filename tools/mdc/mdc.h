// The music compiler: turns a tune written as text into a music file (.MD)
// of the FM driver's piece format (platform/sound/piece_format.h).
//
// The text, line by line ('#' starts a comment that runs to the end of the
// line; blank lines are skipped):
//
//   tempo 126                      quarter notes a minute at the start (30..255)
//   inst NAME key=value ...        defines an instrument
//   A  mml ...                     music of voice A (also B, C, D, E, F);
//                                  a voice may go on over many lines
//
// Instrument keys: con=fm|add (the carrier alone is heard, or both
// operators), fb=0..7 (modulator feedback), and for the modulator (m.) and
// the carrier (c.): ar, dr, rr 0..15 (attack, decay, release rates), sl 0..15
// (sustain level, 0 the loudest), mul 0..15 (frequency multiple), tl 0..63
// (attenuation in 0.75 dB), ksl 0..3, wave 0..3, and the switches am, vib,
// sus (the note holds at its sustain level while keyed; default 1), ksr.
// Defaults: ar=15 dr=0 sl=0 rr=7 mul=1 wave=0 sus=1, m.tl=63 (no modulation),
// c.tl=0.
//
// The music of a voice (spaces and '|' bar lines are ignored):
//
//   c d e f g a b   a note of the current octave; '+' or '#' raises it a
//                   semitone, '-' lowers it; then an optional length
//   r               a rest, with an optional length
//   ^len            ties that much more to the note or rest before (also
//                   across a bar line; the tied note sounds to its end)
//   length          1 2 3 4 6 8 12 16 24 32 48 96 (a whole note, a half, ...,
//                   3 = a half-note triplet, 12 = an eighth-note triplet),
//                   followed by dots; it must come out in whole steps of 1/96
//   o4  >  <        the octave (0..7; 4 holds the A of 440 Hz), one up, one down
//   l8              the length of notes written without one
//   v12             volume 0..15
//   @NAME           instrument
//   t140            tempo from here on, for the whole tune
//   q7              gate: notes sound q/8 of their length (1..8, default 8)
//   L               loop point: at its end the voice goes on from here
//   [ ... ]3        plays the part between the brackets 3 times (2 if no
//                   count), nested 4 deep at most
//
// Voices that loop must loop in step: the compiler refuses looping voices
// whose part before the loop point or whose loop differ in length.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mdc {

struct Result {
    std::vector<uint8_t> bytes;  // the music file; empty on an error
    int errorLine = 0;           // 1-based; 0 when there is no error
    std::string error;           // "line N: ..." on an error
};

Result compile(std::string_view source);

}  // namespace mdc
