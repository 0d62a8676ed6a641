/*
 * Plays a tune by reading its byte-coded pieces, one per voice and chip channel, and turning their
 * events into register writes, then filters and scales the samples the chip generates. render()
 * drives it all: it calls step() when untilStep runs out and cuts its chunks at the next step or
 * pending key-on. start(), fadeOut() and stop() mostly set phase, levelStep and pendingStart, and
 * render() carries the change out and ends the tune once a fade reaches zero. Set the song table
 * before start(): begin() copies it, so a later table leaves the running tune alone.
 */
#include "platform/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fm {

namespace pf = piece;

// Register offsets of the two operators of channels 0..5.
constexpr int kModulatorSlot[pf::kMaxPieces] = {0, 1, 2, 8, 9, 10};
constexpr int kChipClock = 49716;  // the chip's own sample rate
// More events than this without time passing end a voice (a loop or a
// repeat over nothing).
constexpr int kMaxEventsPerStep = 512;
// The chip's mix of six voices peaks far below full scale; this brings the
// tunes to a level like other sound, their loudest moments still clear of it.
constexpr double kOutputGain = 2.0;
constexpr double kDcCutoffHz = 8.0;

// A plain sine until the piece names an instrument.
constexpr uint8_t kDefaultInstrument[pf::kInstrumentBytes] = {0x01, 0x3F, 0xF0, 0x07, 0x00, 0x21,
                                                              0x00, 0xF2, 0x25, 0x00, 0x00};

// One open repeat of a voice. The body starts just after the count byte, and remaining holds the
// passes still to come after the current one.
struct RepeatEntry {
    int bodyStart;
    int remaining;
};

// Reading state of one piece and the settings of its channel. data points into playingSong and
// owns nothing, so it is valid only until that song is replaced or cleared.
struct Voice {
    const uint8_t* data = nullptr;
    int size = 0;
    int pos = 0;
    int loopPos = -1;
    RepeatEntry repeats[pf::kMaxRepeatDepth];
    int depth = 0;
    bool ended = true;
    int wait = 0;      // steps left of the current note or rest
    int gateLeft = 0;  // steps left before the key is released
    bool keyed = false;
    int keyOnIn = -1;  // samples until a pending key-on, -1 when none
    int key = 0;
    int length = pf::kStepsPerQuarter;
    int volume = pf::kMaxVolume;
    int gate = 8;
    uint8_t instrument[pf::kInstrumentBytes];
};

// A rate of zero or less falls back to 44100, and rate must be set before the chip is created with
// it. At 44100 the filter pole is about 0.99886 and the key-on delay 44 samples; the delay is at
// least 1, so the chip generates a sample between a key-off and the next key-on.
Synth::Synth(int sampleRate, const Chip& chipTable)
    : rate(sampleRate > 0 ? sampleRate : 44100),
      chipOps(chipTable),
      chip(chipTable.create(rate)),
      voices(std::make_unique<Voice[]>(pf::kMaxPieces)) {
    dcPole = 1.0 - 2.0 * 3.14159265358979 * kDcCutoffHz / rate;
    keyOnDelay = std::max(1, static_cast<int>(static_cast<int64_t>(rate) * kKeyOnDelayMicros / 1000000));
    resetChip();
}

Synth::~Synth() { chipOps.destroy(chip); }

// Leaves the chip silent: every channel has its key released and every operator level register
// gets 0x3F, the strongest attenuation. An instrument must be written again before a voice can be
// heard.
void Synth::resetChip() {
    chipOps.reset(chip);
    write(0x105, 0x00);  // the chip in its two-operator compatible mode
    write(0x01, 0x20);   // waveform select on
    write(0xBD, 0x00);
    for (int ch = 0; ch < 9; ++ch) write(0xB0 + ch, 0);
    for (int slot = 0; slot < 0x16; ++slot) write(0x40 + slot, 0x3F);
}

void Synth::initialise() {
    releaseNow();
    table = Song{};
}

// Replaces only the waiting table. A null table or a count below 1 leaves it empty, and begin()
// then does nothing; a null or empty piece keeps its place, but its voice starts out ended. Pieces
// are cut at 65535 bytes.
void Synth::setSongTable(const Piece* pieces, int count) {
    table = Song{};
    if (!pieces || count < 1) return;
    table.count = std::min(count, pf::kMaxPieces);
    for (int i = 0; i < table.count; ++i) {
        const uint8_t* b = pieces[i].begin;
        const uint8_t* e = pieces[i].end;
        if (b && e && e > b) table.bytes[i].assign(b, b + std::min<ptrdiff_t>(e - b, 65535));
    }
}

// Only a silent player starts at once. In the other phases the start is queued, and render()
// begins the tune when the level has reached zero.
void Synth::start() {
    pendingStart = false;
    switch (phase) {
        case Phase::Silent: begin(); break;
        case Phase::Fading: pendingStart = true; break;
        case Phase::RampIn:
        case Phase::Steady:
            // Starting again from the top: a short ramp down first.
            phase = Phase::Fading;
            levelStep = 1.0 / (rate * kStopRampMillis / 1000.0);
            pendingStart = true;
            break;
    }
}

// Spreads the drop per tick over the samples of a tick: at 44100 a speed of 8 gives 8 / 1024 /
// 441, about 0.0000177 per sample. It also cancels a queued start.
void Synth::fadeOut(int speed) {
    pendingStart = false;
    if (phase == Phase::Silent) return;
    double perSample;
    if (speed <= 0) {
        perSample = 1.0 / (rate * kStopRampMillis / 1000.0);
    } else {
        int units = std::min(speed, kFadeUnits);
        double samplesPerTick = rate * kTickMillis / 1000.0;
        perSample = static_cast<double>(units) / kFadeUnits / samplesPerTick;
    }
    // A fade already running keeps the steeper of the two slopes, so a second request can shorten
    // it but not draw it out.
    levelStep = phase == Phase::Fading ? std::max(levelStep, perSample) : perSample;
    phase = Phase::Fading;
}

void Synth::stop() {
    pendingStart = false;
    // A fade under way carries on to silence: that is the smooth end the game
    // asks for when it fades and stops at once. Otherwise ramp down quickly.
    if (phase == Phase::RampIn || phase == Phase::Steady) {
        phase = Phase::Fading;
        levelStep = 1.0 / (rate * kStopRampMillis / 1000.0);
    }
}

void Synth::releaseNow() {
    pendingStart = false;
    finishTune();
}

void Synth::begin() {
    if (table.count < 1) return;
    // Copied before the voices are set up, because their data pointers refer to the bytes of this
    // copy.
    playingSong = table;
    resetChip();
    dcIn[0] = dcIn[1] = dcOut[0] = dcOut[1] = 0;
    voiceCount = playingSong.count;
    for (int i = 0; i < pf::kMaxPieces; ++i) {
        Voice& v = voices[i];
        v = Voice{};
        std::memcpy(v.instrument, kDefaultInstrument, sizeof v.instrument);
        if (i < voiceCount && !playingSong.bytes[i].empty()) {
            v.data = playingSong.bytes[i].data();
            v.size = static_cast<int>(playingSong.bytes[i].size());
            v.ended = false;
            writeInstrument(i);
        }
    }
    tempo = pf::kDefaultTempo;
    samplesPerStep = rate * 60.0 / (tempo * pf::kStepsPerQuarter);
    // Zero makes render() read the first events before it generates a sample.
    untilStep = 0;
    level = 0;
    levelStep = 1.0 / (rate * kRampInMillis / 1000.0);
    phase = Phase::RampIn;
}

void Synth::finishTune() {
    phase = Phase::Silent;
    level = 0;
    levelStep = 0;
    voiceCount = 0;
    // The voices go first, as they point into the song cleared on the next line.
    for (int i = 0; i < pf::kMaxPieces; ++i) voices[i] = Voice{};
    playingSong = Song{};
    resetChip();
}

// Bytes 0 to 4 belong to the modulator, 5 to 9 to the carrier and 10 to the channel's connection.
// Channel 3, for example, has its modulator at 8 and carrier at 11, so the first pair goes to 0x28
// and 0x2B. The loop writes the levels unscaled, so writeLevels() has to come last.
void Synth::writeInstrument(int index) {
    const Voice& v = voices[index];
    int mod = kModulatorSlot[index];
    int car = mod + 3;
    const int regs[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    for (int r = 0; r < 5; ++r) {
        write(regs[r] + mod, v.instrument[r]);
        write(regs[r] + car, v.instrument[5 + r]);
    }
    write(0xC0 + index, v.instrument[10] & 0x0F);
    writeLevels(index);
}

// Volume becomes extra attenuation of 2 for each step below the maximum, and the top two bits of
// the register are kept. Five steps down, 0x45 becomes 0x4F; the sum stops at 63 so that it cannot
// spill into those bits.
void Synth::writeLevels(int index) {
    const Voice& v = voices[index];
    int mod = kModulatorSlot[index];
    int car = mod + 3;
    int attenuation = (pf::kMaxVolume - v.volume) * 2;
    auto scaled = [&](uint8_t reg) {
        int tl = std::min(63, (reg & 0x3F) + attenuation);
        return (reg & 0xC0) | tl;
    };
    write(0x40 + car, scaled(v.instrument[6]));
    // With additive connection the modulator is heard too.
    write(0x40 + mod, (v.instrument[10] & 1) ? scaled(v.instrument[1]) : v.instrument[1]);
}

void Synth::keyOff(int index) {
    Voice& v = voices[index];
    // A note can be cut while its key-on is still pending; without this, render() would key it on
    // after its release.
    v.keyOnIn = -1;
    if (!v.keyed) return;
    v.keyed = false;
    write(0xB0 + index, 0);  // block and frequency stay as the next write sets them
}

// Key 57 is 440 Hz, with twelve keys to the octave. The loop takes the lowest block whose
// frequency number fits in 10 bits, which gives the finest pitch: 440 Hz gives 580 in block 4, so
// 0x44 goes to 0xA0 and 0x32 to 0xB0. A pitch too high for block 7 is held at its top value.
void Synth::keyOn(int index) {
    Voice& v = voices[index];
    double freq = 440.0 * std::pow(2.0, (v.key - 57) / 12.0);
    int block = 0;
    int fnum = 0;
    for (block = 0; block < 8; ++block) {
        fnum = static_cast<int>(std::lround(freq * (1 << (20 - block)) / kChipClock));
        if (fnum < 1024) break;
    }
    if (block > 7) {
        block = 7;
        fnum = 1023;
    }
    write(0xA0 + index, fnum & 0xFF);
    write(0xB0 + index, 0x20 | (block << 2) | ((fnum >> 8) & 3));
}

void Synth::step() {
    for (int i = 0; i < voiceCount; ++i) stepVoice(i);
}

// Counts one step off the current event and reads on in the same step when it runs out. With
// length 12 and gate 6 the key is released after 9 steps and the next event is read after 12. A
// full gate runs out together with wait, so the release is left to the next event, and a hold can
// carry the note on.
void Synth::stepVoice(int index) {
    Voice& v = voices[index];
    if (v.ended) return;
    if (v.wait > 0) {
        --v.wait;
        if (v.gateLeft > 0) --v.gateLeft;
        if (v.gateLeft == 0 && v.wait > 0) keyOff(index);
        if (v.wait > 0) return;
    }
    readEvents(index);
}

// True when the next timed event of the voice is a hold; looks past settings
// but not past a repeat, a loop point or the end.
static bool tiedOn(const Voice& v) {
    int pos = v.pos;
    // Looks past at most 32 settings; after that the note counts as not tied. A setting cut off by
    // the end of the piece also gives false.
    for (int guard = 0; guard < 32 && pos < v.size; ++guard) {
        int op = v.data[pos];
        if (op == pf::kHold) return true;
        if (op == pf::kLength || op == pf::kVolume || op == pf::kTempo || op == pf::kGate) {
            pos += 2;
        } else if (op == pf::kInstrument) {
            pos += 1 + pf::kInstrumentBytes;
        } else {
            return false;
        }
    }
    return false;
}

// Applies settings until an event that takes time sets wait. A missing operand, an unknown code or
// an unbalanced repeat ends this voice alone; the others play on.
void Synth::readEvents(int index) {
    Voice& v = voices[index];
    auto endVoice = [&] {
        keyOff(index);
        v.ended = true;
    };
    auto operand = [&](int& out) {
        if (v.pos >= v.size) return false;
        out = v.data[v.pos++];
        return true;
    };
    // A note tied on by a hold sounds to its end, whatever the gate.
    auto gateSteps = [&] { return tiedOn(v) ? v.length : std::max(1, v.length * v.gate / 8); };
    for (int guard = 0; guard < kMaxEventsPerStep; ++guard) {
        if (v.pos >= v.size || v.data[v.pos] == pf::kEnd) {
            // Without a loop point the end of the piece ends the voice. A jump back also drops
            // repeats still open, since loop points are taken only outside repeats.
            if (v.loopPos < 0) return endVoice();
            v.pos = v.loopPos;
            v.depth = 0;
            continue;
        }
        int op = v.data[v.pos++];
        int value = 0;
        if (op < pf::kKeyCount) {
            keyOff(index);
            v.key = op;
            v.keyed = true;
            v.keyOnIn = keyOnDelay;
            v.wait = v.length;
            v.gateLeft = gateSteps();
            return;
        }
        switch (op) {
            case pf::kRest:
                keyOff(index);
                v.wait = v.length;
                v.gateLeft = 0;
                return;
            case pf::kHold:
                v.wait = v.length;
                v.gateLeft = v.keyed ? gateSteps() : 0;
                return;
            case pf::kLength:
                if (!operand(value) || value < 1) return endVoice();
                v.length = value;
                break;
            case pf::kInstrument:
                if (v.size - v.pos < pf::kInstrumentBytes) return endVoice();
                std::memcpy(v.instrument, v.data + v.pos, pf::kInstrumentBytes);
                v.pos += pf::kInstrumentBytes;
                writeInstrument(index);
                break;
            case pf::kVolume:
                if (!operand(value)) return endVoice();
                v.volume = std::min(value, pf::kMaxVolume);
                writeLevels(index);
                break;
            case pf::kTempo:
                if (!operand(value)) return endVoice();
                if (value >= pf::kMinTempo) {
                    // The tempo is shared by all voices. render() adds samplesPerStep after step()
                    // returns, so the change already sets the length of the step being read.
                    tempo = value;
                    samplesPerStep = rate * 60.0 / (tempo * pf::kStepsPerQuarter);
                }
                break;
            case pf::kGate:
                if (!operand(value)) return endVoice();
                v.gate = std::clamp(value, 1, 8);
                break;
            case pf::kLoopPoint:
                if (v.depth == 0) v.loopPos = v.pos;
                break;
            case pf::kRepeatStart:
                if (!operand(value) || v.depth >= pf::kMaxRepeatDepth) return endVoice();
                // A count of 3 stores 2 and plays the body three times; 0 and 1 both play it once.
                v.repeats[v.depth++] = {v.pos, std::max(0, value - 1)};
                break;
            case pf::kRepeatEnd: {
                if (v.depth == 0) return endVoice();
                RepeatEntry& top = v.repeats[v.depth - 1];
                if (top.remaining > 0) {
                    --top.remaining;
                    v.pos = top.bodyStart;
                } else {
                    --v.depth;
                }
                break;
            }
            default: return endVoice();
        }
    }
    endVoice();
}

// Must be called once per output frame, as levelStep is a change per sample. A finished fade stays
// in Fading at level 0 until render() ends the tune.
double Synth::nextGain() {
    switch (phase) {
        case Phase::Silent: return 0;
        case Phase::RampIn:
            level += levelStep;
            if (level >= 1) {
                level = 1;
                phase = Phase::Steady;
            }
            break;
        case Phase::Steady: break;
        case Phase::Fading:
            level -= levelStep;
            if (level <= 0) level = 0;
            break;
    }
    return level * level * kOutputGain;
}

void Synth::render(int16_t* out, int frames) {
    constexpr int kChunk = 256;
    while (frames > 0) {
        if (phase == Phase::Silent) {
            std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
            return;
        }
        if (untilStep <= 0) {
            step();
            // Adding, not assigning, keeps the fraction left from rounding up: a step of 459.4
            // samples takes 460, leaves -0.6, and the next is due after 458.8. The tempo therefore
            // does not drift.
            untilStep += samplesPerStep;
            continue;
        }
        int n = std::min({frames, kChunk, static_cast<int>(std::ceil(untilStep))});
        for (int i = 0; i < voiceCount; ++i) {
            if (voices[i].keyOnIn == 0) {
                voices[i].keyOnIn = -1;
                keyOn(i);
            } else if (voices[i].keyOnIn > 0) {
                // Ends the chunk where the key-on is due, so that it is written before the first
                // sample it should affect.
                n = std::min(n, voices[i].keyOnIn);
            }
        }
        if (n <= 0) n = 1;
        scratch.resize(2 * static_cast<size_t>(n));
        chipOps.generate(chip, scratch.data(), n);
        // A fade can reach zero inside a chunk. The rest of the chunk is then muted, and a queued
        // start begins with the next chunk, within the same call if frames remain.
        bool faded = false;
        for (int f = 0; f < n; ++f) {
            double gain = faded ? 0 : nextGain();
            if (phase == Phase::Fading && level <= 0) faded = true;
            for (int c = 0; c < 2; ++c) {
                // A gentle high-pass keeps the chip's offset (some
                // waveforms sit off the centre line) out of the output.
                double x = scratch[2 * f + c];
                double y = x - dcIn[c] + dcPole * dcOut[c];
                dcIn[c] = x;
                dcOut[c] = y;
                long s = std::lround(y * gain);
                out[2 * f + c] = static_cast<int16_t>(std::clamp(s, -32768L, 32767L));
            }
        }
        out += 2 * n;
        frames -= n;
        untilStep -= n;
        for (int i = 0; i < voiceCount; ++i)
            if (voices[i].keyOnIn > 0) voices[i].keyOnIn -= std::min(voices[i].keyOnIn, n);
        if (faded) {
            bool again = pendingStart;
            pendingStart = false;
            finishTune();
            if (again) begin();
        }
    }
}

// playing stays true after every voice has ended, because only a completed fade or releaseNow()
// makes the phase Silent.
SynthStatus Synth::status() const {
    int sounding = 0;
    for (int i = 0; i < voiceCount; ++i)
        if (!voices[i].ended) ++sounding;
    return {phase != Phase::Silent, phase == Phase::Fading, pendingStart, sounding, level};
}

}  // namespace fm
