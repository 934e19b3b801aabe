// An in-memory image that can also keep its pixels in a surface of the display's own pixel format (16 or 32 bits
// per pixel, the display's masks) and draw straight into it. The surface itself (making, locking, freeing, the
// platform blit) belongs to the concrete classes: the SDL surface image and the memory-backed one. Its parts live in
// files of their own:
//   NativeImage.cpp             surface life cycle, the software-or-native choice of fills and lines, the native
//                               fill, line and coverage primitives
//   NativeImageBlit.cpp         the image draws: the choice between software, the platform's blit, the rasteriser
//                               and the pixel routes; gathers the source, clips, locks and hands over
//   DisplayPixelFormat.cpp      the display's pixel layout as the routes take it
//   blit/NativeWalk.cpp         the run walk over a source's run-length table, the direct blend, the opaque copy
//   blit/NativeStretch.cpp      the nearest stretch: columns worked out once, source rows gathered once
//   blit/NativeRotation.cpp     the bilinear rotation, eight pixels a step or pixel by pixel
//   blit/NativeRows.h           the vector rows those walks take (steps in blit/NativeRowsLanes.inc) and their
//                               scalar references
//   blit/NativeLayouts.h        what the native routes share: tint, rows, source words, layouts, pixel arithmetic
//   blit/Clipping.h             the clipping and area arithmetic shared with the in-memory image
#pragma once

#include "graphics/MemoryImage.h"
#include "graphics/blit/NativePixelFormat.h"
#include <cstdint>

namespace Lumo {

class NativeDisplay;

// The display's layout; the default 32-bit one when there is no display or its depth is neither 16 nor 32.
// Tables the display lacks come from built-in ones of the same sizes.
NativePixelFormat DisplayPixelFormat(const NativeDisplay* display);

class NativeImage : public MemoryImage {
public:
    // Registers with the display's application like every in-memory image; the display is not owned.
    explicit NativeImage(NativeDisplay* display);
    // The surface is the subclass's to free.
    ~NativeImage() override;

    // Drawing: each call chooses between software drawing on the 32-bit pixels (the image has alpha or
    // transparent pixels, or 3-D is on and there is no surface) and native drawing into the surface, after
    // which the surface is the only copy of the pixels.
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode) override;
    void DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch) override;
    void DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool smooth) override;
    void DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                          const Color& color, int drawMode, float translateX, float translateY, bool smooth) override;
    void DrawImageMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void DrawImageStretchedMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch) override;

    // The in-memory operations that must know about the surface.
    void PurgeBits() override;
    void DeleteExtraData() override;
    void ApplyDeferredOptions() override;
    int GetMemorySize() override;
    void BitsChanged() override;
    void CommitBits() override;
    void DeleteNativeData() override;
    void Create(int width, int height) override;
    // With a surface and no 32-bit pixels: new pixels converted from the surface (alpha 255); null only when the
    // surface cannot be locked. The surface stays.
    uint32_t* GetBits() override;
    bool Palettise() override;

    // The surface, implemented by the concrete class. CreateSurface is called only while there is none and makes
    // one of the image's logical size; LockSurface fills mPixels and mPitch.
    virtual bool CreateSurface() = 0;
    virtual bool LockSurface() = 0;
    virtual bool UnlockSurface() = 0;
    virtual bool HasSurface() = 0;
    virtual void FreeSurface() = 0;
    // Copies the source's surface area to destRect's position by the platform's own blit.
    virtual bool SurfaceBlit(Image* source, const Rect& srcRect, const Rect& destRect) = 0;
    // Makes sure the surface exists and holds the image; false when the image has alpha or the surface cannot be
    // made or locked.
    virtual bool UploadToSurface();
    // Changing it makes the next native draw build a new surface (the pixels are kept in 32 bits meanwhile).
    virtual void SetSurfaceOption(bool on);
    virtual void Reserved();
    // The native primitives. The rectangle and the end points lie inside the image (the caller clipped them).
    virtual void NativeFillRect(const Rect& rect, const Color& color);
    virtual void NativeFillRectAdditive(const Rect& rect, const Color& color);
    virtual void NativeBlt(Image* source, int x, int y, const Rect& srcRect, const Color& color);
    virtual void NativeBltAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color);
    virtual void NativeDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NativeDrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NativeDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    // Draws nothing, but keeps the pixels: like every primitive it first makes sure of the surface.
    virtual void NativeDrawLineAAAdditive(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NativeBltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color);
    virtual void NativeBltMirrorAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color);
    // Locks nest: only the outermost Lock and Unlock reach the surface.
    virtual bool Lock();
    virtual bool Unlock();

    // Frees the surface, first copying it into 32-bit pixels when it is the only copy of the image.
    void DropSurface();
    // Deletes the 32-bit pixels, the native alpha data, both run-length tables, the indices and the palette.
    void DropSoftwareCopy();
    // 0x888 for 32 bits, 0x565 or 0x555 for the two usual 16-bit layouts, 0x888 for any other.
    int GetNativeFormatCode() const;
    // Draws the source area at a float position into the surface through the triangle rasteriser.
    void SoftwareBltToSurface(Image* source, float x, float y, const Color& color, int drawMode, const Rect& srcRect);
    void SoftwareStretchToSurface(Image* source, const Color& color, int drawMode, const RectD& srcRect,
                                  const Rect& destRect);

    NativeDisplay* mDisplay;
    // The surface came from outside: it is never freed, and purging or dropping native data leaves the image alone.
    bool mNotOwned = false;
    // Whether the platform blit may be used with this image as the destination of a surface source.
    bool mSurfaceOption = false;
    // Uploaded once: a purge or a deferred palettise returns the image to its surface.
    bool mNativeResident = false;
    int mLockCount = 0;
    // The first surface row and the bytes between rows, valid while locked.
    uint8_t* mPixels = nullptr;
    int mPitch = 0;

protected:
    // The choice every drawing override makes: draw in software on the 32-bit pixels.
    bool DrawsInSoftware();
    bool Is3D() const;
    // The surface's area: the logical size.
    Rect SurfaceRect() const { return Rect(0, 0, mWidth, mHeight); }
    // The width and height that conversions between the surface and the 32-bit pixels walk: the smaller of the
    // logical size and the pixel buffer size.
    int CopyWidth() const;
    int CopyHeight() const;
    // Ends every native draw: the surface is now the only copy (the software copy goes, the change count moves on
    // so that textures are refreshed, and the file no longer describes the pixels). Nothing is dropped when the
    // draw found no surface to draw into.
    void NativeDrawn();
    // The format code handed to the triangle rasteriser: the surface's depth always matches it.
    int RasterFormatCode() const;
    // DisplayPixelFormat(mDisplay), worked out again only when the display's layout fields or tables have changed
    // since the last call (every draw asks for it).
    const NativePixelFormat& DisplayFormat() const;

private:
    // DrawLine and DrawLineAA: software drawing, a fill for a straight line, or the native primitive.
    void DrawAnyLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode, bool antiAliased);
    void RunWalk(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color, bool additive, bool mirror);
    void RotateNative(MemoryImage* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                      int drawMode, double angle, float centerX, float centerY);
    void NearestStretchNative(MemoryImage* src, const Rect& dest, const RectD& srcArea, const Color& color,
                              int drawMode, bool mirror);

    // What DisplayFormat last read from the display (whether there was one, depth, masks, bit counts, shifts and
    // tables) and the format made from it.
    struct DisplayFormatKey {
        int32_t fields[11];
        const int32_t* tables[3];
    };
    mutable DisplayFormatKey mFormatKey{};
    mutable NativePixelFormat mFormat;
    mutable bool mFormatKnown = false;
};

} // namespace Lumo
