// The image-drawing operations of native images: blits straight into the locked surface in the display's format
// (run walk over the source's run-length table, direct blend, opaque copy, the platform's own blit, mirrored
// walks), bilinear rotation, nearest and smooth stretches, and the hand-over of resampling work to the triangle
// rasteriser with the surface as its destination.
#include "base/Matrix3.h"
#include "graphics/ImageRasterizer.h"
#include "graphics/NativeImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/blit/BlitRoutes.h"

namespace Lumo {

using namespace PixelBlend;

namespace {

// Callers build this only after a successful Lock, because it captures mPixels and mPitch as they
// are at that moment.
NativeRoutes::NativeSurface LockedSurface(const NativeImage& image, const NativePixelFormat& format) {
    return {image.mPixels, image.mPitch, image.mWidth, image.mHeight, format};
}

// The source's native words (read through its indices when it is palettised) and the run table given.
NativeRoutes::NativeSource NativeSourceOf(MemoryImage* src, const uint32_t* words, const uint8_t* runs) {
    // The stride is the buffer width, so source rows are read as packed words with no padding; the
    // index pointer is passed only for a palettised source and is null otherwise.
    return {words,
            src->mPalette ? src->mIndices : nullptr,
            size_t(src->GetBufferWidth()),
            src->GetBufferWidth(),
            src->GetBufferHeight(),
            runs,
            src->mAlphaThreshold <= 0};
}

} // namespace

// The quad has the size of srcRect and is placed at (x, y), so nothing is scaled. NativeBlt and
// NativeBltAdditive send sources with a stored size here, since such sources are drawn as textured
// quads. An empty source returns before the surface is uploaded or locked.
void NativeImage::SoftwareBltToSurface(Image* source, float x, float y, const Color& color, int drawMode,
                                       const Rect& srcRect) {
    MemoryImage* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->mWidth <= 0 || src->mHeight <= 0)
        return;
    if (!UploadToSurface() || !Lock())
        return;
    ImageVertex quad[4];
    SourceAreaQuad(quad, x, y, x + float(srcRect.width), y + float(srcRect.height), src, srcRect.x, srcRect.y,
                   srcRect.width, srcRect.height);
    RasterizeImageTriangles(quad, 4, src, color, drawMode, SurfaceRect(), mPixels, mPitch, RasterFormatCode(), true,
                            false);
    Unlock();
    NativeDrawn();
}

// Unlike SoftwareBltToSurface, the quad spans destRect while it samples the fractional srcRect, so
// the source is scaled to fit the destination.
void NativeImage::SoftwareStretchToSurface(Image* source, const Color& color, int drawMode, const RectD& srcRect,
                                           const Rect& destRect) {
    MemoryImage* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->mWidth <= 0 || src->mHeight <= 0)
        return;
    if (!UploadToSurface() || !Lock())
        return;
    ImageVertex quad[4];
    SourceAreaQuad(quad, float(destRect.x), float(destRect.y), float(destRect.x + destRect.width),
                   float(destRect.y + destRect.height), src, srcRect.x, srcRect.y, srcRect.width, srcRect.height);
    RasterizeImageTriangles(quad, 4, src, color, drawMode, SurfaceRect(), mPixels, mPitch, RasterFormatCode(), true,
                            false);
    Unlock();
    NativeDrawn();
}

// This does not call NativeDrawn; every caller does that after it returns.
void NativeImage::RunWalk(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color, bool additive,
                          bool mirror) {
    const uint32_t* words = src->GetNativeAlphaData(mDisplay);
    // The calls are skipped where they would find their work done (most draws of a text's glyphs).
    if (src->mNeedsScan)
        src->CommitBits();
    // A table already cached on the source is used as it is. Otherwise it is built: the additive
    // table needs the display, and the alpha table does not.
    const uint8_t* runs =
        additive ? (src->mRunLengthAdditive ? src->mRunLengthAdditive : src->GetRunLengthAdditive(mDisplay))
                 : (src->mRunLengthAlpha ? src->mRunLengthAlpha : src->GetRunLengthAlpha());
    // Native alpha data made from a palette holds one word per entry; without indices it cannot be walked.
    if (!words || !runs || (src->mPalette && !src->mIndices))
        return;
    // The mirror flag is passed to ClipBlit, so a mirrored draw is clipped by its own rule.
    const BlitArea area =
        ClipBlit(x, y, srcRect, src->GetBufferWidth(), src->GetBufferHeight(), mWidth, mHeight, mirror);
    if (area.Empty())
        return;
    if (!UploadToSurface() || !Lock())
        return;
    // Most draws (glyphs, sprites into a 32-bit display) are drawn whole-row by the span rows: they go there
    // straight, without gathering the surface and the source for the general walk.
    const NativePixelFormat& format = DisplayFormat();
    // Additive, mirrored and palettised draws always take the general walk. For the rest, a false
    // return from SpanWalk32 sends the draw to the general walk.
    if (additive || mirror || src->mPalette ||
        !NativeRoutes::SpanWalk32(mPixels, mPitch, format, words, size_t(src->GetBufferWidth()), area, x, y, srcRect,
                                  color))
        NativeRoutes::RunWalk(LockedSurface(*this, format), NativeSourceOf(src, words, runs), area, x, y, srcRect,
                              color, additive, mirror);
    Unlock();
}

// The routes are tried in order: a source with a stored size goes to the rasteriser, and a tinted
// draw goes to the run walk. An untinted source that prefers a native surface but has none takes
// the direct blend. An opaque source takes the platform blit or the opaque copy, and any other
// source takes the run walk.
void NativeImage::NativeBlt(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    if (src->mNeedsScan)
        src->CommitBits();
    if (HasStoredSize(src)) {
        SoftwareBltToSurface(src, float(x), float(y), color, DRAWMODE_NORMAL, srcRect);
        return;
    }
    // Tinted draws take the run walk whatever the source is: only untinted ones ask whether it has a surface.
    const bool white = color == Color::White;
    if (!white) {
        RunWalk(src, x, y, srcRect, color, false, false);
        return;
    }
    NativeImage* nativeSource = dynamic_cast<NativeImage*>(src);
    const bool sourceSurface = nativeSource && nativeSource->HasSurface();

    // This route reads the source through SourcePixelsOf, so it needs no native alpha data and no
    // run table.
    if (src->mPreferNativeSurface && !sourceSurface) {
        // Direct blend from the straight colours, without the premultiplied table.
        const SourcePixels sp = SourcePixelsOf(src);
        const BlitArea area = ClipBlit(x, y, srcRect, sp.width, sp.height, mWidth, mHeight, false);
        // If the source has neither bits nor a palette, there is nothing to blend, and the surface
        // is never locked.
        if (area.Empty() || (!sp.bits && !sp.palette) || !UploadToSurface() || !Lock())
            return;
        NativeRoutes::DirectBlend(LockedSurface(*this, DisplayFormat()), sp, area, x, y, srcRect);
        Unlock();
        return;
    }

    if (!src->mHasAlpha) {
        // The platform blit is used only when the source really has a surface and, when the
        // source's mSurfaceOption is set, this image's is set too.
        if (sourceSurface && (mSurfaceOption || !nativeSource->mSurfaceOption)) {
            // The platform's blit between surfaces; the destination must not be locked meanwhile.
            const bool locked = mLockCount > 0;
            if (locked)
                UnlockSurface();
            SurfaceBlit(src, srcRect, Rect(x, y, srcRect.width, srcRect.height));
            if (locked)
                LockSurface();
            return;
        }
        const uint32_t* words = src->GetNativeAlphaData(mDisplay);
        if (!words || (src->mPalette && !src->mIndices))
            return;
        const BlitArea area =
            ClipBlit(x, y, srcRect, src->GetBufferWidth(), src->GetBufferHeight(), mWidth, mHeight, false);
        if (area.Empty() || !UploadToSurface() || !Lock())
            return;
        // No run table is passed, because an opaque copy has no runs to skip. The transparency
        // flag goes with the copy.
        NativeRoutes::OpaqueCopy(LockedSurface(*this, DisplayFormat()), NativeSourceOf(src, words, nullptr), area, x, y,
                                 srcRect, src->mHasTransparency);
        Unlock();
        return;
    }

    // Sources with alpha that reach this point are untinted, but they still need the run walk to
    // blend their edges.
    RunWalk(src, x, y, srcRect, color, false, false);
}

void NativeImage::NativeBltAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    // Here CommitBits is called on every draw, not only when mNeedsScan is set.
    src->CommitBits();
    if (HasStoredSize(src)) {
        SoftwareBltToSurface(src, float(x), float(y), color, DRAWMODE_ADDITIVE, srcRect);
        return;
    }
    RunWalk(src, x, y, srcRect, color, true, false);
}

// There is no stored-size branch here: every source goes straight to the mirrored run walk.
void NativeImage::NativeBltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    src->CommitBits();
    RunWalk(src, x, y, srcRect, color, false, true);
}

void NativeImage::NativeBltMirrorAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    src->CommitBits();
    RunWalk(src, x, y, srcRect, color, true, true);
}

void NativeImage::DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    // Each route stamps the source itself.
    if (DrawsInSoftware()) {
        MemoryImage::DrawImage(source, x, y, srcRect, color, drawMode);
        return;
    }
    // Every mode other than additive goes to NativeBlt, which has no mode parameter.
    if (drawMode == DRAWMODE_ADDITIVE)
        NativeBltAdditive(source, x, y, srcRect, color);
    else
        NativeBlt(source, x, y, srcRect, color);
    NativeDrawn();
}

void NativeImage::DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    // The software side of a mirrored blit is the base operation, which draws nothing.
    if (DrawsInSoftware())
        return;
    if (drawMode == DRAWMODE_ADDITIVE)
        NativeBltMirrorAdditive(source, x, y, srcRect, color);
    else
        NativeBltMirror(source, x, y, srcRect, color);
    NativeDrawn();
}

// This is a rotation by an angle of 0 around the point (0, 0).
void NativeImage::DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode) {
    StampSource(source);
    DrawImageRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void NativeImage::DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                   const Color& color, int drawMode, double angle, float centerX, float centerY) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawImageRotated(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    // With an angle of 0, the three steps add up to a translation of (x + w/2, y + h/2). For
    // example, w=100 and h=50 drawn at (10, 20) gives (60, 45).
    if (HasStoredSize(src)) {
        const float w = float(srcRect.width), h = float(srcRect.height);
        TransformMatrix m;
        m.Translate(w / 2 - centerX, h / 2 - centerY);
        m.Rotate(float(angle));
        m.Translate(x + centerX, y + centerY);
        DrawImageMatrix(source, 0, 0, m, clip, color, drawMode, srcRect, true);
        return;
    }
    src->CommitBits();
    RotateNative(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
}

void NativeImage::RotateNative(MemoryImage* src, float x, float y, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, double angle, float centerX, float centerY) {
    Rect area = srcRect;
    // ClipSourceArea may narrow area. If it returns false, there is nothing left to draw.
    if (!ClipSourceArea(src->GetBufferWidth(), src->GetBufferHeight(), area, x, y, centerX, centerY))
        return;
    RectD bounds;
    // The bounds are limited to the clip intersected with the surface. A false return means no
    // part of the rotated image is visible, so the surface is not touched.
    if (!GetRotatedBounds(x, y, area, Rect::Intersection(clip, SurfaceRect()), angle, centerX, centerY, bounds))
        return;
    if (!UploadToSurface() || !Lock())
        return;
    const SourcePixels sp = SourcePixelsOf(src);
    if (!sp.bits && !sp.palette) {
        // The lock was already taken, so this early return must release it.
        Unlock();
        return;
    }
    NativeRoutes::Rotation(LockedSurface(*this, DisplayFormat()), sp, area, bounds, x, y, centerX, centerY, angle,
                           color, drawMode == DRAWMODE_ADDITIVE);
    Unlock();
    NativeDrawn();
}

// An empty destination, or a palettised source without indices, returns before the surface is
// locked. This method does not call NativeDrawn; the callers do.
void NativeImage::NearestStretchNative(MemoryImage* src, const Rect& dest, const RectD& srcArea, const Color& color,
                                       int drawMode, bool mirror) {
    const uint32_t* words = src->GetNativeAlphaData(mDisplay);
    if (!words || (src->mPalette && !src->mIndices) || dest.width <= 0 || dest.height <= 0)
        return;
    if (!UploadToSurface() || !Lock())
        return;
    NativeRoutes::NearestStretch(LockedSurface(*this, DisplayFormat()), NativeSourceOf(src, words, nullptr), dest,
                                 srcArea, color, drawMode == DRAWMODE_ADDITIVE, mirror);
    Unlock();
}

void NativeImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                     const Color& color, int drawMode, bool fastStretch) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawImageStretched(source, destRect, srcRect, clip, color, drawMode, fastStretch);
        return;
    }
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    RectD mapped;
    Rect target;
    // Both outputs feed every route below: mapped is used as the source area and target as the
    // destination. A false return means nothing is visible.
    if (!MapStretchedClip(srcRect, destRect, Rect::Intersection(clip, SurfaceRect()), mapped, target))
        return;
    src->CommitBits();
    if (HasStoredSize(src)) {
        SoftwareStretchToSurface(src, color, drawMode, mapped, target);
        return;
    }
    if (fastStretch) {
        NativeImage* nativeSource = dynamic_cast<NativeImage*>(src);
        // The platform stretch is used only for an untinted, normal-mode draw of an opaque source
        // that has a surface, under the same surface-option rule as NativeBlt.
        if (nativeSource && nativeSource->HasSurface() && !src->mHasAlpha && color == Color::White &&
            drawMode == DRAWMODE_NORMAL && (mSurfaceOption || !nativeSource->mSurfaceOption)) {
            const bool locked = mLockCount > 0;
            if (locked)
                UnlockSurface();
            // The mapped area is truncated to integers with saturation, so any fractional source
            // offset is dropped on this route.
            SurfaceBlit(src,
                        Rect(TruncSat<int>(mapped.x), TruncSat<int>(mapped.y), TruncSat<int>(mapped.width),
                             TruncSat<int>(mapped.height)),
                        target);
            if (locked)
                LockSurface();
        } else {
            NearestStretchNative(src, target, mapped, color, drawMode, false);
        }
    } else {
        // The source is stretched untinted into a temporary of the target's size, which is then blitted with the
        // tint, so that the tint applies once.
        MemoryImage stretched(mApp);
        // The temporary lives on the stack and is freed when this branch ends, after it has been
        // drawn.
        stretched.Create(target.width, target.height);
        MemoryImage::StretchInto(&stretched, source, Rect(0, 0, target.width, target.height), mapped, Color::White,
                                 DRAWMODE_NORMAL);
        DrawImage(&stretched, target.x, target.y, Rect(0, 0, target.width, target.height), color, drawMode);
    }
    NativeDrawn();
}

void NativeImage::DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                           const Color& color, int drawMode, bool) {
    // Like the mirrored blit, there is no software side: an image that must draw in software draws nothing.
    if (DrawsInSoftware())
        return;
    MemoryImage* src = StampSource(source);
    if (!src)
        return;
    RectD mapped;
    Rect target;
    // This has its own mapping, separate from MapStretchedClip, because the source runs in the
    // opposite direction.
    if (!MapStretchedMirrorClip(srcRect, destRect, Rect::Intersection(clip, SurfaceRect()), mapped, target))
        return;
    src->CommitBits();
    NearestStretchNative(src, target, mapped, color, drawMode, true);
    NativeDrawn();
}

void NativeImage::DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                  const Color& color, int drawMode, const Rect& srcRect, bool smooth) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawImageMatrix(source, x, y, matrix, clip, color, drawMode, srcRect, smooth);
        return;
    }
    if (!UploadToSurface() || !Lock())
        return;
    // The clip is limited to the surface before rasterising, so that no pixel outside the locked
    // buffer is written.
    DrawImageMatrixToBits(source, x, y, matrix, Rect::Intersection(clip, SurfaceRect()), color, drawMode, srcRect,
                          smooth, mPixels, mPitch, RasterFormatCode());
    Unlock();
    NativeDrawn();
}

void NativeImage::DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                                   const Color& color, int drawMode, float translateX, float translateY, bool smooth) {
    if (DrawsInSoftware()) {
        MemoryImage::DrawTrianglesTex(texture, vertices, triangleCount, clip, color, drawMode, translateX, translateY,
                                      smooth);
        return;
    }
    if (!UploadToSurface() || !Lock())
        return;
    // As in DrawImageMatrix, the triangles are rasterised straight into the locked pixels in the
    // surface's raster format.
    DrawTrianglesToBits(texture, vertices, triangleCount, Rect::Intersection(clip, SurfaceRect()), color, drawMode,
                        translateX, translateY, smooth, mPixels, mPitch, RasterFormatCode());
    Unlock();
    NativeDrawn();
}

} // namespace Lumo
