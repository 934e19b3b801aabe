// PNG decoding by the image library's reader beside libpng's own simplified API on the same file bytes, both from
// memory into 32-bit BGRA (ARGB words): the reader's overhead over the library is the ratio of the two times.
#include "ScratchFile.h"
#include "base/PFile.h"
#include "imagelib/ImagePNG.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// A picture like the game's sprites and backgrounds: smooth gradients, hard-edged shapes, some grain and a
// soft alpha edge, so that the PNG filters and deflate see realistic data.
std::vector<uint32_t> MakePicture(int width, int height) {
    std::vector<uint32_t> bits(size_t(width) * size_t(height) + 1);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 29);
            const bool inShape = ((x / 40) + (y / 30)) % 3 == 0;
            const uint32_t r = uint32_t((x * 255 / width + grain) & 0xFF);
            const uint32_t g = inShape ? 200u : uint32_t(y * 255 / height);
            const uint32_t b = uint32_t(((x + y) / 3) & 0xFF);
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            const uint32_t a = edge >= 16 ? 255u : uint32_t(edge * 16);
            bits[size_t(y) * size_t(width) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return bits;
}

// The picture encoded by the library's writer, as file bytes.
std::vector<uint8_t> EncodedPicture(int width, int height) {
    std::vector<uint32_t> bits = MakePicture(width, height);
    ImageLib::Image image(bits.data(), width, height, false);
    const std::string path = Scratch::MakeFile("imagefile_bench");
    if (!ImageLib::WritePNG(path, &image))
        std::abort();
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t block[65536];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            bytes.insert(bytes.end(), block, block + n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}

void BM_PNG_ReadPNG(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::vector<uint8_t> bytes = EncodedPicture(width, height);
    ImageLoadRequest request("bench.png", false);
    for (auto _ : state) {
        MemFile file(bytes.data(), int32_t(bytes.size()));
        std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPNGFromFile(&file, request));
        if (!image || !image->mBits)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image->mBits);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void BM_PNG_LibpngSimplified(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::vector<uint8_t> bytes = EncodedPicture(width, height);
    for (auto _ : state) {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            state.SkipWithError("header failed");
        image.format = PNG_FORMAT_BGRA;
        // One allocation with the spare word, as the reader makes.
        std::unique_ptr<uint32_t[]> bits(new uint32_t[size_t(image.width) * image.height + 1]);
        if (!png_image_finish_read(&image, nullptr, bits.get(), 0, nullptr))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(bits.get());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

BENCHMARK(BM_PNG_ReadPNG)->Args({64, 64})->Args({800, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PNG_LibpngSimplified)->Args({64, 64})->Args({800, 600})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
