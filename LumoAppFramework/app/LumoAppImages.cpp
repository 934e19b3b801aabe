/*
 * Image services for the application: a registry of live memory images that memory accounting and
 * the bulk passes walk, image loading through ImageLib with an optional cache, and shared images
 * keyed by name and variant, where one requester loads and the others wait. The remaining methods
 * create or change images directly on their 32-bit ARGB pixel words: copying, crossfading,
 * colourising, mirroring, flipping and hue rotation, plus helpers that pack HSL values. New images
 * come from NewImageOrPlain, so a platform without native images still gets a memory image. The
 * in-place transforms act only on MemoryImage instances and call BitsChanged after editing pixels.
 */
#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "base/StringUtils.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/ImgFilter.h"
#include "graphics/MemoryImage.h"
#include "graphics/MemoryNativeImage.h"
#include "graphics/NativeImage.h"
#include "graphics/SysFont.h"
#include "graphics/X3DInterfaceImpl.h"
#include "graphics/X3DSharedTexture.h"
#include "imagelib/ImageLib.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace Lumo {

namespace {

// Requesters of a shared entry that is still being loaded wait here until the first requester has stored its
// image. A mutex of its own, so that waiting never holds the (recursive) application mutex.
std::mutex gSharedLoadMutex;
// Notified once a loading entry's flag is cleared; waiters re-check entry->loading under
// gSharedLoadMutex, so a wake-up without a change sends them back to sleep.
std::condition_variable gSharedLoadDone;

// Zero when either side is zero or negative; the product is formed in size_t so that large buffers
// cannot overflow int.
size_t PixelCount(int width, int height) {
    return width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
}

bool RectInside(const Rect& rect, int width, int height) {
    // The test is x <= width - rect.width rather than x + rect.width <= width, so the sum cannot
    // overflow; with width 100 and rect.width 10, x may go up to 90, and 91 is refused.
    return rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 && rect.x <= width - rect.width &&
           rect.y <= height - rect.height;
}

// One channel of ColorizeImage: k is the colour's channel.
uint32_t ColorizeChannel(uint32_t c, uint32_t k, bool shift) {
    // Fast form, used when every colour channel is below 256: c 200 and k 128 give 25600 >> 8 =
    // 100, and even k 255 maps 255 to 254, so this form never brightens.
    if (shift)
        return (c * k) >> 8;
    const uint32_t product = c * k;
    // Division form for colours with a channel above 255, which can brighten and is clamped: c 200
    // and k 300 give 60000 / 255 = 235, while c 255 and k 300 give 76500, at least 65280, so the
    // result is 255.
    return product >= 65280 ? 255 : product / 255;
}

uint32_t ColorizeWord(uint32_t word, const uint32_t k[4], bool shift) {
    const uint32_t a = ColorizeChannel(word >> 24, k[3], shift);
    const uint32_t r = ColorizeChannel((word >> 16) & 0xFF, k[0], shift);
    const uint32_t g = ColorizeChannel((word >> 8) & 0xFF, k[1], shift);
    const uint32_t b = ColorizeChannel(word & 0xFF, k[2], shift);
    return a << 24 | r << 16 | g << 8 | b;
}

void ColorizeWords(uint32_t* words, size_t count, const Color& color) {
    // One form is chosen for the whole call, so a single channel above 255 switches all four
    // channels to the division form.
    const bool shift = color.red < 256 && color.green < 256 && color.blue < 256 && color.alpha < 256;
    // Negative channels count as 0; above 255 the division form saturates.
    const uint32_t k[4] = {uint32_t(std::max(color.red, 0)), uint32_t(std::max(color.green, 0)),
                           uint32_t(std::max(color.blue, 0)), uint32_t(std::max(color.alpha, 0))};
    for (size_t i = 0; i < count; ++i)
        words[i] = ColorizeWord(words[i], k, shift);
}

} // namespace

// Falls back to a MemoryNativeImage on the current display, so callers get an image whether or not
// NewNativeImage succeeds.
NativeImage* LumoAppBase::NewImageOrPlain() {
    NativeImage* image = NewNativeImage();
    return image ? image : new MemoryNativeImage(mDisplay);
}

void LumoAppBase::AddMemoryImage(MemoryImage* image) {
    AutoLock lock(mMutex);
    mRegisteredImages.insert(image);
}

void LumoAppBase::RemoveMemoryImage(MemoryImage* image) {
    {
        AutoLock lock(mMutex);
        mRegisteredImages.erase(image);
    }
    // The texture is released only after the lock is dropped, so the 3D interface is not called
    // here while mMutex is held.
    DeleteImageTexture(image);
}

void LumoAppBase::DetachImages() {
    AutoLock lock(mMutex);
    // Each image's back-pointer to the application is cleared before the registry is emptied, so
    // images that outlive this call no longer reach it.
    for (MemoryImage* image : mRegisteredImages)
        image->mApp = nullptr;
    mRegisteredImages.clear();
}

void LumoAppBase::DeleteImageTexture(MemoryImage* image) {
    if (mDisplay && mDisplay->mX3DInterface)
        mDisplay->mX3DInterface->ReleaseImageTexture(image);
}

void LumoAppBase::CreateImageTexture(MemoryImage* image) {
    if (!image || !Is3DActive())
        return;
    // Only an X3DInterfaceImpl device prepares textures here; other interface types are skipped.
    if (X3DInterfaceImpl* device = dynamic_cast<X3DInterfaceImpl*>(mDisplay->mX3DInterface))
        device->PrepareImageTexture(image);
}

void LumoAppBase::AddMemoryUsage(int delta) {
    mMemoryUsed += delta;
    mPlatformMemoryUsed += delta;
    // Both counters move by delta, but the limit is checked only on growth, so freeing memory
    // never triggers the callback.
    if (delta <= 0)
        return;
    // A positive platform limit takes precedence; otherwise the application's own counter is
    // compared with mMemoryLimit.
    const bool exceeded =
        mPlatformMemoryLimit > 0 ? mPlatformMemoryUsed > mPlatformMemoryLimit : mMemoryUsed > mMemoryLimit;
    if (exceeded && mPlatform)
        mPlatform->OnMemoryLimitExceeded();
}

int LumoAppBase::GetMemoryUsedBetween(int fromFrame, int toFrame) {
    AutoLock lock(mMutex);
    int64_t total = GetSharedTextureMemory();
    if (mSoundManager)
        total += mSoundManager->GetSoundBytesUsedBetween(fromFrame, toFrame);
    for (MemoryImage* image : mRegisteredImages) {
        // Frames form a half-open range: an image stamped 10 counts for 10..11 but not for 9..10.
        // Shared texture memory is counted whatever the frames.
        if (image->mUseStamp >= fromFrame && image->mUseStamp < toFrame)
            total += image->GetMemorySize();
    }
    return int(std::min<int64_t>(total, INT_MAX));
}

MemoryImage* LumoAppBase::GetImage(ImageLoadRequest& request, bool commitBits, bool useCache) {
    if (useCache && mImageCache) {
        if (MemoryImage* cached = mImageCache->Find(request.mFileName))
            return cached;
    }
    ImageLib::Image* loaded = nullptr;
    // The full image is decoded unless lazy loading or load-on-first-use defers it; a
    // dimensions-only request is always served directly.
    if ((!mLazyImageLoading && !request.mLoadOnFirstUse) || request.mDimensionsOnly) {
        loaded = ImageLib::LoadImage(request);
    } else {
        // A deferred load decodes only the size from a copy of the request; the caller's request
        // changes only by the override-path result copied back below.
        ImageLoadRequest sizeOnly(request);
        sizeOnly.mDimensionsOnly = false;
        sizeOnly.MakeDimensionsOnly();
        loaded = ImageLib::LoadImage(sizeOnly);
        request.mOverridePathUsed = sizeOnly.mOverridePathUsed;
    }
    if (!loaded)
        return nullptr;
    NativeImage* image = NewImageOrPlain();
    image->mPath = request.mFileName;
    image->SetFromImageLib(loaded, &request);
    if (commitBits)
        image->CommitBits();
    delete loaded;
    if (useCache && mImageCache)
        mImageCache->Add(request.mFileName, image);
    return image;
}

SharedImageHandle LumoAppBase::GetSharedImage(ImageLoadRequest& request, const std::string& variant, bool* isNew,
                                              bool useCache) {
    // Name and variant are upper-cased, so lookups ignore case: foo.png and FOO.PNG share one
    // entry.
    const std::pair<std::string, std::string> key(ToUpperStd(request.mFileName), ToUpperStd(variant));
    SharedImageHandle handle;
    SharedImageEntry* entry;
    bool inserted;
    {
        AutoLock lock(mMutex);
        // try_emplace creates an entry only for a new key, and the first requester marks it as
        // loading while still under mMutex, so every later requester sees the flag.
        auto result = mSharedImages.try_emplace(key);
        entry = &result.first->second;
        inserted = result.second;
        if (inserted)
            entry->loading = true;
        handle = entry;
    }
    if (isNew)
        *isNew = inserted;
    if (!inserted) {
        // Another requester is loading this entry: its image is what this request gets, so wait for it.
        std::unique_lock<std::mutex> wait(gSharedLoadMutex);
        // Returns at once for an entry that has finished loading; its image may still be null if
        // that load failed.
        gSharedLoadDone.wait(wait, [entry] { return !entry->loading.load(); });
        return handle;
    }
    // Waiters are released however the load ends, a failure included.
    struct LoadDone {
        SharedImageEntry* entry;
        ~LoadDone() {
            {
                std::lock_guard<std::mutex> wait(gSharedLoadMutex);
                entry->loading = false;
            }
            gSharedLoadDone.notify_all();
        }
    } done{entry};
    Image* image = nullptr;
    // A name starting with '!' gets a blank image instead of a file load.
    if (!request.mFileName.empty() && request.mFileName[0] == '!') {
        image = NewImageOrPlain();
    } else {
        // Loaded outside mMutex so that other shared lookups are not blocked, and with bits left
        // uncommitted.
        image = GetImage(request, false, useCache);
    }
    AutoLock lock(mMutex);
    entry->image = image;
    return handle;
}

void LumoAppBase::FreeImageAlphaTables() {
    for (MemoryImage* image : mRegisteredImages)
        image->DeleteNativeData();
}

void LumoAppBase::ApplyDeferredImageWork() {
    for (MemoryImage* image : mRegisteredImages)
        image->ApplyDeferredOptions();
}

void LumoAppBase::DropImageDeviceData() {
    AutoLock lock(mMutex);
    for (MemoryImage* image : mRegisteredImages)
        image->DeleteExtraData();
}

MemoryImage* LumoAppBase::CopyImage(Image* image) {
    // A null image gives an empty rectangle, and the overload below returns null for it.
    return CopyImage(image, Rect(0, 0, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0));
}

MemoryImage* LumoAppBase::CopyImage(Image* image, const Rect& rect) {
    if (!image)
        return nullptr;
    NativeImage* copy = NewImageOrPlain();
    // The copy has the rectangle's size and the source is placed at minus its corner: with rect
    // (10, 20, 30, 40), source pixel (10, 20) lands at (0, 0).
    copy->Create(rect.width, rect.height);
    // Blending onto the fresh transparent pixels would round every colour: the pixels of an opaque source whose
    // buffer has its logical size are copied as they are (the copy rescans its flags afterwards). Other sources
    // are drawn.
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (memory)
        memory->CommitBits();
    if (memory && !memory->mHasAlpha && !memory->mHasTransparency && memory->GetBufferWidth() == memory->GetWidth() &&
        memory->GetBufferHeight() == memory->GetHeight()) {
        copy->CopyImageBits(memory, -rect.x, -rect.y);
    } else {
        Graphics g(copy);
        g.DrawImage(image, -rect.x, -rect.y);
    }
    copy->CopyAttributes(image);
    return copy;
}

MemoryImage* LumoAppBase::CreateCrossfadeImage(Image* imageA, const Rect& rectA, Image* imageB, const Rect& rectB,
                                               double fraction) {
    MemoryImage* a = dynamic_cast<MemoryImage*>(imageA);
    MemoryImage* b = dynamic_cast<MemoryImage*>(imageB);
    if (!a || !b)
        return nullptr;
    // Rectangles are checked against buffer sizes, because the rows below are read with the buffer
    // width as stride.
    const int widthA = a->GetBufferWidth();
    const int widthB = b->GetBufferWidth();
    if (!RectInside(rectA, widthA, a->GetBufferHeight()) || !RectInside(rectB, widthB, b->GetBufferHeight()))
        return nullptr;
    // The pixels read from the second image span the first rectangle's size from the second one's corner.
    if (!RectInside(Rect(rectB.x, rectB.y, rectA.width, rectA.height), widthB, b->GetBufferHeight()))
        return nullptr;
    NativeImage* result = NewImageOrPlain();
    result->Create(rectA.width, rectA.height);
    uint32_t* out = result->GetBits();
    const uint32_t* bitsA = a->GetBits();
    const uint32_t* bitsB = b->GetBits();
    const double scaled = fraction * 256.0;
    // The fraction becomes a weight out of 256 and is clamped: 0.25 gives 64, and anything at or
    // above 1 gives 256.
    const uint32_t f = scaled <= 0 ? 0 : (scaled >= 256.0 ? 256 : uint32_t(scaled));
    for (int y = 0; y < rectA.height; ++y) {
        const uint32_t* rowA = bitsA + size_t(rectA.y + y) * size_t(widthA) + size_t(rectA.x);
        const uint32_t* rowB = bitsB + size_t(rectB.y + y) * size_t(widthB) + size_t(rectB.x);
        uint32_t* rowOut = out + size_t(y) * size_t(rectA.width);
        for (int x = 0; x < rectA.width; ++x) {
            uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t ca = (rowA[x] >> shift) & 0xFF;
                const uint32_t cb = (rowB[x] >> shift) & 0xFF;
                // All four bytes are blended, alpha included: with f 64, ca 200 and cb 40 the byte
                // is (200*192 + 40*64) >> 8 = 160; f 256 yields cb exactly and f 0 yields ca.
                word |= (((ca * (256 - f) + cb * f) >> 8) & 0xFF) << shift;
            }
            rowOut[x] = word;
        }
    }
    result->BitsChanged();
    return result;
}

void LumoAppBase::ColorizeImage(Image* image, const Color& color) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (!memory)
        return;
    // A palettised image is recoloured through its 256 palette entries instead of its pixel words.
    if (memory->mPalette)
        ColorizeWords(memory->mPalette, 256, color);
    else
        ColorizeWords(memory->GetBits(), PixelCount(memory->GetBufferWidth(), memory->GetBufferHeight()), color);
    memory->BitsChanged();
}

MemoryImage* LumoAppBase::CreateColorizedImage(Image* image, const Color& color) {
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (!source)
        return nullptr;
    NativeImage* result = NewImageOrPlain();
    const int w = source->GetBufferWidth();
    const int h = source->GetBufferHeight();
    const size_t n = PixelCount(w, h);
    // Only a source with both a palette and indices gives a palettised result; the source itself
    // stays unchanged in both branches. Both buffers are sized so that an empty image still gets a
    // non-empty allocation.
    if (source->mPalette && source->mIndices) {
        uint8_t* indices = new uint8_t[n ? n : 1];
        std::memcpy(indices, source->mIndices, n);
        uint32_t* palette = new uint32_t[256];
        std::memcpy(palette, source->mPalette, 256 * sizeof(uint32_t));
        ColorizeWords(palette, 256, color);
        result->SetPalettised(indices, w, h, palette);
    } else {
        const uint32_t* bits = source->GetBits();
        uint32_t* copy = new uint32_t[n + 1];
        std::memcpy(copy, bits, n * sizeof(uint32_t));
        ColorizeWords(copy, n, color);
        result->TakeBits(copy, w, h);
    }
    // The buffer size can differ from the logical size, so the source's logical size is applied to
    // the result.
    result->SetLogicalSize(source->GetWidth(), source->GetHeight());
    return result;
}

void LumoAppBase::MirrorImage(Image* image) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (!memory)
        return;
    uint32_t* bits = memory->GetBits();
    const int w = memory->GetBufferWidth();
    const int h = memory->GetBufferHeight();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = bits + size_t(y) * size_t(w);
        // Each row is reversed across the full buffer width, padding included.
        std::reverse(row, row + w);
    }
    memory->BitsChanged();
}

void LumoAppBase::FlipImage(Image* image) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (!memory)
        return;
    uint32_t* bits = memory->GetBits();
    const int w = memory->GetBufferWidth();
    const int h = memory->GetBufferHeight();
    // Rows are swapped in pairs from the outside in; the middle row of an odd height stays in
    // place, and a height of 0 or 1 swaps nothing.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bits + size_t(top) * size_t(w), bits + size_t(top + 1) * size_t(w),
                         bits + size_t(bottom) * size_t(w));
    memory->BitsChanged();
}

void LumoAppBase::RotateImageHue(Image* image, int delta) {
    MemoryImage* memory = dynamic_cast<MemoryImage*>(image);
    if (!memory)
        return;
    // Hues run 0..255 around the wheel; any delta is taken modulo one turn.
    delta = ((delta % 256) + 256) % 256;
    uint32_t* bits = memory->GetBits();
    const size_t n = PixelCount(memory->GetBufferWidth(), memory->GetBufferHeight());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t word = bits[i];
        int hue, saturation, lightness;
        RGBToHSLValues(int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF), hue, saturation, lightness);
        int shifted = hue + delta;
        if (shifted >= 256)
            shifted -= 256;
        bits[i] = (word & 0xFF000000) | (HSLToRGBValues(shifted, saturation, lightness) & 0xFFFFFF);
    }
    memory->BitsChanged();
}

uint32_t LumoAppBase::HSLToRGB(int hue, int saturation, int lightness) {
    return 0xFF000000 | (HSLToRGBValues(hue, saturation, lightness) & 0xFFFFFF);
}

uint32_t LumoAppBase::RGBToHSL(int red, int green, int blue) {
    int hue, saturation, lightness;
    RGBToHSLValues(red, green, blue, hue, saturation, lightness);
    // Lightness goes in the red byte, saturation clamped to 255 in the green byte and hue in the
    // blue byte, with alpha 255.
    return 0xFF000000 | uint32_t(lightness & 0xFF) << 16 | uint32_t(std::min(saturation, 255) & 0xFF) << 8 |
           uint32_t(hue & 0xFF);
}

void LumoAppBase::HSLToRGBArray(const uint32_t* source, uint32_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t word = source[i];
        // Reads the packing RGBToHSL writes, keeping the source alpha; each word is read before
        // its slot is written, so source and dest may be the same array.
        dest[i] = (word & 0xFF000000) |
                  (HSLToRGBValues(int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF)) & 0xFFFFFF);
    }
}

void LumoAppBase::RGBToHSLArray(const uint32_t* source, uint32_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t word = source[i];
        dest[i] = (word & 0xFF000000) |
                  (RGBToHSL(int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF)) & 0xFFFFFF);
    }
}

uint32_t* LumoAppBase::GetImageNativeAlphaData(MemoryImage* image) {
    return image->GetNativeAlphaData(mDisplay);
}

uint8_t* LumoAppBase::GetImageRunLengthAlpha(MemoryImage* image) {
    return image->GetRunLengthAlpha();
}

uint8_t* LumoAppBase::GetImageRunLengthAdditive(MemoryImage* image) {
    return image->GetRunLengthAdditive(mDisplay);
}

bool LumoAppBase::MakeOverlayFont(Font*& font) {
    if (!font)
        font = mPlatform->NewSysFont("Tahoma", 8, false, false, false, false);
    return font != nullptr;
}

NativeImage* LumoAppBase::MakeOverlayImage(Font* font) {
    NativeImage* image = NewImageOrPlain();
    // 50 pixels wide and the font height plus 4 tall, or 4 tall without a font.
    image->Create(50, (font ? font->GetHeight() : 0) + 4);
    image->PresetAlphaFlags(false, false);
    image->SetPreferNativeSurface(true);
    // With a SysFont the image is marked non-purgeable and set to its surface option, and its
    // memory bits are then purged.
    if (dynamic_cast<SysFont*>(font)) {
        image->mPurgeAllowed = false;
        image->SetSurfaceOption(true);
        image->PurgeBits();
    }
    return image;
}

} // namespace Lumo
