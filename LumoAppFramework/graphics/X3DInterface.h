// The 3-D drawing device. Headless there is none: the base answers as a device that cannot do anything.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include <string>

namespace Lumo {

class Image;
class MemoryImage;
class X3DImage;

class X3DInterface {
public:
    X3DInterface();
    virtual ~X3DInterface();
    X3DInterface(const X3DInterface&) = delete;
    X3DInterface& operator=(const X3DInterface&) = delete;

    // False on failure, with mErrorCode (8 when a scaling target cannot be made, else 0) and the last error text.
    virtual bool Init();
    virtual void Cleanup();
    virtual void EndScene();
    virtual bool Present();
    virtual void InitDeviceState();
    virtual void SetViewport(int width, int height);
    virtual bool GetRenderTargetSupport();
    virtual void ReleaseImageTexture(Image* image);
    virtual bool ReadBackImageTexture(Image* image);
    // Makes the image's texture the drawing target and returns the image to draw through; null when not even the
    // first piece can be bound. Called by Graphics on the main thread.
    virtual X3DImage* BeginRenderToTexture(MemoryImage* image, bool subdivide);
    // Binds the next piece of the render target; false when every piece has been drawn.
    virtual bool NextRenderToTexturePiece();
    // Ends the render begun with BeginRenderToTexture, given the same target.
    virtual void EndRenderToTexture(X3DImage* target);
    // Draws the source area (stored pixels) of an image into a destination rectangle in device pixels; used by
    // Graphics for drawing laid out for a reference screen size.
    virtual void DrawImageScaled(MemoryImage* image, RectD dest, Rect src, Color colour, int drawMode,
                                 bool linearFilter);

    int mErrorCode = 0;
};

// The text of the last 3-D failure, process-wide.
std::string& X3DLastErrorText();

} // namespace Lumo
