/*
 * Reads pixels straight from MemoryImage buffers and builds glow outlines by repeatedly widening a
 * picture's alpha channel. Two caches keep results: glows keyed by the source picture's pointer,
 * and private copies indexed by resource id. Both caches own their pictures through unique_ptr,
 * and only ClearGlowImageCache and ReleaseItemImageCopies empty them. Glow buffers are 8-bit
 * palettised pictures from AllocAlphaBuffer, whose palette index equals the pixel's alpha.
 */
#include "game/model/GamePictures.h"

#include "game/model/GameNames.h"
#include "game/model/ResourceIds.h"
#include "graphics/ImgFilter.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Mervale {

namespace {

std::map<Lumo::Image*, std::unique_ptr<Lumo::MemoryImage>>& GlowCache() {
    static std::map<Lumo::Image*, std::unique_ptr<Lumo::MemoryImage>> cache;
    return cache;
}

std::unique_ptr<Lumo::MemoryImage>* CopyCache() {
    // One slot per resource id; GetCachedImageCopy checks the id against RESOURCE_TABLE_SIZE
    // before indexing.
    static std::unique_ptr<Lumo::MemoryImage> copies[RESOURCE_TABLE_SIZE];
    return copies;
}

// The second picture table of the game; nothing in this edition fills it.
std::map<int, std::unique_ptr<Lumo::Image>>& ImageMapCache() {
    static std::map<int, std::unique_ptr<Lumo::Image>> table;
    return table;
}

// The pixel at a point of the stored pixels (a palette colour for a palettised picture); 0 outside them.
uint32_t StoredPixel(Lumo::MemoryImage* image, int x, int y) {
    int width = image->GetBufferWidth();
    int height = image->GetBufferHeight();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Row-major index into the stored pixels, computed in size_t so that width times height cannot
    // overflow int.
    size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    // A palettised picture's index goes through its palette, so an AllocAlphaBuffer picture reads
    // as white with alpha equal to the index.
    if (image->mIndices != nullptr && image->mPalette != nullptr)
        return image->mPalette[image->mIndices[index]];
    uint32_t* bits = image->GetBits();
    return bits != nullptr ? bits[index] : 0;
}

// A new alpha picture of the size with its flags preset and every pixel transparent.
Lumo::MemoryImage* NewAlphaPicture(int width, int height) {
    auto* picture = new Lumo::MemoryImage();
    picture->Create(width, height);
    picture->PresetAlphaFlags(true, true);
    // AllocAlphaBuffer replaces the pixels that Create made with a zero-filled index buffer, and
    // that is what makes every pixel transparent.
    AllocAlphaBuffer(picture);
    return picture;
}

} // namespace

uint32_t GetImagePixelInRect(Lumo::Image* image, int x, int y, const Lumo::Rect& rect) {
    auto* memory = dynamic_cast<Lumo::MemoryImage*>(image);
    if (memory == nullptr)
        return 0;
    Lumo::Point point(x, y);
    Lumo::Rect area = rect;
    // Both stored sizes at zero mean the picture has no separate stored size; otherwise the point
    // and the rectangle are moved into the stored coordinates that StoredPixel reads.
    if (memory->mStoredWidth != 0 || memory->mStoredHeight != 0) {
        point = memory->LogicalToStoredPoint(point);
        area = memory->LogicalToStoredRect(area);
    }
    if (point.x < area.x || point.y < area.y || point.x >= area.x + area.width || point.y >= area.y + area.height)
        return 0;
    return StoredPixel(memory, point.x, point.y);
}

uint32_t GetImagePixel(Lumo::Image* image, int x, int y) {
    if (image == nullptr)
        return 0;
    return GetImagePixelInRect(image, x, y, Lumo::Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

Lumo::MemoryImage* MakeGlowImage(Lumo::Image* image, const Lumo::Color&, int radius, const Lumo::Rect* sourceRect) {
    auto* source = dynamic_cast<Lumo::MemoryImage*>(image);
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    if (sourceRect != nullptr) {
        width = sourceRect->width;
        height = sourceRect->height;
        originX = sourceRect->x;
        originY = sourceRect->y;
    } else if (source != nullptr) {
        width = source->GetBufferWidth();
        height = source->GetBufferHeight();
    } else if (image != nullptr) {
        width = image->GetWidth();
        height = image->GetHeight();
    }
    // A margin of r on each side lets the glow spread past the source's edge: a 10x6 source with
    // radius 4 gives an 18x14 picture.
    int r = std::max(radius, 0);
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int W = width + 2 * r;
    const int H = height + 2 * r;
    std::unique_ptr<Lumo::MemoryImage> a(NewAlphaPicture(W, H));
    std::unique_ptr<Lumo::MemoryImage> b(NewAlphaPicture(W, H));

    if (source != nullptr) {
        uint8_t* into = b->mIndices;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                into[(y + r) * W + (x + r)] = static_cast<uint8_t>(StoredPixel(source, originX + x, originY + y) >> 24);
        }
    }

    Lumo::MemoryImage* read = b.get();
    Lumo::MemoryImage* written = a.get();
    // Each round is a 3x3 maximum filter over the interior. The outermost row and column are never
    // written, and a pixel is written only where the maximum reaches 64, so faint alpha never
    // spreads.
    int rounds = r - 1;
    for (int round = 0; round < rounds; ++round) {
        // The first round reads the copied alpha in b and writes a; from then on the buffers swap,
        // so read always holds the previous round's output.
        if (round > 0)
            std::swap(read, written);
        const uint8_t* in = read->mIndices;
        uint8_t* out = written->mIndices;
        for (int y = 1; y < H - 1; ++y) {
            for (int x = 1; x < W - 1; ++x) {
                uint8_t largest = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const uint8_t* row = in + (y + dy) * W + x;
                    largest = std::max({largest, row[-1], row[0], row[1]});
                }
                if (largest >= 64)
                    out[y * W + x] = largest;
            }
        }
    }
    Lumo::MemoryImage* result;
    if (rounds > 0) {
        // The result is read, the input of the last round, so the growth is radius - 2: radius 3
        // runs two rounds and returns the one-round widening.
        result = read;
        (read == a.get() ? a : b).release();
    } else {
        // With no rounds, a is returned, and a was never written, so the glow is fully
        // transparent.
        result = a.release();
    }
    // Only a whole picture that has a stored size gets a logical size, its own plus the margins; a
    // rectangle's glow keeps its buffer size.
    if (sourceRect == nullptr && source != nullptr && (source->mStoredWidth != 0 || source->mStoredHeight != 0))
        result->SetLogicalSize(source->GetWidth() + 2 * r, source->GetHeight() + 2 * r);
    return result;
}

Lumo::Image* GetGlowImage(Lumo::Image* image, int radius) {
    // operator[] inserts an empty pointer for a new key, so the first call builds the glow and
    // later calls reuse it whatever radius they pass.
    std::unique_ptr<Lumo::MemoryImage>& glow = GlowCache()[image];
    if (!glow)
        glow.reset(MakeGlowImage(image, Lumo::Color(0x00FF00u, 255), radius, nullptr));
    return glow.get();
}

void ClearGlowImageCache() {
    GlowCache().clear();
}

Lumo::Image* GetCachedImageCopy(int resourceId, bool copy) {
    Lumo::Image* picture = FetchImageById(resourceId);
    // Null pictures and out-of-range ids bypass the cache and return the bound picture, as a call
    // without copy does.
    if (!copy || picture == nullptr || resourceId < 0 || resourceId >= RESOURCE_TABLE_SIZE)
        return picture;
    std::unique_ptr<Lumo::MemoryImage>& cached = CopyCache()[resourceId];
    if (cached)
        return cached.get();
    bool greyed = resourceId == 402 || resourceId == 403 || resourceId == 408 || resourceId == 409;
    std::unique_ptr<Lumo::MemoryImage> grey;
    Lumo::MemoryImage* source = dynamic_cast<Lumo::MemoryImage*>(picture);
    if (greyed) {
        grey.reset(Lumo::CreateHSLAdjustedCopy(picture, 0, -255, 50));
        // The adjusted picture is temporary: it is copied into the cache below and freed when grey
        // goes out of scope.
        source = grey.get();
    }
    // A picture that is not a MemoryImage and is not greyed cannot be copied, so the bound picture
    // is returned, nothing is cached, and the next call tries again.
    if (source == nullptr)
        return picture;
    cached.reset(new Lumo::MemoryImage(*source));
    return cached.get();
}

void ReleaseItemImageCopies() {
    for (int id = 361; id <= 447; ++id)
        CopyCache()[id].reset();
}

void ReleaseRoomImages() {
    // Nulling after delete lets LoadDinerImage see an empty slot and load the next picture afresh.
    delete RoomImage;
    RoomImage = nullptr;
    delete CounterImage;
    CounterImage = nullptr;
}

void ClearImageMapCache() {
    ImageMapCache().clear();
}

void CreateImageOfSize(Lumo::MemoryImage* image, int width, int height) {
    image->Create(width, height);
    image->SetLogicalSize(width, height);
}

void AllocAlphaBuffer(Lumo::MemoryImage* image) {
    int width = image->GetBufferWidth();
    int height = image->GetBufferHeight();
    // The logical and stored sizes are saved before SetPalettised and written back after it, so a
    // picture with a separate logical size keeps it.
    int logicalWidth = image->mWidth;
    int logicalHeight = image->mHeight;
    int storedWidth = image->mStoredWidth;
    int storedHeight = image->mStoredHeight;
    // The () value-initialises the buffer, so every index starts at 0, which is fully transparent.
    auto* indices = new uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height)]();
    auto* palette = new uint32_t[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = 0x00FFFFFFu + i * 0x1000000u;
    image->SetPalettised(indices, width, height, palette);
    image->mWidth = logicalWidth;
    image->mHeight = logicalHeight;
    image->mStoredWidth = storedWidth;
    image->mStoredHeight = storedHeight;
}

namespace {

// Only MemoryImage pictures have the flags word; any other picture, and null, is returned
// untouched.
Lumo::Image* SetFlagBit(Lumo::Image* image, uint32_t bit, bool on) {
    auto* memory = dynamic_cast<Lumo::MemoryImage*>(image);
    if (memory == nullptr)
        return image;
    if (on)
        memory->mTextureFlags |= bit;
    else
        memory->mTextureFlags &= ~bit;
    return image;
}

} // namespace

Lumo::Image* SetImageFlagBit16(Lumo::Image* image, bool on) {
    return SetFlagBit(image, 0x10000u, on);
}

Lumo::Image* SetImageFlagBit17(Lumo::Image* image, bool on) {
    return SetFlagBit(image, 0x20000u, on);
}

} // namespace Mervale
