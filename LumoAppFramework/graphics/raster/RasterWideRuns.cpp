// The AVX2 runs of nearest texels: eight texel indices a run in 32-bit lanes; where they lie within eight texels of
// each other (a run along a texture row whose step is under one texel) one load of the texture and a permute fetch
// them, elsewhere the processor gathers them. The writes use the integer formulas of RasterPixel.h, in 16-bit lanes.
// Everything compiled for AVX2 lies in the region below and has internal linkage, and the lane vocabulary it takes
// (base/VectorLanes.h) is forced inline, so no AVX2 code reaches a function that other files share; the build's own
// flags stay at the SSE2 baseline.
#include "graphics/raster/RasterWideRuns.h"
#include "base/VectorLanes.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Lumo {
namespace RasterWideRuns {

#if LUMO_VECTOR_LANES
namespace {

LUMO_AVX2_BEGIN

namespace avx2 {

using namespace Lanes256;

// Every helper is inlined into the route that uses it: a call that passes or returns 256-bit lanes could return
// into SSE code with the upper halves of the registers still in use, which slows the processor's SSE code after it.
#if defined(__GNUC__)
#define LUMO_WIDE inline __attribute__((always_inline))
#define LUMO_WIDE_LAMBDA __attribute__((always_inline))
#else
#define LUMO_WIDE inline
#define LUMO_WIDE_LAMBDA
#endif

// start + k * step in lane k, wrapping as the per-pixel stepping does.
LUMO_WIDE V Steps(uint32_t start, uint32_t step) {
    return Add32(Set32(start), Mullo32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), Set32(step)));
}

// Eight texels of the given indices, all below texelCount. base is where a window of eight texels that holds them
// would begin (the first index, or seven before it for a run walking to the left).
LUMO_WIDE V Fetch(const uint32_t* texels, uint32_t texelCount, V index, uint32_t base) {
    const V offset = Sub32(index, Set32(base));
    const V outside = Or(CmpGt32(offset, Set32(7)), CmpGt32(Zero(), offset));
    // base - 0 wraps above texelCount where the window would begin before the texture.
    if (MoveMask32(outside) == 0 && base <= texelCount - 8)
        return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(texels + base)), offset);
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), index, 4);
}

template <NearestWrite kWrite> struct PixelOf { using Type = uint32_t; };
template <> struct PixelOf<NearestWrite::k565Copy> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k555Copy> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k565Blend> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k555Blend> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k565Add> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k565AddAlpha> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k555Add> { using Type = uint16_t; };
template <> struct PixelOf<NearestWrite::k555AddAlpha> { using Type = uint16_t; };

constexpr bool IsBlend16(NearestWrite write) {
    return write == NearestWrite::k565Blend || write == NearestWrite::k555Blend;
}
constexpr bool IsAdd16(NearestWrite write) {
    return write == NearestWrite::k565Add || write == NearestWrite::k565AddAlpha || write == NearestWrite::k555Add ||
           write == NearestWrite::k555AddAlpha;
}
// The writes into 16-bit pixels that take sixteen pixels a step with the pixels' own values.
constexpr bool IsStep16(NearestWrite write) {
    return IsBlend16(write) || IsAdd16(write);
}
constexpr bool IsAddAlpha(NearestWrite write) {
    return write == NearestWrite::k888AddAlpha || write == NearestWrite::k565AddAlpha ||
           write == NearestWrite::k555AddAlpha;
}

// A 16-bit display layout's fields of eight texels in 32-bit lanes: each channel's top bits moved into its field.
// Eight times the word is red's and blue's top five bits weighed into place by one multiply-add of the 16-bit
// halves, plus green's top bits shifted into place.
template <int kRedShift, int kGreenBits> LUMO_WIDE V Fields16(V t) {
    const V redBlue = MaddS16(And(t, Set32(0xF800F8u)), Set32((1u << kRedShift) << 16 | 1));
    const uint32_t greenMask = ((1u << kGreenBits) - 1) << (16 - kGreenBits);
    const V green = Srl32<8 - kGreenBits>(And(t, Set32(greenMask)));
    return Srl32<3>(Add32(redBlue, green));
}
template <NearestWrite kWrite> LUMO_WIDE V Fields16(V t) {
    return kWrite == NearestWrite::k565Copy ? Fields16<11, 6>(t) : Fields16<10, 5>(t);
}
// Eight 32-bit lanes of 0-65535 as eight 16-bit words.
LUMO_WIDE __m128i Narrow(V x) {
    return _mm_packus_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
}

// One half of a translucent blend in 16-bit lanes (a pixel's four channels side by side, the texel's alpha as its
// weight w): into ARGB words over opaque words, where BlendNormal's divisor is 256 and (dc * 255) >> 8 is dc less
// one, or 0; into 8-8-8 words each field as BlendDisplayPixel takes it, red and green rounded as a sum and blue term
// by term.
template <bool kArgb> LUMO_WIDE V Mix(V tc, V dc) {
    if constexpr (kArgb) {
        // ((dc - 1) * keep + ((c * w) >> 8) * 256) >> 8, the second term a whole multiple of 256, is
        // ((dc - 1) * keep) >> 8 + (c * w) >> 8: each a high half of a product with the weight taken to bit 8, w << 8
        // being the alpha byte moved into the high byte of each lane, and keep << 8 its negation.
        const V w8 =
            _mm256_shuffle_epi8(tc, _mm256_setr_epi8(-1, 6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6,
                                                     -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14));
        const V keep8 = Sub16(Zero(), w8);
        return Add16(_mm256_mulhi_epu16(SubsU16(dc, Set16(1)), keep8), _mm256_mulhi_epu16(tc, w8));
    } else {
        const V w = ShuffleHigh16<_MM_SHUFFLE(3, 3, 3, 3)>(ShuffleLow16<_MM_SHUFFLE(3, 3, 3, 3)>(tc));
        const V keep = Sub16(Set16(256), w);
        const V pd = Mullo16(dc, keep);
        const V ps = Mullo16(tc, w);
        const V joint = Srl16<8>(Add16(pd, ps));
        const V apart = Add16(Srl16<8>(pd), Srl16<8>(ps));
        const V blue = _mm256_set1_epi64x(0xFFFF);
        return Select(blue, apart, joint);
    }
}

// BlendNormal of eight premultiplied sources (blue, green, red) of weight w over ARGB words of any alpha, one pixel
// in each 32-bit lane:
// the divisor j = 256 - (((256 - da) * (256 - w)) >> 8) of 1..256 and the numerators below 2^24 are exact in
// single precision, and so is their correctly rounded quotient's whole part wherever it lies below 255 (it is then
// at least 1/256 under the next whole number); above, 255 is taken. The word's alpha becomes j - 1. Every product
// is of two values below 32768, one multiply-add of a 16-bit lane and a zero one.
LUMO_WIDE V BlendOverAny(V w, const V (&pc)[3], V d) {
    const V low = Set32(0xFF);
    const V da = Srl32<24>(d);
    const V n256 = Set32(256);
    const V keep = Sub32(n256, w);
    const V j = Sub32(n256, Srl32<8>(MaddS16(Sub32(n256, da), keep)));
    const __m256 divisor = _mm256_cvtepi32_ps(j);
    V out = Sll32<24>(Sub32(j, Set32(1)));
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        const __m128i shift = _mm_cvtsi32_si128(8 * c);
        const V dc = And(_mm256_srl_epi32(d, shift), low);
        const V kept = MaddS16(Srl32<8>(MaddS16(dc, da)), keep);
        const V n = Add32(kept, Sll32<8>(pc[c]));
        const V q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), divisor));
        out = Or(out, _mm256_sll_epi32(Min32(q, low), shift));
    }
    return out;
}

// The same for eight texels of weight their alpha, their channels weighed by it.
LUMO_WIDE V BlendOverAny(V t, V d) {
    const V w = Srl32<24>(t);
    V pc[3];
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c)
        pc[c] = Srl32<8>(MaddS16(And(_mm256_srl_epi32(t, _mm_cvtsi32_si128(8 * c)), Set32(0xFF)), w));
    return BlendOverAny(w, pc, d);
}

// Sixteen texels (t0: pixels 0-7, t1: 8-15) blended as their alpha says into 16-bit pixels, one pixel in each
// 16-bit lane, but for the lanes of kept: texels below the least coverage leave their pixel alone, from 240 up they
// are written as opaque, and between, each field is blended as BlendDisplayPixel takes it. Red, whose field lies
// from the eighth bit up, is rounded as a sum; green, at bit 5, as the sum of its terms taken to bit 3; blue term by
// term. No product reaches 32768.
// A 16-bit pixel of its three fields, green's at bit 5.
template <int kRedShift> LUMO_WIDE V Word16(V r, V g, V b) {
    return Or(Or(Sll16<kRedShift>(r), Sll16<5>(g)), b);
}
template <int kRedShift, int kGreenBits> LUMO_WIDE void Blend16(uint16_t* p, V t0, V t1, V kept) {
    const V low16 = Set32(0xFFFFu);
    // Packing works within each 128-bit half; the permute puts the pixels back in order.
    const V gb = _mm256_permute4x64_epi64(PackU16(And(t0, low16), And(t1, low16)), _MM_SHUFFLE(3, 1, 2, 0));
    const V ar = _mm256_permute4x64_epi64(PackU16(Srl32<16>(t0), Srl32<16>(t1)), _MM_SHUFFLE(3, 1, 2, 0));
    const V w = Srl16<8>(ar);
    const V skip = Or(CmpGt16(Set16(9), w), kept);
    if (MoveMask8(skip) == -1)
        return;
    const V opaque = CmpGt16(w, Set16(239));
    const V byte = Set16(0xFF), five = Set16(31), greenMax = Set16((1 << kGreenBits) - 1);
    const V red = Srl16<3>(And(ar, byte));
    const V green = Srl16<16 - kGreenBits>(gb);
    const V blue = Srl16<3>(And(gb, byte));
    V* const out = reinterpret_cast<V*>(p);
    const V d = _mm256_loadu_si256(out);
    V result = Word16<kRedShift>(red, green, blue);
    if (MoveMask8(Or(skip, opaque)) != -1) {
        const V keep = Sub16(Set16(256), w);
        const V fr = And(Srl16<kRedShift>(d), five);
        const V fg = And(Srl16<5>(d), greenMax);
        const V fb = And(d, five);
        const V br = Srl16<8>(Add16(Mullo16(fr, keep), Mullo16(red, w)));
        const V bg = Srl16<5>(Add16(Srl16<3>(Mullo16(fg, keep)), Srl16<3>(Mullo16(green, w))));
        const V bb = Add16(Srl16<8>(Mullo16(fb, keep)), Srl16<8>(Mullo16(blue, w)));
        const V mixed = Word16<kRedShift>(And(br, five), And(bg, greenMax), And(bb, five));
        result = Select(opaque, result, mixed);
    }
    _mm256_storeu_si256(out, Select(skip, d, result));
}

// Sixteen texels (t0: pixels 0-7, t1: 8-15) added into 16-bit pixels but for the lanes of kept, as AddDisplayPixel
// takes them with tables that saturate at each field's maximum: each channel's top bits, weighed by the texel's
// alpha (to bit 8) unless it is opaque (kAlpha: from 240 up; below the least coverage the pixel is left alone),
// added to the field. Every sum stays below 128 and every product below 65536.
template <int kRedShift, int kGreenBits, bool kAlpha> LUMO_WIDE void AddInto16(uint16_t* p, V t0, V t1, V kept) {
    const V low16 = Set32(0xFFFFu);
    const V gb = _mm256_permute4x64_epi64(PackU16(And(t0, low16), And(t1, low16)), _MM_SHUFFLE(3, 1, 2, 0));
    const V ar = _mm256_permute4x64_epi64(PackU16(Srl32<16>(t0), Srl32<16>(t1)), _MM_SHUFFLE(3, 1, 2, 0));
    const V byte = Set16(0xFF), five = Set16(31), greenMax = Set16((1 << kGreenBits) - 1);
    V red = Srl16<3>(And(ar, byte));
    V green = Srl16<16 - kGreenBits>(gb);
    V blue = Srl16<3>(And(gb, byte));
    V skip = kept;
    if constexpr (kAlpha) {
        const V w = Srl16<8>(ar);
        skip = Or(CmpGt16(Set16(9), w), kept);
        if (MoveMask8(skip) == -1)
            return;
        const V opaque = CmpGt16(w, Set16(239));
        if (MoveMask8(Or(skip, opaque)) != -1) {
            red = Select(opaque, red, Srl16<8>(Mullo16(red, w)));
            green = Select(opaque, green, Srl16<8>(Mullo16(green, w)));
            blue = Select(opaque, blue, Srl16<8>(Mullo16(blue, w)));
        }
    }
    V* const out = reinterpret_cast<V*>(p);
    const V d = _mm256_loadu_si256(out);
    const V fr = And(Srl16<kRedShift>(d), five);
    const V fg = And(Srl16<5>(d), greenMax);
    const V fb = And(d, five);
    const V sum = Word16<kRedShift>(MinU16(Add16(fr, red), five), MinU16(Add16(fg, green), greenMax),
                                    MinU16(Add16(fb, blue), five));
    _mm256_storeu_si256(out, Select(skip, d, sum));
}

// A step of sixteen texels into 16-bit pixels, blended or added.
template <NearestWrite kWrite> LUMO_WIDE void Step16(uint16_t* p, V t0, V t1, V kept) {
    constexpr bool k565 =
        kWrite == NearestWrite::k565Blend || kWrite == NearestWrite::k565Add || kWrite == NearestWrite::k565AddAlpha;
    if constexpr (IsBlend16(kWrite))
        Blend16<k565 ? 11 : 10, k565 ? 6 : 5>(p, t0, t1, kept);
    else
        AddInto16<k565 ? 11 : 10, k565 ? 6 : 5, IsAddAlpha(kWrite)>(p, t0, t1, kept);
}

// A pixel's four channels side by side in 16-bit lanes, each times the pixel's alpha (below 240), to bit 8.
LUMO_WIDE V Weighed(V c) {
    const V w = ShuffleHigh16<_MM_SHUFFLE(3, 3, 3, 3)>(ShuffleLow16<_MM_SHUFFLE(3, 3, 3, 3)>(c));
    return Srl16<8>(Mullo16(c, w));
}

// Writes eight source words whose alpha byte is their weight w (lo, hi: their bytes in 16-bit lanes, as
// InterleaveLow8 and InterleaveHigh8 give them) into ARGB words or 8-8-8 pixels but for the lanes of skip, as
// ArgbTarget / DisplayTarget::Weighted take them: from 240 up written as opaque, below blended.
template <bool kArgb> LUMO_WIDE void WriteWeighed(uint32_t* p, V s, V lo, V hi, V skip) {
    const V alpha = Set32(0xFF000000u);
    const V rgb = Set32(0xFFFFFFu);
    if (MoveMask32(skip) == 0xFF)
        return;
    const V opaque = CmpGt32(Srl32<24>(s), Set32(239));
    V* const out = reinterpret_cast<V*>(p);
    const V d = _mm256_loadu_si256(out);
    const V drawn = kArgb ? Or(s, alpha) : And(s, rgb);
    V result = drawn;
    if (MoveMask32(Or(skip, opaque)) != 0xFF) {
        if constexpr (kArgb) {
            // The short form of the blend needs an opaque word under every translucent source.
            const V blended = AndNot(Or(skip, opaque), Set32(-1));
            const V destOpaque = CmpEq32(And(d, alpha), alpha);
            if (MoveMask32(AndNot(destOpaque, blended)) != 0) {
                result = Select(opaque, drawn, BlendOverAny(s, d));
                _mm256_storeu_si256(out, Select(skip, d, result));
                return;
            }
        }
        const V zero = Zero();
        const V packed = PackU8(Mix<kArgb>(lo, InterleaveLow8(d, zero)), Mix<kArgb>(hi, InterleaveHigh8(d, zero)));
        const V mixed = kArgb ? Or(packed, alpha) : And(packed, rgb);
        result = Select(opaque, drawn, mixed);
    }
    _mm256_storeu_si256(out, Select(skip, d, result));
}

// Writes eight texels but for the lanes of kept (pixels that a copy may write again with the same value).
template <NearestWrite kWrite> LUMO_WIDE void Write(typename PixelOf<kWrite>::Type* p, V t, V kept) {
    const V alpha = Set32(0xFF000000u);
    const V rgb = Set32(0xFFFFFFu);
    V* const out = reinterpret_cast<V*>(p);
    if constexpr (kWrite == NearestWrite::kArgbCopy) {
        _mm256_storeu_si256(out, Or(t, alpha));
    } else if constexpr (kWrite == NearestWrite::k888Add || kWrite == NearestWrite::k888AddAlpha) {
        // Each field raised by the texel's channel, or by it weighed by the texel's alpha (to bit 8) unless it is
        // opaque, saturating at 255 as the tables do; only the fields survive.
        const V d = _mm256_loadu_si256(out);
        V x = And(t, rgb);
        V skip = kept;
        if constexpr (kWrite == NearestWrite::k888AddAlpha) {
            const V a = Srl32<24>(t);
            skip = Or(CmpGt32(Set32(9), a), kept);
            if (MoveMask32(skip) == 0xFF)
                return;
            const V opaque = CmpGt32(a, Set32(239));
            if (MoveMask32(Or(skip, opaque)) != 0xFF) {
                const V zero = Zero();
                const V scaled = PackU8(Weighed(InterleaveLow8(t, zero)), Weighed(InterleaveHigh8(t, zero)));
                x = Select(opaque, x, And(scaled, rgb));
            }
        }
        _mm256_storeu_si256(out, Select(skip, d, And(AddsU8(d, x), rgb)));
    } else if constexpr (kWrite == NearestWrite::k888Copy) {
        _mm256_storeu_si256(out, And(t, rgb));
    } else if constexpr (kWrite == NearestWrite::k565Copy || kWrite == NearestWrite::k555Copy) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Narrow(Fields16<kWrite>(t)));
    } else {
        // Texels below the least coverage leave their pixel alone; their alpha is their weight.
        const V skip = Or(CmpGt32(Set32(9), Srl32<24>(t)), kept);
        const V zero = Zero();
        WriteWeighed<kWrite == NearestWrite::kArgbBlend>(p, t, InterleaveLow8(t, zero), InterleaveHigh8(t, zero), skip);
    }
}

// A tint word's channels as the 16-bit lanes of each pixel (blue, green, red, alpha).
LUMO_WIDE V TintLanes(uint32_t tint) {
    return SetPixel16(short(tint & 0xFF), short((tint >> 8) & 0xFF), short((tint >> 16) & 0xFF), short(tint >> 24));
}

// Eight texels tinted (each channel and the alpha times the tint's, over 256: TintTexel, and the weight of the alpha
// product) and written but for the lanes of kept, as ArgbTarget / DisplayTarget::Weighted take them: a weight above
// 239 is written as opaque, a lower one blended. kBlended: the texels' own alpha counts (below the least coverage the
// pixel is left alone), else it is 255. Into ARGB words a weight of 0 leaves the word alone, as BlendNormal does.
template <bool kArgb, bool kBlended> LUMO_WIDE void WriteTinted(uint32_t* p, V t, V tint, V kept) {
    const V zero = Zero();
    V skip = kept;
    if constexpr (kBlended)
        skip = Or(skip, CmpGt32(Set32(9), Srl32<24>(t)));
    else
        t = Or(t, Set32(0xFF000000u));
    // Every product of two channels stays below 65536.
    const V lo = Srl16<8>(Mullo16(InterleaveLow8(t, zero), tint));
    const V hi = Srl16<8>(Mullo16(InterleaveHigh8(t, zero), tint));
    const V tinted = PackU8(lo, hi);
    if constexpr (kArgb)
        skip = Or(skip, CmpEq32(Srl32<24>(tinted), zero));
    WriteWeighed<kArgb>(p, tinted, lo, hi, skip);
}

// Writes eight texels of a tinted write, or of an untinted one (which takes no tint).
template <NearestWrite kWrite> LUMO_WIDE void WriteAny(typename PixelOf<kWrite>::Type* p, V t, V tint, V kept) {
    if constexpr (kWrite == NearestWrite::kArgbTinted)
        WriteTinted<true, false>(p, t, tint, kept);
    else if constexpr (kWrite == NearestWrite::kArgbTintedBlend)
        WriteTinted<true, true>(p, t, tint, kept);
    else if constexpr (kWrite == NearestWrite::k888Tinted)
        WriteTinted<false, false>(p, t, tint, kept);
    else if constexpr (kWrite == NearestWrite::k888TintedBlend)
        WriteTinted<false, true>(p, t, tint, kept);
    else
        Write<kWrite>(p, t, kept);
}

// The texels that a span along one row copies into 16-bit pixels, converted once: they are read again and again
// where the span's step is under one texel.
constexpr int kConvertedTexels = 512;

// Sixteen 16-bit pixels a step of a windowed copy (see Runs), from the texels of the span's windows converted into
// the layout's pixels once: each half step's eight pixels are a byte shuffle of the eight converted texels of its
// window. Returns the pixels drawn, a multiple of sixteen, or 0 where the windows span too many texels.
template <NearestWrite kWrite>
LUMO_WIDE int CopyConverted16(uint16_t* p, const TexelWalk& walk, int count, uint32_t lead) {
    const int steps = count / 16;
    if (steps == 0)
        return 0;
    // The first and the last half step bound every window, as in Route.
    const int64_t rowStart = int64_t(walk.width) * int64_t(walk.v >> 16);
    const int64_t first = rowStart + int64_t(walk.u >> 16) - int64_t(lead);
    const int64_t lastU = int64_t(walk.u) + int64_t(static_cast<int32_t>(walk.du)) * (int64_t(steps) * 16 - 8);
    const int64_t last = rowStart + (lastU >> 16) - int64_t(lead);
    const int64_t lo = std::min(first, last), size = std::max(first, last) + 8 - lo;
    if (size > kConvertedTexels)
        return 0;
    alignas(32) uint16_t converted[kConvertedTexels];
    const auto convert = [&](int64_t at) LUMO_WIDE_LAMBDA {
        const V t = _mm256_loadu_si256(reinterpret_cast<const V*>(walk.texels + lo + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(converted + at), Narrow(Fields16<kWrite>(t)));
    };
    int64_t at = 0;
    for (; at + 8 <= size; at += 8)
        convert(at);
    if (at < size)
        convert(size - 8);
    // Pixels 0-3 and 8-11 of a step in one vector, 4-7 and 12-15 in the other: packed together, their offsets come
    // out in pixel order in each half.
    const V du = Set32(walk.du * 16);
    V ua = Add32(Set32(walk.u), Mullo32(_mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11), Set32(walk.du)));
    const V four = Set32(walk.du * 4);
    const V leadLanes = Set32(lead);
    const V pairs = Set16(0x0202), high = Set16(0x0100);
    const uint32_t base = static_cast<uint32_t>(rowStart - lo) - lead;
    uint32_t u = walk.u;
    for (int step = 0; step < steps; ++step) {
        const V ca = Srl32<16>(ua), cb = Srl32<16>(Add32(ua, four));
        // Each half's offsets from its first pixel's window.
        const V start = Sub32(Shuffle32<0>(ca), leadLanes);
        const V offsets = PackU16(Sub32(ca, start), Sub32(cb, start));
        // The two bytes of converted texel k are bytes 2k and 2k + 1 of the window.
        const V bytes = Add16(Mullo16(offsets, pairs), high);
        // The windows' places in converted, wrapping as the texel indices do.
        const uint32_t lower = base + (u >> 16), upper = base + ((u + walk.du * 8) >> 16);
        const __m128i* const a = reinterpret_cast<const __m128i*>(converted + lower);
        const __m128i* const b = reinterpret_cast<const __m128i*>(converted + upper);
        const V window = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(a)), _mm_loadu_si128(b), 1);
        _mm256_storeu_si256(reinterpret_cast<V*>(p + step * 16), _mm256_shuffle_epi8(window, bytes));
        ua = Add32(ua, du);
        u += walk.du * 16;
    }
    return steps * 16;
}

// kOneRow: the span stays in one texture row. kWindowed: besides, its column step is under one texel either way
// and every run's window of eight texels lies inside the texture, so each run is one load and a permute.
template <NearestWrite kWrite, bool kOneRow, bool kWindowed> int Runs(void* pixels, TexelWalk& walk, int count) {
    using Pixel = typename PixelOf<kWrite>::Type;
    Pixel* const p = static_cast<Pixel*>(pixels);
    const uint32_t* const texels = walk.texels;
    const uint32_t texelCount = walk.texelCount;
    // A run walking to the left has its lowest index last.
    const uint32_t lead = static_cast<int32_t>(walk.du) < 0 ? 7 : 0;
    const V width = Set32(walk.width);
    const uint32_t rowStartWord = walk.width * (walk.v >> 16);
    const V rowStart = Set32(rowStartWord);
    const V leadLanes = Set32(lead);
    const V du = Set32(walk.du * 8), dv = Set32(walk.dv * 8);
    V u = Steps(walk.u, walk.du), v = Steps(walk.v, walk.dv);
    // The texels of the next eight pixels.
    const auto next = [&]() LUMO_WIDE_LAMBDA {
        const V column = Srl32<16>(u);
        if constexpr (kWindowed) {
            u = Add32(u, du);
            const V offset = Add32(Sub32(column, _mm256_broadcastd_epi32(_mm256_castsi256_si128(column))), leadLanes);
            const uint32_t base = rowStartWord + static_cast<uint32_t>(_mm256_cvtsi256_si32(column)) - lead;
            return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(texels + base)), offset);
        }
        const V row = kOneRow ? rowStart : Mullo32(Srl32<16>(v), width);
        u = Add32(u, du);
        if constexpr (!kOneRow)
            v = Add32(v, dv);
        const V index = Add32(row, column);
        return Fetch(texels, texelCount, index, static_cast<uint32_t>(_mm256_cvtsi256_si32(index)) - lead);
    };
    // The texels of the eight pixels from at on, apart from the stepping of next.
    const auto runAt = [&](int at) LUMO_WIDE_LAMBDA {
        const uint32_t atU = walk.u + walk.du * uint32_t(at), atV = walk.v + walk.dv * uint32_t(at);
        const V column = Srl32<16>(Steps(atU, walk.du));
        const V row = kOneRow ? rowStart : Mullo32(Srl32<16>(Steps(atV, walk.dv)), width);
        const V index = Add32(row, column);
        return Fetch(texels, texelCount, index, static_cast<uint32_t>(_mm256_cvtsi256_si32(index)) - lead);
    };
    int i = 0;
    if constexpr (IsStep16(kWrite)) {
        // Sixteen pixels a step; the pixels after the last whole step are one more step that ends with the span,
        // leaving the pixels already drawn alone.
        for (; i + 16 <= count; i += 16) {
            const V t0 = next();
            const V t1 = next();
            Step16<kWrite>(p + i, t0, t1, Zero());
        }
        const int rest = count % 16;
        if (rest != 0 && count >= 16) {
            const int at = count - 16;
            const V kept =
                CmpGt16(Set16(16 - rest), _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
            Step16<kWrite>(p + at, runAt(at), runAt(at + 8), kept);
            i = count;
        }
    } else {
        if constexpr (std::is_same_v<Pixel, uint16_t>) {
            if constexpr (kWindowed) {
                i = CopyConverted16<kWrite>(p, walk, count, lead);
                u = Steps(walk.u + walk.du * uint32_t(i), walk.du);
            }
            // Sixteen 16-bit pixels a step, one store.
            for (; i + 16 <= count; i += 16) {
                const V t0 = next();
                const V t1 = next();
                const V words = PackU16(Fields16<kWrite>(t0), Fields16<kWrite>(t1));
                _mm256_storeu_si256(reinterpret_cast<V*>(p + i),
                                    _mm256_permute4x64_epi64(words, _MM_SHUFFLE(3, 1, 2, 0)));
            }
        }
        const V tint = TintLanes(walk.tint);
        for (; i + 8 <= count; i += 8) {
            WriteAny<kWrite>(p + i, next(), tint, Zero());
        }
        // The pixels after the last whole run: one more run that ends with the span, written over the pixels
        // already drawn only by a copy, which writes them as they are.
        const int rest = count % 8;
        if (rest != 0 && count >= 8) {
            const int at = count - 8;
            const V kept = CmpGt32(Set32(uint32_t(8 - rest)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            WriteAny<kWrite>(p + at, runAt(at), tint, kept);
            i = count;
        }
    }
    walk.u += walk.du * static_cast<uint32_t>(i);
    walk.v += walk.dv * static_cast<uint32_t>(i);
    // The caller goes on in SSE code.
    _mm256_zeroupper();
    return i;
}

template <NearestWrite kWrite> int Route(void* pixels, TexelWalk& walk, int count) {
    // The gather takes signed indices; the permuted load needs eight texels.
    if (walk.texelCount > 0x7FFFFFFFu || walk.texelCount < 8 || (IsStep16(kWrite) && count < 16))
        return 0;
    // The span's values do not wrap, so a span whose first and last texel rows agree stays in that row.
    const int64_t lastV = int64_t(walk.v) + int64_t(static_cast<int32_t>(walk.dv)) * (count - 1);
    if ((lastV >> 16) != int64_t(walk.v >> 16))
        return Runs<kWrite, false, false>(pixels, walk, count);
    // Along one row with a step under one texel, a run's eight columns lie within eight of its first (or, walking
    // left, of its last); the runs' first columns move one way, so the first and the last run bound every window.
    const int32_t step = static_cast<int32_t>(walk.du);
    if (step > -0x10000 && step < 0x10000) {
        const int64_t lead = step < 0 ? 7 : 0;
        const int64_t rowStart = int64_t(walk.width) * int64_t(walk.v >> 16);
        const int64_t lastRun = int64_t(walk.u) + int64_t(step) * (int64_t(count / 8 - 1) * 8);
        const int64_t first = rowStart + int64_t(walk.u >> 16) - lead;
        const int64_t last = rowStart + (lastRun >> 16) - lead;
        if (std::min(first, last) >= 0 && std::max(first, last) + 8 <= int64_t(walk.texelCount))
            return Runs<kWrite, true, true>(pixels, walk, count);
    }
    return Runs<kWrite, true, false>(pixels, walk, count);
}

// Writes eight four-texel samples but for the lanes of skip, into ARGB words or 8-8-8 pixels as ArgbTarget /
// DisplayTarget::Premultiplied do, from sums as the runs add them: covers the coverage in both 16-bit halves of each
// lane, rb red's sum in the upper half and blue's in the lower, g green's in the lower half (the upper one 0). A
// channel is its sum taken to bit 8, so that the channels, and the channels moved up by 8 bits, are one shift or mask
// each; the coverage's complement is taken in both halves at once.
template <bool kArgb> LUMO_WIDE void WriteSmoothSums(uint32_t* p, V covers, V rb, V g, V skip) {
    if (MoveMask32(skip) == 0xFF)
        return;
    const V opaque = CmpGt16(covers, Set16(239));
    const V alpha = Set32(0xFF000000u);
    V* const out = reinterpret_cast<V*>(p);
    // Red and blue in their bytes of the word; green's byte moved up into place.
    const V redBlue = Srl16<8>(rb);
    const V greenUp = And(g, Set32(0xFF00));
    const V word = Or(redBlue, greenUp);
    const V drawn = kArgb ? Or(word, alpha) : word;
    const V d = _mm256_loadu_si256(out);
    V result = drawn;
    if (MoveMask32(Or(skip, opaque)) != 0xFF) {
        bool general = false;
        if constexpr (kArgb) {
            // Only a blended pixel over a word that is not opaque needs the general blend.
            if (!_mm256_testc_si256(d, alpha)) {
                const V blended = AndNot(Or(skip, opaque), Set32(-1));
                general = MoveMask32(AndNot(CmpEq32(And(d, alpha), alpha), blended)) != 0;
            }
        }
        V mixed;
        if (general) {
            const V cover = And(covers, Set32(0xFFFF));
            const V c[3] = {And(redBlue, Set32(0xFF)), Srl32<8>(greenUp), Srl32<16>(redBlue)};
            mixed = BlendOverAny(cover, c, d);
        } else {
            // Red and blue side by side in the 16-bit halves of each lane, green apart; no product or sum reaches
            // 65536, as the channel is below the coverage.
            const V keep = Sub16(Set16(256), covers);
            const auto fade = [&](V dc, V sum, V sc) LUMO_WIDE_LAMBDA {
                if constexpr (kArgb) {
                    // Over an opaque word the divisor is 256 and (dc * 255) >> 8 is dc less one, or 0; the sum
                    // stays below 65536, so the quotient stays below 256. The channel moved up by 8 bits is its
                    // sum with the lower byte cleared.
                    (void)sc;
                    return Srl16<8>(Add16(Mullo16(SubsU16(dc, Set16(1)), keep), And(sum, Set16(0xFF00))));
                } else {
                    (void)sum;
                    return And(Add16(Srl16<8>(Mullo16(dc, keep)), sc), Set16(0xFF));
                }
            };
            const V rbMixed = fade(And(d, Set32(0xFF00FF)), rb, redBlue);
            const V gMixed = fade(And(Srl32<8>(d), Set32(0xFF)), g, Srl32<8>(greenUp));
            mixed = Or(rbMixed, Sll32<8>(gMixed));
            if constexpr (kArgb)
                mixed = Or(mixed, alpha);
        }
        result = Select(opaque, drawn, mixed);
    }
    _mm256_storeu_si256(out, Select(skip, d, result));
}

// Eight untinted samples from the runs' sums: those below the least coverage and the lanes of kept are left alone.
template <bool kArgb> LUMO_WIDE void WriteSmooth(uint32_t* p, V covers, V rb, V g, V kept) {
    WriteSmoothSums<kArgb>(p, covers, rb, g, Or(CmpGt16(Set16(9), covers), kept));
}

// Eight samples (coverage, and channels premultiplied by it, in 32-bit lanes) tinted by the tint word first, as
// TintFilteredTexel tints them, and weighed by the product of the coverage and the tint's alpha (to bit 8): samples
// below the least coverage and the lanes of kept are left alone, and into ARGB words those of weight 0 too, as
// BlendNormal leaves them.
template <bool kArgb>
LUMO_WIDE void WriteTintedSmooth(uint32_t* p, V coverage, const V (&sample)[3], V kept, uint32_t tint) {
    V skip = Or(CmpGt32(Set32(9), coverage), kept);
    // Each product is of two values below 256 in a 16-bit lane beside a zero one.
    const V ta = Set32(tint >> 24);
    const V cover = Srl32<8>(MaddS16(coverage, ta));
    V c[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k)
        c[k] = Srl32<8>(MaddS16(Srl32<8>(MaddS16(sample[k], Set32((tint >> (8 * k)) & 0xFF))), ta));
    if constexpr (kArgb)
        skip = Or(skip, CmpEq32(cover, Zero()));
    WriteSmoothSums<kArgb>(p, Or(cover, Sll32<16>(cover)), Or(Sll32<24>(c[2]), Sll32<8>(c[0])), Sll32<8>(c[1]), skip);
}

// Eight untinted samples (coverage, and channels premultiplied by it, in 32-bit lanes) into 16-bit pixels but for
// the lanes of kept, each field as DisplayTarget::Premultiplied takes it: the pixel's field weighed by 256 less the
// coverage, to bit 8, plus the premultiplied channel's top bits.
// A 16-bit pixel of its three fields in 32-bit lanes, green's at bit 5.
template <int kRedShift> LUMO_WIDE V Word32(V r, V g, V b) {
    return Or(Or(Sll32<kRedShift>(r), Sll32<5>(g)), b);
}
// A field f weighed by keep, to bit 8, plus y, within max. The product is of two values below 32768 in a 16-bit
// lane beside a zero one.
LUMO_WIDE V FadedField(V f, V keep, V y, V max) {
    return And(Add32(Srl32<8>(MaddS16(f, keep)), y), max);
}
template <int kRedShift, int kGreenBits> LUMO_WIDE void WriteSmooth16(uint16_t* p, V cover, const V (&c)[3], V kept) {
    const V skip = Or(CmpGt32(Set32(9), cover), kept);
    if (MoveMask32(skip) == 0xFF)
        return;
    const V opaque = CmpGt32(cover, Set32(239));
    const V five = Set32(31), greenMax = Set32((1u << kGreenBits) - 1);
    __m128i* const out = reinterpret_cast<__m128i*>(p);
    const V d = _mm256_cvtepu16_epi32(_mm_loadu_si128(out));
    const V red = Srl32<3>(c[2]), green = Srl32<8 - kGreenBits>(c[1]), blue = Srl32<3>(c[0]);
    V result = Word32<kRedShift>(red, green, blue);
    if (MoveMask32(Or(skip, opaque)) != 0xFF) {
        const V keep = Sub32(Set32(256), cover);
        const V mixed = Word32<kRedShift>(FadedField(And(Srl32<kRedShift>(d), five), keep, red, five),
                                          FadedField(And(Srl32<5>(d), greenMax), keep, green, greenMax),
                                          FadedField(And(d, five), keep, blue, five));
        result = Select(opaque, result, mixed);
    }
    _mm_storeu_si128(out, Narrow(Select(skip, d, result)));
}

// Eight four-texel samples added into 8-8-8 pixels but for the lanes of kept, as AddDisplayPixel takes them with
// tables that saturate at 255: samples below the least coverage leave their pixel alone; only the fields survive.
LUMO_WIDE void AddSmooth888(uint32_t* p, V cover, const V (&c)[3], V kept) {
    const V skip = Or(CmpGt32(Set32(9), cover), kept);
    if (MoveMask32(skip) == 0xFF)
        return;
    V* const out = reinterpret_cast<V*>(p);
    const V d = _mm256_loadu_si256(out);
    const V word = Or(Or(Sll32<16>(c[2]), Sll32<8>(c[1])), c[0]);
    const V sum = And(AddsU8(d, word), Set32(0xFFFFFFu));
    _mm256_storeu_si256(out, Select(skip, d, sum));
}

// A field f raised by x, within max.
LUMO_WIDE V Raised(V f, V x, V max) {
    return Min32(Add32(f, x), max);
}
// The same into 16-bit pixels: each field raised by the premultiplied channel's top bits, saturating at the field's
// maximum.
template <int kRedShift, int kGreenBits> LUMO_WIDE void AddSmooth16(uint16_t* p, V cover, const V (&c)[3], V kept) {
    const V skip = Or(CmpGt32(Set32(9), cover), kept);
    if (MoveMask32(skip) == 0xFF)
        return;
    const V five = Set32(31), greenMax = Set32((1u << kGreenBits) - 1);
    __m128i* const out = reinterpret_cast<__m128i*>(p);
    const V d = _mm256_cvtepu16_epi32(_mm_loadu_si128(out));
    const V sum = Word32<kRedShift>(Raised(And(Srl32<kRedShift>(d), five), Srl32<3>(c[2]), five),
                                    Raised(And(Srl32<5>(d), greenMax), Srl32<8 - kGreenBits>(c[1]), greenMax),
                                    Raised(And(d, five), Srl32<3>(c[0]), five));
    _mm_storeu_si128(out, Narrow(Select(skip, d, sum)));
}

template <SmoothWrite kWrite>
using SmoothPixel = std::conditional_t<kWrite == SmoothWrite::k565 || kWrite == SmoothWrite::k555 ||
                                           kWrite == SmoothWrite::k565Add || kWrite == SmoothWrite::k555Add,
                                       uint16_t, uint32_t>;

// The four-texel samples of a span whose samples all take the same pair of texture rows (top and bottom, already
// clamped into the texture), with a column step under one texel. A run whose columns and windows lie inside the
// texture takes its texels with four loads of a window and four permutes; a run at the texture's left or right
// edge gathers them from its columns clamped as FetchFour clamps them. The arithmetic is FilterFour's: the weights'
// and the alpha shares' products are the high halves of 16-bit products, red and blue are summed side by side in
// 16-bit halves.
// kFlat: the rows' fraction is the same for the whole span (no step down the texture), so it is taken once.
template <SmoothWrite kWrite, bool kFlat>
int SmoothRuns(void* pixels, const TexelWalk& walk, const uint32_t* top, const uint32_t* bottom, int count) {
    SmoothPixel<kWrite>* const p = static_cast<SmoothPixel<kWrite>*>(pixels);
    const uint32_t su0 = walk.u - 32768u, sv0 = walk.v - 32768u;
    const int64_t du = static_cast<int32_t>(walk.du);
    const int32_t lead = du < 0 ? 7 : 0;
    const int64_t lastColumn = int64_t(walk.width) - 2;
    // A window of the top row begins at top + base, one of the bottom row ends at bottom + base + 9.
    const int64_t topStart = top - walk.texels, bottomEnd = (bottom - walk.texels) + 9;
    const V leadLanes = Set32(uint32_t(lead));
    const V lastTexel = Set32(walk.width - 1), one = Set32(1), zero = Zero();
    const V fractionBits = Set32(0xFFFE);
    // Byte shuffles within each lane: its low 16 bits into both halves; its alpha byte into the low byte of both
    // halves; its green byte into the low byte.
    const V lowHalfTwice = _mm256_setr_epi32(0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C, 0x01000100, 0x05040504,
                                             0x09080908, 0x0D0C0D0C);
    const V alphaTwice = _mm256_setr_epi32(int(0x80038003), int(0x80078007), int(0x800B800B), int(0x800F800F),
                                           int(0x80038003), int(0x80078007), int(0x800B800B), int(0x800F800F));
    const V greenLow = _mm256_setr_epi32(int(0x80808001), int(0x80808005), int(0x80808009), int(0x8080800D),
                                         int(0x80808001), int(0x80808005), int(0x80808009), int(0x8080800D));
    const V redBlue = Set32(0xFF00FF), low = Set32(0xFF);
    const auto rowFraction = [&](V sv) LUMO_WIDE_LAMBDA {
        return _mm256_shuffle_epi8(Or(And(sv, fractionBits), one), lowHalfTwice);
    };
    const V flatFv = rowFraction(Set32(sv0));
    const V alphaBytes = Set32(0xFF000000u);
    // A run takes its texels from windows where its columns lie inside the texture and its windows inside the
    // texels: where its first sample position s0 lies from windowFrom to windowTo. The span's sample positions do
    // not wrap (Smooth), so the run's first and last position, s0 and s0 + 7 * du, bound its columns: the lower
    // one at least 0, the upper one's column at most lastColumn. The windows begin at top + base and end at
    // bottom + base + 9, with base the first column less lead.
    const int64_t windowFrom = std::max<int64_t>(du < 0 ? -7 * du : 0, (lead - topStart) * 65536);
    const int64_t windowTo = std::min<int64_t>((lastColumn + 1) * 65536 - 1 - (du > 0 ? 7 * du : 0),
                                               (int64_t(walk.texelCount) - bottomEnd + lead) * 65536 + 65535);
    // The run of eight pixels from at on, whose sample positions are su (and sv) and whose first column position is
    // first: su0 + du * at.
    const auto run = [&](int at, uint32_t first, V su, V sv, V kept) LUMO_WIDE_LAMBDA {
        const V column = Sra32<16>(su);
        const int64_t s0 = static_cast<int32_t>(first);
        const int64_t base = (s0 >> 16) - lead;
        V t[4];
        if (s0 >= windowFrom && s0 <= windowTo) {
            const V offset = Add32(Sub32(column, _mm256_broadcastd_epi32(_mm256_castsi256_si128(column))), leadLanes);
            const auto texels = [&](const uint32_t* from) LUMO_WIDE_LAMBDA {
                return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(from + base)), offset);
            };
            t[0] = texels(top);
            t[1] = texels(top + 1);
            t[2] = texels(bottom);
            t[3] = texels(bottom + 1);
        } else {
            const V left = Min32(Max32(column, zero), lastTexel);
            const V right = Min32(Max32(Add32(column, one), zero), lastTexel);
            const auto gather = [&](const uint32_t* row, V columns) LUMO_WIDE_LAMBDA {
                return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), columns, 4);
            };
            t[0] = gather(top, left);
            t[1] = gather(top, right);
            t[2] = gather(bottom, left);
            t[3] = gather(bottom, right);
        }
        // Texels of alpha 0 weigh nothing: a run that samples only those has the coverage 0 throughout and leaves
        // its pixels alone.
        if (_mm256_testz_si256(Or(Or(t[0], t[1]), Or(t[2], t[3])), alphaBytes))
            return;
        // Fractions, weights and alpha shares in both 16-bit halves of each lane (65536 less a fraction is its
        // 16-bit negation), so that one product weighs red and blue side by side.
        const V fu = _mm256_shuffle_epi8(Or(And(su, fractionBits), one), lowHalfTwice);
        const V fv = kFlat ? flatFv : rowFraction(sv);
        const V gu = Sub16(zero, fu), gv = Sub16(zero, fv);
        const V w[4] = {MulhiU16(gu, gv), MulhiU16(fu, gv), MulhiU16(gu, fv), MulhiU16(fu, fv)};
        V covers = zero, rb = zero, g = zero;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const V a = MulhiU16(_mm256_shuffle_epi8(t[k], alphaTwice), w[k]);
            covers = Add16(covers, a);
            rb = Add16(rb, Mullo16(And(t[k], redBlue), a));
            g = Add16(g, Mullo16(_mm256_shuffle_epi8(t[k], greenLow), a));
        }
        if constexpr (kWrite == SmoothWrite::kArgb || kWrite == SmoothWrite::k888) {
            WriteSmooth<kWrite == SmoothWrite::kArgb>(p + at, covers, rb, g, kept);
            return;
        }
        const V cover = And(covers, Set32(0xFFFF));
        const V c[3] = {And(Srl32<8>(rb), low), Srl32<8>(g), Srl32<24>(rb)};
        if constexpr (kWrite == SmoothWrite::k565)
            WriteSmooth16<11, 6>(p + at, cover, c, kept);
        else if constexpr (kWrite == SmoothWrite::k555)
            WriteSmooth16<10, 5>(p + at, cover, c, kept);
        else if constexpr (kWrite == SmoothWrite::k888Add)
            AddSmooth888(p + at, cover, c, kept);
        else if constexpr (kWrite == SmoothWrite::k565Add)
            AddSmooth16<11, 6>(p + at, cover, c, kept);
        else if constexpr (kWrite == SmoothWrite::k555Add)
            AddSmooth16<10, 5>(p + at, cover, c, kept);
        else if constexpr (kWrite == SmoothWrite::kArgbTinted)
            WriteTintedSmooth<true>(p + at, cover, c, kept, walk.tint);
        else if constexpr (kWrite == SmoothWrite::k888Tinted)
            WriteTintedSmooth<false>(p + at, cover, c, kept, walk.tint);
    };
    // The runs' positions step by eight pixels; the last run, which ends with the span, takes its own.
    const V du8 = Set32(walk.du * 8), dv8 = Set32(walk.dv * 8);
    V su = Steps(su0, walk.du), sv = Steps(sv0, walk.dv);
    uint32_t first = su0;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        run(i, first, su, sv, Zero());
        su = Add32(su, du8);
        sv = Add32(sv, dv8);
        first += walk.du * 8;
    }
    const int rest = count % 8;
    if (rest != 0) {
        const int at = count - 8;
        const uint32_t atU = su0 + walk.du * uint32_t(at);
        run(at, atU, Steps(atU, walk.du), Steps(sv0 + walk.dv * uint32_t(at), walk.dv),
            CmpGt32(Set32(uint32_t(8 - rest)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
    // The caller goes on in SSE code.
    _mm256_zeroupper();
    return count;
}

// Takes the pixels from the span's start on whose samples take one pair of texture rows, with a column step under
// one texel: the whole span, or as many whole runs of them as there are; none for a span shorter than a run. Rows
// and columns outside the texture are clamped to its edges, as FetchFour clamps them.
template <SmoothWrite kWrite> int Smooth(void* pixels, TexelWalk& walk, int count) {
    if (count < 8 || walk.width < 1 || walk.height < 1 || walk.width > 0x7FFFFFFFu)
        return 0;
    const int64_t du = static_cast<int32_t>(walk.du), dv = static_cast<int32_t>(walk.dv);
    if (du <= -0x10000 || du >= 0x10000)
        return 0;
    const int64_t su = static_cast<int32_t>(walk.u - 32768u), sv = static_cast<int32_t>(walk.v - 32768u);
    // The samples up to the one before the first whose row differs from the first's.
    const int64_t row = sv >> 16;
    int64_t n = count;
    if (dv > 0)
        n = std::min(n, ((row + 1) * 65536 - 1 - sv) / dv + 1);
    else if (dv < 0)
        n = std::min(n, (sv - row * 65536) / -dv + 1);
    if (n < 8)
        return 0;
    if (n < count)
        n -= n % 8;
    // The stepped values must stay in the signed range that FetchFour reads them in.
    const auto inRange = [](int64_t x) { return x >= INT32_MIN && x <= INT32_MAX; };
    if (!inRange(su + du * (n - 1)) || !inRange(sv + dv * (n - 1)))
        return 0;
    const int64_t lastRow = int64_t(walk.height) - 1;
    const uint32_t* const top = walk.texels + std::clamp<int64_t>(row, 0, lastRow) * int64_t(walk.width);
    const uint32_t* const bottom = walk.texels + std::clamp<int64_t>(row + 1, 0, lastRow) * int64_t(walk.width);
    const int done = dv == 0 ? SmoothRuns<kWrite, true>(pixels, walk, top, bottom, static_cast<int>(n))
                             : SmoothRuns<kWrite, false>(pixels, walk, top, bottom, static_cast<int>(n));
    walk.u += walk.du * uint32_t(done);
    walk.v += walk.dv * uint32_t(done);
    return done;
}

// Inside the region, so that every instance of the routes is compiled for AVX2.
SmoothRoute PickSmooth(SmoothWrite write) {
    switch (write) {
    case SmoothWrite::kArgb:
        return &Smooth<SmoothWrite::kArgb>;
    case SmoothWrite::k888:
        return &Smooth<SmoothWrite::k888>;
    case SmoothWrite::k565:
        return &Smooth<SmoothWrite::k565>;
    case SmoothWrite::k555:
        return &Smooth<SmoothWrite::k555>;
    case SmoothWrite::k888Add:
        return &Smooth<SmoothWrite::k888Add>;
    case SmoothWrite::k565Add:
        return &Smooth<SmoothWrite::k565Add>;
    case SmoothWrite::k555Add:
        return &Smooth<SmoothWrite::k555Add>;
    case SmoothWrite::kArgbTinted:
        return &Smooth<SmoothWrite::kArgbTinted>;
    case SmoothWrite::k888Tinted:
        return &Smooth<SmoothWrite::k888Tinted>;
    }
    return nullptr;
}

// Inside the region, so that every instance of the routes is compiled for AVX2.
NearestRoute Pick(NearestWrite write) {
    switch (write) {
    case NearestWrite::kArgbCopy:
        return &Route<NearestWrite::kArgbCopy>;
    case NearestWrite::kArgbBlend:
        return &Route<NearestWrite::kArgbBlend>;
    case NearestWrite::k888Copy:
        return &Route<NearestWrite::k888Copy>;
    case NearestWrite::k888Blend:
        return &Route<NearestWrite::k888Blend>;
    case NearestWrite::k565Copy:
        return &Route<NearestWrite::k565Copy>;
    case NearestWrite::k555Copy:
        return &Route<NearestWrite::k555Copy>;
    case NearestWrite::k565Blend:
        return &Route<NearestWrite::k565Blend>;
    case NearestWrite::k555Blend:
        return &Route<NearestWrite::k555Blend>;
    case NearestWrite::k888Add:
        return &Route<NearestWrite::k888Add>;
    case NearestWrite::k888AddAlpha:
        return &Route<NearestWrite::k888AddAlpha>;
    case NearestWrite::k565Add:
        return &Route<NearestWrite::k565Add>;
    case NearestWrite::k565AddAlpha:
        return &Route<NearestWrite::k565AddAlpha>;
    case NearestWrite::k555Add:
        return &Route<NearestWrite::k555Add>;
    case NearestWrite::k555AddAlpha:
        return &Route<NearestWrite::k555AddAlpha>;
    case NearestWrite::kArgbTinted:
        return &Route<NearestWrite::kArgbTinted>;
    case NearestWrite::kArgbTintedBlend:
        return &Route<NearestWrite::kArgbTintedBlend>;
    case NearestWrite::k888Tinted:
        return &Route<NearestWrite::k888Tinted>;
    case NearestWrite::k888TintedBlend:
        return &Route<NearestWrite::k888TintedBlend>;
    }
    return nullptr;
}

} // namespace avx2

LUMO_AVX2_END

} // namespace
#endif

RasterWideRuns::SmoothRoute WideSmoothRoute(SmoothWrite write) {
#if LUMO_VECTOR_LANES
    if (UseWideLanes())
        return avx2::PickSmooth(write);
#else
    (void)write;
#endif
    return nullptr;
}

NearestRoute WideNearestRoute(NearestWrite write) {
#if LUMO_VECTOR_LANES
    if (UseWideLanes())
        return avx2::Pick(write);
#else
    (void)write;
#endif
    return nullptr;
}

} // namespace RasterWideRuns
} // namespace Lumo
