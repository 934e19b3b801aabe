/*
 * Backs a native image with a zero-filled heap block of 32-bit words laid out in the display's
 * pixel format. CreateSurface sizes the rows from the logical size and the display depth, and
 * LockSurface hands that block and its pitch to the image as its pixel pointer. FreeSurface
 * releases the block unless the image is marked not owned. SurfaceBlit copies rows between two
 * such surfaces of equal depth after clipping the area against both of them.
 */
#include "graphics/MemoryNativeImage.h"
#include "app/LumoAppBase.h"
#include "graphics/blit/NativePixelFormat.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace Lumo {

MemoryNativeImage::MemoryNativeImage(NativeDisplay* display) : NativeImage(display) {}

MemoryNativeImage::~MemoryNativeImage() {
    FreeSurface();
}

bool MemoryNativeImage::CreateSurface() {
    if (mWidth <= 0 || mHeight <= 0)
        return false;
    const int depth = DisplayPixelFormat(mDisplay).bitsPerPixel;
    // Each row is rounded up to whole 4-byte words: width 10 at 24 bits is 30 bytes and becomes a
    // pitch of 32. The arithmetic is 64-bit, so a huge width cannot wrap before the limit test.
    const int64_t pitch = ((int64_t(mWidth) * (depth / 8) + 3) / 4) * 4;
    if (pitch > INT32_MAX / 2)
        return false;
    // Surface creation is guarded by the application mutex like every surface the platform makes.
    std::unique_ptr<AutoLock> lock(mApp ? new AutoLock(mApp->mMutex) : nullptr);
    // The nothrow form yields null on failure, so a failed allocation returns false instead of
    // throwing; the trailing () zero-fills the pixels.
    mSurface.reset(new (std::nothrow) uint32_t[size_t(pitch / 4) * size_t(mHeight)]());
    if (!mSurface)
        return false;
    mSurfacePitch = int(pitch);
    mSurfaceDepth = depth;
    return true;
}

bool MemoryNativeImage::LockSurface() {
    if (!mSurface)
        return false;
    // The block stays addressable at all times, so locking only counts the call and republishes
    // the pointer and pitch.
    ++mSurfaceLocks;
    mPixels = reinterpret_cast<uint8_t*>(mSurface.get());
    mPitch = mSurfacePitch;
    return true;
}

bool MemoryNativeImage::UnlockSurface() {
    if (!mSurface)
        return false;
    ++mSurfaceUnlocks;
    return true;
}

bool MemoryNativeImage::HasSurface() {
    return mSurface != nullptr;
}

void MemoryNativeImage::FreeSurface() {
    // A surface the image does not own keeps its block, pitch and depth.
    if (mNotOwned)
        return;
    mSurface.reset();
    mSurfacePitch = 0;
    mSurfaceDepth = 0;
}

bool MemoryNativeImage::SurfaceBlit(Image* source, const Rect& srcRect, const Rect& destRect) {
    MemoryNativeImage* src = dynamic_cast<MemoryNativeImage*>(source);
    if (!src)
        return false;
    if (!src->HasSurface())
        src->UploadToSurface();
    if (!HasSurface())
        UploadToSurface();
    if (!src->mSurface || !mSurface || src->mSurfaceDepth != mSurfaceDepth)
        return false;
    // The source area within the source surface, moving the destination corner along with any cut.
    int64_t sx = srcRect.x, sy = srcRect.y, dx = destRect.x, dy = destRect.y, w = srcRect.width, h = srcRect.height;
    // A negative start moves the other corner forward by the same amount and shortens the extent;
    // the extent is then capped to what fits before limit. For s=-3, d=5, extent 10 and limit 20,
    // this gives d=8, s=0 and extent 7.
    const auto cut = [](int64_t& s, int64_t& d, int64_t& extent, int64_t limit) {
        if (s < 0) {
            d -= s;
            extent += s;
            s = 0;
        }
        extent = std::min(extent, limit - s);
    };
    cut(sx, dx, w, src->mWidth);
    cut(sy, dy, h, src->mHeight);
    // The same cut runs with the roles swapped, so clipping against the destination also moves the
    // source corner.
    cut(dx, sx, w, mWidth);
    cut(dy, sy, h, mHeight);
    if (w <= 0 || h <= 0)
        return true;
    const size_t bytes = size_t(mSurfaceDepth / 8);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(src->mSurface.get());
    uint8_t* out = reinterpret_cast<uint8_t*>(mSurface.get());
    // memmove allows a row's source and destination bytes to overlap, as when an image is blitted
    // onto itself.
    for (int64_t r = 0; r < h; ++r)
        std::memmove(out + size_t(dy + r) * size_t(mSurfacePitch) + size_t(dx) * bytes,
                     in + size_t(sy + r) * size_t(src->mSurfacePitch) + size_t(sx) * bytes, size_t(w) * bytes);
    return true;
}

} // namespace Lumo
