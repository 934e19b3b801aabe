// The nearest stretch of the native blits: each destination column's source column worked out once, each source
// row's words gathered once into destination order, and the gathered words drawn by the native rows, each row's
// tail (and any stretch whose columns break) by the per-pixel arithmetic the rows match.
#include "base/Avx2Region.h"
#include "base/TruncInt.h"
#include "graphics/blit/BlitRoutes.h"
#include "graphics/blit/NativeLayouts.h"
#include "graphics/blit/NativeRows.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace Lumo {
namespace NativeRoutes {

namespace {

// One source row's words in the destination's column order, for columns worked out once per draw: read in place
// when the columns step by one, every other word kept when they step by two, and with 256-bit lanes, windows of
// the row permuted into place when they step any other way; what none of these covers is read word by word.
class RowGather {
public:
    RowGather(const std::vector<int32_t>& columns, int64_t rowWords) : mColumns(columns), mRowWords(rowWords) {
        const int count = int(columns.size());
        for (int stride = 1; stride <= 2 && mStride == 0; ++stride) {
            int i = 1;
            while (i < count && columns[size_t(i)] == columns[0] + i * stride)
                ++i;
            if (i == count)
                mStride = stride;
        }
#if LUMO_VECTOR_LANES
        if (mStride == 0 && UseWideLanes() && rowWords >= 8) {
            const int steps = count / 8;
            mFirst.resize(size_t(steps));
            mSpan.resize(size_t(steps));
            mLanes.resize(size_t(steps) * 8);
            for (int g = 0; g < steps; ++g) {
                const auto step = columns.begin() + 8 * g;
                const auto [low, high] = std::minmax_element(step, step + 8);
                // The window starts early enough to end within the row.
                int64_t first = std::min<int64_t>(*low, rowWords - 8);
                uint8_t span = 1;
                if (*high - first >= 8) {
                    first = std::min<int64_t>(*low, rowWords - 16);
                    span = rowWords >= 16 && *high - first < 16 ? 2 : 0;
                }
                mFirst[size_t(g)] = int32_t(first);
                mSpan[size_t(g)] = span;
                for (int i = 0; i < 8; ++i)
                    mLanes[size_t(8 * g + i)] = span ? int32_t(step[i] - first) : 0;
            }
        }
#endif
    }

    // The words of the row that starts at row, in destination order: in place, or gathered into out.
    const uint32_t* operator()(const uint32_t* row, uint32_t* out) const {
        const int count = int(mColumns.size());
        if (mStride == 1)
            return row + mColumns[0];
        int k = 0;
#if LUMO_VECTOR_LANES
        if (mStride == 2) {
            k = EvenWords(out, row + mColumns[0], count, mRowWords - mColumns[0]);
        } else if (!mSpan.empty()) {
            avx2::GatherRowLanes(out, row, mColumns.data(), mFirst.data(), mSpan.data(), mLanes.data(),
                                 int(mSpan.size()));
            k = int(mSpan.size()) * 8;
        }
#endif
        for (; k < count; ++k)
            out[k] = row[mColumns[size_t(k)]];
        return out;
    }

private:
    const std::vector<int32_t>& mColumns;
    int64_t mRowWords;
    int mStride = 0;
    std::vector<int32_t> mFirst;
    std::vector<uint8_t> mSpan;
    std::vector<int32_t> mLanes;
};

// The nearest stretch by rows: each destination column's source column worked out once, each source row's words
// gathered once into destination order (the rows an enlargement repeats reuse them), and the gathered words drawn
// by the vector rows, each row's tail by pixel. The destination columns drawn must be one unbroken span, which
// they are whenever the source columns step one way; otherwise this returns false and the caller draws pixel by
// pixel.
template <typename T, typename L, typename RowOf, typename Pixel>
bool StretchInRows(const Rows<T>& rows, L, const Rect& dest, int surfaceWidth, const NativeWords& nw, int64_t srcW,
                   int64_t u0, int64_t stepX, bool mirror, const RowOf& sourceRow, const Pixel& pixel,
                   const TintParts& tint, bool additive) {
    // Destination column dest.x + first + i reads source column columns[i].
    std::vector<int32_t> columns;
    int64_t first = 0;
    for (int64_t k = 0; k < dest.width; ++k) {
        const int64_t dx = dest.x + k;
        const int64_t sx = (u0 + (mirror ? dest.width - 1 - k : k) * stepX) >> 16;
        const bool inside = dx >= 0 && dx < surfaceWidth && sx >= 0 && sx < srcW;
        if (inside && !columns.empty() && first + int64_t(columns.size()) != k)
            return false;
        if (!inside)
            continue;
        if (columns.empty())
            first = k;
        columns.push_back(int32_t(sx));
    }
    const int count = int(columns.size());
    std::vector<uint32_t> gathered(columns.size());
    const RowGather gather(columns, srcW);
    const auto drawRows = [&](auto kind) {
        constexpr StretchKind kKind = decltype(kind)::value;
        int64_t gatheredRow = -1;
        const uint32_t* line = gathered.data();
        for (int64_t r = 0; r < dest.height && count > 0; ++r) {
            const int64_t sy = sourceRow(r);
            if (sy < 0)
                continue;
            if (sy != gatheredRow) {
                const size_t base = size_t(sy) * nw.pitch;
                if (nw.indices) {
                    const uint8_t* indices = nw.indices + base;
                    for (int i = 0; i < count; ++i)
                        gathered[size_t(i)] = nw.words[indices[columns[size_t(i)]]];
                } else {
                    line = gather(nw.words + base, gathered.data());
                }
                gatheredRow = sy;
            }
            T* d = rows.Row(dest.y + r) + dest.x + first;
            for (int i = StretchRow<kKind, L>(d, line, count, tint.t, tint.a); i < count; ++i)
                pixel(line[i], d[i]);
        }
    };
    using Kind = StretchKind;
    if (additive)
        tint.white ? drawRows(std::integral_constant<Kind, Kind::Add>())
                   : drawRows(std::integral_constant<Kind, Kind::AddTinted>());
    else
        tint.white ? drawRows(std::integral_constant<Kind, Kind::Blend>())
                   : drawRows(std::integral_constant<Kind, Kind::Tint>());
    return true;
}

} // namespace

void NearestStretch(const NativeSurface& surface, const NativeSource& src, const Rect& dest, const RectD& srcArea,
                    const Color& color, bool additive, bool mirror) {
    const NativePixelFormat& fmt = surface.format;
    const TintParts tint(color);
    const NativeWords nw{src.words, src.indices, src.pitch};
    const int64_t srcW = src.width, srcH = src.height;
    const int64_t stepX = TruncSat<int64_t>(srcArea.width * 65536 / dest.width);
    const int64_t stepY = TruncSat<int64_t>(srcArea.height * 65536 / dest.height);
    const int64_t u0 = TruncSat<int64_t>(srcArea.x * 65536), v0 = TruncSat<int64_t>(srcArea.y * 65536);
    // The source row of destination row r, or -1 when the row draws nothing.
    const auto sourceRow = [&](int64_t r) -> int64_t {
        const int64_t dy = dest.y + r;
        const int64_t sy = (v0 + r * stepY) >> 16;
        return dy < 0 || dy >= surface.height || sy < 0 || sy >= srcH ? -1 : sy;
    };
    const auto draw = [&](auto rows, auto layout) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        using L = decltype(layout);
        const auto pixel = [&](uint32_t s, T& d) {
            const uint32_t old = d;
            const uint32_t alpha = s >> 24;
            if (additive) {
                if (s != 0)
                    d = T(tint.white ? AddPixel(layout, fmt, s, old) : AddTintedPixel(layout, fmt, tint, s, old));
            } else if (!tint.white) {
                if (alpha * tint.a <= 254)
                    return;
                d = T(TintBlendPixel(layout, tint.t, tint.a, s, alpha, old));
            } else if (alpha != 0) {
                d = T(BlendPixel(layout, s, alpha, old));
            }
        };
        if constexpr (!std::is_same_v<L, RuntimeLayout>) {
            if (StretchInRows(rows, layout, dest, surface.width, nw, srcW, u0, stepX, mirror, sourceRow, pixel, tint,
                              additive))
                return;
        }
        for (int64_t r = 0; r < dest.height; ++r) {
            const int64_t sy = sourceRow(r);
            if (sy < 0)
                continue;
            T* row = rows.Row(dest.y + r);
            for (int64_t c = 0; c < dest.width; ++c) {
                const int64_t dx = mirror ? int64_t(dest.x) + dest.width - 1 - c : dest.x + c;
                const int64_t sx = (u0 + c * stepX) >> 16;
                if (dx < 0 || dx >= surface.width || sx < 0 || sx >= srcW)
                    continue;
                pixel(nw.At(sx, sy), row[dx]);
            }
        }
    };
    // The display layouts the code supports get their masks as constants and their rows drawn by vector rows.
    WithSurface(fmt, surface.pixels, surface.pitch, draw);
}

} // namespace NativeRoutes
} // namespace Lumo
