// The driver's player: a sequencer over the pieces of one tune, the FM chip
// it drives with register writes, and the output level (fades and the ramps
// that keep starts and stops free of clicks). It knows nothing of where its
// samples go; the driver calls it from the audio callback, under its lock.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/fm_output.h"
#include "platform/sound/piece_format.h"

namespace fm {

// The driver's timer tick: 10 ms. pauseTicks counts in it, and a fade of
// speed s lowers the level by s/1024 of full each tick, so a fade with 8 takes
// 1.28 s and one with 16 takes 0.64 s (speeds above 1024 end in one tick, 0
// and below stop with the short ramp). The output follows the square of the
// level, which makes the fade sound even to the ear. Music time itself is
// counted in samples: steps of the tune fall on the sample their tempo puts
// them at, not on ticks.
inline constexpr int kTickMillis = 10;
inline constexpr int kFadeUnits = 1024;
// Starts ramp the level up over 5 ms, stops without a fade ramp it down over
// 10 ms; a new note keys on this long after its step, so that the key-off of
// the note before it reaches the chip first and the envelope starts again.
inline constexpr int kRampInMillis = 5;
inline constexpr int kStopRampMillis = 10;
inline constexpr int kKeyOnDelayMicros = 1000;

// A copy of a song table: the driver keeps its own bytes, so the game may
// load the next file into its buffer while a fade of the last tune goes on.
struct Song {
    std::vector<uint8_t> bytes[piece::kMaxPieces];
    int count = 0;  // pieces; below 1 plays nothing
};

struct SynthStatus {
    bool playing;  // a tune is under way (also while it fades)
    bool fading;
    bool startPending;   // a start waits for the fade to end
    int soundingVoices;  // voices not yet at their end
    double level;        // 0..1
};

struct Voice;

struct Synth {
    Synth(int sampleRate, const Chip& chip);
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    // The driver's requests.
    void initialise();
    void setSongTable(const Piece* pieces, int count);
    void start();
    void fadeOut(int speed);
    void stop();
    void releaseNow();  // silence at once, keep nothing

    // Fills frames stereo frames (2 × frames samples).
    void render(int16_t* out, int frames);

    SynthStatus status() const;
    int sampleRate() const { return rate; }

private:
    enum class Phase { Silent, RampIn, Steady, Fading };

    void begin();
    void finishTune();
    void resetChip();
    void step();
    void stepVoice(int index);
    void readEvents(int index);
    void keyOff(int index);
    void keyOn(int index);
    void writeInstrument(int index);
    void writeLevels(int index);
    double nextGain();

    void write(int reg, int value) { chipOps.write(chip, reg, value); }

    int rate;
    const Chip& chipOps;
    void* chip;
    Song table;
    Song playingSong;
    std::unique_ptr<Voice[]> voices;
    int voiceCount = 0;
    Phase phase = Phase::Silent;
    bool pendingStart = false;
    double level = 0;      // 0..1; the output gain is its square
    double levelStep = 0;  // change per sample while ramping or fading
    double samplesPerStep = 0;
    double untilStep = 0;  // samples until the next step
    int tempo = piece::kDefaultTempo;
    int keyOnDelay = 0;  // in samples
    std::vector<int16_t> scratch;
    double dcPole = 0;  // the high-pass that takes out the chip's offset
    double dcIn[2] = {0, 0};
    double dcOut[2] = {0, 0};
};

}  // namespace fm
