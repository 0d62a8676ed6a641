// Every music file of the data set played through the driver for a few
// seconds: each is written to a WAV file in the build tree to be listened to,
// and must sound, stay clear of clipping and fit the game's music buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/fm_driver.h"
#include "platform/sound/piece_format.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 3;

// A file that does not open gives an empty vector, which the size check in the test stops before
// the header is read.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes a 44-byte header and then the samples, interleaved left and right. The numbers go out in
// the machine's own byte order, so the result is a proper WAV on a little-endian machine.
void writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 more header bytes and the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    // Bytes per second: a frame is two samples of two bytes, hence the 4 here and in the block
    // size below.
    u32(kRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// The pieces of a music file as the game hands them over.
int songTable(const std::vector<uint8_t>& file, fm::Piece* table) {
    // The count and the lengths are stored low byte first. The caller must have made sure that the
    // header is there.
    int count = file[0] | file[1] << 8;
    size_t offset = fm::piece::kHeaderBytes;
    for (int i = 0; i < count; ++i) {
        size_t length = file[2 + 2 * i] | file[3 + 2 * i] << 8;
        // Each entry is a begin and end pointer into the file's own bytes, so the vector has to
        // outlive the playing.
        table[i] = {file.data() + offset, file.data() + offset + length};
        offset += length;
    }
    return count;
}

// The parameter is the file name without its extension; it also names the WAV file and the test.
class Tune : public testing::TestWithParam<const char*> {};

TEST_P(Tune, SoundsCleanlyForAFewSeconds) {
    std::string name = GetParam();
    std::vector<uint8_t> file = readFile(std::string(TURF_DATASET_DIR) + "/" + name + ".MD");
    ASSERT_GE(file.size(), static_cast<size_t>(fm::piece::kHeaderBytes)) << name;
    EXPECT_LE(file.size(), static_cast<size_t>(fm::piece::kMaxFileBytes)) << name;

    // The output is chosen before the driver is initialised, so that nothing depends on a sound
    // device.
    fm::testing::useSilentOutput(kRate);
    fm::initialise();
    fm::Piece table[fm::piece::kMaxPieces];
    int count = songTable(file, table);
    ASSERT_GE(count, 1);
    ASSERT_LE(count, fm::piece::kMaxPieces);
    fm::setSongTable(table, count);
    fm::start();
    std::vector<int16_t> samples(static_cast<size_t>(2 * kRate * kSeconds));
    fm::testing::render(samples.data(), kRate * kSeconds);
    fm::testing::useNormalOutput();
    // Written before the levels are checked, so a tune that fails them can still be listened to.
    writeWav(std::string(TURF_BINARY_DIR) + "/tests/" + name + ".wav", samples);

    double sum = 0;
    int peak = 0;
    for (int16_t s : samples) {
        sum += static_cast<double>(s) * s;
        // Widened to int first: the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    std::printf("%-7s %5zu bytes  rms %6.0f  peak %5d\n", name.c_str(), file.size(), rms, peak);
    // Both limits are in sample units, where full scale is 32767.
    EXPECT_GT(rms, 600) << name << " is next to silent";
    EXPECT_LT(peak, 30000) << name << " comes too close to clipping";
}

INSTANTIATE_TEST_SUITE_P(DataSet, Tune,
                         testing::Values("ISSHO", "WAIT", "KEIBA", "KEIBA2", "MUMY", "MURI", "YOSOYA", "HITORI",
                                         "HISHOU"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
