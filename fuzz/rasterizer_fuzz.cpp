// Arbitrary vertices, colours, clips and parameters through the triangle front end, and arbitrary fixed-point
// triangles straight into the members, with 32-bit and palettised textures, over destinations of exactly their
// size: any write outside the clip, any read outside the texture or the palette and any undefined arithmetic is
// reported by the sanitizers.
#include "graphics/raster/RasterizeTriangleStrip.h"
#include "graphics/raster/TriangleRasterizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Lumo;

namespace {

// Reads the input front to back; once the bytes run out, every further value comes back zero
// instead of reading past the end.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    // Copies at most the bytes left into a zeroed T, so a short tail fills only its first bytes
    // and the rest stay zero.
    template <class T> T Take() {
        T v{};
        const size_t n = std::min(sizeof(T), mSize);
        std::memcpy(&v, mData, n);
        mData += n;
        mSize -= n;
        return v;
    }
    // One byte reduced modulo n, giving 0 to n-1. n must be at least 1, which every call here
    // keeps: for example, Below(width - cx + 1) is at least 1 because cx is below width.
    int Below(int n) { return int(Take<uint8_t>() % n); }

private:
    const uint8_t* mData;
    size_t mSize;
};

// Built once per process by the static in the entry point. Only Layout changes between inputs, and
// it repoints env's colour tables each time.
struct Tables {
    std::vector<uint8_t> addClamp = std::vector<uint8_t>(512);
    std::vector<int> fields[3];
    RasterEnvironment env;
    TriangleRasterizerTable members;
    Tables() {
        // addClamp maps each sum 0..511 of two bytes to at most 255; for example, 300 becomes 255.
        for (int i = 0; i < 512; ++i)
            addClamp[i] = uint8_t(std::min(i, 255));
        env.addClampTable = addClamp.data();
        InitTriangleRasterizers(members);
    }
    // The 32-bit layout, or the 5-6-5 or 5-5-5 one.
    void Layout(int which) {
        static const uint32_t kMasks[3][3] = {{0xFF0000, 0xFF00, 0xFF}, {0xF800, 0x07E0, 0x1F}, {0x7C00, 0x03E0, 0x1F}};
        static const int kBits[3][3] = {{8, 8, 8}, {5, 6, 5}, {5, 5, 5}};
        static const int kShifts[3][3] = {{16, 8, 0}, {11, 5, 0}, {10, 5, 0}};
        for (int c = 0; c < 3; ++c) {
            // Each channel table caps a sum of two channel values at the channel's top. For 5 bits
            // the top is 31, so the table has 63 entries and entry 40 holds 31.
            const int top = (1 << kBits[which][c]) - 1;
            fields[c].assign(size_t(2 * top + 1), 0);
            for (int i = 0; i <= 2 * top; ++i)
                fields[c][size_t(i)] = std::min(i, top);
            env.mask[c] = kMasks[which][c];
            env.bitCount[c] = kBits[which][c];
            env.shift[c] = kShifts[which][c];
            env.colorTable[c] = fields[c].data();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tables tables;
    Input in(data, size);
    const bool direct = in.Take<uint8_t>() & 1;
    const int format = in.Below(4);
    // Formats 0 and 1 share the 32-bit layout at four bytes a pixel; formats 2 and 3 take the
    // 5-6-5 and 5-5-5 layouts at two bytes.
    tables.Layout(format <= 1 ? 0 : format - 1);
    const int bytes = format >= 2 ? 2 : 4;
    const int width = 1 + in.Below(24), height = 1 + in.Below(24);
    const int pitch = width * bytes + bytes * in.Below(3);
    // The last row ends at its last pixel, not at the pitch, so any write beyond it leaves the
    // allocation. Width 3 at four bytes, two padding pixels and height 2 give pitch 20 and 20 + 12
    // = 32 bytes.
    const size_t destSize = size_t(pitch) * size_t(height - 1) + size_t(width) * bytes;
    std::unique_ptr<uint8_t[]> dest(new uint8_t[destSize]);
    // 0x5A marks every byte as untouched, for the check after drawing.
    std::memset(dest.get(), 0x5A, destSize);
    // The clip lies inside the destination, as every caller's does.
    const int cx = in.Below(width), cy = in.Below(height);
    // cx + cw never exceeds width, nor cy + ch height; a zero width or height gives an empty clip.
    const int cw = in.Below(width - cx + 1), ch = in.Below(height - cy + 1);

    const int texWidth = in.Below(5), texHeight = in.Below(5);
    // A texture dimension may be zero, so at least one texel is kept for the index and palette
    // fills below.
    std::vector<uint32_t> texels(size_t(std::max(1, texWidth * texHeight)));
    for (uint32_t& t : texels)
        t = in.Take<uint32_t>();
    const RasterColor color = {in.Take<int32_t>(), in.Take<int32_t>(), in.Take<int32_t>(), in.Take<int32_t>()};
    // The same texture palettised: an index buffer of exactly its size over a palette of exactly 256 words.
    std::vector<uint8_t> indices(texels.size());
    // Each index is a texel's top byte, so it always lies within the 256-word palette.
    for (size_t i = 0; i < texels.size(); ++i)
        indices[i] = uint8_t(texels[i] >> 24);
    std::vector<uint32_t> palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = texels[i % texels.size()] ^ uint32_t(i * 0x01010101u);

    if (direct) {
        const int member = in.Below(kTriangleRasterizerCount);
        RasterVertex tri[3];
        for (RasterVertex& v : tri)
            v = in.Take<RasterVertex>();
        const uint32_t texelCount = uint32_t(texWidth) * uint32_t(texHeight);
        // Members below 72 take the 32-bit texels; the rest take the indices with the palette.
        const RasterTexture tex = member < 72
                                      ? RasterTexture{texels.data(), nullptr, texWidth, texHeight, texelCount}
                                      : RasterTexture{indices.data(), palette.data(), texWidth, texHeight, texelCount};
        const RasterClip clip = {cx, cy, cx + cw, cy + ch};
        // Members serve the destination format their index names.
        const int memberFormat = member < 18 ? member / 6 : ((member - 18) % 54) / 18;
        if ((memberFormat == kDestDisplay16) != (bytes == 2))
            return 0;
        tables.members.entry[member](tri, dest.get(), pitch, &tex, &color, &clip, &tables.env);
    } else {
        const int count = in.Below(7);
        std::vector<TriangleVertex> vertices(static_cast<size_t>(count));
        for (TriangleVertex& v : vertices)
            v = in.Take<TriangleVertex>();
        RasterTextureSource tex;
        tex.width = texWidth;
        tex.height = texHeight;
        tex.hasAlpha = in.Take<uint8_t>() & 1;
        tex.words = texels.data();
        // Bit 0 passes the texture, bits 1 and 2 give a value from 0 to 3, bits 3 and 4 are two
        // further switches, and bit 5 adds the palettised form.
        const uint8_t flags = in.Take<uint8_t>();
        if (flags & 32) {
            tex.indices = indices.data();
            tex.palette = palette.data();
        }
        static const int kFormats[4] = {kRasterFormatArgb, kRasterFormatDisplay888, kRasterFormatDisplay565,
                                        kRasterFormatDisplay555};
        RasterizeTriangleStrip(vertices.data(), count, (flags & 1) ? &tex : nullptr, color, (flags >> 1) & 3,
                               {cx, cy, cw, ch}, dest.get(), pitch, kFormats[format], (flags >> 3) & 1,
                               (flags >> 4) & 1, tables.env, tables.members);
    }
    // Nothing outside the clip changed.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < cx || x >= cx + cw || y < cy || y >= cy + ch)
                for (int b = 0; b < bytes; ++b)
                    if (dest[size_t(y) * pitch + size_t(x) * bytes + b] != 0x5A)
                        __builtin_trap();
    // Reached only when every pixel byte outside the clip still holds 0x5A; the padding bytes
    // between rows are not examined.
    return 0;
}
