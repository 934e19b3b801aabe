// Bitmap text: DrawString of the committed test font (glyph-layer pairs per second) beside drawing the same
// rectangles as plain Graphics::DrawImage calls; word wrap of 1,000 characters beside StringWidth of that text;
// and a font descriptor read from its binary cache beside parsing the text descriptor. Compare within one run.
#include "ScratchFile.h"
#include "app/LumoAppBase.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// A path without extension: ImageFont takes it as it stands, and the descriptor benchmarks add
// ".txt" to it.
const std::string kFont = std::string(MERVALE_FIXTURES_DIR) + "/fonts/TestFont";
const char* kLine = "The quick brown fox jumps over the lazy dog. AV To. 0123456789";

// The image draws a DrawString makes, written down so that they can be replayed as plain draws.
struct Recorder : Image {
    struct Draw {
        Image* image;
        int x, y;
        Rect src;
        Color color;
        int mode;
    };
    // The same 800 x 60 size as FontSetup's target, on which the replayed draws land.
    Recorder() {
        mWidth = 800;
        mHeight = 60;
    }
    // Records each glyph draw instead of drawing it, so a DrawString through this image leaves
    // only the list of draws.
    void DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override {
        draws.push_back({source, x, y, srcRect, color, drawMode});
    }
    std::vector<Draw> draws;
};

struct FontSetup {
    FontSetup() : font(&app, kFont, false) {
        target.Create(800, 60);
        target.GetBits();
    }
    // Declared before font and target, which are constructed from &app; members initialise in
    // declaration order.
    LumoAppBase app;
    ImageFont font;
    MemoryImage target{&app};
};

void BM_DrawString(benchmark::State& state) {
    FontSetup s;
    Graphics g(&s.target);
    g.SetFont(&s.font);
    // One untimed DrawString into the recorder counts the draws a single call makes, which the
    // counter below multiplies by the iterations.
    Recorder recorder;
    Graphics rg(&recorder);
    rg.SetFont(&s.font);
    rg.DrawString(UniString(kLine), 4, 30);
    for (auto _ : state)
        g.DrawString(UniString(kLine), 4, 30);
    state.counters["pairs/s"] =
        benchmark::Counter(double(recorder.draws.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawString);

// Replays the recorded draws with each one's mode and colour set first, so the work left is the
// image draws without DrawString's own layout.
void BM_SameRectanglesAsDrawImage(benchmark::State& state) {
    FontSetup s;
    Recorder recorder;
    Graphics rg(&recorder);
    rg.SetFont(&s.font);
    rg.DrawString(UniString(kLine), 4, 30);
    Graphics g(&s.target);
    g.SetColorizeImages(true);
    for (auto _ : state)
        for (const Recorder::Draw& d : recorder.draws) {
            g.SetDrawMode(d.mode);
            g.SetColor(d.color);
            g.DrawImage(d.image, d.x, d.y, d.src);
        }
    state.counters["pairs/s"] =
        benchmark::Counter(double(recorder.draws.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SameRectanglesAsDrawImage);

UniString ThousandCharacters() {
    // The phrase is 56 characters, so 18 copies give 1008 and resize cuts the text to exactly
    // 1000, ending mid-word.
    std::string text;
    while (text.size() < 1000)
        text += "lorem ipsum dolor sit amet, consectetur adipiscing-elit ";
    text.resize(1000);
    return UniString(text);
}

void BM_WordWrap1000(benchmark::State& state) {
    FontSetup s;
    // Has no target image: only the font's measurements are needed to wrap.
    Graphics g;
    g.SetFont(&s.font);
    const UniString text = ThousandCharacters();
    // Wraps the text to a width of 300.
    for (auto _ : state)
        benchmark::DoNotOptimize(g.GetWordWrappedHeight(300, text));
}
BENCHMARK(BM_WordWrap1000);

void BM_StringWidth1000(benchmark::State& state) {
    FontSetup s;
    const UniString text = ThousandCharacters();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.font.StringWidth(text));
}
BENCHMARK(BM_StringWidth1000);

void BM_ParseDescriptor(benchmark::State& state) {
    LumoAppBase app;
    for (auto _ : state) {
        // A fresh FontData each iteration, so every pass parses the text descriptor from the
        // start.
        FontData data;
        data.Load(&app, kFont + ".txt");
        benchmark::DoNotOptimize(data.loaded);
    }
}
BENCHMARK(BM_ParseDescriptor);

void BM_LoadFromCache(benchmark::State& state) {
    LumoAppBase app;
    // The cache is written once, before timing, from a parse of the text descriptor; the loop only
    // reads it back.
    const std::string cache = Scratch::MakeFolder("font-bench-") + "/TestFont.bin";
    {
        FontData data;
        data.Load(&app, kFont + ".txt");
        data.SaveCache(cache);
    }
    // The cache sits in a scratch folder, so the folder of the font's images is passed to
    // LoadCache separately.
    const std::string images = std::string(MERVALE_FIXTURES_DIR) + "/fonts/";
    for (auto _ : state) {
        FontData data;
        data.LoadCache(&app, cache, images);
        benchmark::DoNotOptimize(data.loaded);
    }
}
BENCHMARK(BM_LoadFromCache);

} // namespace

BENCHMARK_MAIN();
