// The native rows against their scalar references: every row the run walk and the nearest stretch take, at both lane
// widths, over rows of every length up to a few steps, with the reach before and after the row that the run rows may
// read and write back, from premultiplied source words of every alpha class into 8-8-8, 5-6-5 and 5-5-5 pixels; and
// the span rows over blocks of rows. The row's own pixels, and what the scalar reference draws of the rest, must be
// the reference's over the whole row; nothing outside the row may change.
#include "graphics/blit/NativeRows.h"
#include "base/Avx2Region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Lumo;
using namespace Lumo::NativeRoutes;

namespace {

constexpr int kMargin = 40;

// A premultiplied source word of the layout: alpha on top, each 8-bit channel at most the alpha moved into its field.
template <typename L> uint32_t SourceWord(std::mt19937& rng, bool opaque) {
    // Each word draws its alpha from three cases: about a quarter fully opaque, a quarter fully
    // transparent, and the rest uniform over 0..255. An opaque route forces 255 so it only sees
    // sources it accepts.
    const uint32_t pick = rng() % 4;
    const uint32_t alpha = opaque || pick == 0 ? 255 : pick == 1 ? 0 : rng() % 256;
    uint32_t word = alpha << 24;
    for (int c = 0; c < 3; ++c) {
        // Keeping each channel at most the alpha keeps the word premultiplied; a transparent word
        // therefore has all channels zero.
        const uint32_t channel = alpha == 0 ? 0 : rng() % (alpha + 1);
        // Only the top Bits(c) of the 8-bit channel are kept and moved to Shift(c). For example,
        // with 5 bits the channel is shifted right by 3 before being masked into its field.
        word |= ((channel >> (8 - L::Bits(c))) << L::Shift(c)) & L::Mask(c);
    }
    return word;
}

// One row route under test: the pixel type, the row as callers call it (drawing from the start, returning how many
// pixels it drew), and its scalar reference.
template <typename T> struct RowCase {
    // Used only in the failure message.
    std::string name;
    // When true, SourceWord gives every source word full alpha, for the routes that take opaque
    // sources alone.
    bool opaqueSource;
    // Called with the row start, the source start, the length n, and the reach bounds low and high
    // relative to the row start. It returns how many leading pixels it drew, between 0 and n; the
    // caller finishes the rest.
    std::function<int(T* d, const uint32_t* s, int n, int low, int high)> row;
    // Draws the whole row it is given. It serves both as the expected result and as the finisher
    // after the row under test stops early.
    std::function<int(T* d, const uint32_t* s, int n, int low, int high)> plain;
    bool sourceOfLayout565 = false;
};

// The generator is seeded with a fixed value, so every run replays the same rows and a failure can
// be reproduced.
template <typename T, typename L> void CheckRows(const std::vector<RowCase<T>>& cases) {
    std::mt19937 rng(3701);
    const bool savedLanes = gWideLanes;
    // Each case runs under 128-bit lanes and, where the machine has them, under 256-bit lanes. The
    // global switch is set before the cases run because the wide lambdas ask for the lane width at
    // each call.
    for (bool wide : {false, true}) {
        if (wide && !WideLanesAvailable())
            continue;
        gWideLanes = wide;
        for (const RowCase<T>& c : cases) {
            for (int trial = 0; trial < 400; ++trial) {
                // Lengths run from 0 to 39, so empty rows and rows shorter than one vector step
                // are covered alongside longer ones.
                const int n = int(rng() % 40);
                // A third of the trials give no reach before the row. The rest stay under kMargin,
                // so the reach never leaves the buffer.
                const int before = int(rng() % 3 == 0 ? 0 : rng() % kMargin);
                const int after = int(rng() % 3 == 0 ? 0 : rng() % kMargin);
                // The row starts kMargin words in, leaving a margin on each side that is wide
                // enough for any reach the trial picks.
                std::vector<uint32_t> source(size_t(n + 2 * kMargin));
                for (uint32_t& w : source)
                    w = SourceWord<L>(rng, c.opaqueSource);
                std::vector<T> dest(source.size());
                for (T& p : dest)
                    p = T(rng());
                std::vector<T> expected = dest;
                // The reach is passed as absolute bounds relative to the row start: low is -before
                // and high is n + after.
                c.plain(expected.data() + kMargin, source.data() + kMargin, n, -before, n + after);
                const int drawn = c.row(dest.data() + kMargin, source.data() + kMargin, n, -before, n + after);
                ASSERT_GE(drawn, 0);
                ASSERT_LE(drawn, n);
                // Finishing from drawn moves both bounds by drawn so they still mark the same
                // pixels. For example, with n = 10, before = 3 and drawn = 8, low becomes -11,
                // which is still three pixels before the row.
                c.plain(dest.data() + kMargin + drawn, source.data() + kMargin + drawn, n - drawn, -before - drawn,
                        n + after - drawn);
                // The whole buffer is compared, margins included, so any write beyond the reach
                // shows up as a mismatch.
                for (size_t k = 0; k < dest.size(); ++k)
                    ASSERT_EQ(dest[k], expected[k])
                        << c.name << (wide ? ", 256-bit lanes" : ", 128-bit lanes") << ": pixel " << int(k) - kMargin
                        << " of a row of " << n << " (reach " << before << " before, " << after << " after)";
            }
        }
    }
    gWideLanes = savedLanes;
}

// A fixed tint shared by every tinted and added case.
const uint32_t kTint[3] = {200, 77, 255};
// An alpha below 255 sends the tint down its blending path. The "at full alpha" cases below pass
// 255 instead.
const uint32_t kTintAlpha = 201;

TEST(NativeRowsTest, RowsOf32BitPixelsMatchTheirScalarReferences) {
    using L = FixedLayout<0x888>;
    // Read at each call rather than captured once, so each row sees the lane width the loop in
    // CheckRows has just set.
    const auto wide = [] { return UseWideLanes(); };
    std::vector<RowCase<uint32_t>> cases = {
        {"copy", true, [&](auto... a) { return CopyRunRow(a..., wide()); }, CopyRunRowPlain},
        {"blend", false, [&](auto... a) { return BlendRow32(a..., wide()); }, BlendRow32Plain},
        {"tinted opaque", true, [&](auto... a) { return TintRow32<true>(a..., kTint, kTintAlpha, wide()); },
         [](auto... a) { return TintRow32Plain<true>(a..., kTint, kTintAlpha); }},
        {"tinted blend", false, [&](auto... a) { return TintRow32<false>(a..., kTint, kTintAlpha, wide()); },
         [](auto... a) { return TintRow32Plain<false>(a..., kTint, kTintAlpha); }},
        {"add", false, [&](auto... a) { return AddRow32<false>(a..., kTint, wide()); },
         [](auto... a) { return AddRow32Plain<false>(a..., kTint); }},
        {"tinted add", false, [&](auto... a) { return AddRow32<true>(a..., kTint, wide()); },
         [](auto... a) { return AddRow32Plain<true>(a..., kTint); }},
        {"stretch blend", false,
         [](uint32_t* d, const uint32_t* s, int n, int, int) {
             // The stretch rows take no reach, so the lambdas drop the two bounds and pass only
             // the row, the source, the length and the tint.
             return StretchRow<StretchKind::Blend, L>(d, s, n, kTint, kTintAlpha);
         },
         [](uint32_t* d, const uint32_t* s, int n, int, int) {
             return StretchRowPlain<StretchKind::Blend, L>(d, s, n, kTint, kTintAlpha);
         }},
        {"stretch tint", false,
         [](uint32_t* d, const uint32_t* s, int n, int, int) {
             return StretchRow<StretchKind::Tint, L>(d, s, n, kTint, kTintAlpha);
         },
         [](uint32_t* d, const uint32_t* s, int n, int, int) {
             return StretchRowPlain<StretchKind::Tint, L>(d, s, n, kTint, kTintAlpha);
         }},
        {"stretch tinted add", false,
         [](uint32_t* d, const uint32_t* s, int n, int, int) {
             return StretchRow<StretchKind::AddTinted, L>(d, s, n, kTint, kTintAlpha);
         },
         [](uint32_t* d, const uint32_t* s, int n, int, int) {
             return StretchRowPlain<StretchKind::AddTinted, L>(d, s, n, kTint, kTintAlpha);
         }},
    };
#if LUMO_VECTOR_LANES
    // The span rows are the 256-bit routines alone, so they are added only when those lanes exist.
    // They still run under both settings of the switch.
    if (WideLanesAvailable()) {
        cases.push_back(
            {"span blend", false, [](auto... a) { return avx2::BlendSpanRow32Lanes(a...); }, BlendSpanRow32Plain});
        cases.push_back({"span tint", false,
                         [](auto... a) { return avx2::TintSpanRow32Lanes(a..., kTint, kTintAlpha); },
                         [](auto... a) { return TintSpanRow32Plain(a..., kTint, kTintAlpha); }});
        cases.push_back({"span tint at full alpha", false,
                         [](auto... a) { return avx2::TintSpanRow32Lanes(a..., kTint, 255); },
                         [](auto... a) { return TintSpanRow32Plain(a..., kTint, 255); }});
        cases.push_back({"span tinted add", false, [](auto... a) { return avx2::AddSpanRow32Lanes<true>(a..., kTint); },
                         [](auto... a) { return AddSpanRow32Plain<true>(a..., kTint); }});
    }
#endif
    CheckRows<uint32_t, L>(cases);
}

// The same checks over 16-bit pixels, run once for each layout the test names.
template <typename L> void Check16BitRows() {
    const auto wide = [] { return UseWideLanes(); };
    // The narrow copy is marked opaque like the 32-bit copy, so its source words all carry full
    // alpha.
    std::vector<RowCase<uint16_t>> cases = {
        {"narrow copy", true, [&](auto... a) { return NarrowRunRow(a..., wide()); }, NarrowRunRowPlain},
        {"blend", false, [&](auto... a) { return BlendRow16<L>(a..., wide()); }, BlendRow16Plain<L>},
        {"tinted opaque", true, [&](auto... a) { return TintRow16<L, true>(a..., kTint, kTintAlpha, wide()); },
         [](auto... a) { return TintRow16Plain<L, true>(a..., kTint, kTintAlpha); }},
        {"tinted blend", false, [&](auto... a) { return TintRow16<L, false>(a..., kTint, kTintAlpha, wide()); },
         [](auto... a) { return TintRow16Plain<L, false>(a..., kTint, kTintAlpha); }},
        {"add", false, [&](auto... a) { return AddRow16<L, false>(a..., kTint, wide()); },
         [](auto... a) { return AddRow16Plain<L, false>(a..., kTint); }},
        {"tinted add", false, [&](auto... a) { return AddRow16<L, true>(a..., kTint, wide()); },
         [](auto... a) { return AddRow16Plain<L, true>(a..., kTint); }},
        {"stretch blend", false,
         [](uint16_t* d, const uint32_t* s, int n, int, int) {
             return StretchRow<StretchKind::Blend, L>(d, s, n, kTint, kTintAlpha);
         },
         [](uint16_t* d, const uint32_t* s, int n, int, int) {
             return StretchRowPlain<StretchKind::Blend, L>(d, s, n, kTint, kTintAlpha);
         }},
        {"stretch add", false,
         [](uint16_t* d, const uint32_t* s, int n, int, int) {
             return StretchRow<StretchKind::Add, L>(d, s, n, kTint, kTintAlpha);
         },
         [](uint16_t* d, const uint32_t* s, int n, int, int) {
             return StretchRowPlain<StretchKind::Add, L>(d, s, n, kTint, kTintAlpha);
         }},
    };
#if LUMO_VECTOR_LANES
    if (WideLanesAvailable()) {
        // The 16-bit span cases are built for the layout in hand, so the 5-6-5 and 5-5-5 runs each
        // test their own field positions.
        cases.push_back({"span blend", false, [](auto... a) { return avx2::BlendSpanRow16Lanes<L>(a...); },
                         BlendSpanRow16Plain<L>});
        cases.push_back({"span tint", false,
                         [](auto... a) { return avx2::TintSpanRow16Lanes<L>(a..., kTint, kTintAlpha); },
                         [](auto... a) { return TintSpanRow16Plain<L>(a..., kTint, kTintAlpha); }});
        cases.push_back({"span tint at full alpha", false,
                         [](auto... a) { return avx2::TintSpanRow16Lanes<L>(a..., kTint, 255); },
                         [](auto... a) { return TintSpanRow16Plain<L>(a..., kTint, 255); }});
        cases.push_back({"span add", false, [](auto... a) { return avx2::AddSpanRow16Lanes<L, false>(a..., kTint); },
                         [](auto... a) { return AddSpanRow16Plain<L, false>(a..., kTint); }});
    }
#endif
    CheckRows<uint16_t, L>(cases);
}

TEST(NativeRowsTest, RowsOf16BitPixelsMatchTheirScalarReferences) {
    Check16BitRows<FixedLayout<0x565>>();
    Check16BitRows<FixedLayout<0x555>>();
}

#if LUMO_VECTOR_LANES
// The span rows over a block of rows, as the run walk calls them, and their scalar reference for one row.
template <typename T> struct BlockCase {
    std::string name;
    // Draws every row of the block and returns one count of leading pixels drawn, which holds for
    // all its rows.
    std::function<int(const SpanBlock& block, int n, int low, int high)> rows;
    // Draws a single row, so the check calls it once for each row of the block.
    std::function<int(T* d, const uint32_t* s, int n, int low, int high)> plain;
};

// Blocks of one to five rows of every length up to a few steps, rows apart by pitches of their own in the source and
// the destination, with the reach before and after (the last step of each row is placed once for the block). Each
// row must end as the reference draws it, and nothing between the rows may change.
template <typename T, typename L> void CheckBlocks(const std::vector<BlockCase<T>>& cases) {
    std::mt19937 rng(3703);
    for (const BlockCase<T>& c : cases)
        for (int trial = 0; trial < 600; ++trial) {
            // From one to five rows, each 0 to 39 pixels long.
            const int n = int(rng() % 40), rows = 1 + int(rng() % 5);
            const int before = int(rng() % 3 == 0 ? 0 : rng() % kMargin);
            const int after = int(rng() % 3 == 0 ? 0 : rng() % kMargin);
            // Each pitch adds 0 to 3 words beyond the row and its margins, so the rows are not
            // back to back and the source and destination strides can differ.
            const size_t sPitch = size_t(n + 2 * kMargin) + rng() % 4, dPitch = size_t(n + 2 * kMargin) + rng() % 4;
            std::vector<uint32_t> source(sPitch * size_t(rows));
            for (uint32_t& w : source)
                w = SourceWord<L>(rng, false);
            std::vector<T> dest(dPitch * size_t(rows));
            for (T& p : dest)
                p = T(rng());
            std::vector<T> expected = dest;
            const auto d = [&](std::vector<T>& v, int r) { return v.data() + size_t(r) * dPitch + kMargin; };
            const auto src = [&](int r) { return source.data() + size_t(r) * sPitch + kMargin; };
            // The expected image is built row by row with the one-row reference and the same
            // reach.
            for (int r = 0; r < rows; ++r)
                c.plain(d(expected, r), src(r), n, -before, n + after);
            // The destination pitch is given here in bytes and the source pitch as a count of
            // words. Both the destination and the source point at the start of row 0.
            const SpanBlock block{reinterpret_cast<uint8_t*>(d(dest, 0)), ptrdiff_t(dPitch * sizeof(T)), src(0), sPitch,
                                  rows};
            const int drawn = c.rows(block, n, -before, n + after);
            ASSERT_GE(drawn, 0);
            ASSERT_LE(drawn, n);
            // Each row is finished from the one shared drawn count, with the bounds moved by drawn
            // as in CheckRows.
            for (int r = 0; r < rows; ++r)
                c.plain(d(dest, r) + drawn, src(r) + drawn, n - drawn, -before - drawn, n + after - drawn);
            // The comparison covers the padding between rows as well, so a write that crosses a
            // pitch boundary fails.
            for (size_t k = 0; k < dest.size(); ++k)
                ASSERT_EQ(dest[k], expected[k])
                    << c.name << ": pixel " << int(k % dPitch) - kMargin << " of row " << k / dPitch << " of " << rows
                    << " rows of " << n << " (reach " << before << " before, " << after << " after)";
        }
}

TEST(NativeRowsTest, SpanRowsOverBlocksMatchTheirScalarReferences) {
    // Skipping rather than passing with nothing checked reports the missing lanes in the test
    // output.
    if (!WideLanesAvailable())
        GTEST_SKIP() << "the span rows take the 256-bit lanes alone";
    using L565 = FixedLayout<0x565>;
    CheckBlocks<uint32_t, FixedLayout<0x888>>({
        {"span blend", [](auto... a) { return avx2::BlendSpanRows32Lanes(a...); }, BlendSpanRow32Plain},
        {"span tint", [](auto... a) { return avx2::TintSpanRows32Lanes(a..., kTint, kTintAlpha); },
         [](auto... a) { return TintSpanRow32Plain(a..., kTint, kTintAlpha); }},
        {"span tint at full alpha", [](auto... a) { return avx2::TintSpanRows32Lanes(a..., kTint, 255); },
         [](auto... a) { return TintSpanRow32Plain(a..., kTint, 255); }},
    });
    // Only the 5-6-5 layout is given here, and its tint case runs at full alpha alone.
    CheckBlocks<uint16_t, L565>({
        {"5-6-5 span blend", [](auto... a) { return avx2::BlendSpanRows16Lanes<L565>(a...); },
         BlendSpanRow16Plain<L565>},
        {"5-6-5 span tint at full alpha", [](auto... a) { return avx2::TintSpanRows16Lanes<L565>(a..., kTint, 255); },
         [](auto... a) { return TintSpanRow16Plain<L565>(a..., kTint, 255); }},
    });
}
#endif

// The rows of whole-row copies: the low 16 bits of each word, every other word, and rows of words copied.
TEST(NativeRowsTest, CopiesMatchTheirScalarReferences) {
    std::mt19937 rng(3702);
    const bool savedLanes = gWideLanes;
    for (bool wide : {false, true}) {
        if (wide && !WideLanesAvailable())
            continue;
        gWideLanes = wide;
        // Lengths from 0 to 44 give every remainder after a whole number of vector steps.
        for (int n = 0; n < 45; ++n) {
            // There are 2n + 8 words, enough for the every-other-word read and for three row
            // copies that start two words apart.
            std::vector<uint32_t> words(size_t(2 * n + 8));
            for (uint32_t& w : words)
                w = rng();
            // One element beyond the row, preset to 7, must stay untouched.
            std::vector<uint16_t> narrow(size_t(n) + 1, 7), narrowPlain = narrow;
            // The routine returns how many leading pixels it wrote, and the scalar routine
            // finishes from there. The reference then writes the whole row afresh for comparison.
            const int k = NarrowRow(narrow.data(), words.data(), n);
            NarrowRowPlain(narrow.data() + k, words.data() + k, n - k);
            NarrowRowPlain(narrowPlain.data(), words.data(), n);
            EXPECT_EQ(narrow, narrowPlain) << "narrowing " << n << (wide ? " (256-bit lanes)" : "");

            // Only the words available may be read: the steps stop short of them, the caller takes the rest.
            const int64_t available = 2 * int64_t(n) - 1;
            // With available = 2n - 1, the last even word, at index 2n - 2, is the last one that
            // may be read.
            std::vector<uint32_t> even(size_t(n) + 1, 7), evenPlain = even;
            const int e = EvenWords(even.data(), words.data(), n, available);
            // For example, with n = 5 and available = 9, at most 5 outputs may have been taken by
            // the vector steps.
            ASSERT_LE(2 * int64_t(e), available + 1);
            // The source moves on by two words per output, and the count of available words
            // shrinks to match.
            EvenWordsPlain(even.data() + e, words.data() + 2 * e, n - e, available - 2 * e);
            EvenWordsPlain(evenPlain.data(), words.data(), n, available);
            EXPECT_EQ(even, evenPlain) << "even words of " << n << (wide ? " (256-bit lanes)" : "");

            const int rows = 3, pitch = n + 5;
            // The destination rows are padded to n + 5 words and filled with 9, so a write into
            // the padding fails the comparison.
            std::vector<uint32_t> to(size_t(rows * pitch), 9), toPlain = to;
            const auto bytes = [](auto* p) { return reinterpret_cast<uint8_t*>(p); };
            // The source pitch is eight bytes, so each source row starts two words after the last
            // and the rows overlap. When CopyRows returns false the scalar copy does the whole
            // block.
            if (!CopyRows(bytes(to.data()), pitch * 4, reinterpret_cast<const uint8_t*>(words.data()), 4 * 2, rows, n))
                CopyRowsPlain(bytes(to.data()), pitch * 4, reinterpret_cast<const uint8_t*>(words.data()), 4 * 2, rows,
                              n);
            CopyRowsPlain(bytes(toPlain.data()), pitch * 4, reinterpret_cast<const uint8_t*>(words.data()), 4 * 2, rows,
                          n);
            EXPECT_EQ(to, toPlain) << "rows of " << n << (wide ? " (256-bit lanes)" : "");
        }
    }
    // Restores the lane switch the first loop changed, so later tests start with the setting they
    // found.
    gWideLanes = savedLanes;
}

} // namespace
