// The FM driver's piece format: what one piece of a music file (.MD) holds.
//
// A music file is a uint16 piece count n (at most 6), six uint16 piece
// lengths, then the pieces back to back, 2,400 bytes at most in all; all
// numbers little-endian. The game only counts and copies the pieces; this
// header says what the driver makes of them. The music compiler (tools/mdc)
// writes them and the driver (platform/sound/synth.cpp) plays them.
//
// One piece is one voice: one two-operator FM channel of the chip. The pieces
// of a file play together, piece k on channel k. A piece is a stream of
// events, each one byte, some followed by operand bytes:
//
//   0x00..0x5F  note, key number k = octave * 12 + semitone (0 = C of octave 0,
//               57 = the A of 440 Hz), sounding for the current length
//   0x60        rest for the current length
//   0x61        hold: the sounding note goes on for the current length
//               (a tie; a rest stays a rest); the note before it sounds to
//               its end whatever the gate
//   0x80 L      current length = L steps (1..255)
//   0x81 x11    instrument: eleven register bytes, modulator 20h 40h 60h 80h
//               E0h, carrier 20h 40h 60h 80h E0h, then C0h (feedback and
//               connection); the volume is added to the total levels
//   0x82 V      volume 0..15 (15 loudest, each step 1.5 dB)
//   0x83 T      tempo T quarter notes a minute (30..255) for the whole tune,
//               from the step at which this voice reads it; 120 until then
//   0x84 Q      gate Q/8 of the length (1..8): the key is released after
//               that part of each note; 8 plays legato
//   0x85        loop point: where the voice goes on at the end of the piece
//               (inside a repeat it counts for nothing)
//   0x86 N      repeat start: the part up to the matching repeat end plays
//               N times (2..255); repeats nest 4 deep
//   0x87        repeat end
//   0xFF        end of the piece
//
// Time is counted in steps of 1/96 of a whole note (a quarter note is 24
// steps, a sixteenth 6, an eighth triplet 8). A voice that reaches the end of
// its piece (0xFF or the last byte) goes on at its loop point when it has one
// and falls silent otherwise; the tune is over when every voice is silent.
// A voice starts with a plain sine, volume 15, gate 8 and a quarter note as
// its length; what it sets stays set when it goes round its loop.
// Any other byte, an operand cut off by the end of the piece, a repeat end
// without its start or a loop that takes no time ends the voice: a hostile
// piece plays badly but never harms the driver.
#pragma once
#include <cstdint>

namespace fm {

// One piece as the game hands it to the driver: its bytes in the game's
// buffer.
struct Piece {
    const uint8_t* begin;
    const uint8_t* end;  // just past the last byte
};

}  // namespace fm

namespace fm::piece {

inline constexpr int kMaxFileBytes = 2400;
inline constexpr int kMaxPieces = 6;
inline constexpr int kHeaderBytes = 2 + 2 * kMaxPieces;

inline constexpr int kStepsPerWhole = 96;
inline constexpr int kStepsPerQuarter = kStepsPerWhole / 4;
inline constexpr int kKeyCount = 96;  // octaves 0..7
inline constexpr int kDefaultTempo = 120;
inline constexpr int kMinTempo = 30;
inline constexpr int kMaxTempo = 255;
inline constexpr int kMaxVolume = 15;
inline constexpr int kMaxRepeatDepth = 4;
inline constexpr int kInstrumentBytes = 11;

inline constexpr uint8_t kRest = 0x60;
inline constexpr uint8_t kHold = 0x61;
inline constexpr uint8_t kLength = 0x80;
inline constexpr uint8_t kInstrument = 0x81;
inline constexpr uint8_t kVolume = 0x82;
inline constexpr uint8_t kTempo = 0x83;
inline constexpr uint8_t kGate = 0x84;
inline constexpr uint8_t kLoopPoint = 0x85;
inline constexpr uint8_t kRepeatStart = 0x86;
inline constexpr uint8_t kRepeatEnd = 0x87;
inline constexpr uint8_t kEnd = 0xFF;

}  // namespace fm::piece
