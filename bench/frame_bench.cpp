// One full software frame of a busy game-like scene drawn into the display's format, beside the same frame through
// pixman: an opaque 800 x 600 background, 300 sprites of 64 x 64 (100 opaque, 100 translucent, 50 additive, 50
// tinted), 50 translucent sprites rotated about their centres (bilinear) and ten lines of text of the committed test
// font in a tinted colour. pixman composites premultiplied copies of the same pixels into an x8r8g8b8 (or r5g6b5)
// screen, the tint as a component-alpha solid mask. The rate is frames per second; compare the times of one run.
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/NativeDisplay.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr int kSprite = 64;
const Color kTint(255, 180, 90, 200);
const Color kTextColor(255, 240, 200, 255);

std::vector<uint32_t> SpritePixels(bool opaque, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(kSprite) * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double dx = (x - kSprite / 2.0) / (kSprite / 2.0), dy = (y - kSprite / 2.0) / (kSprite / 2.0);
            const double d = dx * dx + dy * dy;
            const uint32_t a = opaque ? 255 : d < 0.5 ? 255 : d < 1.0 ? uint32_t((1.0 - d) * 2 * 255) : 0;
            px[size_t(y) * kSprite + size_t(x)] = a << 24 | (rng() & 0xFFFFFF);
        }
    return px;
}

enum Kind { kOpaque, kTranslucent, kAdditive, kTinted, kRotated };

struct Placement {
    Kind kind;
    int x, y;
    double angle;
};

// A glyph draw of the text, recorded once and replayed as a plain image draw.
struct GlyphDraw {
    MemoryImage* image;
    int x, y;
    Rect src;
};

struct Recorder : Image {
    Recorder() {
        mWidth = kScreenW;
        mHeight = kScreenH;
    }
    void DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color&, int) override {
        draws.push_back({dynamic_cast<MemoryImage*>(source), x, y, srcRect});
    }
    std::vector<GlyphDraw> draws;
};

// The scene: where each sprite goes, and the text's glyph draws.
struct Scene {
    LumoAppBase app;
    std::unique_ptr<ImageFont> font;
    std::vector<Placement> placements;
    std::vector<GlyphDraw> glyphs;
    std::vector<uint32_t> background, opaque, translucent;

    Scene() {
        std::mt19937 rng(300);
        background.resize(size_t(kScreenW) * kScreenH);
        for (uint32_t& p : background)
            p = 0xFF000000 | (rng() & 0xFFFFFF);
        opaque = SpritePixels(true, 1);
        translucent = SpritePixels(false, 2);
        std::uniform_int_distribution<int> px(-16, kScreenW - 48), py(-16, kScreenH - 48);
        std::uniform_real_distribution<double> angle(0, 6.2831853);
        const struct {
            Kind kind;
            int count;
        } mix[] = {{kOpaque, 100}, {kTranslucent, 100}, {kAdditive, 50}, {kTinted, 50}, {kRotated, 50}};
        for (const auto& m : mix)
            for (int n = 0; n < m.count; ++n)
                placements.push_back({m.kind, px(rng), py(rng), m.kind == kRotated ? angle(rng) : 0.0});
        std::shuffle(placements.begin(), placements.end(), rng);
        font = std::make_unique<ImageFont>(&app, std::string(MERVALE_FIXTURES_DIR) + "/fonts/TestFont", false);
        Recorder recorder;
        Graphics g(&recorder);
        g.SetFont(font.get());
        for (int line = 0; line < 10; ++line)
            g.DrawString(UniString("Order " + std::to_string(line + 1) + ": burger, fries and a shake. Tip $" +
                                   std::to_string(3 + line)),
                         20, 40 + line * 50);
        glyphs = recorder.draws;
        for (const GlyphDraw& d : glyphs)
            d.image->CommitBits();
    }
};

Scene& SharedScene() {
    static Scene scene;
    return scene;
}

// Depth 32 is the 8-8-8 display, 16 the 5-6-5 one.
void BM_Frame(benchmark::State& state) {
    Scene& s = SharedScene();
    const int depth = int(state.range(0));
    NativeDisplay display(nullptr);
    if (depth == 16)
        display.SetPixelFormat(16, 0xF800, 0x7E0, 0x1F);
    else
        display.SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
    display.BuildColorTables();
    MemoryImage background(nullptr), opaque(nullptr), translucent(nullptr);
    background.SetBits(s.background.data(), kScreenW, kScreenH, true);
    opaque.SetBits(s.opaque.data(), kSprite, kSprite, true);
    translucent.SetBits(s.translucent.data(), kSprite, kSprite, true);
    MemoryNativeImage screen(&display);
    screen.SetBits(s.background.data(), kScreenW, kScreenH, true);
    screen.UploadToSurface();
    const Rect whole(0, 0, kSprite, kSprite), clip(0, 0, kScreenW, kScreenH);
    for (auto _ : state) {
        screen.DrawImage(&background, 0, 0, Rect(0, 0, kScreenW, kScreenH), Color::White, DRAWMODE_NORMAL);
        for (const Placement& p : s.placements) {
            switch (p.kind) {
            case kOpaque:
                screen.DrawImage(&opaque, p.x, p.y, whole, Color::White, DRAWMODE_NORMAL);
                break;
            case kTranslucent:
                screen.DrawImage(&translucent, p.x, p.y, whole, Color::White, DRAWMODE_NORMAL);
                break;
            case kAdditive:
                screen.DrawImage(&translucent, p.x, p.y, whole, Color::White, DRAWMODE_ADDITIVE);
                break;
            case kTinted:
                screen.DrawImage(&translucent, p.x, p.y, whole, kTint, DRAWMODE_NORMAL);
                break;
            case kRotated:
                screen.DrawImageRotated(&translucent, float(p.x), float(p.y), whole, clip, Color::White,
                                        DRAWMODE_NORMAL, p.angle, kSprite / 2.0f, kSprite / 2.0f);
                break;
            }
        }
        for (const GlyphDraw& d : s.glyphs)
            screen.DrawImage(d.image, d.x, d.y, d.src, kTextColor, DRAWMODE_NORMAL);
        benchmark::DoNotOptimize(screen.mPixels);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->ArgName("depth")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

struct PixmanImage {
    PixmanImage(const uint32_t* px, int w, int h, int pitch, pixman_format_code_t format) {
        bits.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = px[size_t(y) * size_t(pitch) + size_t(x)];
                const uint32_t a = p >> 24;
                const auto pm = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
                bits[size_t(y) * size_t(w) + size_t(x)] = a << 24 | pm(16) | pm(8) | pm(0);
            }
        image = pixman_image_create_bits(format, w, h, bits.data(), w * 4);
    }
    ~PixmanImage() { pixman_image_unref(image); }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    std::vector<uint32_t> bits;
    pixman_image_t* image;
};

pixman_image_t* SolidMask(const Color& color) {
    const auto channel = [&](int c) { return uint16_t(c * color.alpha * 257 / 255); };
    const pixman_color_t c = {channel(color.red), channel(color.green), channel(color.blue),
                              uint16_t(color.alpha * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    return mask;
}

void BM_Frame_Pixman(benchmark::State& state) {
    Scene& s = SharedScene();
    const bool wide = state.range(0) == 32;
    PixmanImage background(s.background.data(), kScreenW, kScreenH, kScreenW, PIXMAN_x8r8g8b8);
    PixmanImage opaque(s.opaque.data(), kSprite, kSprite, kSprite, PIXMAN_x8r8g8b8);
    PixmanImage translucent(s.translucent.data(), kSprite, kSprite, kSprite, PIXMAN_a8r8g8b8);
    PixmanImage rotated(s.translucent.data(), kSprite, kSprite, kSprite, PIXMAN_a8r8g8b8);
    pixman_image_set_filter(rotated.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::vector<std::unique_ptr<PixmanImage>> glyphImages;
    std::vector<MemoryImage*> glyphSources;
    std::vector<size_t> glyphIndex;
    for (const GlyphDraw& d : s.glyphs) {
        size_t i = 0;
        while (i < glyphSources.size() && glyphSources[i] != d.image)
            ++i;
        if (i == glyphSources.size()) {
            glyphSources.push_back(d.image);
            glyphImages.push_back(std::make_unique<PixmanImage>(d.image->GetBits(), d.image->GetBufferWidth(),
                                                                d.image->GetBufferHeight(), d.image->GetBufferWidth(),
                                                                PIXMAN_a8r8g8b8));
        }
        glyphIndex.push_back(i);
    }
    std::vector<uint32_t> screenBits(size_t(kScreenW) * kScreenH);
    pixman_image_t* screen = pixman_image_create_bits(wide ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5, kScreenW, kScreenH,
                                                      screenBits.data(), wide ? kScreenW * 4 : kScreenW * 2);
    pixman_image_t* tint = SolidMask(kTint);
    pixman_image_t* textColor = SolidMask(kTextColor);
    std::vector<pixman_transform_t> transforms;
    for (const Placement& p : s.placements) {
        const double cx = p.x + kSprite / 2.0, cy = p.y + kSprite / 2.0, c = std::cos(p.angle), sn = std::sin(p.angle);
        pixman_transform_t t;
        const double m[3][3] = {
            {c, sn, -c * cx - sn * cy + kSprite / 2.0}, {-sn, c, sn * cx - c * cy + kSprite / 2.0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                t.matrix[i][j] = pixman_double_to_fixed(m[i][j]);
        transforms.push_back(t);
    }
    const int reach = int(std::ceil(kSprite / 2.0 * std::sqrt(2.0))) + 1;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, background.image, nullptr, screen, 0, 0, 0, 0, 0, 0, kScreenW,
                                 kScreenH);
        for (size_t n = 0; n < s.placements.size(); ++n) {
            const Placement& p = s.placements[n];
            switch (p.kind) {
            case kOpaque:
                pixman_image_composite32(PIXMAN_OP_SRC, opaque.image, nullptr, screen, 0, 0, 0, 0, p.x, p.y, kSprite,
                                         kSprite);
                break;
            case kTranslucent:
                pixman_image_composite32(PIXMAN_OP_OVER, translucent.image, nullptr, screen, 0, 0, 0, 0, p.x, p.y,
                                         kSprite, kSprite);
                break;
            case kAdditive:
                pixman_image_composite32(PIXMAN_OP_ADD, translucent.image, nullptr, screen, 0, 0, 0, 0, p.x, p.y,
                                         kSprite, kSprite);
                break;
            case kTinted:
                pixman_image_composite32(PIXMAN_OP_OVER, translucent.image, tint, screen, 0, 0, 0, 0, p.x, p.y, kSprite,
                                         kSprite);
                break;
            case kRotated: {
                pixman_image_set_transform(rotated.image, &transforms[n]);
                const int x0 = p.x + kSprite / 2 - reach, y0 = p.y + kSprite / 2 - reach;
                pixman_image_composite32(PIXMAN_OP_OVER, rotated.image, nullptr, screen, x0, y0, 0, 0, x0, y0,
                                         2 * reach, 2 * reach);
                break;
            }
            }
        }
        for (size_t n = 0; n < s.glyphs.size(); ++n) {
            const GlyphDraw& d = s.glyphs[n];
            pixman_image_composite32(PIXMAN_OP_OVER, glyphImages[glyphIndex[n]]->image, textColor, screen, d.src.x,
                                     d.src.y, 0, 0, d.x, d.y, d.src.width, d.src.height);
        }
        benchmark::DoNotOptimize(screenBits.data());
    }
    pixman_image_unref(textColor);
    pixman_image_unref(tint);
    pixman_image_unref(screen);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame_Pixman)->ArgName("depth")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
