// Transformed drawing of in-memory images: float positions and rotation with 16.16 bilinear sampling, nearest and
// smooth stretching, and the matrix, triangle and outside-memory draws that go to the triangle rasteriser.
#include "base/Matrix3.h"
#include "graphics/ImageRasterizer.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/blit/BlitRoutes.h"
#include "graphics/blit/Clipping.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Lumo {

using namespace PixelBlend;

namespace {

Rect BufferRect(const MemoryImage* image) {
    return Rect(0, 0, image->GetBufferWidth(), image->GetBufferHeight());
}

// Bilinear sample of the four texels at 16.16 position (u, v) of the source area, blended into d. The tint and
// the draw mode are template parameters, so that the pixel loop carries no test of them; over an opaque
// destination pixel the normal blend's divisor is known (256) and its output alpha 255.
struct RotationBlend {
    const Tint& tint;
    const uint8_t* sat;
    uint32_t addR, addG, addB;

    template <bool kTinted, bool kAdditive, typename Fetch>
    void Apply(Fetch fetch, uint32_t& d, int64_t u, int64_t v, int originX, int originY) const {
        const uint32_t fx = (uint32_t(u) & 0xFFFE) | 1;
        const uint32_t fy = (uint32_t(v) & 0xFFFE) | 1;
        const int sx = originX + int(u >> 16);
        const int sy = originY + int(v >> 16);
        uint32_t texel[4];
        fetch.Quad(sx, sy, texel);
        const BlitRoutes::BilinearSums sums =
            BlitRoutes::SumBilinear(texel, BlitRoutes::BilinearWeights(fx, fy), kTinted && !kAdditive, tint.a);
        if (!kAdditive) {
            BlitRoutes::BilinearSumsOver(d, sums, kTinted, tint.r, tint.g, tint.b);
            return;
        }
        if (sums.a == 0)
            return;
        uint32_t r, g, b;
        if (!kTinted) {
            r = sums.r >> 8;
            g = sums.g >> 8;
            b = sums.b >> 8;
        } else {
            r = ((sums.r >> 8) * addR) >> 8;
            g = (sums.g * addG) >> 16;
            b = (sums.b * addB) >> 16;
        }
        d = (d & 0xFF000000) | uint32_t(sat[Red(d) + r]) << 16 | uint32_t(sat[Green(d) + g]) << 8 | sat[Blue(d) + b];
    }
};

// What a smooth stretch's lists depend on: the destination's size, the source's, the source area (its bits) and the
// lanes (the narrow plan is laid out for them).
struct StretchKey {
    int dw = -1, dh = -1, srcWidth = -1, srcHeight = -1;
    uint64_t x = 0, y = 0, width = 0, height = 0;
    bool wide = false;
    bool operator==(const StretchKey& o) const {
        return dw == o.dw && dh == o.dh && srcWidth == o.srcWidth && srcHeight == o.srcHeight && x == o.x && y == o.y &&
               width == o.width && height == o.height && wide == o.wide;
    }
};

// A double's bits: equal bits give equal lists.
uint64_t Bits(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The lists of one smooth stretch: the stretch they were made for, the horizontal pass's taps and the entries they
// miss, the vertical pass's row contributions, whether the narrow route suits it, its plan and one destination row's
// weights; and when they were last used.
struct StretchLists {
    struct Contribution {
        int64_t target, row, weight;
    };
    StretchKey key;
    bool narrow = false;
    // An exact halving's first source column and first row (counted from the first touched row), or -1.
    int64_t halvingColumn = -1, halvingRow = -1;
    std::vector<BlitRoutes::StretchTap> taps;
    std::vector<size_t> untapped;
    std::vector<Contribution> down;
    BlitRoutes::NarrowStretchPlan plan;
    std::vector<int32_t> weights;
    uint64_t lastUse = 0;
};

// The smooth stretch's work: the lists of the last few stretches (a screen that draws pictures stretched to several
// sizes finds each one's lists again), the horizontal pass's sums (four per entry, one row of entries per touched
// source row) and tap pairs, one output row's sums, the narrow route's row sums (with which rows are made) and one
// destination row's source rows; and the nearest stretch's column table. The calling thread keeps them, so that
// stretching allocates nothing once the largest stretch has been seen.
struct StretchWork {
    static constexpr size_t kKeptLists = 4;
    StretchLists lists[kKeptLists];
    uint64_t uses = 0;
    std::vector<int32_t> across;
    std::vector<BlitRoutes::TapPair> pairs;
    std::vector<int32_t> acc;
    std::vector<int> columns;
    std::vector<int16_t> rowSums;
    std::vector<uint8_t> ready;
    std::vector<const int16_t*> sources;
};

StretchWork& TheStretchWork() {
    thread_local StretchWork work;
    return work;
}

template <typename T> void EnsureSize(std::vector<T>& v, size_t n) {
    if (v.size() < n)
        v.resize(n);
}

int64_t Trunc64(double v) {
    return TruncSat<int64_t>(v);
}

// The smooth stretch's lists: the horizontal pass's taps (grouped by entry) and the entries they miss, and the
// vertical pass's row contributions (grouped by destination row).
void PlanStretch(StretchLists& lists, const Rect& d, const RectD& s, int64_t x0, int64_t y0, int64_t cols,
                 int64_t rows) {
    const int dw = d.width, dh = d.height;
    const size_t stride = size_t(dw) + 4;
    // Horizontal pass: one row of dw + 4 entries per touched source row; entry 1 is the first destination column.
    // Where each source column lands is the same for every row, so the pass is a list of taps run over each row.
    lists.taps.clear();
    const auto tap = [&](int64_t entry, int64_t column, int64_t w) {
        if (entry >= 0 && entry < int64_t(stride) && w != 0)
            lists.taps.push_back({int32_t(entry), int32_t(column), int32_t(w)});
    };
    if (dw <= s.width) {
        const double scale = dw / s.width;
        const double offset = (double(x0) - s.x) * scale + 1;
        for (int64_t c = 0; c < cols; ++c) {
            const double start = scale * double(c) + offset;
            const double end = start + scale;
            const int64_t ts = Trunc64(start), te = Trunc64(end);
            if (ts == te) {
                tap(ts, x0 + c, Trunc64(scale * 257));
            } else {
                tap(ts, x0 + c, Trunc64((double(te) - start) * 257));
                tap(te, x0 + c, Trunc64((end - double(te)) * 257));
            }
        }
    } else {
        const double step = dw == 1 ? s.width / dw : (s.width - 1) / (dw - 1);
        const int64_t lastCol = x0 + cols - 1;
        for (int j = 1; j <= dw; ++j) {
            const double q = std::max(double(x0), (j - 1) * step + s.x);
            const int64_t n = std::min(Trunc64(q), lastCol);
            const double frac = std::clamp(q - double(n), 0.0, 1.0);
            const int64_t wl = Trunc64((1 - frac) * 257);
            // The right neighbour of the last column is the last column itself.
            tap(j, n, wl);
            tap(j, std::min(n + 1, lastCol), 257 - wl);
        }
    }
    // The taps grouped by entry (whole-number sums do not depend on their order); entries 1 to dw that no tap
    // reaches are zero.
    const auto byEntry = [](const BlitRoutes::StretchTap& a, const BlitRoutes::StretchTap& b) {
        return a.entry < b.entry;
    };
    if (!std::is_sorted(lists.taps.begin(), lists.taps.end(), byEntry))
        std::stable_sort(lists.taps.begin(), lists.taps.end(), byEntry);
    lists.untapped.clear();
    for (size_t k = 0, j = 1; j <= size_t(dw); ++j) {
        while (k < lists.taps.size() && size_t(lists.taps[k].entry) < j)
            ++k;
        if (k == lists.taps.size() || size_t(lists.taps[k].entry) != j)
            lists.untapped.push_back(j);
    }
    // Vertical pass: the weighted source rows each destination row sums (rows 1 to dh of dh + 4).
    lists.down.clear();
    const auto addRow = [&](int64_t target, int64_t sourceRow, int64_t w) {
        if (target >= 1 && target <= int64_t(dh) && w != 0)
            lists.down.push_back({target, sourceRow, w});
    };
    if (dh <= s.height) {
        const double scale = dh / s.height;
        const double offset = (double(y0) - s.y) * scale + 1;
        for (int64_t r = 0; r < rows; ++r) {
            const double start = scale * double(r) + offset;
            const double end = start + scale;
            const double fs = std::floor(start), fe = std::floor(end);
            if (fs == fe) {
                addRow(Trunc64(fs), r, Trunc64(scale * 256));
            } else {
                addRow(Trunc64(fs), r, Trunc64((fe - start) * 256));
                addRow(Trunc64(fe), r, Trunc64((end - fe) * 256));
            }
        }
    } else {
        const double step = dh == 1 ? s.height / dh : (s.height - 1) / (dh - 1);
        const double base = s.y - std::trunc(s.y);
        for (int j = 1; j <= dh; ++j) {
            const double q = std::max(0.0, (j - 1) * step + base);
            const int64_t n = std::min(Trunc64(q), rows - 1);
            const double frac = std::clamp(q - double(n), 0.0, 1.0);
            const int64_t wl = Trunc64((1 - frac) * 256);
            addRow(j, n, wl);
            addRow(j, std::min(n + 1, rows - 1), 256 - wl);
        }
    }
    // The sums are whole numbers, so the order they are added in does not matter; grouped by destination row.
    const auto byTarget = [](const StretchLists::Contribution& a, const StretchLists::Contribution& b) {
        return a.target < b.target;
    };
    if (!std::is_sorted(lists.down.begin(), lists.down.end(), byTarget))
        std::stable_sort(lists.down.begin(), lists.down.end(), byTarget);
}

// Whether the narrow route suits the planned stretch (every destination row's weights fit it, and its taps), with
// its plan prepared.
bool PlanNarrowStretch(StretchLists& lists, int dw, int srcWidth) {
    lists.weights.resize(lists.down.size());
    for (size_t k = 0; k < lists.down.size(); ++k)
        lists.weights[k] = int32_t(std::clamp<int64_t>(lists.down[k].weight, -1, 0x8000));
    for (size_t k = 0, end = 0; k < lists.down.size(); k = end) {
        for (end = k; end < lists.down.size() && lists.down[end].target == lists.down[k].target;)
            ++end;
        if (!BlitRoutes::NarrowRowWeightsFit(lists.weights.data() + k, int(end - k)))
            return false;
    }
    return BlitRoutes::PrepareNarrowStretch(lists.taps.data(), int(lists.taps.size()), dw, srcWidth, lists.plan);
}

// The first source column (or row) of an exact halving's list: places 1 to count in turn (other places are never
// read, and skipped), each weighing two neighbouring sources 128 each, the next place the two after them; -1 where the
// list is otherwise. fields gives an item's place, source and weight.
template <typename Item, typename Fields>
int64_t HalvingStart(const std::vector<Item>& items, int64_t count, Fields fields) {
    int64_t start = -1, place = 1;
    for (size_t k = 0; k < items.size();) {
        const std::array<int64_t, 3> first = fields(items[k]);
        if (first[0] < 1 || first[0] > count) {
            ++k;
            continue;
        }
        if (first[0] != place || k + 1 >= items.size())
            return -1;
        const std::array<int64_t, 3> second = fields(items[k + 1]);
        if (place == 1)
            start = first[1];
        const int64_t at = start + 2 * (place - 1);
        if (first[1] != at || first[2] != 128 || second[0] != place || second[1] != at + 1 || second[2] != 128)
            return -1;
        k += 2;
        ++place;
    }
    return place == count + 1 ? start : -1;
}

// Whether the planned stretch halves exactly, across and down; then the halving route draws it from the first
// column and row noted.
void PlanHalving(StretchLists& lists, int dw, int dh) {
    lists.halvingColumn = HalvingStart(lists.taps, dw, [](const BlitRoutes::StretchTap& t) {
        return std::array<int64_t, 3>{t.entry, t.column, t.weight};
    });
    lists.halvingRow = HalvingStart(lists.down, dh, [](const StretchLists::Contribution& c) {
        return std::array<int64_t, 3>{c.target, c.row, c.weight};
    });
    if (lists.halvingColumn < 0 || lists.halvingRow < 0)
        lists.halvingColumn = lists.halvingRow = -1;
}

// The exact halving: each destination row from its two source rows in one pass (no sums kept between rows).
template <typename Fetch>
void HalvingStretch(uint32_t* dest, int destPitch, const Rect& d, int64_t y0, Fetch fetch, const StretchLists& lists) {
    const size_t span = size_t(d.width) * 2;
    std::vector<uint32_t>& buffer = RowBuffer();
    EnsureSize(buffer, 2 * span);
    const int x = int(lists.halvingColumn);
    for (int i = 0; i < d.height; ++i) {
        const int y = int(y0 + lists.halvingRow) + 2 * i;
        const uint32_t* upper = fetch.Span(x, y, int(span), buffer, 0);
        const uint32_t* lower = fetch.Span(x, y + 1, int(span), buffer, span);
        BlitRoutes::HalvingBlendRow(dest + size_t(d.y + i) * size_t(destPitch) + size_t(d.x), upper, lower, d.width);
    }
}

// The smooth stretch through 16-bit row sums: each source row's sums are made when a destination row first reads them
// (all of them first when an image stretches into itself, so that every sum reads the pixels as they were), and each
// destination row is summed and blended in one pass.
template <typename Fetch>
void NarrowStretch(uint32_t* dest, int destPitch, const Rect& d, int64_t y0, int64_t rows, int srcWidth, bool selfDraw,
                   Fetch fetch, const StretchLists& lists, StretchWork& work) {
    const size_t length = BlitRoutes::NarrowRowLength(lists.plan);
    EnsureSize(work.rowSums, size_t(rows) * length);
    work.ready.assign(size_t(rows), 0);
    work.sources.resize(lists.down.size());
    std::vector<uint32_t>& buffer = RowBuffer();
    for (int64_t r = 0; selfDraw && r < rows; ++r) {
        BlitRoutes::NarrowRowSums(work.rowSums.data() + size_t(r) * length, fetch.Row(int(y0 + r), srcWidth, buffer),
                                  lists.plan);
        work.ready[size_t(r)] = 1;
    }
    for (size_t k = 0, end = 0; k < lists.down.size(); k = end) {
        const int64_t target = lists.down[k].target;
        for (end = k; end < lists.down.size() && lists.down[end].target == target; ++end) {
            const size_t r = size_t(lists.down[end].row);
            int16_t* sums = work.rowSums.data() + r * length;
            if (!work.ready[r]) {
                BlitRoutes::NarrowRowSums(sums, fetch.Row(int(y0 + int64_t(r)), srcWidth, buffer), lists.plan);
                work.ready[r] = 1;
            }
            work.sources[end] = sums;
        }
        BlitRoutes::NarrowBlendRow(dest + size_t(d.y + target - 1) * size_t(destPitch) + size_t(d.x), lists.plan,
                                   work.sources.data() + k, lists.weights.data() + k, int(end - k));
    }
}

// False when no source pixel is touched (nothing drawn).
template <typename Fetch>
bool SmoothStretch(uint32_t* dest, int destPitch, const Rect& d, const RectD& s, int srcWidth, int srcHeight,
                   bool selfDraw, Fetch fetch) {
    const int64_t rawX0 = Trunc64(std::floor(s.x));
    const int64_t rawY0 = Trunc64(std::floor(s.y));
    const int64_t x0 = std::max<int64_t>(0, rawX0);
    const int64_t y0 = std::max<int64_t>(0, rawY0);
    const int64_t xEnd = std::min<int64_t>(rawX0 + Trunc64(std::ceil(s.x - std::floor(s.x) + s.width)), srcWidth);
    const int64_t yEnd = std::min<int64_t>(rawY0 + Trunc64(std::ceil(s.y - std::floor(s.y) + s.height)), srcHeight);
    const int64_t cols = xEnd - x0;
    const int64_t rows = yEnd - y0;
    if (cols <= 0 || rows <= 0)
        return false;
    const int dw = d.width, dh = d.height;
    const size_t stride = size_t(dw) + 4;
    StretchWork& work = TheStretchWork();

    // A stretch this thread drew lately has the same lists: they are kept. Otherwise those used longest ago make
    // way for the new ones.
    const StretchKey key{
        dw, dh, srcWidth, srcHeight, Bits(s.x), Bits(s.y), Bits(s.width), Bits(s.height), UseWideLanes()};
    StretchLists* found = nullptr;
    StretchLists* oldest = &work.lists[0];
    for (StretchLists& kept : work.lists) {
        if (kept.key == key) {
            found = &kept;
            break;
        }
        if (kept.lastUse < oldest->lastUse)
            oldest = &kept;
    }
    if (!found) {
        found = oldest;
        found->key = StretchKey{};
        PlanStretch(*found, d, s, x0, y0, cols, rows);
        found->narrow = PlanNarrowStretch(*found, dw, srcWidth);
        PlanHalving(*found, dw, dh);
        found->key = key;
    }
    StretchLists& lists = *found;
    lists.lastUse = ++work.uses;
    // An image halved into itself takes the routes that read every source row before writing over it.
    if (lists.halvingColumn >= 0 && !selfDraw) {
        HalvingStretch(dest, destPitch, d, y0, fetch, lists);
        return true;
    }
    if (lists.narrow) {
        NarrowStretch(dest, destPitch, d, y0, rows, srcWidth, selfDraw, fetch, lists, work);
        return true;
    }

    const bool paired = BlitRoutes::PairTaps(lists.taps.data(), int(lists.taps.size()), work.pairs);
    const size_t rowSums = stride * 4;
    EnsureSize(work.across, size_t(rows) * rowSums);
    std::vector<uint32_t>& buffer = RowBuffer();
    for (int64_t r = 0; r < rows; ++r) {
        int32_t* sums = work.across.data() + size_t(r) * rowSums;
        for (size_t j : lists.untapped)
            std::fill_n(sums + j * 4, 4, 0);
        const uint32_t* row = fetch.Row(int(y0 + r), srcWidth, buffer);
        if (paired)
            BlitRoutes::ApplyTapPairs(sums, row, work.pairs.data(), int(work.pairs.size()));
        else
            BlitRoutes::ApplyTaps(sums, row, lists.taps.data(), int(lists.taps.size()));
    }

    EnsureSize(work.acc, size_t(dw) * 4);
    for (size_t k = 0; k < lists.down.size();) {
        const int64_t target = lists.down[k].target;
        int32_t* acc = work.acc.data();
        for (bool add = false; k < lists.down.size() && lists.down[k].target == target; ++k, add = true)
            BlitRoutes::AccumulateSums(acc, work.across.data() + size_t(lists.down[k].row) * rowSums + 4, dw * 4,
                                       int32_t(lists.down[k].weight), add);
        BlitRoutes::StretchBlendRow(dest + size_t(d.y + target - 1) * size_t(destPitch) + size_t(d.x), acc, dw);
    }
    return true;
}

// An image stretching into itself may read pixels the row has just written; the straightforward row route keeps
// that pixel by pixel.
template <typename Fetch>
void NearestStretch(uint32_t* dest, int destPitch, const Rect& d, const RectD& s, int srcWidth, int srcHeight,
                    bool selfDraw, Fetch fetch) {
    std::vector<int>& columns = TheStretchWork().columns;
    EnsureSize(columns, size_t(d.width));
    for (int j = 0; j < d.width; ++j)
        columns[size_t(j)] = int(std::clamp<int64_t>(Trunc64(s.x + j * s.width / d.width), 0, srcWidth - 1));
    const int stride = BlitRoutes::UniformStride(columns.data(), d.width);
    std::vector<uint32_t>& buffer = RowBuffer();
    for (int i = 0; i < d.height; ++i) {
        const int sy = int(std::clamp<int64_t>(Trunc64(s.y + i * s.height / d.height), 0, srcHeight - 1));
        uint32_t* out = dest + size_t(d.y + i) * size_t(destPitch) + size_t(d.x);
        const uint32_t* row = fetch.Row(sy, srcWidth, buffer);
        if (selfDraw)
            BlitRoutes::NearestRowPlain(out, row, columns.data(), d.width);
        else
            BlitRoutes::NearestRow(out, row, srcWidth, columns.data(), d.width, stride);
    }
}

bool HasLogicalSize(const MemoryImage* image) {
    return image->mWidth > 0 && image->mHeight > 0;
}

} // namespace

void MemoryImage::DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode) {
    DrawImageRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                   const Color& color, int drawMode, double angle, float centerX, float centerY) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    if (HasStoredSize(src)) {
        const float w = float(srcRect.width), h = float(srcRect.height);
        TransformMatrix m;
        m.Translate(-(centerX - w / 2), -(centerY - h / 2));
        m.Rotate(float(angle));
        m.Translate(x + centerX, y + centerY);
        DrawImageMatrix(source, 0, 0, m, clip, color, drawMode, srcRect, true);
        return;
    }
    Rect area = srcRect;
    if (!ClipSourceArea(src->GetBufferWidth(), src->GetBufferHeight(), area, x, y, centerX, centerY))
        return;
    RectD bounds;
    if (!GetRotatedBounds(x, y, area, Rect::Intersection(clip, BufferRect(this)), angle, centerX, centerY, bounds))
        return;
    src->CommitBits();
    uint32_t* dest = GetBits();
    const int destPitch = GetBufferWidth();
    const SourcePixels sp = SourcePixelsOf(src);

    const double cs = std::cos(angle), sn = std::sin(angle);
    const int64_t stepU = Trunc64(cs * 65536), stepV = Trunc64(sn * 65536);
    const int64_t left = Trunc64(bounds.x), top = Trunc64(bounds.y);
    const int64_t lastColumn = Trunc64(bounds.width - 1);
    const Tint tint(color);
    const RotationBlend blend{tint, SaturationTable(), (tint.a * tint.r) / 255, (tint.a * tint.g) / 255,
                              (tint.a * tint.b) / 255};
    // Without rotation the walk moves one texel across per pixel and none down: the row takes one set of weights,
    // and an untinted normal draw from another image takes the row route. Other normal draws from another image's
    // 32-bit pixels take the rotated row route.
    const bool translated = stepU == 0x10000 && stepV == 0 && src != this;
    std::vector<uint32_t>& buffer = RowBuffer();
    const auto rows = [&](auto fetch, auto tinted, auto additive) {
        for (int64_t k = 0; double(k) < bounds.height; ++k) {
            const float dx = float(left) - centerX - x;
            const float dy = float(top + k) - centerY - y;
            int64_t u = Trunc64((cs * dx - sn * dy + centerX) * 65536);
            int64_t v = Trunc64((sn * dx + cs * dy + centerY) * 65536);
            int64_t first = 0, last = lastColumn;
            if (!NarrowSpan(u, stepU, area.width, 0x7FFF, first, last) ||
                !NarrowSpan(v, stepV, area.height, 0, first, last))
                continue;
            u += first * stepU;
            v += first * stepV;
            uint32_t* row = dest + size_t(top + k) * size_t(destPitch) + size_t(left);
            if constexpr (!decltype(tinted)::value && !decltype(additive)::value) {
                if (translated) {
                    const int n = int(last - first + 1);
                    const int sx = area.x + int(u >> 16), sy = area.y + int(v >> 16);
                    if (buffer.size() < 2 * (size_t(n) + 1))
                        buffer.resize(2 * (size_t(n) + 1));
                    const uint32_t* upper = fetch.Span(sx, sy, n + 1, buffer, 0);
                    const uint32_t* lower = fetch.Span(sx, sy + 1, n + 1, buffer, size_t(n) + 1);
                    BlitRoutes::TranslatedBilinearRow(row + first, upper, lower, n, (uint32_t(u) & 0xFFFE) | 1,
                                                      (uint32_t(v) & 0xFFFE) | 1);
                    continue;
                }
            }
            if constexpr (!decltype(additive)::value && std::is_same_v<decltype(fetch), BitsXY>) {
                if (src != this) {
                    const BlitRoutes::RotationRow sampled{fetch.bits + size_t(area.y) * fetch.pitch + size_t(area.x),
                                                          int64_t(fetch.pitch),
                                                          u,
                                                          v,
                                                          stepU,
                                                          stepV,
                                                          decltype(tinted)::value,
                                                          tint.r,
                                                          tint.g,
                                                          tint.b,
                                                          tint.a};
                    BlitRoutes::RotatedBilinearRow(row + first, int(last - first + 1), sampled);
                    continue;
                }
            }
            for (int64_t i = first; i <= last; ++i) {
                blend.Apply<decltype(tinted)::value, decltype(additive)::value>(fetch, row[i], u, v, area.x, area.y);
                u += stepU;
                v += stepV;
            }
        }
    };
    using Yes = std::true_type;
    using No = std::false_type;
    const bool additive = drawMode != DRAWMODE_NORMAL;
    WithXYFetch(sp, [&](auto fetch) {
        if (tint.white)
            additive ? rows(fetch, No(), Yes()) : rows(fetch, No(), No());
        else
            additive ? rows(fetch, Yes(), Yes()) : rows(fetch, Yes(), No());
    });
    BitsChanged();
}

void MemoryImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                     const Color& color, int drawMode, bool fastStretch) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    if (color != Color::White) {
        if (srcRect.width < 1 || srcRect.height < 1)
            return;
        TransformMatrix m;
        m.Scale(float(destRect.width) / float(srcRect.width), float(destRect.height) / float(srcRect.height));
        DrawImageMatrix(source, float(destRect.x + destRect.width * 0.5), float(destRect.y + destRect.height * 0.5), m,
                        clip, color, drawMode, srcRect, !fastStretch);
        return;
    }
    RectD mapped;
    Rect target;
    if (!MapStretchedClip(srcRect, destRect, Rect::Intersection(clip, BufferRect(this)), mapped, target))
        return;
    if (HasStoredSize(src)) {
        if (!HasLogicalSize(src))
            return;
        ImageVertex quad[4];
        SourceAreaQuad(quad, float(target.x), float(target.y), float(target.x + target.width),
                       float(target.y + target.height), src, mapped.x, mapped.y, mapped.width, mapped.height);
        uint32_t* bits = GetBits();
        RasterizeImageTriangles(quad, 4, src, color, DRAWMODE_NORMAL, BufferRect(this), bits, GetBufferWidth() * 4,
                                kPixelFormatArgb, true, false);
        BitsChanged();
        return;
    }
    src->CommitBits();
    uint32_t* dest = GetBits();
    const SourcePixels sp = SourcePixelsOf(src);
    if (sp.width <= 0 || sp.height <= 0)
        return;
    bool drawn = true;
    WithXYFetch(sp, [&](auto fetch) {
        if (fastStretch)
            NearestStretch(dest, GetBufferWidth(), target, mapped, sp.width, sp.height, src == this, fetch);
        else
            drawn = SmoothStretch(dest, GetBufferWidth(), target, mapped, sp.width, sp.height, src == this, fetch);
    });
    if (drawn)
        BitsChanged();
}

void MemoryImage::DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                  const Color& color, int drawMode, const Rect& srcRect, bool smooth) {
    MemoryImage* src = StampSource(source);
    if (!src || !HasLogicalSize(src))
        return;
    uint32_t* bits = GetBits();
    DrawImageMatrixToBits(src, x, y, matrix, Rect::Intersection(clip, BufferRect(this)), color, drawMode, srcRect,
                          smooth, bits, GetBufferWidth() * 4, kPixelFormatArgb);
    BitsChanged();
}

void MemoryImage::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                                   const Color& color, int drawMode, float translateX, float translateY, bool smooth) {
    uint32_t* bits = GetBits();
    DrawTrianglesToBits(texture, vertices, triangleCount, Rect::Intersection(clip, BufferRect(this)), color, drawMode,
                        translateX, translateY, smooth, bits, GetBufferWidth() * 4, kPixelFormatArgb);
    BitsChanged();
}

void MemoryImage::DrawImageFToBits(Image* source, float x, float y, const Color& color, int drawMode,
                                   const Rect& srcRect, bool smooth, void* pixels, int pitch, int formatCode) {
    MemoryImage* src = StampSource(source);
    if (!src || !HasLogicalSize(src))
        return;
    ImageVertex quad[4];
    SourceAreaQuad(quad, x, y, x + float(srcRect.width), y + float(srcRect.height), src, srcRect.x, srcRect.y,
                   srcRect.width, srcRect.height);
    RasterizeImageTriangles(quad, 4, src, color, drawMode, BufferRect(this), pixels, pitch, formatCode, smooth, false);
}

void MemoryImage::DrawImageStretchedToBits(Image* source, const Color& color, int drawMode, const RectD& srcRect,
                                           const Rect& destRect, bool smooth, void* pixels, int pitch, int formatCode) {
    MemoryImage* src = StampSource(source);
    if (!src || !HasLogicalSize(src))
        return;
    ImageVertex quad[4];
    SourceAreaQuad(quad, float(destRect.x), float(destRect.y), float(destRect.x + destRect.width),
                   float(destRect.y + destRect.height), src, srcRect.x, srcRect.y, srcRect.width, srcRect.height);
    RasterizeImageTriangles(quad, 4, src, color, drawMode, BufferRect(this), pixels, pitch, formatCode, smooth, false);
}

void MemoryImage::DrawImageMatrixToBits(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                        const Color& color, int drawMode, const Rect& srcRect, bool smooth,
                                        void* pixels, int pitch, int formatCode) {
    MemoryImage* src = StampSource(source);
    if (!src || !HasLogicalSize(src))
        return;
    const float w = float(srcRect.width), h = float(srcRect.height);
    ImageVertex quad[4];
    SourceAreaQuad(quad, -w / 2, -h / 2, w / 2, h / 2, src, srcRect.x, srcRect.y, srcRect.width, srcRect.height);
    for (ImageVertex& v : quad) {
        const Vector2 p = matrix * Vector2(v.x, v.y);
        v.x = p.x + x - 0.5f;
        v.y = p.y + y - 0.5f;
    }
    RasterizeImageTriangles(quad, 4, src, color, drawMode, Rect::Intersection(clip, BufferRect(this)), pixels, pitch,
                            formatCode, smooth, false);
}

void MemoryImage::DrawTrianglesToBits(Image* texture, const TriVertex (*vertices)[3], int triangleCount,
                                      const Rect& clip, const Color& color, int drawMode, float translateX,
                                      float translateY, bool smooth, void* pixels, int pitch, int formatCode) {
    MemoryImage* tex = StampSource(texture);
    const Rect bounded = Rect::Intersection(clip, BufferRect(this));
    for (int t = 0; vertices && t < triangleCount; ++t) {
        ImageVertex tri[3];
        bool perVertex = false;
        for (int i = 0; i < 3; ++i) {
            const TriVertex& in = vertices[t][i];
            tri[i] = {in.x + translateX - 0.5f, in.y + translateY - 0.5f, in.u, in.v, in.color};
            perVertex = perVertex || in.color != 0;
        }
        RasterizeImageTriangles(tri, 3, tex, color, drawMode, bounded, pixels, pitch, formatCode, smooth, perVertex);
    }
}

void MemoryImage::StretchInto(MemoryImage* dest, Image* source, const Rect& destRect, const RectD& srcRect,
                              const Color& color, int drawMode) {
    if (!dest)
        return;
    uint32_t* bits = dest->GetBits();
    dest->DrawImageStretchedToBits(source, color, drawMode, srcRect, destRect, true, bits, dest->GetBufferWidth() * 4,
                                   kPixelFormatArgb);
    dest->BitsChanged();
}

} // namespace Lumo
