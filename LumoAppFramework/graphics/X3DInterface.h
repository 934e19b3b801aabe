// The 3-D drawing device. Headless there is none: the base answers as a device that cannot do anything.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include <string>

namespace Lumo {

class Image;
class MemoryImage;
class X3DImage;

// A display in 3-D mode owns one interface and keeps it for its lifetime. Only the main thread calls it; Cleanup from
// the display's release runs under the application mutex, which also guards the images whose textures it frees.
// Every operation of the base is harmless (nothing, false, true for Present), so a display without a working
// device still runs. Drawing operations come with the real device.
class X3DInterface {
public:
    X3DInterface();
    virtual ~X3DInterface();
    X3DInterface(const X3DInterface&) = delete;
    X3DInterface& operator=(const X3DInterface&) = delete;

    // Prepares the device for the current window size when the display enters 3-D; false means 3-D cannot be used
    // (mErrorCode 8 when a scaling target cannot be made, else 0, and X3DLastErrorText says why). Base: false.
    virtual bool Init();
    // Ends any open scene and frees every image texture and device object; the display's release. Init may
    // follow again. Base: nothing.
    virtual void Cleanup();
    // Submits everything batched for the frame; the display's present, before Present. Base: nothing.
    virtual void EndScene();
    // Shows the frame; false while the device is in error (mErrorCode not 0). Base: true.
    virtual bool Present();
    // Sets the fixed device state (projection for the window, blending, texturing); NativeDisplay::ResetDeviceState.
    virtual void InitDeviceState();
    // The device viewport (0, 0, width, height) in output pixels; NativeDisplay::SetViewportSize.
    virtual void SetViewport(int width, int height);
    // Whether the display may present through a scaled off-screen target; NativeDisplay::SupportsScaling.
    virtual bool GetRenderTargetSupport();
    // Frees the texture data of one image and forgets it; image deletion and LumoAppBase::DropImageDeviceData.
    virtual void ReleaseImageTexture(Image* image);
    // Copies the image's texture back into its 32-bit pixels; true when it did. MemoryImage::GetBits. Base: false.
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

    // 0 while the device works; a display result code after a device failure (8: no scaling target).
    int mErrorCode = 0;
};

// The text of the last 3-D failure, process-wide.
std::string& X3DLastErrorText();

} // namespace Lumo
