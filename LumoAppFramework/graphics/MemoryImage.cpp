// MemoryImage: its buffers and their life cycle (making, converting, palettising, native alpha data, run-length
// tables, purging and reloading) and its stored and logical sizes.
#include "graphics/MemoryImage.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "graphics/ImgFilter.h"
#include "graphics/PixelBlend.h"
#include "graphics/TextureData.h"
#include "graphics/X3DInterface.h"
#include "imagelib/ImageLib.h"
#include "platform/NativeDisplay.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Lumo {

namespace {

size_t PixelCount(int width, int height) {
    return width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
}

// The display's pixel layout as the native alpha data uses it; without a display the 32-bit layout.
using PixelLayout = NativeWordLayout;

// Without a display, or with one reporting 0 bits per pixel, the default layout is used;
// IsLayoutOf treats that case the same way.
PixelLayout LayoutOf(const NativeDisplay* display) {
    PixelLayout layout;
    if (!display || display->mBitsPerPixel == 0)
        return layout;
    layout.bitsPerPixel = display->mBitsPerPixel;
    layout.mask[0] = display->mRedMask;
    layout.mask[1] = display->mGreenMask;
    layout.mask[2] = display->mBlueMask;
    layout.bits[0] = display->mRedBits;
    layout.bits[1] = display->mGreenBits;
    layout.bits[2] = display->mBlueBits;
    layout.shift[0] = display->mRedShift;
    layout.shift[1] = display->mGreenShift;
    layout.shift[2] = display->mBlueShift;
    return layout;
}

// Whether the layout is LayoutOf(display), read straight from the display (no layout assembled to compare with).
bool IsLayoutOf(const PixelLayout& l, const NativeDisplay* d) {
    if (!d || d->mBitsPerPixel == 0)
        return l == PixelLayout();
    return l.bitsPerPixel == d->mBitsPerPixel && l.mask[0] == d->mRedMask && l.mask[1] == d->mGreenMask &&
           l.mask[2] == d->mBlueMask && l.bits[0] == d->mRedBits && l.bits[1] == d->mGreenBits &&
           l.bits[2] == d->mBlueBits && l.shift[0] == d->mRedShift && l.shift[1] == d->mGreenShift &&
           l.shift[2] == d->mBlueShift;
}

// Shifts by 32 or more are empty rather than undefined, so odd display layouts cannot trip the arithmetic.
uint32_t ShiftLeft(uint32_t value, int amount) {
    return amount >= 0 && amount < 32 ? value << amount : 0;
}

uint32_t ShiftRight(uint32_t value, int amount) {
    return amount >= 0 && amount < 32 ? value >> amount : 0;
}

uint32_t ToNativeWord(uint32_t word, const PixelLayout& layout, int alphaThreshold) {
    uint32_t a = word >> 24;
    // Only 16-bit layouts apply the threshold: any alpha below it becomes 0.
    if (alphaThreshold > 0 && layout.bitsPerPixel == 16 && a < uint32_t(alphaThreshold))
        a = 0;
    // Below the threshold the pixel counts as transparent with a premultiplier of 1.
    const uint32_t factor = (word >> 24) == a ? a + 1 : 1;
    const uint32_t r = (word >> 16) & 0xFF;
    const uint32_t g = (word >> 8) & 0xFF;
    const uint32_t b = word & 0xFF;
    // Each channel is premultiplied by (alpha + 1) / 256, cut to the layout's bit count and moved
    // to its shift. Red 255 at alpha 127, 5 bits, shift 11: (255 << 16) * 128 >> 8 = 0x7F8000,
    // then >> 19 gives 15, then << 11 gives 0x7800.
    const uint32_t red =
        ShiftLeft(ShiftRight(((r << 16) * factor) >> 8, 24 - layout.bits[0]), layout.shift[0]) & layout.mask[0];
    const uint32_t green =
        ShiftLeft(ShiftRight(((g << 8) * factor) >> 8, 16 - layout.bits[1]), layout.shift[1]) & layout.mask[1];
    const uint32_t blue =
        ShiftLeft(ShiftRight((b * factor) >> 8, 8 - layout.bits[2]), layout.shift[2]) & layout.mask[2];
    return a << 24 | red | green | blue;
}

uint32_t FromNativeWord(uint32_t word, const PixelLayout& layout) {
    const uint32_t a = word >> 24;
    uint32_t result = a << 24;
    static const int kPlaces[3] = {16, 8, 0};
    for (int c = 0; c < 3; ++c) {
        const uint32_t mask = layout.mask[c];
        // Undoes the premultiplication: the field is scaled by 256, divided by alpha + 1,
        // re-masked and moved so its top bit lands at bit 7. In the example, (0x7800 << 8) / 128 =
        // 0xF000; << 8 and >> 16 give 0xF0, so red 255 returns as 240.
        const uint32_t value =
            ShiftRight(ShiftLeft((ShiftLeft(word & mask, 8) / (a + 1)) & mask, 8), layout.bits[c] + layout.shift[c]);
        result |= (value & 0xFF) << kPlaces[c];
    }
    return result;
}

// Fills one row of a run-length table: each pixel gets the remaining length of its run, at most 255.
template <typename ClassOf> void FillRunLengths(uint8_t* out, int width, ClassOf classOf) {
    int x = width - 1;
    int run = 0;
    int runClass = -1;
    // Walking right to left gives each pixel the run ahead of it; classes 1, 1, 1, 0 give 3, 2, 1,
    // 1. A longer run reads 255 until its last 255 pixels.
    for (; x >= 0; --x) {
        const int c = classOf(x);
        run = c == runClass ? run + 1 : 1;
        runClass = c;
        out[x] = uint8_t(std::min(run, 255));
    }
}

// A rectangle of one picture mapped between two of its sizes: each edge scaled in single precision and rounded
// by + 0.5, the far edges kept to the target size.
Rect ScaleRect(const Rect& rect, float sx, float sy, int targetWidth, int targetHeight) {
    const int x = TruncSat<int>(double(float(rect.x) * sx + 0.5f));
    const int y = TruncSat<int>(double(float(rect.y) * sy + 0.5f));
    // The far edge is scaled from a 64-bit sum so x + width cannot overflow, then capped at the
    // target size. x 10 and width 20 at scale 0.5 give x 5 and right 15.5 truncated to 15, so
    // width 10.
    const float farX = float(int64_t(rect.x) + rect.width) * sx + 0.5f;
    const float farY = float(int64_t(rect.y) + rect.height) * sy + 0.5f;
    const int right = TruncSat<int>(std::min(double(targetWidth), double(farX)));
    const int bottom = TruncSat<int>(std::min(double(targetHeight), double(farY)));
    return Rect(x, y, right - x, bottom - y);
}

std::string LastPathComponent(const std::string& path) {
    return GetPathFileName(path);
}

uint32_t PurgeImageCallback(void* data) {
    MemoryImage* image = static_cast<MemoryImage*>(data);
    const int before = image->GetMemorySize();
    image->ReleaseMemory();
    const int after = image->GetMemorySize();
    // Reports the bytes actually freed, or zero when nothing shrank.
    return after < before ? uint32_t(before - after) : 0;
}

} // namespace

MemoryImage::MemoryImage() {
    Init(gApp);
}

MemoryImage::MemoryImage(LumoAppBase* app) {
    Init(app);
}

void MemoryImage::Init(LumoAppBase* app) {
    mApp = app;
    // mCounted makes GetMemorySize report this image; the destructor clears it.
    mCounted = true;
    if (mApp)
        mApp->AddMemoryImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mChangeCount(other.mChangeCount), mStoredWidth(other.mStoredWidth),
      mStoredHeight(other.mStoredHeight), mTextureFlags(other.mTextureFlags), mHasTransparency(other.mHasTransparency),
      mHasAlpha(other.mHasAlpha), mPreferNativeSurface(other.mPreferNativeSurface),
      mPurgeRequested(other.mPurgeRequested), mPurgeAllowed(other.mPurgeAllowed), mPurgeMode(other.mPurgeMode),
      mPalettiseWanted(other.mPalettiseWanted), mAlphaThreshold(other.mAlphaThreshold), mNeedsScan(other.mNeedsScan),
      mApp(other.mApp) {
    // Copying may have to make the source's 32-bit form for a moment; the source gets its former form back.
    MemoryImage& source = const_cast<MemoryImage&>(other);
    // A source with pixels, or with neither pixels nor palette, is copied through its 32-bit form.
    // A palettised source without pixels is copied as palette and indices only.
    if (source.mBits || !source.mPalette) {
        const bool made = !source.mBits;
        const uint32_t* bits = source.GetBits();
        // Making the bits may have reloaded the source's file, and with it its size.
        mWidth = source.mWidth;
        mHeight = source.mHeight;
        mStoredWidth = source.mStoredWidth;
        mStoredHeight = source.mStoredHeight;
        // AllocBits sizes from the dimensions just copied, so the buffer matches the source's
        // pixels.
        mBits = AllocBits();
        if (bits)
            std::memcpy(mBits, bits, PixelCount(GetBufferWidth(), GetBufferHeight()) * sizeof(uint32_t));
        if (made)
            source.FreeBits();
    }
    // Taken after the pixel branch, so it uses the size a reload may have refreshed.
    const size_t n = PixelCount(GetBufferWidth(), GetBufferHeight());
    if (source.mPalette) {
        mPalette = new uint32_t[256];
        std::memcpy(mPalette, source.mPalette, 256 * sizeof(uint32_t));
    }
    if (source.mIndices) {
        mIndices = new uint8_t[n];
        std::memcpy(mIndices, source.mIndices, n);
    }
    if (source.mNativeAlphaData) {
        // Native alpha data made from a palette holds one word per palette entry; otherwise it
        // holds one word per pixel.
        const size_t words = source.mPalette ? 256 : n;
        mNativeAlphaData = new uint32_t[words];
        std::memcpy(mNativeAlphaData, source.mNativeAlphaData, words * sizeof(uint32_t));
        mNativeAlphaLayout = source.mNativeAlphaLayout;
    }
    if (source.mRunLengthAlpha) {
        mRunLengthAlpha = new uint8_t[n];
        std::memcpy(mRunLengthAlpha, source.mRunLengthAlpha, n);
    }
    if (source.mRunLengthAdditive) {
        mRunLengthAdditive = new uint8_t[n];
        std::memcpy(mRunLengthAdditive, source.mRunLengthAdditive, n);
    }
    // The load request is deep-copied so each image can be purged and reloaded on its own.
    if (source.mLoadRequest)
        mLoadRequest = new ImageLoadRequest(*source.mLoadRequest);
    mCounted = true;
    if (mApp)
        mApp->AddMemoryImage(this);
}

MemoryImage::~MemoryImage() {
    if (mApp)
        mApp->RemoveMemoryImage(this);
    FreeBits();
    FreeNativeAlphaData();
    FreeRunLengthTables();
    FreePalettised();
    FreeLoadRequest();
    // Without a 3-D interface nothing else holds the texture data any more.
    delete mTextureData;
    mTextureData = nullptr;
    mCounted = false;
}

uint32_t* MemoryImage::AllocBits() const {
    const size_t n = PixelCount(GetBufferWidth(), GetBufferHeight());
    uint32_t* bits = new uint32_t[n + 1]();
    // TakeBits and SetBits write the same guard into the last word of buffers they receive.
    bits[n] = kBitsGuardWord;
    return bits;
}

void MemoryImage::FreeBits() {
    delete[] mBits;
    mBits = nullptr;
}

void MemoryImage::FreePalettised() {
    delete[] mPalette;
    mPalette = nullptr;
    // Indices shared by CopySharingIndices are not deleted here. Ownership resets to true for
    // whatever is installed next.
    if (mOwnsIndices)
        delete[] mIndices;
    mIndices = nullptr;
    mOwnsIndices = true;
}

void MemoryImage::FreeNativeAlphaData() {
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
}

void MemoryImage::FreeRunLengthTables() {
    delete[] mRunLengthAlpha;
    mRunLengthAlpha = nullptr;
    delete[] mRunLengthAdditive;
    mRunLengthAdditive = nullptr;
}

void MemoryImage::FreeLoadRequest() {
    delete mLoadRequest;
    mLoadRequest = nullptr;
}

bool MemoryImage::HasAnyBuffer() const {
    // With none of these buffers the image has nothing to draw from until ReloadIfPurged loads it
    // again.
    return mBits || mPalette || mNativeAlphaData || mTextureData;
}

MemoryImage* MemoryImage::CopySharingIndices() {
    if (!mIndices)
        return nullptr;
    MemoryImage* copy = new MemoryImage(*this);
    // The full copy made its own indices; they are swapped for the source's, which must outlive
    // the copy because its FreePalettised leaves them.
    delete[] copy->mIndices;
    copy->mIndices = mIndices;
    copy->mOwnsIndices = false;
    return copy;
}

void MemoryImage::Precache(bool upload) {
    CommitBits();
    if (upload && mApp)
        mApp->CreateImageTexture(this);
}

void MemoryImage::ReleaseMemory() {
    // A non-purgeable image releases only derived data and keeps its pixels and palette; with
    // neither of those there is nothing to do.
    const bool dropBits = IsPurgeable();
    if (!dropBits && !mBits && !mPalette)
        return;
    // The derived data goes without first rebuilding the 32-bit pixels from it.
    FreeNativeAlphaData();
    FreeRunLengthTables();
    // A share-mode texture reporting 0 texture bytes is left in place rather than deleted through
    // this image.
    const bool sharedPiece = mTextureShareMode > 0 && mTextureData && mTextureData->mTextureBytes == 0;
    if (!sharedPiece)
        DeleteTextureData();
    if (dropBits) {
        FreeBits();
        FreePalettised();
    }
    // Only when no texture stands for the pixels is the image marked changed and unscanned. The
    // next CommitBits then rescans it, or reloads it if nothing is left.
    if (!mTextureData) {
        mNeedsScan = true;
        ++mChangeCount;
    }
}

uint32_t* MemoryImage::GetNativeAlphaData(NativeDisplay* display) {
    if (mNativeAlphaData && IsLayoutOf(mNativeAlphaLayout, display))
        return mNativeAlphaData;
    const PixelLayout layout = LayoutOf(display);
    CommitBits();
    // Committing may have reloaded the pixels and re-applied a purge, which makes this data itself.
    if (mNativeAlphaData) {
        if (mNativeAlphaLayout == layout)
            return mNativeAlphaData;
        // Made for a display of another layout (an image may be drawn into several): the 32-bit pixels come back
        // from it when they are its only copy, and it goes with the run tables classed from it. A palettised
        // image keeps its palette, from which the words are made.
        if (!mPalette)
            GetBits();
        FreeNativeAlphaData();
        FreeRunLengthTables();
    }
    // A palettised image converts its 256 palette entries, which are read through the indices
    // later; otherwise every pixel is converted. count ? count : 1 keeps an empty image's buffer
    // allocatable.
    const bool palettised = mPalette != nullptr;
    const uint32_t* source = palettised ? mPalette : GetBits();
    const size_t count = palettised ? 256 : PixelCount(GetBufferWidth(), GetBufferHeight());
    uint32_t* data = new uint32_t[count ? count : 1]();
    for (size_t i = 0; i < count; ++i)
        data[i] = ToNativeWord(source[i], layout, mAlphaThreshold);
    mNativeAlphaData = data;
    mNativeAlphaLayout = layout;
    return mNativeAlphaData;
}

uint8_t* MemoryImage::GetRunLengthAlpha() {
    if (mRunLengthAlpha)
        return mRunLengthAlpha;
    const int w = GetBufferWidth();
    const int h = GetBufferHeight();
    const size_t n = PixelCount(w, h);
    const uint32_t* words;
    bool viaIndices;
    // Uses native alpha data first, then the palette, then the 32-bit pixels, so GetBits is not
    // forced when another form exists. Palette-sized native data is read through the indices.
    if (mNativeAlphaData) {
        words = mNativeAlphaData;
        viaIndices = mPalette && mIndices;
    } else if (mPalette && mIndices) {
        words = mPalette;
        viaIndices = true;
    } else {
        words = GetBits();
        viaIndices = false;
    }
    uint8_t* table = new uint8_t[n ? n : 1]();
    for (int y = 0; y < h; ++y) {
        const size_t row = size_t(y) * size_t(w);
        FillRunLengths(table + row, w, [&](int x) {
            const size_t i = row + size_t(x);
            // Runs are stretches of equal PixelBlend::TransparencyClass along a row; they never
            // cross a row end because each row is filled separately.
            return PixelBlend::TransparencyClass(viaIndices ? words[mIndices[i]] : words[i]);
        });
    }
    mRunLengthAlpha = table;
    return mRunLengthAlpha;
}

uint8_t* MemoryImage::GetRunLengthAdditive(NativeDisplay* display) {
    if (mRunLengthAdditive)
        return mRunLengthAdditive;
    // Built from native alpha data for this display, made here if needed. A pixel whose colour
    // bits are all zero is class 0, and any other pixel is class 1.
    const uint32_t* words = GetNativeAlphaData(display);
    const bool viaIndices = mPalette && mIndices;
    const int w = GetBufferWidth();
    const int h = GetBufferHeight();
    const size_t n = PixelCount(w, h);
    uint8_t* table = new uint8_t[n ? n : 1]();
    for (int y = 0; y < h; ++y) {
        const size_t row = size_t(y) * size_t(w);
        FillRunLengths(table + row, w, [&](int x) {
            const size_t i = row + size_t(x);
            return ((viaIndices ? words[mIndices[i]] : words[i]) & 0xFFFFFF) == 0 ? 0 : 1;
        });
    }
    mRunLengthAdditive = table;
    return mRunLengthAdditive;
}

void MemoryImage::PurgeBits() {
    if (!mPurgeAllowed)
        return;
    // The request is recorded even when nothing can be freed yet, so ApplyDeferredOptions repeats
    // it after a reload.
    mPurgeRequested = true;
    // Without active 3-D, the native alpha data becomes the kept copy and is made before the
    // pixels go. With 3-D, only an existing texture can stand in for them.
    if (!(mApp && mApp->Is3DActive())) {
        if (!mBits && !mIndices)
            return;
        GetNativeAlphaData(mApp ? mApp->mDisplay : nullptr);
    } else if (!mTextureData) {
        return;
    }
    FreeBits();
    if (mTextureData) {
        // Native alpha data made from the palette holds one word per palette entry, not per pixel: without the
        // palette it cannot rebuild the pixels, and the texture stays the only copy.
        if (mPalette)
            FreeNativeAlphaData();
        FreePalettised();
    }
}

void MemoryImage::DeleteDerivedData() {
    // The native alpha data or the texture may be the only copy of the pixels: rebuild the 32-bit form first.
    if (!mBits && !mIndices && (mNativeAlphaData || mTextureData))
        GetBits();
    FreeNativeAlphaData();
    FreeRunLengthTables();
}

void MemoryImage::DeleteTextureData() {
    if (mTextureData && mApp)
        mApp->DeleteImageTexture(this);
}

void MemoryImage::DeleteExtraData() {
    DeleteDerivedData();
    DeleteTextureData();
}

void MemoryImage::ApplyDeferredOptions() {
    // Deferred options wait for a buffer. ReloadIfPurged calls this after loading, so palettising
    // and purging are applied again to each reload.
    if (!HasAnyBuffer())
        return;
    if (mPalettiseWanted)
        Palettise();
    if (mPurgeRequested)
        PurgeBits();
}

int MemoryImage::GetMemorySize() {
    if (!mCounted)
        return 0;
    // Adds 4 bytes per pixel for the bits, 1024 for a palette, 1 per pixel for owned indices and
    // for each run table, palette- or pixel-sized native data, and the texture's bytes. A 100 by
    // 100 image with bits and an alpha run table gives 40000 + 10000 = 50000. The sum is capped at
    // INT_MAX.
    const int64_t n = int64_t(PixelCount(GetBufferWidth(), GetBufferHeight()));
    int64_t size = 0;
    if (mBits)
        size += 4 * n;
    if (mPalette)
        size += 1024;
    if (mIndices && mOwnsIndices)
        size += n;
    if (mRunLengthAlpha)
        size += n;
    if (mNativeAlphaData)
        size += mPalette ? 1024 : 4 * n;
    if (mRunLengthAdditive)
        size += n;
    if (mTextureData)
        size += mTextureData->mTextureBytes;
    return int(std::min<int64_t>(size, INT_MAX));
}

void MemoryImage::BitsChanged() {
    mNeedsScan = true;
    ++mChangeCount;
    // The stamp of the current frame keeps the image out of CollectPurgeCandidates this frame.
    // Freeing the load request means purge mode -1 no longer counts the image as purgeable, since
    // its pixels no longer match the file.
    mUseStamp = gFrameNumber;
    FreeNativeAlphaData();
    FreeRunLengthTables();
    FreeLoadRequest();
}

void MemoryImage::CommitBits() {
    if (!mNeedsScan)
        return;
    // A purged image is reloaded here, with its deferred options applied.
    if (!HasAnyBuffer())
        ReloadIfPurged(true);
    // Preset flags are kept as given and mNeedsScan stays set, so each later call returns here.
    if (mAlphaFlagsPreset)
        return;
    mHasTransparency = false;
    mHasAlpha = false;
    if (mBits || mPalette) {
        // The palette is scanned instead of the pixels, including all 256 entries whether the
        // indices use them or not.
        const uint32_t* words = mBits ? mBits : mPalette;
        const size_t count = mBits ? PixelCount(GetBufferWidth(), GetBufferHeight()) : 256;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t a = words[i] >> 24;
            if (a == 0)
                mHasTransparency = true;
            else if (a != 255)
                mHasAlpha = true;
        }
    } else {
        // With no pixels or palette to read, transparency is assumed.
        mHasTransparency = true;
    }
    mNeedsScan = false;
}

void MemoryImage::DeleteNativeData() {
    if (!HasAnyBuffer())
        return;
    // The pixels are rebuilt first when native data or a texture may be their only copy. Unlike
    // DeleteDerivedData, this keeps the alpha run table.
    if (!mBits && !mIndices)
        GetBits();
    FreeNativeAlphaData();
    delete[] mRunLengthAdditive;
    mRunLengthAdditive = nullptr;
}

void MemoryImage::Clear() {
    // GetBits rebuilds or allocates the pixels first, so a palettised image becomes 32-bit and all
    // zero.
    uint32_t* bits = GetBits();
    std::memset(bits, 0, PixelCount(GetBufferWidth(), GetBufferHeight()) * sizeof(uint32_t));
    BitsChanged();
}

void MemoryImage::TakeBits(uint32_t* bits, int width, int height) {
    FreePalettised();
    // Passing back the current buffer keeps it; any other buffer replaces it. The image owns the
    // new buffer, which must hold width * height + 1 words for the guard.
    if (bits != mBits)
        FreeBits();
    mBits = bits;
    // A new buffer has the logical size; a stored size would no longer describe it.
    mStoredWidth = 0;
    mStoredHeight = 0;
    mWidth = width;
    mHeight = height;
    if (mBits)
        mBits[PixelCount(width, height)] = kBitsGuardWord;
    BitsChanged();
}

void MemoryImage::SetPalettised(uint8_t* indices, int width, int height, uint32_t* palette) {
    // Buffers passed back unchanged are kept, and indices not owned are never deleted. Afterwards
    // both buffers are owned and the 32-bit pixels are gone.
    if (palette != mPalette)
        delete[] mPalette;
    if (indices != mIndices && mOwnsIndices)
        delete[] mIndices;
    FreeBits();
    mPalette = palette;
    mIndices = indices;
    mOwnsIndices = true;
    mStoredWidth = 0;
    mStoredHeight = 0;
    mWidth = width;
    mHeight = height;
    BitsChanged();
}

void MemoryImage::SetFromImageLib(ImageLib::Image* image, const ImageLoadRequest* request) {
    if (!image || image->mWidth <= 0 || image->mHeight <= 0)
        return;
    mStoredWidth = 0;
    mStoredHeight = 0;
    const int w = image->mWidth;
    const int h = image->mHeight;
    const size_t n = PixelCount(w, h);
    if (image->IsIndexed()) {
        uint8_t* indices = image->mIndices;
        uint32_t* palette = image->mPalette;
        // Buffers the decoded image does not own are copied, never adopted.
        if (!image->mOwnsIndices) {
            indices = new uint8_t[n];
            std::memcpy(indices, image->mIndices, n);
        }
        if (!image->mOwnsPalette) {
            palette = new uint32_t[256];
            std::memcpy(palette, image->mPalette, 256 * sizeof(uint32_t));
        }
        if (image->mOwnsIndices || image->mOwnsPalette) {
            const bool ownsIndices = image->mOwnsIndices;
            const bool ownsPalette = image->mOwnsPalette;
            image->ReleaseIndexedData();
            if (!ownsIndices)
                image->mIndices = nullptr;
            if (!ownsPalette)
                image->mPalette = nullptr;
        }
        SetPalettised(indices, w, h, palette);
    } else {
        uint32_t* bits = image->GetBits();
        // Pixels the decoded image owns are taken over after ReleaseBits; borrowed ones are copied
        // into a buffer with room for the guard word that TakeBits writes.
        if (bits && !image->mOwnsBits) {
            uint32_t* copy = new uint32_t[n + 1];
            std::memcpy(copy, bits, n * sizeof(uint32_t));
            bits = copy;
        } else {
            image->ReleaseBits();
        }
        TakeBits(bits, w, h);
    }
    // Only the file-name part of each path is kept.
    mFileName = LastPathComponent(image->mFileName);
    mAlphaFileName = LastPathComponent(image->mAlphaFileName);
    FreeLoadRequest();
    if (request)
        mLoadRequest = new ImageLoadRequest(*request);
    // A logical size from the file is applied after TakeBits or SetPalettised has cleared the
    // stored size.
    if (image->mLogicalWidth != 0 && image->mLogicalHeight != 0)
        SetLogicalSize(image->mLogicalWidth, image->mLogicalHeight);
}

void MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool commit) {
    if (bits && bits == mBits)
        return;
    FreePalettised();
    // The buffer is reused only when it already exists at exactly this size with no stored size.
    // With null bits, a reused buffer keeps its contents and a new one is zero.
    const bool sameSize = mBits && width == mWidth && height == mHeight && !mStoredWidth && !mStoredHeight;
    if (!sameSize) {
        FreeBits();
        mStoredWidth = 0;
        mStoredHeight = 0;
        mWidth = width;
        mHeight = height;
        mBits = AllocBits();
    }
    const size_t n = PixelCount(width, height);
    if (bits)
        std::memcpy(mBits, bits, n * sizeof(uint32_t));
    mBits[n] = kBitsGuardWord;
    BitsChanged();
    if (commit)
        CommitBits();
}

void MemoryImage::Create(int width, int height) {
    // No pixels are allocated here; GetBits makes them on first use. The alpha flags claim both
    // kinds only until the next scan.
    FreeBits();
    // The palettised form describes the old size; it cannot stand in for the new pixels.
    FreePalettised();
    mStoredWidth = 0;
    mStoredHeight = 0;
    mWidth = width;
    mHeight = height;
    mHasTransparency = true;
    mHasAlpha = true;
    BitsChanged();
}

uint32_t* MemoryImage::GetBits() {
    if (mBits)
        return mBits;
    // A reload is tried only when no other form could supply the pixels.
    if (!mPalette && !mNativeAlphaData && !mTextureData) {
        ReloadIfPurged(false);
        if (mBits)
            return mBits;
    }
    const size_t n = PixelCount(GetBufferWidth(), GetBufferHeight());
    mBits = AllocBits();
    // Expanding the palette leaves the pixels as the only form: the palette, indices and
    // palette-sized native data are freed. Without indices the pixels stay zero.
    if (mPalette) {
        if (mIndices) {
            for (size_t i = 0; i < n; ++i)
                mBits[i] = mPalette[mIndices[i]];
        }
        FreePalettised();
        FreeNativeAlphaData();
        return mBits;
    }
    // The native data is kept after expansion, still tagged with its layout.
    if (mNativeAlphaData) {
        for (size_t i = 0; i < n; ++i)
            mBits[i] = FromNativeWord(mNativeAlphaData[i], mNativeAlphaLayout);
        return mBits;
    }
    // A texture readback fills the pixels when the 3-D interface manages it; otherwise they stay
    // zero.
    if (mTextureData && RecoverBitsFromTexture())
        return mBits;
    std::memset(mBits, 0, n * sizeof(uint32_t));
    return mBits;
}

void MemoryImage::PresetAlphaFlags(bool hasTransparency, bool hasAlpha) {
    mHasTransparency = hasTransparency;
    mHasAlpha = hasAlpha;
    // From now on CommitBits leaves these two flags as given.
    mAlphaFlagsPreset = true;
}

void MemoryImage::SetPreferNativeSurface(bool prefer) {
    mPreferNativeSurface = prefer;
}

bool MemoryImage::Palettise() {
    CommitBits();
    if (mPalette)
        return true;
    const uint32_t* bits = GetBits();
    if (!bits)
        return false;
    const int w = GetBufferWidth();
    const int h = GetBufferHeight();
    uint8_t* indices = new uint8_t[PixelCount(w, h) ? PixelCount(w, h) : 1]();
    uint32_t* palette = new uint32_t[256]();
    // An image with more than 256 distinct colours stays 32-bit, and the wish is cleared so
    // ApplyDeferredOptions does not retry it after each reload.
    if (!QuantizeToPalette(bits, w, h, indices, palette, nullptr)) {
        delete[] indices;
        delete[] palette;
        FreePalettised();
        mPalettiseWanted = false;
        return false;
    }
    if (mOwnsIndices)
        delete[] mIndices;
    mIndices = indices;
    mOwnsIndices = true;
    mPalette = palette;
    FreeBits();
    FreeNativeAlphaData();
    // The wish is recorded so ApplyDeferredOptions palettises again after a reload.
    mPalettiseWanted = true;
    return true;
}

void MemoryImage::SetTextureShareMode(int mode) {
    if (mode == mTextureShareMode)
        return;
    // A texture made under the old mode is deleted so the next upload uses the new one.
    if (mTextureData)
        DeleteTextureData();
    mTextureShareMode = mode;
}

void MemoryImage::SetPurgeMode(bool purge) {
    mPurgeMode = purge ? 1 : 0;
}

bool MemoryImage::IsPurgeable() const {
    // SetPurgeMode stores only 0 or 1. Mode -1 ties purgeability to having a load request to
    // reload from.
    if (mPurgeMode == -1)
        return mLoadRequest != nullptr;
    return mPurgeMode != 0;
}

void MemoryImage::SetLogicalSize(int width, int height) {
    // The first change away from the buffer size records that size as the stored size; later calls
    // change only the logical size. A 200 by 100 buffer given logical 100 by 50 keeps stored 200
    // by 100 and scales by 2.
    if (mStoredWidth == 0 && mStoredHeight == 0) {
        if (width == mWidth && height == mHeight)
            return;
        mStoredWidth = mWidth;
        mStoredHeight = mHeight;
    }
    mWidth = width;
    mHeight = height;
}

Point MemoryImage::LogicalToStoredPoint(const Point& point) const {
    if ((mStoredWidth == 0 && mStoredHeight == 0) || mWidth == 0 || mHeight == 0)
        return point;
    // Rounds to nearest by adding 0.5 before truncation; with stored 200 over logical 100, x 7
    // maps to 14.
    const float sx = float(mStoredWidth) / float(mWidth);
    const float sy = float(mStoredHeight) / float(mHeight);
    return Point(TruncSat<int>(double(float(point.x) * sx + 0.5f)), TruncSat<int>(double(sy * float(point.y) + 0.5f)));
}

Rect MemoryImage::LogicalToStoredRect(const Rect& rect) const {
    if ((mStoredWidth == 0 && mStoredHeight == 0) || mWidth == 0 || mHeight == 0)
        return rect;
    return ScaleRect(rect, float(mStoredWidth) / float(mWidth), float(mStoredHeight) / float(mHeight), mStoredWidth,
                     mStoredHeight);
}

Rect MemoryImage::StoredToLogicalRect(const Rect& rect) const {
    if ((mStoredWidth == 0 && mStoredHeight == 0) || mStoredWidth == 0 || mStoredHeight == 0)
        return rect;
    return ScaleRect(rect, float(mWidth) / float(mStoredWidth), float(mHeight) / float(mStoredHeight), mWidth, mHeight);
}

bool MemoryImage::ReloadIfPurged(bool applyOptions) {
    // Returns true without loading when any buffer remains.
    if (HasAnyBuffer())
        return true;
    if (!mLoadRequest)
        return false;
    ImageLib::Image* loaded = ImageLib::LoadImage(*mLoadRequest);
    if (!loaded)
        return false;
    // The request is detached while SetFromImageLib runs, because that call and the BitsChanged
    // inside it free the current load request; it is put back afterwards.
    ImageLoadRequest* kept = mLoadRequest;
    mLoadRequest = nullptr;
    SetFromImageLib(loaded, nullptr);
    mLoadRequest = kept;
    mUseStamp = gFrameNumber;
    if (applyOptions)
        ApplyDeferredOptions();
    // The time spent loading must not be caught up by extra updates. A reload on the loading thread cost the
    // main loop nothing, and the loop's timer belongs to the main thread.
    if (mApp && mApp->IsMainThread())
        mApp->ResetUpdateTimer(false);
    // The decoded image goes once its buffers have been taken over or copied.
    delete loaded;
    return true;
}

bool MemoryImage::CheckReloadSource() {
    if (!mLoadRequest)
        return false;
    // A copy of the request reads only the dimensions. A change in its error text from the stored
    // one is taken as a changed source.
    ImageLoadRequest probe(*mLoadRequest);
    probe.MakeDimensionsOnly();
    ImageLib::Image* loaded = ImageLib::LoadImage(probe);
    if (!loaded)
        return false;
    bool changed = false;
    if (probe.mErrorText != mLoadRequest->mErrorText) {
        if (HasAnyBuffer())
            ReleaseMemory();
        // Pixels that ReleaseMemory had to keep belong to the old file and the old size: they go too, and the
        // kept request loads the new ones on first use.
        FreeBits();
        FreePalettised();
        FreeNativeAlphaData();
        FreeRunLengthTables();
        DeleteTextureData();
        mNeedsScan = true;
        mLoadRequest->mErrorText = probe.mErrorText;
        mStoredWidth = 0;
        mStoredHeight = 0;
        mWidth = loaded->mWidth;
        mHeight = loaded->mHeight;
        if (loaded->mLogicalWidth != 0 && loaded->mLogicalHeight != 0)
            SetLogicalSize(loaded->mLogicalWidth, loaded->mLogicalHeight);
        changed = true;
    }
    delete loaded;
    return changed;
}

bool MemoryImage::RecoverBitsFromTexture() {
    if (!mTextureData || !mApp || !mApp->mDisplay || !mApp->mDisplay->mX3DInterface)
        return false;
    return mApp->mDisplay->mX3DInterface->ReadBackImageTexture(this);
}

void CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates) {
    if (!gApp)
        return;
    for (MemoryImage* image : gApp->mRegisteredImages) {
        // Skips images used this frame (stamp equal to gFrameNumber) and images already without
        // buffers. Each candidate carries its stamp and a callback that releases its memory and
        // reports the bytes freed.
        if (image->mUseStamp < gFrameNumber && image->HasAnyBuffer())
            candidates.emplace_back(image->mUseStamp, image, &PurgeImageCallback);
    }
}

} // namespace Lumo
