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

class NativeDisplay {
public:
    explicit NativeDisplay(LumoAppBase* app);
    virtual ~NativeDisplay();
    NativeDisplay(const NativeDisplay&) = delete;
    NativeDisplay& operator=(const NativeDisplay&) = delete;

    virtual void Request3D();
    virtual bool Is3DSupported();
    virtual bool Is3DRecommended();
    virtual bool Is3DRequested();
    virtual void ResetDeviceState();
    virtual void SetViewportSize(int width, int height);
    virtual Image* GetScreenImage();
    virtual bool CanShowWindowed();
    virtual bool SupportsScaling();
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

    LumoAppBase* mApp;
    X3DInterface* mX3DInterface = nullptr;
    bool mIs3D = false;
    bool m3DWanted = false;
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
    int32_t* mRedTable = nullptr;
    int32_t* mGreenTable = nullptr;
    int32_t* mBlueTable = nullptr;
    int32_t mRefreshRate = 0;
    int32_t mFrameTime = 0;
    Rect mPresentationRect;
    int32_t mAppWidth = 0;
    int32_t mAppHeight = 0;
    int32_t mOutputWidth = 0;
    int32_t mOutputHeight = 0;
    bool mScaled = false;
    std::string mErrorText;

private:
    void FreeColorTables();
};

} // namespace Lumo
