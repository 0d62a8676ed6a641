// The FM driver's answers to the game's requests, heard through a silent
// output whose samples the test pulls itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/sound/fm_driver.h"
#include "platform/sound/piece_format.h"

namespace {

namespace pf = fm::piece;
constexpr int kRate = 44100;

// A sine that holds while keyed and stops at once when released.
const std::vector<uint8_t> kSine = {pf::kInstrument, 0x01, 0x3F, 0xF0, 0x0F, 0x00, 0x21, 0x00, 0xF0, 0x0F, 0x00, 0x00};

// Puts the instrument in front, so a test lists only the events it is about. The hostile pieces
// are built without this helper.
std::vector<uint8_t> piece(std::initializer_list<uint8_t> events) {
    std::vector<uint8_t> p = kSine;
    p.insert(p.end(), events);
    return p;
}

// This note number is expected to sound at 440 Hz; adding 12 raises it an octave to 880 Hz.
constexpr uint8_t kA4 = 57;

// Collects everything played since the last reset. Times are in seconds from that point, not from
// the latest call to play.
struct Output {
    std::vector<int16_t> left;  // the left channel; the right is all but the same

    // The end is cut to what has been recorded, and an empty range gives 0, the same as silence. A
    // test for silence must therefore play past its range first.
    double rms(double from, double to) const {
        size_t a = static_cast<size_t>(from * kRate), b = std::min(left.size(), static_cast<size_t>(to * kRate));
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += static_cast<double>(left[i]) * left[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
    }
    // The largest change from one sample to the next: a click stands out.
    int maxJump(double from, double to) const {
        // Starts one sample late, because each sample is compared with the one before it; from
        // time 0 the first comparison would otherwise read before the array.
        size_t a = static_cast<size_t>(from * kRate) + 1, b = std::min(left.size(), static_cast<size_t>(to * kRate));
        int jump = 0;
        for (size_t i = a; i < b; ++i) jump = std::max(jump, std::abs(left[i] - left[i - 1]));
        return jump;
    }
    // Counts upward zero crossings, one for each wave. Over 0.4 seconds a miscount of one shifts
    // the result by 2.5 Hz, which is why the tolerances widen for shorter ranges. The end is not
    // cut here, so the whole range must have been played.
    double frequency(double from, double to) const {
        size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
        int crossings = 0;
        for (size_t i = a + 1; i < b; ++i)
            if (left[i - 1] < 0 && left[i] >= 0) ++crossings;
        return crossings / (to - from);
    }
};

class Driver : public testing::Test {
protected:
    // The output is chosen before the driver is initialised, because without one there is no
    // driver, as DriverAbsent shows.
    void SetUp() override {
        fm::testing::useSilentOutput(kRate);
        fm::initialise();
    }
    // Puts the normal output back, so that DriverAbsent does not depend on the order in which the
    // tests run.
    void TearDown() override { fm::testing::useNormalOutput(); }

    // A count of -2 means the real number of pieces; 0 and -1 are left free for tests that pass
    // them on. The table is a member so that the array outlives this call, and its entries point
    // to the bytes of the given vectors.
    void hand(const std::vector<std::vector<uint8_t>>& pieces, int count = -2) {
        table.clear();
        for (const auto& p : pieces) table.push_back({p.data(), p.data() + p.size()});
        fm::setSongTable(table.data(), count == -2 ? static_cast<int>(table.size()) : count);
    }
    // Sound advances only here, by exactly the time asked for, so tests can place a request at a
    // known moment. Samples come as left and right pairs, and only the left one is kept.
    void play(double seconds) {
        std::vector<int16_t> stereo(static_cast<size_t>(2 * seconds * kRate));
        fm::testing::render(stereo.data(), static_cast<int>(stereo.size() / 2));
        for (size_t i = 0; i < stereo.size(); i += 2) out.left.push_back(stereo[i]);
    }
    double now() const { return static_cast<double>(out.left.size()) / kRate; }

    std::vector<fm::Piece> table;
    Output out;
};

TEST(DriverAbsent, HeadlessHasNoDriverAndItsRequestsDoNothing) {
    EXPECT_EQ(fm::residentIdentification(), nullptr);
    // Twenty ticks would be 200 ms, so an unchanged clock shows that the pause was skipped
    // altogether.
    uint64_t before = plat::milliseconds();
    fm::pauseTicks(20);
    EXPECT_EQ(plat::milliseconds(), before);
    std::vector<uint8_t> p = piece({pf::kLength, 96, kA4});
    fm::Piece table[1] = {{p.data(), p.data() + p.size()}};
    fm::initialise();
    fm::setSongTable(table, 1);
    fm::start();
    EXPECT_FALSE(fm::testing::status().playing);
}

TEST_F(Driver, IsFoundByItsIdentificationText) {
    const char* id = fm::residentIdentification();
    ASSERT_NE(id, nullptr);
    // Compares the 25 characters without a terminator, so more text may follow them.
    EXPECT_EQ(std::memcmp(id, "NEBULA Music.OPL ver. 1.0", 25), 0);
}

TEST_F(Driver, PauseCountsTicksOfTenMilliseconds) {
    ASSERT_EQ(fm::tickMillis(), 10);
    uint64_t before = plat::milliseconds();
    fm::pauseTicks(9);
    EXPECT_EQ(plat::milliseconds() - before, 90u);
    // Zero and negative counts must return without waiting, so the total stays at the 90 ms of the
    // nine ticks.
    fm::pauseTicks(0);
    fm::pauseTicks(-1);
    EXPECT_EQ(plat::milliseconds() - before, 90u);
}

TEST_F(Driver, PlaysTheNoteInTuneAndInTime) {
    // At 120 quarter notes a minute a quarter note lasts half a second.
    hand({piece({pf::kTempo, 120, pf::kLength, 24, kA4, pf::kRest, static_cast<uint8_t>(kA4 + 12)})});
    // Length 24 is a quarter note, so the note, the rest and the octave each take half a second
    // and the piece ends at 1.5 s. The ranges stay clear of the edges, where a note starts or dies
    // away.
    fm::start();
    play(1.6);
    EXPECT_NEAR(out.frequency(0.05, 0.45), 440, 4);
    EXPECT_LT(out.rms(0.52, 0.98), 20);  // the rest
    EXPECT_NEAR(out.frequency(1.05, 1.45), 880, 6);
    EXPECT_GT(out.rms(0.05, 0.45), 1000);
    EXPECT_EQ(fm::testing::status().soundingVoices, 0);  // the piece is over
}

TEST_F(Driver, AHoldTiesTheNoteOnWhateverTheGate) {
    // Gate 4/8: the note would stop at 0.25 s; tied on, it sounds to 0.75 s.
    hand({piece({pf::kTempo, 120, pf::kGate, 4, pf::kLength, 24, kA4, pf::kVolume, 14, pf::kHold, pf::kRest})});
    // The hold follows a volume change, which must not break the tie. The second half second is
    // gated to 4/8 in its turn, so the sound ends at 0.5 + 0.25 = 0.75 s.
    fm::start();
    play(1.2);
    EXPECT_GT(out.rms(0.3, 0.7), 1000);
    EXPECT_LT(out.rms(0.8, 1.0), 20);
}

TEST_F(Driver, StartsAndStopsWithoutAClick) {
    hand({piece({pf::kLength, 96, kA4, pf::kHold, pf::kHold})});
    fm::start();
    play(0.5);
    // Even a clean sine changes from sample to sample. Its largest step in the held part is the
    // measure, and the start and the stop may exceed it by no more than a quarter.
    int steady = out.maxJump(0.3, 0.5);
    ASSERT_GT(steady, 0);
    fm::stop();
    play(0.1);
    EXPECT_LE(out.maxJump(0, 0.1), steady + steady / 4);
    EXPECT_LE(out.maxJump(0.5, 0.6), steady + steady / 4);
    EXPECT_EQ(out.rms(0.52, 0.6), 0);  // silent within the ramp of 10 ms
    EXPECT_FALSE(fm::testing::status().playing);
}

TEST_F(Driver, FadesSmoothlyAndTheSpeedSetsHowLong) {
    struct Case {
        int speed;
        double seconds;  // 1024 / speed ticks of 10 ms
    };
    // Speed 8 takes 1024 / 8 = 128 ticks, or 1.28 s; speed 16 takes half as long.
    for (Case c : {Case{8, 1.28}, Case{16, 0.64}}) {
        SCOPED_TRACE(c.speed);
        // Both the recording and the driver start afresh, so the times of the second case count
        // from 0 again.
        out = {};
        fm::initialise();
        // The loop repeats a hold, so the note never ends by itself and any loss of level comes
        // from the fade.
        hand({piece({pf::kLength, 96, kA4, pf::kLoopPoint, pf::kHold})});
        fm::start();
        play(0.2);
        fm::fadeOut(c.speed);
        // Stops 0.1 s before the fade is due to end and then goes 0.1 s beyond it, which pins the
        // length from both sides.
        play(c.seconds - 0.1);
        EXPECT_TRUE(fm::testing::status().playing);
        play(0.2);
        EXPECT_FALSE(fm::testing::status().playing);
        // Level falls step by step, never jumping.
        double last = out.rms(0.1, 0.2);
        for (double t = 0.2; t + 0.05 < 0.2 + c.seconds; t += 0.05) {
            double r = out.rms(t, t + 0.05);
            // The 2 percent allows for small differences between measured ranges; a real rise in
            // level would exceed it.
            EXPECT_LE(r, last * 1.02) << t;
            last = r;
        }
        EXPECT_EQ(out.rms(0.2 + c.seconds + 0.01, now()), 0);
    }
}

TEST_F(Driver, AStopRightAfterAFadeLetsTheFadeFinish) {
    hand({piece({pf::kLength, 96, pf::kLoopPoint, kA4})});
    fm::start();
    play(0.2);
    fm::fadeOut(8);
    // With a fade running, the stop must not cut it short. The fade began at 0.2 s and lasts 1.28
    // s, so there is still sound at 0.8 s and none by the end at 1.8 s.
    fm::stop();
    play(0.6);
    EXPECT_GT(out.rms(0.7, 0.8), 10);  // still fading
    play(1.0);
    EXPECT_FALSE(fm::testing::status().playing);
}

TEST_F(Driver, TheNextTuneWaitsForTheFadeOfTheLast) {
    // switchMusic: fade, stop, load over the same buffer, hand over, start.
    std::vector<uint8_t> buffer = piece({pf::kLength, 96, pf::kLoopPoint, kA4});
    hand({buffer});
    fm::start();
    play(0.2);
    fm::fadeOut(8);
    fm::stop();
    std::vector<uint8_t> next = piece({pf::kLength, 96, pf::kLoopPoint, static_cast<uint8_t>(kA4 + 12)});
    std::fill(buffer.begin(), buffer.end(), 0xFF);  // the old bytes are gone
    hand({next});
    // A start during a fade is only noted as pending. The new tune takes over when the old one has
    // faded out, at about 1.48 s, so the last range is measured from 1.7 s.
    fm::start();
    EXPECT_TRUE(fm::testing::status().startPending);
    play(0.5);
    EXPECT_NEAR(out.frequency(0.2, 0.7), 440, 6);  // the old tune, fading
    play(1.5);
    EXPECT_FALSE(fm::testing::status().startPending);
    EXPECT_TRUE(fm::testing::status().playing);
    EXPECT_NEAR(out.frequency(1.7, 2.2), 880, 6);
}

TEST_F(Driver, MusicTurnedOffDuringAFadeStaysOff) {
    hand({piece({pf::kLength, 96, pf::kLoopPoint, kA4})});
    fm::start();
    play(0.1);
    fm::fadeOut(8);
    fm::start();      // music on again
    // The second fade has to cancel the start that was waiting. If it did not, the tune would
    // begin again after the first fade and be heard in the range from 1.5 s.
    fm::fadeOut(16);  // and off before the fade was over
    play(2);
    EXPECT_FALSE(fm::testing::status().playing);
    EXPECT_EQ(out.rms(1.5, 2.1), 0);
}

TEST_F(Driver, MusicTurnedOnAgainStartsTheTuneFromTheTop) {
    hand({piece({pf::kLength, 48, kA4, static_cast<uint8_t>(kA4 + 12)})});
    fm::start();
    play(0.7);  // into the second note
    fm::fadeOut(16);
    play(0.8);
    // The fade of 0.64 s is over by now, so this start takes effect at once, at 1.5 s. Hearing 440
    // Hz and not 880 Hz shows that the tune did not resume in its second note.
    fm::start();
    play(0.4);
    EXPECT_NEAR(out.frequency(1.55, 1.9), 440, 6);
}

TEST_F(Driver, ACountBelowOnePlaysNothing) {
    std::vector<uint8_t> p = piece({pf::kLength, 96, kA4});
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        hand({p}, count);
        fm::start();
        EXPECT_FALSE(fm::testing::status().playing);
    }
    // A missing table must be refused even when the count claims three pieces.
    fm::setSongTable(nullptr, 3);
    fm::start();
    play(0.2);
    EXPECT_FALSE(fm::testing::status().playing);
    EXPECT_EQ(out.rms(0, 0.2), 0);
}

TEST_F(Driver, MoreThanSixPiecesPlayTheFirstSix) {
    std::vector<std::vector<uint8_t>> pieces;
    // Nine different notes at a lower volume; the driver has six voices for them, so the last
    // three pieces stay unheard.
    for (int i = 0; i < 9; ++i)
        pieces.push_back(piece({pf::kVolume, 6, pf::kLength, 96, static_cast<uint8_t>(40 + i)}));
    hand(pieces);
    fm::start();
    play(0.2);
    EXPECT_EQ(fm::testing::status().soundingVoices, 6);
}

TEST_F(Driver, RepeatsAndLoopsKeepTime) {
    // [a8 r8]3 then the loop: a8 r8 for ever.
    hand({piece({pf::kTempo, 120, pf::kLength, 12, pf::kRepeatStart, 3, kA4, pf::kRest, pf::kRepeatEnd, pf::kLoopPoint,
                 static_cast<uint8_t>(kA4 + 12), pf::kRest})});
    fm::start();
    play(3);
    // Each pair of note and rest lasts half a second. The three repeats fill the first 1.5 s, and
    // pairs 3 to 5 come from the loop an octave higher.
    for (int k = 0; k < 6; ++k) {
        double t = 0.5 * k;
        SCOPED_TRACE(k);
        EXPECT_GT(out.rms(t + 0.03, t + 0.22), 1000);
        EXPECT_LT(out.rms(t + 0.27, t + 0.48), 20);
        EXPECT_NEAR(out.frequency(t + 0.03, t + 0.23), k < 3 ? 440 : 880, 12);
    }
}

TEST_F(Driver, HostilePiecesEndTheirVoiceAndNothingElse) {
    const std::vector<std::vector<uint8_t>> hostile = {
        {pf::kLoopPoint},  // a loop over nothing
        {pf::kLoopPoint, pf::kRepeatStart, 200, pf::kRepeatEnd},
        {pf::kRepeatEnd},  // an end without a start
        {pf::kRepeatStart, 2, pf::kRepeatStart, 2, pf::kRepeatStart, 2, pf::kRepeatStart, 2, pf::kRepeatStart, 2},
        {pf::kLength},               // operand cut off
        {pf::kLength, 0, kA4},       // a length of nothing
        {pf::kInstrument, 1, 2, 3},  // instrument cut off
        {0x9F, kA4},                 // unknown event
        {},
    };
    // Each bad piece plays beside a good one. Exactly one voice must remain, in tune: the bad
    // voice has ended without disturbing its neighbour. A loop that takes no time has to end as
    // well, or rendering could not move on.
    for (const auto& bad : hostile) {
        SCOPED_TRACE(testing::PrintToString(bad));
        out = {};
        fm::initialise();
        hand({bad, piece({pf::kLength, 96, pf::kLoopPoint, kA4})});
        fm::start();
        play(0.3);
        EXPECT_EQ(fm::testing::status().soundingVoices, 1);
        EXPECT_NEAR(out.frequency(0.1, 0.3), 440, 12);
    }
}

TEST_F(Driver, AfterRandomBytesTheNextTunePlaysAsWritten) {
    // A fixed seed gives the same garbage on each run, so a failure can be repeated. The bytes are
    // taken from bits 16 to 23 of the state.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    std::vector<std::vector<uint8_t>> pieces(6);
    for (int round = 0; round < 60; ++round) {
        for (auto& p : pieces) {
            // Lengths run from 0 to 63 bytes, so empty pieces and operands cut off at the end
            // occur too.
            p.resize(next() % 64);
            for (uint8_t& b : p) b = next();
        }
        fm::initialise();
        hand(pieces);
        fm::start();
        play(0.05);
    }
    // Nothing of the garbage is left over: not its voices, not its tempo.
    out = {};
    // This call has to clear whatever the garbage set up. A leftover tempo would move the end of
    // the note, and a leftover voice would sound in the rest.
    fm::initialise();
    hand({piece({pf::kTempo, 120, pf::kLength, 24, kA4, pf::kRest})});
    fm::start();
    play(1.2);
    EXPECT_NEAR(out.frequency(0.05, 0.45), 440, 12);
    EXPECT_LT(out.rms(0.55, 0.95), 20);
    EXPECT_EQ(fm::testing::status().soundingVoices, 0);
}

TEST_F(Driver, ReleaseSilencesAtOnce) {
    hand({piece({pf::kLength, 96, pf::kLoopPoint, kA4})});
    fm::start();
    play(0.1);
    fm::release();
    // Checked before any more sound is rendered: release takes effect within the call. The silence
    // is then measured from the very next sample, with no allowance for a ramp as there is after a
    // stop.
    EXPECT_FALSE(fm::testing::status().playing);
    play(0.1);
    EXPECT_EQ(out.rms(0.1, 0.2), 0);
}

}  // namespace
