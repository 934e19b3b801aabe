// Shared helpers of the rasteriser tests: environments with the application's saturation table and the display
// layouts in use, destinations with a canary border, and a straightforward reference of every member.
#pragma once
#include "graphics/raster/TriangleRasterizer.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace RasterTest {

enum class Layout { kArgb, k888, k565, k555 };

// An environment that owns its tables.
class TestEnvironment {
public:
    explicit TestEnvironment(Layout layout = Layout::k888);
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;
    const Lumo::RasterEnvironment* Get() const { return &mEnv; }
    const Lumo::RasterEnvironment& operator*() const { return mEnv; }

private:
    std::vector<uint8_t> mAddClamp;
    std::vector<int> mTables[3];
    Lumo::RasterEnvironment mEnv;
};

// The layout a member's destination format uses in the tests: ARGB, the 32-bit display layout, or the given
// 16-bit one.
Layout LayoutForDest(int destFormat, Layout layout16 = Layout::k565);

// The five parameters of a table index of 0 to 125.
struct MemberParams {
    int textureKind;
    int destFormat;
    int colorMode;
    int drawMode;
    int alphaMode;
};
MemberParams ParamsOf(int index);
std::string MemberName(int index);

inline Lumo::RasterVertex Vertex(double x, double y, int32_t u = 0, int32_t v = 0) {
    Lumo::RasterVertex r = {};
    r.x = static_cast<int32_t>(x * 65536.0);
    r.y = static_cast<int32_t>(y * 65536.0);
    r.u = u;
    r.v = v;
    return r;
}
inline void SetColor(Lumo::RasterVertex& r, uint32_t argb) {
    r.alpha = int32_t(((argb >> 24) & 0xFF) << 16);
    r.red = int32_t(((argb >> 16) & 0xFF) << 16);
    r.green = int32_t(((argb >> 8) & 0xFF) << 16);
    r.blue = int32_t((argb & 0xFF) << 16);
}

// A destination of width x height pixels of 4 or 2 bytes inside a border of canary pixels.
class Canvas {
public:
    Canvas(int width, int height, int pixelBytes, int border = 4, uint32_t fill = 0, uint32_t canary = 0xA5A5A5A5u);
    void* Origin() { return mBytes.data() + Offset(0, 0); }
    int32_t Pitch() const { return mPitch; }
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t value);
    void Fill(uint32_t value);
    // True when no pixel of the border has changed.
    bool BorderIntact() const;
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    size_t Offset(int x, int y) const;
    int mWidth, mHeight, mBytesPer, mBorder;
    int32_t mPitch;
    uint32_t mCanary;
    std::vector<uint8_t> mBytes;
};

// Draws member `index` over a 4 x 4 destination of the layout filled with `before`: one triangle covering its
// top-left corner, every vertex with the texture coordinates (u, v) in texels and the colour vertexColor.
struct CornerPixel {
    uint32_t pixel; // pixel (0, 0) afterwards
    bool borderIntact;
};
CornerPixel DrawCornerPixel(const Lumo::TriangleRasterizerTable& table, int index, Layout layout,
                            const Lumo::RasterTexture& texture, const Lumo::RasterColor& color, uint32_t before,
                            double u, double v, uint32_t vertexColor);

// What the reference found about a triangle's arithmetic.
struct ReferenceOutcome {
    // The span bounds or counts left the 32-bit range: the members' own bounds may then differ.
    bool spanWrapped = false;
    // Pixels at which an interpolated colour channel was stepped below zero (read as 0).
    int negativeChannels = 0;
};

// One row of a triangle as the rules write it, before any clip window: count pixels from column firstColumn.
struct LiteralSpan {
    int32_t row;
    int32_t firstColumn;
    int32_t count;
};
std::vector<LiteralSpan> ReferenceSpans(const Lumo::RasterVertex* triangle);

// Draws what member `index` draws into dest, written straight from the rules: literal 32-bit wrapping
// arithmetic, slow per-pixel formulas with real divisions, then only the pixels inside the clip window (and the
// triangle's column extent) are kept.
void ReferenceMember(int index, const Lumo::RasterVertex* triangle, void* dest, int32_t pitch,
                     const Lumo::RasterTexture& texture, const Lumo::RasterColor& color, const Lumo::RasterClip& clip,
                     const Lumo::RasterEnvironment& env, ReferenceOutcome* outcome = nullptr);

// One triangle that fades a vertex colour out toward its lower edge, drawn by a member and by the reference over
// 48 x 48 pixels of the member's layout (background 0x00204060, or 0x1234 for 16-bit pixels), with the texture
// coordinates of every vertex on the centre of texel (0, 0). The apex has the colour top and lies in rows 0 to
// 10; the lower edge has the colour bottom and lies one to three 65536ths below row 40, where the stepping
// leaves the values smallest and carries some of them a little below zero.
struct FadeDraw {
    Canvas mine;
    Canvas reference;
    // Pixels at which the reference stepped a channel below zero.
    int negativeChannels;
};
FadeDraw DrawFade(const Lumo::TriangleRasterizerTable& table, int member, Layout layout,
                  const Lumo::RasterTexture& texture, uint32_t top, uint32_t bottom, std::mt19937& rng);

} // namespace RasterTest
