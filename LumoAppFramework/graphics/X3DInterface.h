// The abstract 3-D drawing device of a display. A display in 3-D mode owns one (the OpenGL device, reached through
// the batching layer of X3DInterfaceImpl) and hands it to its screen image, an X3DImage, so that every drawing on
// the screen ends up here. Every operation has a harmless default, so a display without a working device runs.
// All operations are called on the main thread; Cleanup from the display's release runs under the application
// mutex. Positions are in target pixels (the screen or the render target), colours are tints or fill colours with
// alpha, draw mode 0 blends normally and 1 adds.
#pragma once

#include "base/Color.h"
#include "base/Matrix3.h"
#include "base/Point.h"
#include "base/Rect.h"
#include "graphics/Image.h"
#include <string>
#include <vector>

namespace Lumo {

class LumoAppBase;
class NativeDisplay;
class MemoryImage;
class X3DImage;

class X3DInterface {
public:
    // Records the display and its application; no transforms, empty name, finish each frame on.
    explicit X3DInterface(NativeDisplay* display);
    virtual ~X3DInterface();
    X3DInterface(const X3DInterface&) = delete;
    X3DInterface& operator=(const X3DInterface&) = delete;

    // Display, on entering 3-D mode: prepares the device for the current window size; false when 3-D cannot be
    // used (mErrorCode then holds a display result code, or 0 with the reason in X3DLastErrorText).
    virtual bool Init();
    // Unused slot; answers 0.
    virtual int ReservedA();
    // Unused slot; answers 0.
    virtual int ReservedB();
    // Display release (under the application mutex): ends an open scene and frees every image texture and device
    // object; Init may run again afterwards.
    virtual void Cleanup();
    // Game screens: pushes a transform for the drawing that follows; with concatenate the new top is top x matrix
    // (applyInside, the new matrix acting first) or matrix x top; an empty stack or no concatenation pushes matrix.
    virtual void PushTransform(const Matrix3& matrix, bool concatenate, bool applyInside);
    // Game screens: removes the top transform; nothing on an empty stack.
    virtual void PopTransform();
    // Device: makes the device take up the current transform state; nothing here.
    virtual void ApplyTransform();
    // Display: whether it may present through a scaled off-screen target.
    virtual bool GetRenderTargetSupport();
    // Display, once per frame before Present: submits everything batched for the frame.
    virtual void EndScene();
    // Display, once per frame: shows the frame; false when the device is in error.
    virtual bool Present();
    // Application (image deleted or dropping its device data): frees the image's texture data and forgets it.
    virtual void ReleaseImageTexture(MemoryImage* image);
    // Display: sets the fixed device state (projection for the window, shading, depth off, texturing, alignment).
    virtual void InitDeviceState();
    // Display: sets the device viewport to (0, 0, width, height) in output pixels.
    virtual void SetViewport(int width, int height);
    // Unused slot; answers 0.
    virtual int ReservedC();
    // Unused slot; answers 0.
    virtual int ReservedD();
    // MemoryImage::GetBits: copies the image's texture contents into its 32-bit pixels (already allocated at the
    // buffer size); true when it did.
    virtual bool ReadBackImageTexture(MemoryImage* image);
    // X3DImage: the source area at (x, y); linearFilter asks for bilinear filtering.
    virtual void DrawImage(MemoryImage* image, float x, float y, const Rect& src, const Color& color, int drawMode,
                           bool linearFilter);
    // X3DImage: the source area at a float position, bilinear, inside clip (null: the whole target).
    virtual void DrawImageF(MemoryImage* image, float x, float y, const Rect& src, const Rect* clip, const Color& color,
                            int drawMode);
    // X3DImage: the source area flipped horizontally at (x, y).
    virtual void DrawImageMirror(MemoryImage* image, float x, float y, const Rect& src, const Color& color,
                                 int drawMode, bool linearFilter);
    // X3DImage: the source area stretched onto dest; fastStretch draws nearest texels, else bilinear; mirror flips
    // the source horizontally.
    virtual void DrawImageStretched(MemoryImage* image, const Rect& dest, const Rect& src, const Rect* clip,
                                    const Color& color, int drawMode, bool fastStretch, bool mirror);
    // X3DImage: the source area at (x, y) rotated by angle radians about (centerX, centerY) relative to (x, y).
    virtual void DrawImageRotated(MemoryImage* image, float x, float y, const Rect* clip, const Color& color,
                                  int drawMode, double angle, float centerX, float centerY, const Rect& src);
    // X3DImage: the source area mapped through matrix and moved by (x, y); with centre the area is first moved so
    // that its centre lies at the origin.
    virtual void DrawImageTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                                      const Rect& src, const Matrix3& matrix, bool linearFilter, float x, float y,
                                      bool centre);
    // X3DImage: an aliased line between the two points.
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    // X3DImage: an anti-aliased line; the base draws DrawLine.
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    // X3DImage: fills the rectangle.
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // Untextured triangle; a vertex colour of 0 means the call's colour.
    virtual void DrawTriangle(const TriVertex& first, const TriVertex& second, const TriVertex& third,
                              const Color& color, int drawMode);
    // One textured triangle (u, v in 0..1 of the whole image), no offset.
    virtual void DrawTriangleTex(const TriVertex& first, const TriVertex& second, const TriVertex& third,
                                 const Rect* clip, const Color& color, int drawMode, MemoryImage* texture,
                                 bool linearFilter);
    // X3DImage: count independent textured triangles, each vertex moved by (x, y).
    virtual void DrawTrianglesTex(const TriVertex (*vertices)[3], int count, const Rect* clip, const Color& color,
                                  int drawMode, MemoryImage* texture, float x, float y, bool linearFilter);
    // A strip of triangleCount textured triangles held in triangleCount + 2 vertices.
    virtual void DrawTrianglesTexStrip(const TriVertex* vertices, int triangleCount, const Rect* clip,
                                       const Color& color, int drawMode, MemoryImage* texture, float x, float y,
                                       bool linearFilter);
    // X3DImage: fills the convex polygon whose points are offset by (x, y).
    virtual void FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int x,
                          int y);
    // Graphics: makes the image's texture the drawing target and binds its first piece; null when that fails.
    // subdivide false asks for as few pieces as the maximum texture size allows.
    virtual X3DImage* BeginRenderToTexture(MemoryImage* image, bool subdivide);
    // Graphics, after drawing each piece: binds the next piece (true: draw the same content again) or ends.
    virtual bool NextRenderToTexturePiece();
    // Graphics, once the last piece is drawn: ends the render into target; the image's contents live in its
    // texture from then on.
    virtual void EndRenderToTexture(X3DImage* target);
    // Graphics, for drawing laid out at a reference size: the source area in stored texels onto a destination
    // rectangle of target pixels (translation and clip are not applied). Base: nothing; the batching layer draws.
    virtual void DrawImageScaled(MemoryImage* image, const RectD& dest, const Rect& src, const Color& color,
                                 int drawMode, bool linearFilter);

    // Whether a transform is on the stack.
    bool HasTransform() const { return !mTransforms.empty(); }
    // The top transform; only while HasTransform.
    const Matrix3& TopTransform() const { return mTransforms.back(); }

    LumoAppBase* mApp;
    NativeDisplay* mDisplay;
    // The transform stack; the last element is the current transform.
    std::vector<Matrix3> mTransforms;
    // "GL" for the OpenGL device.
    std::string mName;
    // Wait for all drawing to complete at the end of every frame.
    bool mFinishEachFrame = true;
    // The texture filtering in force: false nearest, true bilinear.
    bool mLinearFilter = false;
    // The blend mode in force: 0 normal, 1 additive.
    int mDrawMode = 0;
    // Device draw calls since the scene began.
    int mDrawCount = 0;
    // 0 while the device works, else a display result code (8: the scaled target or a framebuffer failed).
    int mErrorCode = 0;
};

// The text of the last 3-D failure, process-wide; cleared by Init and at every end of scene.
std::string& X3DLastErrorText();

// Process-wide, on at start: while on, every image blit through the 3-D interface first brings the texture filter
// to the one the blit asks for; while off, a blit draws with the filter in force. Drawing code turns it off around
// a draw that must not change the filter, and restores it afterwards.
extern bool X3DBlitFilterSwitch;

} // namespace Lumo
