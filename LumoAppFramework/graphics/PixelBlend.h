// Pixel arithmetic shared by the software drawing routines of in-memory images: the source-over blend and the
// run-length classes and a source's pixels (graphics/blit/Pixels.h), tint colours and reading a source image's pixels.
#pragma once

#include "base/Color.h"
#include "base/TruncInt.h"
#include "graphics/blit/Pixels.h"
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumo {

class Image;
class MemoryImage;

namespace PixelBlend {

// A drawing colour with its channels kept to 0-255 (a Color is not clamped); white means no tint.
struct Tint {
    explicit Tint(const Color& c);
    uint32_t r, g, b, a;
    bool white;
    uint32_t Packed() const { return Pack(a, r, g, b); }
};

// Entry i is min(i, 255) for i below 512: the application's table, or the same values when there is none.
const uint8_t* SaturationTable();

// Call after the source's CommitBits. Makes the 32-bit form only when the source has no palettised one.
SourcePixels SourcePixelsOf(MemoryImage* source);

// The calling thread's buffer for a palettised source row expanded to 32-bit words: it keeps its capacity, so
// that drawing allocates nothing once the widest row has been seen.
std::vector<uint32_t>& RowBuffer();

// A source whose pixel buffer has another size than its logical size; such sources are drawn as textured quads.
bool HasStoredSize(const MemoryImage* image);

// The source as an in-memory image with its use stamp renewed; null (and not stamped) for any other image.
MemoryImage* StampSource(Image* source);

} // namespace PixelBlend
} // namespace Lumo
