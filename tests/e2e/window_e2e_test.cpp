// The game in a window (SDL's dummy video driver: a window no display shows),
// with and without a sound device.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The race view and the clock are paced by the music driver's pauses. With
// no sound device to open (no sound card, no sound server) they keep their
// length by the clock, so the first race of a race morning, watched, takes
// as long as with a device, and the console says once that there is no
// sound. Then the player leaves and goes home.
TEST(WindowE2E, AWatchedRaceWithoutASoundDeviceLastsAsLongAsWithOne) {
    GameDir withSound, without;
    e2e::raceMorning(withSound);
    e2e::raceMorning(without);
    const std::string script =
        "idle 5\nkey Enter\nuntil 市  街\nkey Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n"  // the racecourse
        "key Down 2\nkey Enter\nuntil ﾀｲﾑ/差\nidle 50\n"                                       // race 1 watched
        "key Esc\nidle 50\nkey Esc\nidle 50\n"                                                   // the payouts closed
        "key Esc\nidle 20\nkey Esc\nuntil 外出する\nidle 100\nquit\n";                           // home again
    auto window = [](const char* audio) {
        return std::map<std::string, std::string>{
            {"TURFHOLD_VIDEO", "sdl"}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", audio}};
    };
    e2e::Run a, b;
    double secondsA = 0, secondsB = 0;
    auto timed = [&](const GameDir& dir, const char* audio, e2e::Run& run, double& seconds) {
        auto start = std::chrono::steady_clock::now();
        run = dir.run(script, {}, window(audio), 120);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Both at once: the pauses are sleeps, and the test waits one race.
    std::thread first([&] { timed(withSound, "dummy", a, secondsA); });
    timed(without, "no-such-device", b, secondsB);
    first.join();

    ASSERT_EQ(a.status, 0) << a.err << a.trace;
    ASSERT_EQ(b.status, 0) << b.err << b.trace;
    EXPECT_EQ(count(a.trace, "ﾀｲﾑ/差"), count(b.trace, "ﾀｲﾑ/差"));
    EXPECT_GT(count(b.trace, "ﾀｲﾑ/差"), 0u);
    EXPECT_EQ(a.err.find("no sound device"), std::string::npos) << a.err;
    EXPECT_EQ(count(b.err, "the game runs without sound"), 1u) << b.err;
    // The race itself takes seconds (a frame every 90 ms); without the
    // pauses it took a tenth of a second.
    EXPECT_GT(secondsA, 3.0);
    EXPECT_GT(secondsB, 0.8 * secondsA) << secondsB << " s without a device, " << secondsA << " s with one";
    EXPECT_LT(secondsB, 1.25 * secondsA) << secondsB << " s without a device, " << secondsA << " s with one";
}

}  // namespace
