#include "ImageLibImage.h"
#include <cstddef>

namespace Lumo {
namespace ImageLib {

namespace {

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
    FreeBits();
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

} // namespace ImageLib
} // namespace Lumo
