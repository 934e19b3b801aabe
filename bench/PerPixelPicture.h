// The picture check of the benchmarks that draw a game frame into an ARGB in-memory picture: a picture that draws
// every blit of an in-memory image at a whole position by the tests' per-pixel rules (tests/.../ImageDrawReference),
// and everything else as any in-memory picture does. The same frame drawn into it and into a plain picture must be
// the same bit for bit.
#pragma once

#include "ImageDrawReference.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace BenchPictures {

class PerPixelPicture : public Lumo::MemoryImage {
public:
    void DrawImage(Lumo::Image* source, int x, int y, const Lumo::Rect& srcRect, const Lumo::Color& color,
                   int drawMode) override {
        auto* src = dynamic_cast<Lumo::MemoryImage*>(source);
        if (src == nullptr || src == this || Lumo::PixelBlend::HasStoredSize(src) ||
            (drawMode != Lumo::DRAWMODE_NORMAL && drawMode != Lumo::DRAWMODE_ADDITIVE)) {
            MemoryImage::DrawImage(source, x, y, srcRect, color, drawMode);
            return;
        }
        src->CommitBits();
        // A palettised source is read through its palette, as the blits read it, without making its 32-bit form.
        const bool palettised = !src->mBits && src->mPalette && src->mIndices;
        const uint32_t* words = palettised ? nullptr : src->GetBits();
        DrawRef::Canvas from(src->GetBufferWidth(), src->GetBufferHeight());
        for (size_t i = 0; i < from.px.size(); ++i)
            from.px[i] = palettised ? src->mPalette[src->mIndices[i]] : words[i];
        const Lumo::Rect area = Lumo::Rect::Intersection(Lumo::Rect(x, y, srcRect.width, srcRect.height),
                                                         Lumo::Rect(0, 0, GetBufferWidth(), GetBufferHeight()));
        if (area.width <= 0 || area.height <= 0)
            return;
        uint32_t* bits = GetBits();
        const size_t pitch = size_t(GetBufferWidth());
        DrawRef::Canvas to(area.width, area.height);
        for (int row = 0; row < area.height; ++row)
            std::copy_n(bits + size_t(area.y + row) * pitch + size_t(area.x), area.width, &to.At(0, row));
        DrawRef::Blit(to, !mHasAlpha && !mHasTransparency, from, src->mHasAlpha, x - area.x, y - area.y, srcRect, color,
                      drawMode);
        for (int row = 0; row < area.height; ++row)
            std::copy_n(&to.At(0, row), area.width, bits + size_t(area.y + row) * pitch + size_t(area.x));
        BitsChanged();
    }
};

// "" where the two pictures are the same, else where they differ first and by how much.
inline std::string FirstDifference(Lumo::MemoryImage& drawn, Lumo::MemoryImage& reference) {
    const int width = drawn.GetBufferWidth(), height = drawn.GetBufferHeight();
    if (width != reference.GetBufferWidth() || height != reference.GetBufferHeight())
        return "the pictures differ in size";
    const uint32_t* a = drawn.GetBits();
    const uint32_t* b = reference.GetBits();
    int differing = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a[size_t(y) * size_t(width) + size_t(x)] != b[size_t(y) * size_t(width) + size_t(x)] &&
                differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differing == 0)
        return "";
    return std::to_string(differing) + " pixels differ from the per-pixel rules, the first at " +
           std::to_string(firstX) + "," + std::to_string(firstY);
}

} // namespace BenchPictures
