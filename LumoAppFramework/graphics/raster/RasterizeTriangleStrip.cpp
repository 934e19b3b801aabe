// The triangle front end. Built without fast-math and without floating-point contraction, so that clipped
// vertices come out the same on every machine.
#include "graphics/raster/RasterizeTriangleStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Lumo {
namespace {

// Float to int, truncating toward zero and saturating: NaN gives 0.
int32_t SaturatingInt(float f) {
    // NaN is tested first because every comparison with NaN is false, so it would otherwise reach
    // the cast, where converting NaN to int32_t is undefined.
    if (std::isnan(f))
        return 0;
    // 2147483648.0f is 2^31, the first value past int32_t's maximum; the maximum itself is not
    // representable as a float, so anything at or above 2^31 saturates.
    if (f >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    // -2^31 is exact and in range, so only values strictly below it saturate to the minimum.
    if (f < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

// Used for the clip's right and bottom sums, which are formed in 64 bits and may lie past
// int32_t's range.
int32_t SaturatingInt(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A triangle gains at most two vertices per clip edge; one pool per call keeps calls independent.
constexpr int kPoolSize = 64;
// Bounds the pointer lists and the fixed-point vertex array of each triangle's clipped polygon.
constexpr int kMaxPolygon = 16;

// Holds the vertices made by cuts; the pointer lists point into it and into the caller's array, so
// it is reset for each triangle before clipping.
struct ClipPool {
    TriangleVertex vertex[kPoolSize];
    int used = 0;
};

enum class ClipEdge { kLeft, kRight, kTop, kBottom };

// The axis an edge tests: x for left and right, y for top and bottom.
template <ClipEdge kEdge> float Coordinate(const TriangleVertex& v) {
    return (kEdge == ClipEdge::kLeft || kEdge == ClipEdge::kRight) ? v.x : v.y;
}

// Comparisons are strict, so a vertex lying exactly on the edge counts as inside and is kept
// without a cut.
template <ClipEdge kEdge> bool Outside(const TriangleVertex& v, float edge) {
    switch (kEdge) {
    case ClipEdge::kLeft:
        return v.x < edge;
    case ClipEdge::kRight:
        return v.x > edge;
    case ClipEdge::kTop:
        return v.y < edge;
    case ClipEdge::kBottom:
        return v.y > edge;
    }
    // Not reached for the four enumerators.
    return false;
}

// Interpolates one 8-bit channel at shift; the clamp keeps the result a byte whatever t is, e.g.
// channels 0 and 200 at t 0.25 give 50.
uint32_t CutChannel(uint32_t o, uint32_t i, int shift, float t) {
    const int32_t oc = int32_t((o >> shift) & 0xFF);
    const int32_t ic = int32_t((i >> shift) & 0xFF);
    const int32_t c = SaturatingInt(float(oc) + float(ic - oc) * t);
    return uint32_t(std::clamp(c, 0, 255)) << shift;
}

// The point where the edge O-I (O outside, I inside) crosses the clip edge, interpolated from O.
template <ClipEdge kEdge> TriangleVertex Cut(const TriangleVertex& o, const TriangleVertex& i, float edge) {
    const float t = (edge - Coordinate<kEdge>(o)) / (Coordinate<kEdge>(i) - Coordinate<kEdge>(o));
    TriangleVertex c;
    c.x = o.x + (i.x - o.x) * t;
    c.y = o.y + (i.y - o.y) * t;
    c.u = o.u + (i.u - o.u) * t;
    c.v = o.v + (i.v - o.v) * t;
    c.color = CutChannel(o.color, i.color, 24, t) | CutChannel(o.color, i.color, 16, t) |
              CutChannel(o.color, i.color, 8, t) | CutChannel(o.color, i.color, 0, t);
    return c;
}

// One Sutherland-Hodgman pass; returns the number of vertices written to out.
template <ClipEdge kEdge>
int ClipAgainst(const TriangleVertex* const* in, int n, const TriangleVertex** out, float edge, ClipPool& pool) {
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const TriangleVertex& cur = *in[k];
        // Wraps to the first vertex to close the polygon.
        const TriangleVertex& next = *in[k + 1 == n ? 0 : k + 1];
        const bool curOut = Outside<kEdge>(cur, edge);
        const bool nextOut = Outside<kEdge>(next, edge);
        if (!curOut)
            out[m++] = &cur;
        // The cut is always interpolated from the outside vertex, so an edge shared by two
        // triangles, walked in opposite directions, yields the same cut point.
        if (curOut != nextOut) {
            TriangleVertex& cut = pool.vertex[pool.used++];
            cut = curOut ? Cut<kEdge>(cur, next, edge) : Cut<kEdge>(next, cur, edge);
            out[m++] = &cut;
        }
    }
    return m;
}

// u and v are checked only for textured calls, since untextured calls do not use them.
bool Finite(const TriangleVertex& v, bool textured) {
    return std::isfinite(v.x) && std::isfinite(v.y) && (!textured || (std::isfinite(v.u) && std::isfinite(v.v)));
}

} // namespace

void RasterizeTriangleStrip(const TriangleVertex* vertices, int count, const RasterTextureSource* texture,
                            const RasterColor& color, int drawMode, const RasterClipRect& clip, void* destBits,
                            int destPitch, int formatCode, bool smooth, bool perVertexColor,
                            const RasterEnvironment& env, const TriangleRasterizerTable& table) {
    if (count < 3 || vertices == nullptr || destBits == nullptr || destPitch < 0)
        return;

    // Formed in 64 bits so that x + width cannot overflow.
    const int64_t clipRight = int64_t(clip.x) + clip.width;
    const int64_t clipBottom = int64_t(clip.y) + clip.height;
    // The float bounds sit half a pixel before each edge: clip.x 0 and width 100 give left -0.5
    // and right 99.5.
    const float left = float(clip.x) - 0.5f;
    const float top = float(clip.y) - 0.5f;
    const float right = float(clipRight) - 0.5f;
    const float bottom = float(clipBottom) - 0.5f;
    const RasterClip memberClip = {clip.x, clip.y, SaturatingInt(clipRight), SaturatingInt(clipBottom)};

    const bool textured = texture != nullptr;
    int textureKind = kTextureNone;
    int alphaMode = kAlphaOpaque;
    float texWidth = 0.0f;
    float texHeight = 0.0f;
    if (textured) {
        // A texture without texels has nothing to sample: no member is called.
        if (texture->width <= 0 || texture->height <= 0)
            return;
        // Palettised only when both indices and palette are present; otherwise the texture is read
        // as ARGB words.
        textureKind = (texture->indices && texture->palette) ? kTexturePalettised : kTextureArgb;
        // Smooth sampling overrides the alpha choice.
        alphaMode =
            smooth ? kAlphaSmooth : ((texture->hasAlpha || texture->hasTransparent) ? kAlphaBlended : kAlphaOpaque);
        texWidth = float(texture->width);
        texHeight = float(texture->height);
    }
    // Any format other than ARGB or 8-8-8 is treated as 16-bit.
    const int destFormat = formatCode == kRasterFormatArgb
                               ? kDestArgb
                               : (formatCode == kRasterFormatDisplay888 ? kDestDisplay32 : kDestDisplay16);
    // Only drawMode 1 is additive; every other value draws normally.
    const int draw = drawMode == 1 ? kDrawAdditive : kDrawNormal;
    const bool white = color.alpha == 255 && color.red == 255 && color.green == 255 && color.blue == 255;
    // Per-vertex colour takes precedence; otherwise white needs all four channels at 255.
    const int colorMode = perVertexColor ? kColorPerVertex : (white ? kColorWhite : kColorConstant);
    const RasterColor rasterColor = color;

    RasterTexture rasterTexture = {nullptr, nullptr, 0, 0, 0};
    if (textured) {
        rasterTexture.width = texture->width;
        rasterTexture.height = texture->height;
        rasterTexture.texelCount = uint32_t(texture->width) * uint32_t(texture->height);
        if (textureKind == kTexturePalettised) {
            rasterTexture.texels = texture->indices;
            rasterTexture.palette = texture->palette;
        }
    }

    ClipPool pool;
    const TriangleVertex* listA[kMaxPolygon];
    const TriangleVertex* listB[kMaxPolygon];
    RasterVertex fixed[kMaxPolygon];

    // In a strip, odd triangles swap b and c to keep one winding: i 1 takes vertices 1, 3, 2.
    for (int i = 0; i + 2 < count; ++i) {
        const TriangleVertex* a = &vertices[i];
        const TriangleVertex* b = &vertices[(i & 1) ? i + 2 : i + 1];
        const TriangleVertex* c = &vertices[(i & 1) ? i + 1 : i + 2];
        if (!Finite(*a, textured) || !Finite(*b, textured) || !Finite(*c, textured))
            continue;

        pool.used = 0;
        listA[0] = a;
        listA[1] = b;
        listA[2] = c;
        int n = 3;
        // A triangle with no vertex outside any edge passes every edge unchanged.
        auto inside = [&](const TriangleVertex* v) {
            return v->x >= left && v->x <= right && v->y >= top && v->y <= bottom;
        };
        // The passes alternate A to B and back, so the polygon ends in listA, as it does on the
        // fast path.
        if (!(inside(a) && inside(b) && inside(c))) {
            n = ClipAgainst<ClipEdge::kLeft>(listA, n, listB, left, pool);
            // Fewer than three vertices means the polygon lies wholly outside this edge, so the
            // triangle is skipped.
            if (n < 3)
                continue;
            n = ClipAgainst<ClipEdge::kRight>(listB, n, listA, right, pool);
            if (n < 3)
                continue;
            n = ClipAgainst<ClipEdge::kTop>(listA, n, listB, top, pool);
            if (n < 3)
                continue;
            n = ClipAgainst<ClipEdge::kBottom>(listB, n, listA, bottom, pool);
            if (n < 3)
                continue;
        }

        // A cut of extreme coordinates can produce a NaN; such a polygon is not drawn.
        bool usable = true;
        for (int k = 0; k < n; ++k) {
            const TriangleVertex& v = *listA[k];
            if (std::isnan(v.x) || std::isnan(v.y) || (textured && (std::isnan(v.u) || std::isnan(v.v))))
                usable = false;
        }
        if (!usable)
            continue;

        for (int k = 0; k < n; ++k) {
            const TriangleVertex& v = *listA[k];
            RasterVertex& r = fixed[k];
            // 16.16 fixed point: x 10.25 becomes 671744.
            r.x = SaturatingInt(v.x * 65536.0f);
            r.y = SaturatingInt(v.y * 65536.0f);
            // Fields the call's mode does not use are set to 0; no member reads them.
            r.u = textured ? SaturatingInt((v.u * texWidth) * 65536.0f) : 0;
            r.v = textured ? SaturatingInt((v.v * texHeight) * 65536.0f) : 0;
            const uint32_t vertexColor = perVertexColor ? v.color : 0;
            // Each channel moves into 16.16, e.g. 0x80 becomes 128 << 16.
            r.alpha = int32_t(((vertexColor >> 24) & 0xFF) << 16);
            r.red = int32_t(((vertexColor >> 16) & 0xFF) << 16);
            r.green = int32_t(((vertexColor >> 8) & 0xFF) << 16);
            r.blue = int32_t((vertexColor & 0xFF) << 16);
        }
        if (textureKind == kTextureArgb) {
            // For ARGB textures, the words are fetched for each polygon that survives clipping,
            // through getWords when it is set.
            rasterTexture.texels = texture->getWords ? texture->getWords(texture->getWordsContext) : texture->words;
            rasterTexture.palette = nullptr;
        }
        // A null word pointer skips only this polygon; the next triangle fetches again.
        if (textured && rasterTexture.texels == nullptr)
            continue;

        // Fans the clipped polygon from vertex 0 into n - 2 triangles: a pentagon gives (0,1,2),
        // (0,2,3) and (0,3,4).
        for (int k = 1; k + 1 < n; ++k) {
            const RasterVertex triangle[3] = {fixed[0], fixed[k], fixed[k + 1]};
            RasterizeTriangle(table, textureKind, destFormat, colorMode, draw, alphaMode, triangle, destBits, destPitch,
                              &rasterTexture, &rasterColor, &memberClip, &env);
        }
    }
}

} // namespace Lumo
