// Picture helpers of the game: pixel lookups, the glow outline of a picture and its cache, private copies of
// resource pictures (greyed for the served look of cola cups), and small builders of in-memory pictures.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"

#include <cstdint>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace Mervale {

// The ARGB pixel at a logical point; 0 outside the picture (or for a picture without pixels in memory).
uint32_t GetImagePixel(Lumo::Image* image, int x, int y);
// The same, and 0 outside the rectangle; point and rectangle are mapped to the stored pixels first.
uint32_t GetImagePixelInRect(Lumo::Image* image, int x, int y, const Lumo::Rect& rect);

// The source's alpha (of the whole picture or of a rectangle of its stored pixels) grown by radius - 2
// pixels inside a margin of radius on every side, as an alpha picture the caller owns; radius 1 or less gives
// a fully transparent picture. Pixels outside the source read as transparent. The colour is not used: glows
// are tinted when drawn.
Lumo::MemoryImage* MakeGlowImage(Lumo::Image* image, const Lumo::Color& color, int radius,
                                 const Lumo::Rect* sourceRect);
// The glow of a picture, made once and kept (the radius of the first request stays).
Lumo::Image* GetGlowImage(Lumo::Image* image, int radius);
void ClearGlowImageCache();

// Without copy, the bound picture of the resource id; with copy, a private copy made once and kept (greyed
// and lightened for the cola and cola-float cups 402, 403, 408 and 409).
Lumo::Image* GetCachedImageCopy(int resourceId, bool copy);
// Deletes the cached copies of the item pictures (ids 361 to 447).
void ReleaseItemImageCopies();
// Deletes the level's room and counter pictures.
void ReleaseRoomImages();
// Empties the second picture table, which nothing fills.
void ClearImageMapCache();

void CreateImageOfSize(Lumo::MemoryImage* image, int width, int height);
// An all-transparent 8-bit buffer of the stored size whose palette entry i is white with alpha i.
void AllocAlphaBuffer(Lumo::MemoryImage* image);
// Set or clear bit 0x10000 or 0x20000 of the picture's flags word; null gives null.
Lumo::Image* SetImageFlagBit16(Lumo::Image* image, bool on);
Lumo::Image* SetImageFlagBit17(Lumo::Image* image, bool on);

} // namespace Mervale
