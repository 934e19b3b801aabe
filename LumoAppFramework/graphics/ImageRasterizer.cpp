/*
 * Adapts in-memory image draws to the triangle-strip rasteriser. RasterizeTriangles commits the
 * texture, checks its arguments, gathers the application's display layout into a RasterEnvironment
 * and converts the texture, colour and clip into the rasteriser's own structures before calling
 * RasterizeTriangleStrip. Image paths reach it through RasterizeImageTriangles, which forwards to
 * a replaceable function pointer that SetImageRasterizer swaps and restores. SourceAreaQuad builds
 * the four strip vertices for a source rectangle.
 */
#include "graphics/ImageRasterizer.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/raster/RasterizeTriangleStrip.h"
#include "platform/NativeDisplay.h"

namespace Lumo {

namespace {

// Word getter for textures that are not palettised; the context is the MemoryImage, and GetBits
// builds its 32-bit pixels from whatever form it holds when none exist yet.
const uint32_t* WordsOf(void* image) {
    return static_cast<MemoryImage*>(image)->GetBits();
}

// SetImageRasterizer never leaves this null, so RasterizeImageTriangles can call it unchecked.
ImageRasterizerFunction gRasterizer = RasterizeTriangles;

} // namespace

// With no application or no display, only the saturation table is set and the layout fields keep
// their defaults.
RasterEnvironment ApplicationRasterEnvironment() {
    RasterEnvironment env;
    env.addClampTable = PixelBlend::SaturationTable();
    const NativeDisplay* display = gApp ? gApp->mDisplay : nullptr;
    if (!display)
        return env;
    // Index 0, 1, 2 is red, green, blue, the same order HasDisplayLayout checks.
    const uint32_t masks[3] = {display->mRedMask, display->mGreenMask, display->mBlueMask};
    const int32_t bits[3] = {display->mRedBits, display->mGreenBits, display->mBlueBits};
    const int32_t shifts[3] = {display->mRedShift, display->mGreenShift, display->mBlueShift};
    const int32_t* tables[3] = {display->mRedTable, display->mGreenTable, display->mBlueTable};
    for (int c = 0; c < 3; ++c) {
        env.mask[c] = masks[c];
        env.bitCount[c] = bits[c];
        env.shift[c] = shifts[c];
        env.colorTable[c] = tables[c];
    }
    return env;
}

bool HasDisplayLayout(const RasterEnvironment& env) {
    // The additive members index a channel's table with a field value plus an amount of at most the field's
    // maximum: the table must exist and the mask must be exactly the field its bit count and shift describe.
    for (int c = 0; c < 3; ++c) {
        const int32_t bits = env.bitCount[c];
        const int32_t shift = env.shift[c];
        // These bounds keep the shift in the mask test below within 0..31: bits at most 8 and
        // shift + bits at most 32.
        if (!env.colorTable[c] || bits < 1 || bits > 8 || shift < 0 || shift + bits > 32)
            return false;
        // Example: bits 5 and shift 11 give ((1 << 5) - 1) << 11 = 0xF800, the red field of a 565
        // layout; a mask with gaps or stray bits fails.
        if (env.mask[c] != ((uint32_t(1) << bits) - 1u) << shift)
            return false;
    }
    return true;
}

void RasterizeTriangles(const TriangleVertex* vertices, int count, MemoryImage* texture, const Color& color,
                        int drawMode, const Rect& clip, void* destBits, int destPitch, int formatCode, bool smooth,
                        bool perVertexColor) {
    if (texture)
        texture->CommitBits();
    if (!vertices || count < 3 || !destBits)
        return;
    const RasterEnvironment env = ApplicationRasterEnvironment();
    // Only the ARGB format works without a display layout; a display format whose layout is
    // incomplete draws nothing.
    if (formatCode != kRasterFormatArgb && !HasDisplayLayout(env))
        return;

    RasterTextureSource source;
    if (texture) {
        source.width = texture->GetBufferWidth();
        source.height = texture->GetBufferHeight();
        // These are the alpha flags that CommitBits has just refreshed.
        source.hasAlpha = texture->mHasAlpha;
        source.hasTransparent = texture->mHasTransparency;
        // Indexed sampling needs both the index buffer and the palette. A palette on its own falls
        // back to the word getter, whose GetBits expands the image to 32-bit form.
        if (texture->mIndices && texture->mPalette) {
            source.indices = texture->mIndices;
            source.palette = texture->mPalette;
        } else {
            source.getWords = WordsOf;
            source.getWordsContext = texture;
        }
    }
    const RasterColor rasterColor = {color.alpha, color.red, color.green, color.blue};
    const RasterClipRect rasterClip = {clip.x, clip.y, clip.width, clip.height};
    RasterizeTriangleStrip(vertices, count, texture ? &source : nullptr, rasterColor, drawMode, rasterClip, destBits,
                           destPitch, formatCode, smooth, perVertexColor, env);
}

void SourceAreaQuad(ImageVertex quad[4], float left, float top, float right, float bottom, const MemoryImage* src,
                    double srcX, double srcY, double srcW, double srcH) {
    constexpr uint32_t kWhiteVertex = 0xFFFFFFFF;
    // u and v are fractions of the logical size. For example, srcX 16 and srcW 32 on a 64-wide
    // image give u0 0.25 and u1 0.75. src is dereferenced, so it must not be null.
    const float u0 = float(srcX / src->mWidth), u1 = float((srcX + srcW) / src->mWidth);
    const float v0 = float(srcY / src->mHeight), v1 = float((srcY + srcH) / src->mHeight);
    quad[0] = {left, top, u0, v0, kWhiteVertex};
    quad[1] = {right, top, u1, v0, kWhiteVertex};
    quad[2] = {left, bottom, u0, v1, kWhiteVertex};
    quad[3] = {right, bottom, u1, v1, kWhiteVertex};
}

void RasterizeImageTriangles(const ImageVertex* vertices, int count, MemoryImage* texture, const Color& color,
                             int drawMode, const Rect& clip, void* pixels, int pitch, int formatCode, bool smooth,
                             bool perVertexColor) {
    gRasterizer(vertices, count, texture, color, drawMode, clip, pixels, pitch, formatCode, smooth, perVertexColor);
}

// A null function restores the default. The returned previous value lets a test put the old
// function back.
ImageRasterizerFunction SetImageRasterizer(ImageRasterizerFunction function) {
    ImageRasterizerFunction previous = gRasterizer;
    if (function)
        gRasterizer = function;
    else
        gRasterizer = RasterizeTriangles;
    return previous;
}

} // namespace Lumo
