// Drawing costs the player waits for: a full scene picture decoded into
// display memory, a full-screen gradient, and a full screen of text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/picture.h"
#include "display/screen.h"
#include "display/text.h"
#include "display/xg4.h"
#include "platform/sj_literal.h"
#include "platform/video.h"

namespace {

// Measures drawing into the four display planes against plain memory copies. A picture is made in
// memory and encoded once, outside the timed loop, so only the decoder is timed. The two copy
// benchmarks move the same number of plane bytes, one row by row into display memory and one as a
// single block, so their byte rates can be set beside the decoder's. Each benchmark that draws to
// the screen sets the display up first, and the text one also needs the glyph reader open.
constexpr uint8_t kLong = 0xE7, kShort = 0xE8;

// A data byte equal to a marker would read as the start of a copy, so it is followed by 0xFF
// filler: two after kLong, one after kShort. The encoder's real copies never put 0xFF there, as
// they follow the markers with 1 or with 0x30 to 0x3F.
void literal(std::vector<uint8_t>& out, uint8_t b) {
    out.push_back(b);
    if (b == kLong) out.insert(out.end(), {0xFF, 0xFF});
    if (b == kShort) out.push_back(0xFF);
}

// A 624 x 328 scene picture: a sky gradient, hills, a fence and noise, kept
// in planes and encoded with runs, copies from the row above and literals.
std::vector<uint8_t> scenePicture() {
    const int W = kScenePictureBytes, H = kScenePictureRows;
    std::vector<uint8_t> planes[4];
    for (auto& p : planes) p.assign(static_cast<size_t>(W) * H, 0);
    uint32_t seed = 12345;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W * 8; ++x) {
            // The hill line is a zigzag between rows 200 and 240 that repeats every 160 pixels.
            int hill = 200 + (x % 160 < 80 ? x % 80 : 80 - x % 80) / 2;
            int colour = y < hill ? 1 + (y * 5) / hill : ((x / 24 + y / 12) % 3 ? 4 : 12);
            if (y > hill && (x % 48) < 3) colour = 6;
            // The seed moves on at every pixel, drawn or not, and starts from a constant, so every
            // run encodes the same picture.
            seed = seed * 1103515245u + 12345u;
            if (y > 300 && ((seed >> 16) & 7) == 0) colour = 14;
            // Bit p of the colour goes to plane p, with the leftmost pixel in the top bit. Colour
            // 6 at x = 10 sets mask 0x20 in byte 1 of planes 1 and 2.
            for (int p = 0; p < 4; ++p)
                if ((colour >> p) & 1)
                    planes[p][static_cast<size_t>(y) * W + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    PictureHeader h;
    h.width = W;
    h.rows = H;
    for (int i = 0; i < 16; ++i) h.palette[i][0] = h.palette[i][1] = h.palette[i][2] = static_cast<uint8_t>(i);
    // The header must name the same markers that literal() escapes.
    h.longCopyMarker = kLong;
    h.shortCopyMarker = kShort;
    std::vector<uint8_t> out(kPictureHeaderSize);
    writePictureHeader(h, out.data());
    for (int y = 0; y < H; ++y)
        for (int p = 0; p < 4; ++p) {
            const uint8_t* row = &planes[p][static_cast<size_t>(y) * W];
            const uint8_t* above = y > 0 ? row - W : nullptr;
            int i = 0;
            while (i < W) {
                // The length has to fit in the low four bits of the code byte, hence the limit of
                // 15. The top row has nothing above it to copy.
                int same = 0;
                if (above)
                    while (i + same < W && same < 15 && row[i + same] == above[i + same]) ++same;
                // A run repeats the byte before it, so it can't start at column 0. Row 0 of plane
                // 0 is 78 bytes of 0xFF: one literal, then a run of 77.
                int run = 0;
                if (i > 0)
                    while (i + run < W && run < 255 && row[i + run] == row[i - 1]) ++run;
                // On a tie the copy from above wins, since it takes two bytes and a run takes
                // four.
                if (same >= 2 && same >= run) {
                    out.insert(out.end(), {kShort, static_cast<uint8_t>(0x30 | same)});
                    i += same;
                } else if (run >= 4) {
                    out.insert(out.end(), {kLong, 1, 0, static_cast<uint8_t>(run)});
                    i += run;
                } else {
                    literal(out, row[i]);
                    ++i;
                }
            }
        }
    return out;
}

void setUp() { initDisplay(); }

void BM_DecodeScenePicture(benchmark::State& state) {
    setUp();
    std::vector<uint8_t> file = scenePicture();
    for (auto _ : state) {
        decodePicture(kSceneTopRow * 80 + kSceneByteColumn, file.data(), file.size());
        benchmark::ClobberMemory();
    }
    // Counts the plane bytes produced, not the encoded file's size, to match the copies below.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScenePictureBytes * kScenePictureRows * 4);
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_DecodeScenePicture);

// A scene's first drawings: cache:0 the decoder alone, cache:1 a picture's
// first drawing through a new cache (the decoder, and the picture's mark
// noted), cache:2 its first and second drawings (the second follows where
// its bytes come from and keeps them).
void BM_DecodeScenePictureFirstTime(benchmark::State& state) {
    setUp();
    std::vector<uint8_t> file = scenePicture();
    PlaneTarget target{};
    for (int p = 0; p < 4; ++p) target.plane[p] = plat::video().plane[p];
    target.planeBytes = plat::kPlaneBytes;
    target.pitch = plat::kPitch;
    target.destination = static_cast<size_t>((plat::kLogicalTop + kSceneTopRow) * plat::kPitch + kSceneByteColumn);
    const int64_t drawings = state.range(0);
    for (auto _ : state) {
        if (drawings > 0) {
            Xg4Cache cache(8, 1536 * 1024);
            for (int64_t i = 0; i < drawings; ++i) cache.decode(file.data(), file.size(), target);
        } else {
            decodeXg4(file.data(), file.size(), target);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeScenePictureFirstTime)->ArgName("cache")->Arg(0)->Arg(1)->Arg(2);

// The data set's own full scenes (78 bytes by 328 rows, as the scene frame
// draws them) each drawn the first time: the decoder alone, one scene after
// another. The hand-made stream above spends a token on every fifteen bytes
// a row has in common with the one above; these are what the game draws.
// Drawn one after another, seven of them, no scene's branches are learnt
// by the processor as one stream's are when it is drawn again and again
// (a scene drawn on its own repeatedly decodes in about half the time): as
// in the game, where a scene is drawn between other work.
std::vector<std::vector<uint8_t>> dataSetScenes() {
    std::vector<std::vector<uint8_t>> scenes;
    DIR* dir = ::opendir(TURF_DATASET_DIR);
    if (!dir) return scenes;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".XG4") == 0) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream in(std::string(TURF_DATASET_DIR) + "/" + name, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.size() < kPictureHeaderSize) continue;
        PictureHeader h;
        if (!readPictureHeader(file.data(), file.size(), h)) continue;
        if (h.width == kScenePictureBytes && h.rows == kScenePictureRows) scenes.push_back(std::move(file));
    }
    return scenes;
}

void BM_DecodeDataSetSceneFirstTime(benchmark::State& state) {
    setUp();
    const std::vector<std::vector<uint8_t>> scenes = dataSetScenes();
    if (scenes.empty()) {
        state.SkipWithError("no full scene in " TURF_DATASET_DIR);
        return;
    }
    PlaneTarget target{};
    for (int p = 0; p < 4; ++p) target.plane[p] = plat::video().plane[p];
    target.planeBytes = plat::kPlaneBytes;
    target.pitch = plat::kPitch;
    target.destination = static_cast<size_t>((plat::kLogicalTop + kSceneTopRow) * plat::kPitch + kSceneByteColumn);
    size_t i = 0, streamBytes = 0;
    for (const auto& s : scenes) streamBytes += s.size();
    for (auto _ : state) {
        decodeXg4(scenes[i].data(), scenes[i].size(), target);
        benchmark::ClobberMemory();
        if (++i == scenes.size()) i = 0;
    }
    state.counters["scenes"] = static_cast<double>(scenes.size());
    state.counters["file_bytes"] = static_cast<double>(streamBytes) / static_cast<double>(scenes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScenePictureBytes * kScenePictureRows * 4);
}
BENCHMARK(BM_DecodeDataSetSceneFirstTime);

// What the decode is held against: a copy of the same display-plane bytes
// (one plane row after another, as the decoder writes them).
void BM_CopySceneBytes(benchmark::State& state) {
    setUp();
    const size_t rowBytes = kScenePictureBytes;
    std::vector<uint8_t> source(rowBytes * kScenePictureRows * 4, 0x5A);
    for (auto _ : state) {
        const uint8_t* from = source.data();
        for (int row = 0; row < kScenePictureRows; ++row)
            for (int p = 0; p < 4; ++p, from += rowBytes)
                std::memcpy(
                    plat::video().plane[p] + (plat::kLogicalTop + kSceneTopRow + row) * plat::kPitch + kSceneByteColumn,
                    from, rowBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kScenePictureBytes * kScenePictureRows * 4);
}
BENCHMARK(BM_CopySceneBytes);

// The same bytes in one block: the memory system's own speed.
void BM_MemcpySceneBytes(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(kScenePictureBytes) * kScenePictureRows * 4;
    std::vector<uint8_t> source(bytes, 0x5A), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpySceneBytes);

void BM_FillGradientFullScreen(benchmark::State& state) {
    setUp();
    int direction = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The corners are inclusive, which gives the 640 x 400 pixels counted below.
        fillGradient(0, 0, 639, 399, 1, 14, direction);
        benchmark::ClobberMemory();
    }
    state.counters["screens/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 640 * 400);  // pixels
}
BENCHMARK(BM_FillGradientFullScreen)->Arg(1)->Arg(2);

void BM_TextFullScreen(benchmark::State& state) {
    setUp();
    if (openGlyphReader() != kGlyphReaderReady) {
        state.SkipWithError("the system's 16-dot font is missing");
        return;
    }
    // 25 lines of 80 bytes: full-width and half-width mixed, at odd x.
    const char* line = "競走馬ＡＢＣ 1234 ｶﾀｶﾅ 自宅の近くに厩舎がある。Race 12 R 芝2400m  ﾃｽﾄ"_sj;
    std::string text(line);
    while (text.size() < 78) text += ' ';
    // The line is now exactly 78 bytes; at 8 dots a byte it ends at 632 when started from x = 8,
    // inside the 640-dot screen.
    text.resize(78);
    int characters = 0;
    // A lead byte takes its second byte with it, so a full-width character counts once: 19 of them
    // and 40 single bytes make 59.
    for (size_t i = 0; i < text.size(); ++i, ++characters)
        if (isLeadByte(static_cast<uint8_t>(text[i]))) ++i;
    for (auto _ : state) {
        // Even rows start at x = 3, inside a plane byte, and odd rows at x = 8, on a byte
        // boundary, so both alignments are timed.
        for (int row = 0; row < 25; ++row) drawText(3 + (row & 1) * 5, row * 16, text.c_str(), 15, row & 1 ? 1 : -1);
        benchmark::ClobberMemory();
    }
    state.counters["screens/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 25 * characters);  // characters
}
BENCHMARK(BM_TextFullScreen);

}  // namespace
