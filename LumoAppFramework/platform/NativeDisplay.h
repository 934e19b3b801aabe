// The display base: the pixel format of native images, the channel clamp tables, the refresh rate, the
// presentation rectangle the game's screen is shown in, the 3-D flags and interface, and the result codes.
#pragma once

#include "base/Rect.h"
#include <cstdint>
#include <string>

namespace Lumo {

class LumoAppBase;
class X3DInterface;
class Image;
class MemoryImage;

// Results of display creation (Platform::CreateDisplay, LumoAppBase::ApplyDisplayMode).
enum DisplayResult {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DD_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
    // The 3-D interface failed to start without a code of its own; it has no name of its own either.
    RESULT_3D_INIT_FAIL = 7,
    RESULT_DISPLAY_SCALE_FAIL = 8
};

// The platform creates the one display (Platform::CreateDisplay), re-initialises it at every change of screen mode,
// presents it after each drawn frame and deletes it when the application ends. Every operation runs on the main
// thread; a back end holds the application mutex while it frees image textures, since the loading thread makes
// images at the same time. The manual gives what each operation does, who calls it and what the base does.
class NativeDisplay {
public:
    explicit NativeDisplay(LumoAppBase* app);
    // Frees the clamp tables and deletes the 3-D interface.
    virtual ~NativeDisplay();
    NativeDisplay(const NativeDisplay&) = delete;
    NativeDisplay& operator=(const NativeDisplay&) = delete;

    // Asks for 3-D at the next initialisation (the debug 3-D switch). Base: nothing.
    virtual void Request3D();
    // Whether this display can draw through a 3-D interface; LumoAppBase::Is3DSupported. Base: false.
    virtual bool Is3DSupported();
    // Whether 3-D is the recommended choice; LumoAppBase::Is3DRecommended and the destructor's 3-D question.
    virtual bool Is3DRecommended();
    // The 3-D wanted flag: the next initialisation turns 3-D on. Base: m3DWanted.
    virtual bool Is3DRequested();
    // Sets the 3-D device's fixed state (InitDeviceState) when 3-D is on. Base: nothing.
    virtual void ResetDeviceState();
    // The 3-D device's viewport, (0, 0, width, height) in output pixels, when 3-D is on and there is an interface.
    virtual void SetViewportSize(int width, int height);
    // The image of the application's logical size that the widget manager draws each frame into. Base: null.
    virtual Image* GetScreenImage();
    // Whether the display can be shown as a window now. Base: false.
    virtual bool CanShowWindowed();
    // Whether the output may be presented scaled (the 3-D interface's render-target support); the platform falls
    // back to a window on the first full-screen creation when false. Base: the interface's answer in 3-D, else false.
    virtual bool SupportsScaling();
    // Where the game's screen is shown, in output pixels; LumoAppBase::ApplyDisplayMode maps input through it.
    virtual Rect GetPresentationRect();

    // "RESULT_OK" ... "RESULT_DISPLAY_SCALE_FAIL"; "RESULT_UNKNOWN" for 7 and every other code.
    static std::string ResultCodeName(int code);
    // Builds the three clamp tables (entry i = min(i, 2^bits - 1), 2 * 2^bits - 1 entries) from the bit counts
    // and keeps the refresh rate within 60 to 100 Hz, setting the frame time to match.
    void BuildColorTables();
    // The presentation rectangle covers the whole output (no bars).
    bool PresentationFillsScreen() const;
    // Sets the presentation rectangle and the scaled flag from the output mode size and the application size.
    // With pillarbox (desktop full screen without the stretch setting), a screen wider than the game's aspect
    // shows it centred between bars; a taller screen gets no bars and stretches the game vertically.
    void UpdatePresentationRect(bool pillarbox);
    // Frees the texture the 3-D interface holds for the image, when there is an interface.
    void ReleaseImageTexture(MemoryImage* image);
    // The 32-bit format 0xFF0000 / 0xFF00 / 0xFF with its shifts and bit counts, then the clamp tables.
    void SetDefaultFormat();
    // Back ends and simulated displays, before BuildColorTables: the depth (16 or 32) and the channel masks; each
    // shift is its mask's lowest set bit and each bit count the width of the mask above its shift.
    void SetPixelFormat(int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

    // The application (not owned).
    LumoAppBase* mApp;
    // The 3-D drawing device; owned, deleted with the display.
    X3DInterface* mX3DInterface = nullptr;
    // Drawing goes through the 3-D interface.
    bool mIs3D = false;
    // Use 3-D at the next initialisation.
    bool m3DWanted = false;
    // The pixel format of native images: bits per pixel, then per channel its mask, bit count and shift.
    int32_t mBitsPerPixel = 0;
    uint32_t mRedMask = 0;
    uint32_t mGreenMask = 0;
    uint32_t mBlueMask = 0;
    int32_t mRedBits = 0;
    int32_t mGreenBits = 0;
    int32_t mBlueBits = 0;
    int32_t mRedShift = 0;
    int32_t mGreenShift = 0;
    int32_t mBlueShift = 0;
    // Saturating clamp tables of the additive drawing, one per channel (BuildColorTables); owned.
    int32_t* mRedTable = nullptr;
    int32_t* mGreenTable = nullptr;
    int32_t* mBlueTable = nullptr;
    // Hz (0 until known; 60 to 100 once the tables are built) and milliseconds per frame (1000 / refresh rate).
    int32_t mRefreshRate = 0;
    int32_t mFrameTime = 0;
    // Output pixels the game's screen is shown in.
    Rect mPresentationRect;
    // The application's logical drawing size, and the size of the output (window client or display mode).
    int32_t mAppWidth = 0;
    int32_t mAppHeight = 0;
    int32_t mOutputWidth = 0;
    int32_t mOutputHeight = 0;
    // The output size differs from the application size.
    bool mScaled = false;
    // The reason of the last failure, shown in the fatal display alert.
    std::string mErrorText;

private:
    void FreeColorTables();
};

} // namespace Lumo
