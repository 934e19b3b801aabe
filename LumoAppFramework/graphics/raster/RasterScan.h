// Scan conversion shared by every TriangleRasterizer member: vertex order, edge walking in 16.16 fixed point,
// the fill convention, the interpolation of values along the long edge and across spans, and the clip window.
// Internal to the rasteriser's member files.
#pragma once
#include "graphics/raster/RasterPixel.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Lumo {
namespace RasterScan {

// 16.16 arithmetic wraps at 32 bits; it is done on unsigned words so that wrapping is defined.
inline int32_t Wrap32(uint32_t v) {
    return static_cast<int32_t>(v);
}
inline int32_t Add32(int32_t a, int32_t b) {
    return Wrap32(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub32(int32_t a, int32_t b) {
    return Wrap32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul32(int64_t a, int32_t b) {
    return Wrap32(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// A whole pixel number in 16.16, wrapping like the values it is combined with.
inline int32_t PixelToFixed(int64_t pixel) {
    return Wrap32(static_cast<uint32_t>(pixel) << 16);
}

// 2^48 / d, truncated toward zero; d is never 0 where it is called.
inline int64_t Reciprocal(int32_t d) {
    return (int64_t(1) << 48) / d;
}

// Bits 32 to 63 of the low 64 bits of a * b.
inline int32_t Hi32(int64_t a, int64_t b) {
    return Wrap32(static_cast<uint32_t>((static_cast<uint64_t>(a) * static_cast<uint64_t>(b)) >> 32));
}

// Bits 16 to 47 of the exact product a * b.
inline int32_t Mul16(int32_t a, int32_t b) {
    return Wrap32(static_cast<uint32_t>(static_cast<uint64_t>(int64_t(a) * b) >> 16));
}

// The pixel at or after a 16.16 value: (v + 0xFFFF) >> 16, without overflow.
inline int64_t CeilPixel(int32_t v) {
    return (int64_t(v) + 0xFFFF) >> 16;
}

// Walks one triangle. values holds N 16.16 values per vertex, vertex after vertex in the order received.
// For each row of the clip window that the triangle covers, span(row, column, count, start, step) is called with
// the first drawn column, the number of pixels (at least 1), the values at that pixel and their steps per pixel.
// Rows and columns outside the clip window, and columns outside the triangle's own extent, are never handed on;
// the values at the first drawn pixel are those of the span pre-step taken at that pixel.
template <int N, class Span>
inline void WalkTriangle(const RasterVertex* tri, const int32_t* values, const RasterClip& clip, Span&& span) {
    // Sort into top, middle and bottom, keeping the order of receipt among equal y.
    int ia = 0, ic1 = 1;
    if (tri[0].y > tri[1].y) {
        ia = 1;
        ic1 = 0;
    }
    int ib, ic2;
    if (tri[ic1].y > tri[2].y) {
        ib = ic1;
        ic2 = 2;
    } else {
        ib = 2;
        ic2 = ic1;
    }
    int im, it;
    if (tri[ia].y > tri[ic2].y) {
        im = ia;
        it = ic2;
    } else {
        im = ic2;
        it = ia;
    }
    const RasterVertex& T = tri[it];
    const RasterVertex& M = tri[im];
    const RasterVertex& B = tri[ib];

    const int64_t first = CeilPixel(T.y);
    const int64_t mid = CeilPixel(M.y);
    const int64_t end = CeilPixel(B.y);
    if (first == end)
        return;

    const int64_t rLong = Reciprocal(Sub32(B.y, T.y));
    const int32_t slopeLong = Hi32(Sub32(B.x, T.x), rLong);
    const int32_t heightTM = Sub32(M.y, T.y);
    const int32_t xLongAtMid = Add32(T.x, Mul16(slopeLong, heightTM));
    if (M.x == xLongAtMid)
        return;
    const bool longIsLeft = xLongAtMid < M.x;

    const int64_t rWidth = Reciprocal(Sub32(M.x, xLongAtMid));
    const int32_t pre = Sub32(PixelToFixed(first), T.y);
    const int32_t xLongFirst = Add32(T.x, Mul16(slopeLong, pre));

    int32_t rowStep[N + 1];
    int32_t pixelStep[N + 1];
    int32_t edgeFirst[N + 1];
    for (int k = 0; k < N; ++k) {
        const int32_t qt = values[it * N + k];
        const int32_t qm = values[im * N + k];
        const int32_t qb = values[ib * N + k];
        rowStep[k] = Hi32(Sub32(qb, qt), rLong);
        const int64_t acrossMid = int64_t(qm) - int64_t(qt) - ((int64_t(rowStep[k]) * heightTM) >> 16);
        pixelStep[k] = Hi32(acrossMid, rWidth);
        edgeFirst[k] = Add32(qt, Mul16(rowStep[k], pre));
    }

    int32_t minX = std::min(T.x, std::min(M.x, B.x));
    int32_t maxX = std::max(T.x, std::max(M.x, B.x));
    const int64_t colLo = std::max<int64_t>(clip.x0, CeilPixel(minX) - 1);
    const int64_t colHi = std::min<int64_t>(clip.x1, CeilPixel(maxX));
    if (colLo >= colHi)
        return;

    // Draws rows [h0, h1) of one half; xShort is the short edge's x at row h0. The long edge's state is
    // derived from its state at row `first`, so both halves continue it without a break.
    auto half = [&](int64_t h0, int64_t h1, int32_t xShort, int32_t slopeShort) {
        const int64_t r0 = std::max<int64_t>(h0, clip.y0);
        const int64_t r1 = std::min<int64_t>(h1, clip.y1);
        if (r0 >= r1)
            return;
        xShort = Add32(xShort, Mul32(r0 - h0, slopeShort));
        int32_t xLong = Add32(xLongFirst, Mul32(r0 - first, slopeLong));
        int32_t edge[N + 1];
        for (int k = 0; k < N; ++k)
            edge[k] = Add32(edgeFirst[k], Mul32(r0 - first, rowStep[k]));
        for (int64_t row = r0; row < r1; ++row) {
            const int32_t left = longIsLeft ? xLong : xShort;
            const int32_t right = longIsLeft ? xShort : xLong;
            const int64_t c0 = std::max(CeilPixel(left), colLo);
            const int64_t c1 = std::min(CeilPixel(right), colHi);
            if (c1 > c0) {
                const int32_t dx = Sub32(PixelToFixed(c0), xLong);
                int32_t start[N + 1];
                for (int k = 0; k < N; ++k)
                    start[k] = Add32(edge[k], Mul16(pixelStep[k], dx));
                span(static_cast<int32_t>(row), static_cast<int32_t>(c0), static_cast<int32_t>(c1 - c0), start,
                     pixelStep);
            }
            xShort = Add32(xShort, slopeShort);
            xLong = Add32(xLong, slopeLong);
            for (int k = 0; k < N; ++k)
                edge[k] = Add32(edge[k], rowStep[k]);
        }
    };

    if (first < mid) {
        const int32_t slopeUpper = Hi32(Sub32(M.x, T.x), Reciprocal(heightTM));
        half(first, mid, Add32(T.x, Mul16(slopeUpper, pre)), slopeUpper);
    }
    if (mid < end) {
        const int32_t slopeLower = Hi32(Sub32(B.x, M.x), Reciprocal(Sub32(B.y, M.y)));
        half(mid, end, Add32(M.x, Mul16(slopeLower, Sub32(PixelToFixed(mid), M.y))), slopeLower);
    }
}

// Walks a triangle over a destination of Pixel units and calls shade(pixel, values) for every covered pixel,
// left to right, with the pixel's N values as unsigned words.
template <class Pixel, int N, class Shade>
inline void ShadeTriangle(const RasterVertex* tri, void* dest, int32_t pitch, const int32_t* values,
                          const RasterClip& clip, Shade&& shade) {
    Pixel* const base = static_cast<Pixel*>(dest);
    const ptrdiff_t stride = pitch / static_cast<int32_t>(sizeof(Pixel));
    WalkTriangle<N>(tri, values, clip,
                    [&](int32_t row, int32_t col, int32_t count, const int32_t* start, const int32_t* step) {
                        // A private copy: stores to the destination cannot alias it, so what it holds stays in
                        // registers through the span.
                        const std::decay_t<Shade> pixel = shade;
                        Pixel* p = base + ptrdiff_t(row) * stride + col;
                        uint32_t v[N + 1];
                        uint32_t dv[N + 1];
                        for (int k = 0; k < N; ++k) {
                            v[k] = static_cast<uint32_t>(start[k]);
                            dv[k] = static_cast<uint32_t>(step[k]);
                        }
                        for (int32_t i = 0; i < count; ++i) {
                            pixel(p[i], v);
                            for (int k = 0; k < N; ++k)
                                v[k] += dv[k];
                        }
                    });
}

// As ShadeTriangle, with a block route: in a span for which block.Fits(values, steps, count) holds, where
// block.HasRuns(), block.Runs(pixels, values, steps, count) first draws as many whole runs as it takes on (returning
// how many pixels, with the values moved past them), then the next run of kBlockSize pixels goes to block(pixels,
// values, steps), which returns false (having written nothing) to leave those pixels to shade, and so on; the rest of
// the span is shaded pixel by pixel.
template <class Pixel, int N, int kBlockSize, class Shade, class Block>
inline void ShadeTriangleInBlocks(const RasterVertex* tri, void* dest, int32_t pitch, const int32_t* values,
                                  const RasterClip& clip, Shade&& shade, Block&& block) {
    Pixel* const base = static_cast<Pixel*>(dest);
    const ptrdiff_t stride = pitch / static_cast<int32_t>(sizeof(Pixel));
    WalkTriangle<N>(tri, values, clip,
                    [&](int32_t row, int32_t col, int32_t count, const int32_t* start, const int32_t* step) {
                        const std::decay_t<Shade> pixel = shade;
                        const std::decay_t<Block> run = block;
                        Pixel* p = base + ptrdiff_t(row) * stride + col;
                        uint32_t v[N + 1];
                        uint32_t dv[N + 1];
                        for (int k = 0; k < N; ++k) {
                            v[k] = static_cast<uint32_t>(start[k]);
                            dv[k] = static_cast<uint32_t>(step[k]);
                        }
                        int32_t i = 0;
                        // The loop without the wide runs stays as tight as it was for the members that have none.
                        const auto blocks = [&](auto withRuns) LUMO_PIXEL_LAMBDA {
                            for (; i + kBlockSize <= count; i += kBlockSize) {
                                if constexpr (decltype(withRuns)::value) {
                                    i += run.Runs(p + i, v, dv, count - i);
                                    if (i + kBlockSize > count)
                                        break;
                                }
                                if (run(p + i, v, dv)) {
                                    for (int k = 0; k < N; ++k)
                                        v[k] += dv[k] * uint32_t(kBlockSize);
                                    continue;
                                }
                                for (int32_t j = 0; j < kBlockSize; ++j) {
                                    pixel(p[i + j], v);
                                    for (int k = 0; k < N; ++k)
                                        v[k] += dv[k];
                                }
                            }
                        };
                        if (count >= kBlockSize && run.Fits(v, dv, count)) {
                            if (run.HasRuns())
                                blocks(std::true_type());
                            else
                                blocks(std::false_type());
                        }
                        for (; i < count; ++i) {
                            pixel(p[i], v);
                            for (int k = 0; k < N; ++k)
                                v[k] += dv[k];
                        }
                    });
}

} // namespace RasterScan
} // namespace Lumo
