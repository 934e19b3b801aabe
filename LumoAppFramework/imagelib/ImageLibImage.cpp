/*
 * Holds pixels either as 32-bit words or as 8-bit indices over a 256-word palette, with one owns
 * flag per buffer; every free or replacement deletes only the buffers so flagged. GetBits turns an
 * indexed image into words on demand, and MergeAlpha and MergeGridAlpha rely on it so that alpha
 * lands in the top byte of each word. MakeAlphaOnly goes the other way, building indices and a
 * palette that carries the alpha. Word buffers allocated here have one spare word past width *
 * height.
 */
#include "imagelib/ImageLibImage.h"
#include <cstddef>

namespace Lumo {
namespace ImageLib {

namespace {

// Non-positive sides give 0, so a negative side never turns into a huge size.
size_t PixelCount(int width, int height) {
    return width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
}

} // namespace

Image::Image() = default;

Image::Image(uint32_t* bits, int width, int height, bool ownsBits)
    : mBits(bits), mHeight(height), mOwnsBits(ownsBits), mWidth(width) {}

Image::Image(int width, int height, bool indexed) : mHeight(height), mWidth(width) {
    FreeAll();
    const size_t n = PixelCount(width, height);
    if (indexed) {
        mIndices = new uint8_t[n];
        mOwnsIndices = true;
        mPalette = new uint32_t[256];
        mOwnsPalette = true;
    } else {
        // The spare word means even a 0x0 image allocates one word.
        mBits = new uint32_t[n + 1];
        mOwnsBits = true;
    }
}

Image::~Image() {
    FreeAll();
}

void Image::SetBits(uint32_t* bits, int width, int height, bool owns) {
    FreeAll();
    mBits = bits;
    mOwnsBits = owns;
    mWidth = width;
    mHeight = height;
}

void Image::SetIndices(uint8_t* indices, int width, int height, bool owns) {
    // Owned bits are freed because GetBits returns any bits it finds first, which would hide the
    // new indices.
    FreeBits();
    // Passing the current pointer again keeps it instead of freeing it before reuse.
    if (mIndices != indices)
        FreeIndices();
    mIndices = indices;
    mOwnsIndices = owns;
    mWidth = width;
    mHeight = height;
}

void Image::SetPalette(uint32_t* palette, bool owns) {
    if (mPalette != palette)
        FreePalette();
    mPalette = palette;
    mOwnsPalette = owns;
}

void Image::FillPalette(uint32_t value) {
    if (!mPalette)
        return;
    for (int i = 0; i < 256; ++i)
        mPalette[i] = value;
}

// No delete: another owner has taken the buffer.
void Image::ReleaseBits() {
    mBits = nullptr;
    mOwnsBits = false;
}

void Image::ReleaseIndexedData() {
    mIndices = nullptr;
    mOwnsIndices = false;
    mPalette = nullptr;
    mOwnsPalette = false;
}

void Image::FreeBits() {
    if (mOwnsBits)
        delete[] mBits;
    mBits = nullptr;
    mOwnsBits = false;
}

void Image::FreeIndices() {
    if (mOwnsIndices)
        delete[] mIndices;
    mIndices = nullptr;
    mOwnsIndices = false;
}

void Image::FreePalette() {
    if (mOwnsPalette)
        delete[] mPalette;
    mPalette = nullptr;
    mOwnsPalette = false;
}

void Image::FreeAll() {
    FreeBits();
    FreeIndices();
    FreePalette();
}

void Image::SetLogicalSize(int width, int height) {
    mLogicalWidth = width;
    mLogicalHeight = height;
}

uint32_t* Image::GetBits() {
    // Returns mBits unchanged (possibly null) when it already exists or there is nothing indexed
    // to expand.
    if (mBits || !mIndices || !mPalette)
        return mBits;
    const size_t n = PixelCount(mWidth, mHeight);
    uint32_t* bits = new uint32_t[n + 1];
    for (size_t i = 0; i < n; ++i)
        bits[i] = mPalette[mIndices[i]];
    bits[n] = 0;
    FreeIndices();
    FreePalette();
    mBits = bits;
    mOwnsBits = true;
    return mBits;
}

namespace {

// The alpha value an alpha image gives at one pixel: the low (blue) byte of its colour.
uint32_t AlphaAt(const Image& alpha, size_t i) {
    // Reads either representation, so the alpha image is never converted.
    const uint32_t color = alpha.mBits ? alpha.mBits[i] : alpha.mPalette[alpha.mIndices[i]];
    return color & 0xFF;
}

bool HasPixels(const Image& image) {
    return image.mBits != nullptr || image.IsIndexed();
}

} // namespace

bool Image::MergeAlpha(Image* alphaImage) {
    if (!alphaImage || alphaImage->mWidth != mWidth || alphaImage->mHeight != mHeight)
        return false;
    const size_t n = PixelCount(mWidth, mHeight);
    // A zero-size image succeeds without touching pixels, yet it still records the alpha name.
    if (n > 0) {
        if (!HasPixels(*alphaImage) || !HasPixels(*this))
            return false;
        uint32_t* bits = GetBits();
        for (size_t i = 0; i < n; ++i)
            bits[i] = (bits[i] & 0xFFFFFF) | AlphaAt(*alphaImage, i) << 24;
    }
    mAlphaFileName = alphaImage->mFileName;
    return true;
}

bool Image::MergeGridAlpha(Image* alphaImage, int columns, int rows) {
    // Both sides must divide evenly into the cells.
    if (!alphaImage || columns <= 0 || rows <= 0 || mWidth % columns != 0 || mHeight % rows != 0)
        return false;
    const int cellWidth = mWidth / columns;
    const int cellHeight = mHeight / rows;
    if (cellWidth != alphaImage->mWidth || cellHeight != alphaImage->mHeight)
        return false;
    if (PixelCount(mWidth, mHeight) > 0) {
        if (!HasPixels(*alphaImage) || !HasPixels(*this))
            return false;
        uint32_t* bits = GetBits();
        for (int y = 0; y < mHeight; ++y) {
            // Example: cells 32 wide and x = 70 read alpha column 70 % 32 = 6 on row y %
            // cellHeight.
            const size_t alphaRow = size_t(y % cellHeight) * size_t(cellWidth);
            uint32_t* row = bits + size_t(y) * size_t(mWidth);
            for (int x = 0; x < mWidth; ++x)
                row[x] = (row[x] & 0xFFFFFF) | AlphaAt(*alphaImage, alphaRow + size_t(x % cellWidth)) << 24;
        }
    }
    mAlphaFileName = alphaImage->mFileName;
    return true;
}

bool Image::MakeAlphaOnly(uint32_t color) {
    const uint32_t rgb = color & 0xFFFFFF;
    // The blue byte of each word becomes its index, and palette entry i is alpha i over the
    // colour; for example, colour 0xFF0000 and index 0x80 give 0x80FF0000.
    if (mBits && !mIndices) {
        const size_t n = PixelCount(mWidth, mHeight);
        uint8_t* indices = new uint8_t[n];
        for (size_t i = 0; i < n; ++i)
            indices[i] = uint8_t(mBits[i] & 0xFF);
        if (!mPalette) {
            mPalette = new uint32_t[256];
            mOwnsPalette = true;
        }
        for (uint32_t i = 0; i < 256; ++i)
            mPalette[i] = i << 24 | rgb;
        FreeBits();
        mIndices = indices;
        mOwnsIndices = true;
        return true;
    }
    if (mIndices && mPalette) {
        for (int i = 0; i < 256; ++i)
            mPalette[i] = mPalette[i] << 24 | rgb;
        return true;
    }
    // With no pixels at all, nothing changes.
    return false;
}

} // namespace ImageLib
} // namespace Lumo
