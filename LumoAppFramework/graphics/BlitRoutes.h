// Row loops of the in-memory blits over 32-bit source pixels: each fast route (SSE2 on x86-64, the baseline there)
// beside the straightforward per-pixel route it stands for. Both give the same pixels bit for bit.
#pragma once

#include <cstdint>

namespace Lumo {
namespace BlitRoutes {

// The additive blit's weights: the tint's channels times its alpha / 255 (used only when tinted), whether the
// source's alpha weighs its colour, and the saturation table the straightforward route adds through (entry i is
// min(i, 255)).
struct AdditiveParams {
    uint32_t tr = 255, tg = 255, tb = 255;
    bool tinted = false;
    bool sourceHasAlpha = false;
    const uint8_t* sat = nullptr;
};

// Adds the weighted colour of s[i] to d[i] per channel, saturating at 255; d's alpha stays.
void AdditiveRow(uint32_t* d, const uint32_t* s, int count, const AdditiveParams& p);
void AdditiveRowPlain(uint32_t* d, const uint32_t* s, int count, const AdditiveParams& p);

// The run walk's blend of translucent source pixels over an opaque destination: weight the source alpha, blue's two
// products rounded apart, the result opaque.
void OverOpaqueRow(uint32_t* d, const uint32_t* s, int count);
void OverOpaqueRowPlain(uint32_t* d, const uint32_t* s, int count);

// The tinted normal blit (channels and alpha of the tint 0-255, not white): the effective alpha is the tint's
// times the source's; below one step nothing is drawn. The fast route takes the known weight where the
// destination pixel is opaque (output alpha 255, weight the effective alpha) and the general blend elsewhere.
struct TintParams {
    uint32_t r, g, b, a;
};
void TintedRow(uint32_t* d, const uint32_t* s, int count, const TintParams& t);
void TintedRowPlain(uint32_t* d, const uint32_t* s, int count, const TintParams& t);

// The nearest stretch's row: source pixel s[columns[j]] over d[j] (skipped when its alpha is 0), with the general
// blend's weights; the fast route takes the known weight where the destination pixel is opaque.
void NearestRow(uint32_t* d, const uint32_t* s, const int* columns, int count);
void NearestRowPlain(uint32_t* d, const uint32_t* s, const int* columns, int count);

} // namespace BlitRoutes
} // namespace Lumo
