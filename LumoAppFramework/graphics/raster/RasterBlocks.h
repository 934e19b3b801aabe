// Eight-pixel SSE2 routes of the textured members with a white or constant colour: the texels of eight pixels
// sampled (nearest or four-texel), tinted and written into ARGB words or into the display layouts with constant
// shifts (8-8-8, 5-6-5, 5-5-5), with the same integer formulas as the per-pixel operations of RasterPixel.h, one
// channel in each 16-bit lane. Internal to the rasteriser's member files.
#pragma once
#include "base/FixedDisplayLayout.h"
#include "base/VectorLanes.h"
#include "graphics/raster/RasterPixel.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <cstdint>
#include <type_traits>

#define LUMO_RASTER_BLOCKS LUMO_VECTOR_LANES

#if LUMO_RASTER_BLOCKS
namespace Lumo {
namespace RasterBlocks {

constexpr int kBlock = 8;

using namespace Lanes128;

// (a * b) >> n for lanes whose product stays below 65536.
template <int kShift> LUMO_PIXEL_OP __m128i MulShift(__m128i a, __m128i b) {
    return Srl16<kShift>(Mullo16(a, b));
}

// Eight ARGB words (lo: pixels 0-3, hi: 4-7) as one 16-bit lane per pixel and channel.
LUMO_PIXEL_OP void Unpack(__m128i lo, __m128i hi, __m128i& a, __m128i& r, __m128i& g, __m128i& b) {
    const __m128i ff = Set32(0xFF);
    b = PackS16(And(lo, ff), And(hi, ff));
    g = PackS16(And(Srl32<8>(lo), ff), And(Srl32<8>(hi), ff));
    r = PackS16(And(Srl32<16>(lo), ff), And(Srl32<16>(hi), ff));
    a = PackS16(Srl32<24>(lo), Srl32<24>(hi));
}
// The reverse, for lanes of 0-255.
LUMO_PIXEL_OP void Pack(__m128i a, __m128i r, __m128i g, __m128i b, __m128i& lo, __m128i& hi) {
    const __m128i gb = Or(b, Sll16<8>(g));
    const __m128i ar = Or(r, Sll16<8>(a));
    lo = InterleaveLow16(gb, ar);
    hi = InterleaveHigh16(gb, ar);
}

// The constant colour, each channel in every lane; only for channels of 0-255.
struct BlockTint {
    __m128i a, r, g, b;
    explicit BlockTint(const RasterColor& c)
        : a(Set16(c.alpha)), r(Set16(c.red)), g(Set16(c.green)), b(Set16(c.blue)) {}
};

// True when every channel of the colour lies in 0-255, where the lanes hold every product of the tint exactly.
inline bool TintFitsLanes(const RasterColor& c) {
    const auto in = [](int32_t v) { return v >= 0 && v <= 255; };
    return in(c.alpha) && in(c.red) && in(c.green) && in(c.blue);
}

// Eight pixels' source: its channels, its weight, and all-ones lanes where it counts as opaque and where the pixel
// is left untouched.
struct Source {
    __m128i r, g, b, w, opaque, skip;
};

// The source of eight nearest texels: the texel's alpha (or 255 for an opaque texture) as weight, tinted when a
// constant colour is given; a blended texel below the least coverage leaves its pixel alone.
template <bool kBlended, bool kTinted>
LUMO_PIXEL_OP Source NearestSource(__m128i lo, __m128i hi, const BlockTint& tint) {
    __m128i a, r, g, b;
    Unpack(lo, hi, a, r, g, b);
    const __m128i texelAlpha = kBlended ? a : Set16(255);
    Source s;
    s.skip = kBlended ? CmpGt16(Set16(RasterPixel::kMinCoverage), a) : Zero();
    if constexpr (kTinted) {
        s.r = MulShift<8>(r, tint.r);
        s.g = MulShift<8>(g, tint.g);
        s.b = MulShift<8>(b, tint.b);
        s.w = MulShift<8>(texelAlpha, tint.a);
    } else {
        s.r = r;
        s.g = g;
        s.b = b;
        s.w = texelAlpha;
    }
    // A product of alphas above 0xEFFF is one whose top byte is 240 or more.
    s.opaque = CmpGt16(s.w, Set16(239));
    return s;
}

// The four texels of eight four-texel samples (pixels 0-3 in [0], 4-7 in [1]) and their fractions, one 16-bit lane
// each.
struct FourSamples {
    __m128i t00[2], t01[2], t10[2], t11[2];
    __m128i fu, fv;
};

// The source of eight four-texel samples: channels premultiplied by the coverage, which is the weight; tinted
// channels scaled by the tint's alpha as well. A sample below the least coverage leaves its pixel alone.
template <bool kTinted> LUMO_PIXEL_OP Source SmoothSource(const FourSamples& q, const BlockTint& tint) {
    const __m128i fu = q.fu;
    const __m128i fv = q.fv;
    // 65536 minus a fraction of 1..65535, as a 16-bit lane.
    const __m128i gu = Sub16(Zero(), fu);
    const __m128i gv = Sub16(Zero(), fv);
    __m128i cover = Zero(), sr = cover, sg = cover, sb = cover;
    const auto corner = [&](const __m128i* t, __m128i weight) {
        __m128i a, r, g, b;
        Unpack(t[0], t[1], a, r, g, b);
        const __m128i k = MulhiU16(a, weight);
        cover = Add16(cover, k);
        // Every weighted sum stays below 255 * 254: no lane overflows.
        sr = Add16(sr, Mullo16(r, k));
        sg = Add16(sg, Mullo16(g, k));
        sb = Add16(sb, Mullo16(b, k));
    };
    corner(q.t00, MulhiU16(gu, gv));
    corner(q.t01, MulhiU16(fu, gv));
    corner(q.t10, MulhiU16(gu, fv));
    corner(q.t11, MulhiU16(fu, fv));
    Source s;
    s.skip = CmpGt16(Set16(RasterPixel::kMinCoverage), cover);
    const __m128i r = Srl16<8>(sr), g = Srl16<8>(sg), b = Srl16<8>(sb);
    if constexpr (kTinted) {
        s.r = MulShift<8>(MulShift<8>(r, tint.r), tint.a);
        s.g = MulShift<8>(MulShift<8>(g, tint.g), tint.a);
        s.b = MulShift<8>(MulShift<8>(b, tint.b), tint.a);
        s.w = MulShift<8>(cover, tint.a);
    } else {
        s.r = r;
        s.g = g;
        s.b = b;
        s.w = cover;
    }
    s.opaque = CmpGt16(s.w, Set16(239));
    return s;
}

// Writes into ARGB words. The normal blend takes a shorter form where every blended pixel lies over an opaque
// word, whose divisor in BlendNormal is 256.
struct ArgbBlock {
    using Pixel = uint32_t;
    // Opaque texels as they are written: alpha 255. With kKeep, the pixels whose lanes of keepLo / keepHi are set
    // are left as they are.
    template <bool kKeep>
    LUMO_PIXEL_OP void StoreOpaque(Pixel* p, __m128i lo, __m128i hi, __m128i keepLo, __m128i keepHi) const {
        const __m128i alpha = Set32(int(0xFF000000u));
        __m128i* const out = reinterpret_cast<__m128i*>(p);
        lo = Or(lo, alpha);
        hi = Or(hi, alpha);
        if constexpr (kKeep) {
            lo = Select(keepLo, _mm_loadu_si128(out), lo);
            hi = Select(keepHi, _mm_loadu_si128(out + 1), hi);
        }
        _mm_storeu_si128(out, lo);
        _mm_storeu_si128(out + 1, hi);
    }
    // BlendNormal over words of any alpha: the divisor j = 256 - (((256 - da) * (256 - w)) >> 8) of 1..256 and
    // the numerators below 2^24 are exact in single precision, and so is their correctly rounded quotient's whole
    // part wherever it lies below 255 (it is then at least 1/256 under the next whole number); above, 255 is
    // taken. The word's alpha becomes j - 1.
    template <bool kPremultiplied>
    LUMO_PIXEL_OP static void BlendOverAny(const Source& s, __m128i da, __m128i dr, __m128i dg, __m128i db,
                                           __m128i keep, __m128i& a, __m128i& r, __m128i& g, __m128i& b) {
        const __m128i zero = Zero();
        const __m128i j = Sub16(Set16(256), MulShift<8>(Sub16(Set16(256), da), Sub16(Set16(256), s.w)));
        const __m128 jLo = _mm_cvtepi32_ps(InterleaveLow16(j, zero));
        const __m128 jHi = _mm_cvtepi32_ps(InterleaveHigh16(j, zero));
        const auto blend = [&](__m128i dc, __m128i c) {
            const __m128i pc = kPremultiplied ? c : MulShift<8>(c, s.w);
            // ((dc * da) >> 8) * keep is below 65536; the sum with pc * 256 is taken in 32 bits.
            const __m128i kept = Mullo16(MulShift<8>(dc, da), keep);
            const __m128i nLo = Add32(InterleaveLow16(kept, zero), Sll32<8>(InterleaveLow16(pc, zero)));
            const __m128i nHi = Add32(InterleaveHigh16(kept, zero), Sll32<8>(InterleaveHigh16(pc, zero)));
            const __m128i qLo = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(nLo), jLo));
            const __m128i qHi = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(nHi), jHi));
            return Select(s.opaque, c, Min16(PackS16(qLo, qHi), Set16(255)));
        };
        a = Select(s.opaque, Set16(255), Sub16(j, Set16(1)));
        r = blend(dr, s.r);
        g = blend(dg, s.g);
        b = blend(db, s.b);
    }

    template <bool kAdditive, bool kPremultiplied> LUMO_PIXEL_OP bool Apply(Pixel* p, const Source& s) const {
        if (MoveMask8(s.skip) == 0xFFFF)
            return true;
        const __m128i dlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i dhi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        __m128i da, dr, dg, db;
        Unpack(dlo, dhi, da, dr, dg, db);
        __m128i skip = s.skip;
        __m128i a, r, g, b;
        if constexpr (kAdditive) {
            // The saturation table is min(i, 255).
            const auto add = [&](__m128i dc, __m128i c) {
                if constexpr (!kPremultiplied)
                    c = Select(s.opaque, c, MulShift<8>(c, s.w));
                return Min16(Add16(dc, c), Set16(255));
            };
            a = da;
            r = add(dr, s.r);
            g = add(dg, s.g);
            b = add(db, s.b);
        } else {
            // A weight of 0 leaves the word as it is.
            skip = Or(skip, CmpEq16(s.w, Zero()));
            const __m128i blended = AndNot(Or(skip, s.opaque), Set16(-1));
            const __m128i translucentDest = AndNot(CmpEq16(da, Set16(255)), blended);
            const __m128i keep = Sub16(Set16(256), s.w);
            if (MoveMask8(translucentDest) != 0) {
                BlendOverAny<kPremultiplied>(s, da, dr, dg, db, keep, a, r, g, b);
            } else {
                // Over opaque words the divisor is 256: ((dc * 255) >> 8) * keep + pc * 256 stays below 65536
                // while pc is at most the weight, and (dc * 255) >> 8 is dc less one, or 0.
                const auto blend = [&](__m128i dc, __m128i c) {
                    const __m128i pc = kPremultiplied ? c : MulShift<8>(c, s.w);
                    const __m128i n = Add16(Mullo16(SubsU16(dc, Set16(1)), keep), Sll16<8>(pc));
                    return Select(s.opaque, c, Srl16<8>(n));
                };
                a = Set16(255);
                r = blend(dr, s.r);
                g = blend(dg, s.g);
                b = blend(db, s.b);
            }
        }
        __m128i lo, hi;
        Pack(a, r, g, b, lo, hi);
        lo = Select(InterleaveLow16(skip, skip), dlo, lo);
        hi = Select(InterleaveHigh16(skip, skip), dhi, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4), hi);
        return true;
    }
};

// Writes into a display layout with constant shifts; only the three fields survive a write. The saturation tables
// are min(i, field maximum).
template <int kCode> struct DisplayBlock {
    using Layout = FixedLayout<kCode>;
    using Pixel = std::conditional_t<kCode == 0x888, uint32_t, uint16_t>;

    // Opaque texels as they are written: each channel's top bits in its field. With kKeep, the pixels whose lanes
    // of keepLo / keepHi are set are left as they are.
    template <bool kKeep>
    LUMO_PIXEL_OP void StoreOpaque(Pixel* p, __m128i lo, __m128i hi, __m128i keepLo, __m128i keepHi) const {
        __m128i* const out = reinterpret_cast<__m128i*>(p);
        if constexpr (kCode == 0x888) {
            const __m128i rgb = Set32(0xFFFFFF);
            lo = And(lo, rgb);
            hi = And(hi, rgb);
            if constexpr (kKeep) {
                lo = Select(keepLo, _mm_loadu_si128(out), lo);
                hi = Select(keepHi, _mm_loadu_si128(out + 1), hi);
            }
            _mm_storeu_si128(out, lo);
            _mm_storeu_si128(out + 1, hi);
        } else {
            const auto fields = [](__m128i t) {
                const auto field = [&](auto c) {
                    constexpr int kC = decltype(c)::value;
                    constexpr int kFrom = 16 - 8 * kC + 8 - Layout::Bits(kC); // the field's lowest bit in the word
                    return And(Srl32<kFrom - Layout::Shift(kC)>(t), Set32(int(Layout::Mask(kC))));
                };
                const __m128i x =
                    Or(Or(field(std::integral_constant<int, 0>()), field(std::integral_constant<int, 1>())),
                       field(std::integral_constant<int, 2>()));
                // Sign-extended from 16 bits so that the saturating pack keeps every value.
                return Sra32<16>(Sll32<16>(x));
            };
            __m128i words = PackS16(fields(lo), fields(hi));
            if constexpr (kKeep)
                words = Select(PackS16(keepLo, keepHi), _mm_loadu_si128(out), words);
            _mm_storeu_si128(out, words);
        }
    }

    template <int c> static constexpr int Drop() { return 8 - Layout::Bits(c); }
    template <int c> static constexpr int Max() { return (1 << Layout::Bits(c)) - 1; }

    // One field of the blend: fields below the eighth bit are truncated term by term, as the masked words are.
    template <int c, bool kAdditive, bool kPremultiplied>
    LUMO_PIXEL_OP static __m128i Field(__m128i f, __m128i source, const Source& s, __m128i keep) {
        const __m128i y = Srl16<(Drop<c>())>(source);
        if constexpr (kAdditive) {
            __m128i x = y;
            if constexpr (!kPremultiplied)
                x = Select(s.opaque, y, MulShift<8>(y, s.w));
            return Min16(Add16(f, x), Set16(Max<c>()));
        } else {
            constexpr int kShift = Layout::Shift(c);
            __m128i blended;
            if constexpr (kPremultiplied) {
                blended = Add16(MulShift<8>(f, keep), y);
            } else if constexpr (kShift >= 8) {
                blended = Srl16<8>(Add16(Mullo16(f, keep), Mullo16(y, s.w)));
            } else {
                const __m128i sum = Add16(MulShift<8 - kShift>(f, keep), MulShift<8 - kShift>(y, s.w));
                blended = Srl16<kShift>(sum);
            }
            return Select(s.opaque, y, And(blended, Set16(Max<c>())));
        }
    }

    template <bool kAdditive, bool kPremultiplied> LUMO_PIXEL_OP bool Apply(Pixel* p, const Source& s) const {
        if (MoveMask8(s.skip) == 0xFFFF)
            return true;
        const __m128i keep = Sub16(Set16(256), s.w);
        if constexpr (kCode == 0x888) {
            const __m128i dlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i dhi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
            __m128i da, dr, dg, db;
            Unpack(dlo, dhi, da, dr, dg, db);
            __m128i lo, hi;
            Pack(Zero(), Field<0, kAdditive, kPremultiplied>(dr, s.r, s, keep),
                 Field<1, kAdditive, kPremultiplied>(dg, s.g, s, keep),
                 Field<2, kAdditive, kPremultiplied>(db, s.b, s, keep), lo, hi);
            lo = Select(InterleaveLow16(s.skip, s.skip), dlo, lo);
            hi = Select(InterleaveHigh16(s.skip, s.skip), dhi, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4), hi);
        } else {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const auto fieldOf = [&](auto c) {
                return And(Srl16<Layout::Shift(c)>(d), Set16(Max<decltype(c)::value>()));
            };
            const __m128i r =
                Field<0, kAdditive, kPremultiplied>(fieldOf(std::integral_constant<int, 0>()), s.r, s, keep);
            const __m128i g =
                Field<1, kAdditive, kPremultiplied>(fieldOf(std::integral_constant<int, 1>()), s.g, s, keep);
            const __m128i b =
                Field<2, kAdditive, kPremultiplied>(fieldOf(std::integral_constant<int, 2>()), s.b, s, keep);
            const __m128i out = Or(Or(Sll16<Layout::Shift(0)>(r), Sll16<Layout::Shift(1)>(g)), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Select(s.skip, d, out));
        }
        return true;
    }
};

} // namespace RasterBlocks
} // namespace Lumo
#endif
