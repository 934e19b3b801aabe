// The decoded content of one image file: 32-bit ARGB bits, or 8-bit indices with a 256-word palette, or (a
// dimensions-only read) no pixels; with the names of its source files. Buffers are allocated with new[], and
// each is freed by the image only when its owns flag is set.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {
namespace ImageLib {

// Bits of Image::mFlags (set only by dimensions-only reads).
constexpr uint32_t kImageFlagIndexed = 1;
constexpr uint32_t kImageFlagGreyscale = 2;

// The largest width or height the readers accept and the archive's recorded sizes may give. Larger sizes come
// only from damaged files: a few bytes of header could otherwise ask for gigabytes.
constexpr int32_t kMaxImageSide = 16384;

class Image {
public:
    Image();
    // Wraps an existing buffer of width * height + 1 words (null: a size without pixels).
    Image(uint32_t* bits, int width, int height, bool ownsBits);
    // Allocates owned buffers (contents not initialised): indices and a palette, or bits with a spare word.
    Image(int width, int height, bool indexed);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Frees every owned buffer, then takes the bits.
    void SetBits(uint32_t* bits, int width, int height, bool owns);
    // Frees owned bits, then takes the indices; the palette stays.
    void SetIndices(uint8_t* indices, int width, int height, bool owns);
    // Frees an owned palette, then takes the new one.
    void SetPalette(uint32_t* palette, bool owns);
    // All 256 palette words := value (nothing without a palette).
    void FillPalette(uint32_t value);
    // Forget without freeing (the buffers were adopted elsewhere).
    void ReleaseBits();
    void ReleaseIndexedData();
    void FreeBits();
    void FreeIndices();
    void FreePalette();
    void FreeAll();
    void SetLogicalSize(int width, int height);
    // The bits, expanding an indexed image first (its indices and palette are then freed); null when there
    // is nothing.
    uint32_t* GetBits();
    bool IsIndexed() const { return mIndices != nullptr && mPalette != nullptr; }

    // The alpha of every pixel := the blue byte of the alpha image's pixel; false when the sizes differ.
    bool MergeAlpha(Image* alphaImage);
    // The same for each of the columns x rows cells of this image sharing one alpha image.
    bool MergeGridAlpha(Image* alphaImage, int columns, int rows);
    // Turns an alpha file into an indexed image of the colour with the alpha from the pixels' low bytes.
    bool MakeAlphaOnly(uint32_t color);

    uint32_t* mBits = nullptr;
    uint32_t* mPalette = nullptr;
    uint8_t* mIndices = nullptr;
    int32_t mHeight = 0;
    bool mOwnsBits = false;
    bool mOwnsIndices = false;
    bool mOwnsPalette = false;
    // The size at which the picture is to be shown, when it differs from the decoded size; else both 0.
    int32_t mLogicalHeight = 0;
    int32_t mLogicalWidth = 0;
    int32_t mWidth = 0;
    std::string mAlphaFileName;
    std::string mFileName;
    uint32_t mFlags = 0;
};

} // namespace ImageLib
} // namespace Lumo
