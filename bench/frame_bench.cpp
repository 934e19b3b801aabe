// One full software frame of a busy game-like scene drawn into the display's format, beside the same frame through
// pixman: an opaque 800 x 600 background, 300 sprites of 64 x 64 (100 opaque, 100 translucent, 50 additive, 50
// tinted), 50 translucent sprites rotated about their centres (bilinear) and ten lines of text of the committed test
// font in a tinted colour. pixman composites premultiplied copies of the same pixels into an x8r8g8b8 (or r5g6b5)
// screen; tinted pixels come to it tinted beforehand, with a unified mask of the tint's alpha (the operation ours
// does), and the rotated sprites with a transform that samples where ours does. Before timing, one frame of each
// without its rotated sprites must agree within kFrameBound, and the background with the rotated sprites alone
// within kRotationBound. The rate is frames per second; compare the times of one run.
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/NativeDisplay.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
// How far pixman's frame may lie from ours, per field, checked before timing on the frame without its rotated
// sprites. Each blend differs by up to 2 (pixman takes premultiplied colours, rounded down, and rounds its own
// products) and a tinted one by 3 (the colours come to it tinted and rounded down once more); sprites drawn over one
// another add their differences: 4 in the 8-8-8 screen (measured 4). In 5-6-5 pixman rounds each composite into the
// fields and ours weighs the fields themselves: 5 units of a field (measured 5). The rotated sprites are checked on
// their own (kRotationBound).
constexpr int kFrameBound = 4;
constexpr int kFrameBound16 = 5;
// The same for the background with the rotated sprites over it, compared inside the sprites. Ours maps a pixel's
// corner into the source and weighs the four texels from there by 16-bit fractions; pixman maps the pixel's centre
// and samples with texel centres half a texel on, so its transform here is ours moved by half a pixel on both sides
// (without that, on sprites of random colours, any such offset differs by up to 234). At the sprite's edge the rules
// differ: ours draws no sample that reaches within half a texel of the source's edge, pixman fades the edge texels
// into nothing; the sprite's faint outer texels there (alpha up to 31 of random colours) differ by up to 187. So the
// pixels whose sample lies within a texel and a half of a rotated sprite's edge are left out (RotatedEdges). Inside,
// pixman's bilinear weights have 7 bits, ours 16, and neighbouring texels of random colours differ by up to 255
// (255 / 128 in each direction, about 2 each), besides the rounding of pixman's premultiplied colours and of each
// blend (2 more), with sprites drawn over one another: 8 in 8-8-8 (measured 7), 5 field units in 5-6-5 (measured 4).
constexpr int kRotationBound = 8;
constexpr int kRotationBound16 = 5;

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

// What a draw of the frame draws: all of it; all but the rotated sprites (the picture check); or one part alone,
// over the screen as it is (the part rows, which say where the frame's time goes).
enum Part { kWhole, kNoRotated, kTextOnly, kRotatedOnly, kRotatedCheck };

// kRotatedCheck, the rotated sprites' picture check, draws the background and the rotated sprites.
bool DrawsBackground(Part part) {
    return part == kWhole || part == kNoRotated || part == kRotatedCheck;
}
bool DrawsPlacement(Part part, Kind kind) {
    return part == kWhole || (part == kNoRotated && kind != kRotated) ||
           ((part == kRotatedOnly || part == kRotatedCheck) && kind == kRotated);
}
bool DrawsText(Part part) {
    return part != kRotatedOnly && part != kRotatedCheck;
}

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

// Our side: the display of a depth (32 is the 8-8-8 display, 16 the 5-6-5 one), the images and the screen.
struct OurFrame {
    NativeDisplay display{nullptr};
    MemoryImage background{nullptr}, opaque{nullptr}, translucent{nullptr};
    std::unique_ptr<MemoryNativeImage> screen;
    // Glyph images of this frame's own: an image keeps what it made for the display it was first drawn to, and each
    // frame has a display of its own.
    std::vector<std::unique_ptr<MemoryImage>> glyphs;
    std::vector<size_t> glyphIndex;
    Scene& s;

    OurFrame(Scene& scene, int depth) : s(scene) {
        if (depth == 16)
            display.SetPixelFormat(16, 0xF800, 0x7E0, 0x1F);
        else
            display.SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
        display.BuildColorTables();
        background.SetBits(s.background.data(), kScreenW, kScreenH, true);
        opaque.SetBits(s.opaque.data(), kSprite, kSprite, true);
        translucent.SetBits(s.translucent.data(), kSprite, kSprite, true);
        screen = std::make_unique<MemoryNativeImage>(&display);
        screen->SetBits(s.background.data(), kScreenW, kScreenH, true);
        screen->UploadToSurface();
        std::vector<MemoryImage*> sources;
        for (const GlyphDraw& d : s.glyphs) {
            size_t i = 0;
            while (i < sources.size() && sources[i] != d.image)
                ++i;
            if (i == sources.size()) {
                sources.push_back(d.image);
                auto copy = std::make_unique<MemoryImage>(nullptr);
                copy->SetBits(d.image->GetBits(), d.image->GetBufferWidth(), d.image->GetBufferHeight(), true);
                glyphs.push_back(std::move(copy));
            }
            glyphIndex.push_back(i);
        }
    }

    void Draw(Part part = kWhole) {
        const Rect whole(0, 0, kSprite, kSprite), clip(0, 0, kScreenW, kScreenH);
        if (DrawsBackground(part))
            screen->DrawImage(&background, 0, 0, Rect(0, 0, kScreenW, kScreenH), Color::White, DRAWMODE_NORMAL);
        for (const Placement& p : s.placements) {
            if (!DrawsPlacement(part, p.kind))
                continue;
            switch (p.kind) {
            case kOpaque:
                screen->DrawImage(&opaque, p.x, p.y, whole, Color::White, DRAWMODE_NORMAL);
                break;
            case kTranslucent:
                screen->DrawImage(&translucent, p.x, p.y, whole, Color::White, DRAWMODE_NORMAL);
                break;
            case kAdditive:
                screen->DrawImage(&translucent, p.x, p.y, whole, Color::White, DRAWMODE_ADDITIVE);
                break;
            case kTinted:
                screen->DrawImage(&translucent, p.x, p.y, whole, kTint, DRAWMODE_NORMAL);
                break;
            case kRotated:
                screen->DrawImageRotated(&translucent, float(p.x), float(p.y), whole, clip, Color::White,
                                         DRAWMODE_NORMAL, p.angle, kSprite / 2.0f, kSprite / 2.0f);
                break;
            }
        }
        for (size_t n = 0; n < s.glyphs.size() && DrawsText(part); ++n) {
            const GlyphDraw& d = s.glyphs[n];
            screen->DrawImage(glyphs[glyphIndex[n]].get(), d.x, d.y, d.src, kTextColor, DRAWMODE_NORMAL);
        }
    }
};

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

// The colours of an image tinted beforehand as our tinted draw tints them (each channel times the tint's, over 255):
// pixman then weighs them by the tint's alpha alone, a unified mask, as ours does.
std::vector<uint32_t> TintedPixels(const uint32_t* px, size_t count, const Color& color) {
    std::vector<uint32_t> out(px, px + count);
    for (uint32_t& p : out) {
        const auto tint = [&](int shift, int by) { return ((p >> shift) & 0xFF) * uint32_t(by) / 255 << shift; };
        p = (p & 0xFF000000) | tint(16, color.red) | tint(8, color.green) | tint(0, color.blue);
    }
    return out;
}

pixman_image_t* AlphaMask(const Color& color) {
    const pixman_color_t c = {0, 0, 0, uint16_t(color.alpha * 257)};
    return pixman_image_create_solid_fill(&c);
}

// pixman's side of the same frame into an x8r8g8b8 (depth 32) or r5g6b5 (16) screen.
struct PixmanFrame {
    Scene& s;
    bool wide;
    PixmanImage background, opaque, translucent, tinted, rotated;
    std::vector<std::unique_ptr<PixmanImage>> glyphImages;
    std::vector<size_t> glyphIndex;
    std::vector<uint32_t> screenBits = std::vector<uint32_t>(size_t(kScreenW) * kScreenH);
    pixman_image_t* screen;
    pixman_image_t* tint;
    std::vector<pixman_transform_t> transforms;
    int reach;

    PixmanFrame(Scene& scene, int depth)
        : s(scene), wide(depth == 32), background(s.background.data(), kScreenW, kScreenH, kScreenW, PIXMAN_x8r8g8b8),
          opaque(s.opaque.data(), kSprite, kSprite, kSprite, PIXMAN_x8r8g8b8),
          translucent(s.translucent.data(), kSprite, kSprite, kSprite, PIXMAN_a8r8g8b8),
          tinted(TintedPixels(s.translucent.data(), s.translucent.size(), kTint).data(), kSprite, kSprite, kSprite,
                 PIXMAN_a8r8g8b8),
          rotated(s.translucent.data(), kSprite, kSprite, kSprite, PIXMAN_a8r8g8b8) {
        pixman_image_set_filter(rotated.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The text's glyph images tinted by the text colour (opaque: no mask at all).
        std::vector<MemoryImage*> glyphSources;
        for (const GlyphDraw& d : s.glyphs) {
            size_t i = 0;
            while (i < glyphSources.size() && glyphSources[i] != d.image)
                ++i;
            if (i == glyphSources.size()) {
                glyphSources.push_back(d.image);
                const size_t count = size_t(d.image->GetBufferWidth()) * size_t(d.image->GetBufferHeight());
                glyphImages.push_back(std::make_unique<PixmanImage>(
                    TintedPixels(d.image->GetBits(), count, kTextColor).data(), d.image->GetBufferWidth(),
                    d.image->GetBufferHeight(), d.image->GetBufferWidth(), PIXMAN_a8r8g8b8));
            }
            glyphIndex.push_back(i);
        }
        screen = pixman_image_create_bits(wide ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5, kScreenW, kScreenH, screenBits.data(),
                                          wide ? kScreenW * 4 : kScreenW * 2);
        tint = AlphaMask(kTint);
        // Ours takes the source position of a screen pixel's corner (X, Y) as u = c (X - cx) - s (Y - cy) + 32,
        // v = s (X - cx) + c (Y - cy) + 32, (cx, cy) the sprite's centre on the screen; pixman maps the pixel's
        // centre (X + 1/2, Y + 1/2) and samples half a texel on, so its matrix takes the half pixel off before and
        // puts it back after.
        for (const Placement& p : s.placements) {
            const double cx = p.x + kSprite / 2.0, cy = p.y + kSprite / 2.0, c = std::cos(p.angle),
                         sn = std::sin(p.angle);
            const double mx = cx + 0.5, my = cy + 0.5, centre = kSprite / 2.0 + 0.5;
            pixman_transform_t t;
            const double m[3][3] = {
                {c, -sn, -c * mx + sn * my + centre}, {sn, c, -sn * mx - c * my + centre}, {0, 0, 1}};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    t.matrix[i][j] = pixman_double_to_fixed(m[i][j]);
            transforms.push_back(t);
        }
        reach = int(std::ceil(kSprite / 2.0 * std::sqrt(2.0))) + 1;
    }
    ~PixmanFrame() {
        pixman_image_unref(tint);
        pixman_image_unref(screen);
    }
    PixmanFrame(const PixmanFrame&) = delete;
    PixmanFrame& operator=(const PixmanFrame&) = delete;

    void Draw(Part part = kWhole) {
        if (DrawsBackground(part))
            pixman_image_composite32(PIXMAN_OP_SRC, background.image, nullptr, screen, 0, 0, 0, 0, 0, 0, kScreenW,
                                     kScreenH);
        for (size_t n = 0; n < s.placements.size(); ++n) {
            const Placement& p = s.placements[n];
            if (!DrawsPlacement(part, p.kind))
                continue;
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
                pixman_image_composite32(PIXMAN_OP_OVER, tinted.image, tint, screen, 0, 0, 0, 0, p.x, p.y, kSprite,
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
        for (size_t n = 0; n < s.glyphs.size() && DrawsText(part); ++n) {
            const GlyphDraw& d = s.glyphs[n];
            pixman_image_composite32(PIXMAN_OP_OVER, glyphImages[glyphIndex[n]]->image, nullptr, screen, d.src.x,
                                     d.src.y, 0, 0, d.x, d.y, d.src.width, d.src.height);
        }
    }
};

// The screen pixels a rotated sprite's edge reaches (see kRotationBound): those whose source position, as ours
// takes it from the pixel's corner, lies outside the sprite's texels 1.5 to 61.5 but within a texel of the sprite;
// and the screen's last column wherever a sprite reaches it, which ours leaves alone (its rows span the whole
// columns of the clipped box, trunc(width - 1) after its first, one short of the clip where the box starts between
// two columns).
std::vector<bool> RotatedEdges(const Scene& s) {
    std::vector<bool> edge(size_t(kScreenW) * kScreenH);
    for (const Placement& p : s.placements) {
        if (p.kind != kRotated)
            continue;
        const double cx = p.x + kSprite / 2.0, cy = p.y + kSprite / 2.0, c = std::cos(p.angle), sn = std::sin(p.angle);
        const int reach = kSprite;
        for (int y = std::max(0, int(cy) - reach); y < std::min(kScreenH, int(cy) + reach); ++y)
            for (int x = std::max(0, int(cx) - reach); x < std::min(kScreenW, int(cx) + reach); ++x) {
                const double u = c * (x - cx) - sn * (y - cy) + kSprite / 2.0;
                const double v = sn * (x - cx) + c * (y - cy) + kSprite / 2.0;
                const auto near = [](double t) { return t > -1 && t < kSprite; };
                const auto inside = [](double t) { return t >= 1.5 && t <= kSprite - 2.5; };
                if (near(u) && near(v) && (!(inside(u) && inside(v)) || x == kScreenW - 1))
                    edge[size_t(y) * kScreenW + size_t(x)] = true;
            }
    }
    return edge;
}

// The largest difference of a field between the two screens after one frame each, and where it is; the pixels
// skip marks are left out.
int LargestDifference(OurFrame& ours, const PixmanFrame& theirs, int depth, int& atX, int& atY,
                      const std::vector<bool>& skip = {}) {
    ours.screen->Lock();
    const uint8_t* rows = ours.screen->mPixels;
    const int pitch = ours.screen->mPitch;
    int largest = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            if (!skip.empty() && skip[size_t(y) * kScreenW + size_t(x)])
                continue;
            int d = 0;
            if (depth == 32) {
                const uint32_t a = reinterpret_cast<const uint32_t*>(rows + size_t(y) * size_t(pitch))[x];
                const uint32_t b = theirs.screenBits[size_t(y) * kScreenW + size_t(x)];
                for (int shift = 0; shift < 24; shift += 8)
                    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            } else {
                const uint16_t a = reinterpret_cast<const uint16_t*>(rows + size_t(y) * size_t(pitch))[x];
                const uint16_t b =
                    reinterpret_cast<const uint16_t*>(theirs.screenBits.data())[size_t(y) * kScreenW + size_t(x)];
                const int fields[3][2] = {{0, 5}, {5, 6}, {11, 5}};
                for (const auto& f : fields) {
                    const int mask = (1 << f[1]) - 1;
                    d = std::max(d, std::abs(((a >> f[0]) & mask) - ((b >> f[0]) & mask)));
                }
            }
            if (d > largest) {
                largest = d;
                atX = x;
                atY = y;
            }
        }
    ours.screen->Unlock();
    return largest;
}

// Draws the part with both sides from the same screen and checks that they agree within the part's bound; false,
// with the benchmark skipped and why, when they do not.
bool SamePicture(benchmark::State& state, Part part) {
    Scene& s = SharedScene();
    const int depth = int(state.range(0));
    OurFrame ours(s, depth);
    PixmanFrame theirs(s, depth);
    ours.Draw(part);
    theirs.Draw(part);
    const bool rotated = part == kRotatedCheck;
    int x = 0, y = 0;
    const int largest = LargestDifference(ours, theirs, depth, x, y, rotated ? RotatedEdges(s) : std::vector<bool>());
    const int bound = depth == 32 ? (rotated ? kRotationBound : kFrameBound)
                      : rotated   ? kRotationBound16
                                  : kFrameBound16;
    if (largest <= bound)
        return true;
    state.SkipWithError((std::string(rotated ? "pixman's rotated sprites differ by " : "pixman's frame differs by ") +
                         std::to_string(largest) + " at " + std::to_string(x) + "," + std::to_string(y) +
                         ", more than " + std::to_string(bound))
                            .c_str());
    return false;
}

void BM_Frame(benchmark::State& state) {
    Scene& s = SharedScene();
    const int depth = int(state.range(0));
    if (!SamePicture(state, kNoRotated) || !SamePicture(state, kRotatedCheck))
        return;
    // One frame first, as the frame before would: the images make their native data at their first draw.
    OurFrame frame(s, depth);
    frame.Draw();
    for (auto _ : state) {
        frame.Draw();
        benchmark::DoNotOptimize(frame.screen->mPixels);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->ArgName("depth")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_Frame_Pixman(benchmark::State& state) {
    PixmanFrame frame(SharedScene(), int(state.range(0)));
    for (auto _ : state) {
        frame.Draw();
        benchmark::DoNotOptimize(frame.screenBits.data());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame_Pixman)->ArgName("depth")->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

// The frame's text alone (part 2) and its rotated sprites alone (part 3), over the screen as the frame left it.
void BM_FramePart(benchmark::State& state) {
    if (!SamePicture(state, state.range(1) == kRotatedOnly ? kRotatedCheck : kNoRotated))
        return;
    OurFrame frame(SharedScene(), int(state.range(0)));
    frame.Draw();
    for (auto _ : state) {
        frame.Draw(Part(state.range(1)));
        benchmark::DoNotOptimize(frame.screen->mPixels);
    }
}
void BM_FramePart_Pixman(benchmark::State& state) {
    PixmanFrame frame(SharedScene(), int(state.range(0)));
    frame.Draw();
    for (auto _ : state) {
        frame.Draw(Part(state.range(1)));
        benchmark::DoNotOptimize(frame.screenBits.data());
    }
}
void Parts(benchmark::internal::Benchmark* b) {
    b->ArgNames({"depth", "part"});
    for (int depth : {32, 16})
        for (int part : {int(kTextOnly), int(kRotatedOnly)})
            b->Args({depth, part});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_FramePart)->Apply(Parts);
BENCHMARK(BM_FramePart_Pixman)->Apply(Parts);

} // namespace

BENCHMARK_MAIN();
