/*
 * Holds the display's pixel format, channel clamp tables, refresh rate and presentation rectangle.
 * SetPixelFormat derives each channel's shift and bit count from its mask, and BuildColorTables
 * sizes the tables from those counts, so it must run afterwards; SetDefaultFormat does both.
 * UpdatePresentationRect fits the application's size into the output size. SetViewportSize and
 * SupportsScaling reach the 3-D interface only when mIs3D is set and an interface exists.
 */
#include "platform/NativeDisplay.h"
#include "app/LumoAppBase.h"
#include "graphics/X3DInterface.h"

namespace Lumo {

namespace {

// One more than the highest bit i (counted from the shift) that the mask still has set above it.
int32_t CountMaskBits(uint32_t mask, int32_t shift) {
    // For mask 0xFF00 with shift 8, the shifted mask is non-zero for i = 0 to 7, so the result is
    // 8. The shift checks keep every shift below 32.
    int32_t bits = 0;
    for (int32_t i = 0; i < 32; ++i)
        if (shift >= 0 && shift + i < 32 && (mask >> (shift + i)) != 0)
            bits = i + 1;
    return bits;
}

// The position of the lowest set bit; 0 for an empty mask.
int32_t LowestBit(uint32_t mask) {
    // Bit 0 and an empty mask both give 0, and an empty mask then counts 0 bits.
    for (int32_t i = 0; i < 32; ++i)
        if (mask & (uint32_t(1) << i))
            return i;
    return 0;
}

// With 8 bits the table has 511 entries: i for 0 to 254 and 255 from there on. That covers the sum
// of two channel values, at most 510. Zero bits give one entry of 0, and counts outside 0 to 16
// give no table.
int32_t* MakeClampTable(int32_t bits) {
    if (bits < 0 || bits > 16)
        return nullptr;
    const int32_t top = (1 << bits) - 1;
    const int32_t count = 2 * (1 << bits) - 1;
    int32_t* table = new int32_t[count];
    for (int32_t i = 0; i < count; ++i)
        table[i] = i < top ? i : top;
    return table;
}

} // namespace

NativeDisplay::NativeDisplay(LumoAppBase* app) : mApp(app) {}

// Both are owned here; the tables are freed before the interface is deleted.
NativeDisplay::~NativeDisplay() {
    FreeColorTables();
    delete mX3DInterface;
}

void NativeDisplay::Request3D() {}
bool NativeDisplay::Is3DSupported() {
    return false;
}
bool NativeDisplay::Is3DRecommended() {
    return false;
}
bool NativeDisplay::Is3DRequested() {
    return m3DWanted;
}
void NativeDisplay::ResetDeviceState() {}
void NativeDisplay::SetViewportSize(int width, int height) {
    if (mIs3D && mX3DInterface)
        mX3DInterface->SetViewport(width, height);
}
Image* NativeDisplay::GetScreenImage() {
    return nullptr;
}
bool NativeDisplay::CanShowWindowed() {
    return false;
}
bool NativeDisplay::SupportsScaling() {
    if (mIs3D && mX3DInterface)
        return mX3DInterface->GetRenderTargetSupport();
    return false;
}
Rect NativeDisplay::GetPresentationRect() {
    return mPresentationRect;
}

std::string NativeDisplay::ResultCodeName(int code) {
    switch (code) {
    case RESULT_OK:
        return "RESULT_OK";
    case RESULT_FAIL:
        return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL:
        return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL:
        return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL:
        return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL:
        return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH:
        return "RESULT_INVALID_COLORDEPTH";
    case RESULT_DISPLAY_SCALE_FAIL:
        return "RESULT_DISPLAY_SCALE_FAIL";
    default:
        return "RESULT_UNKNOWN";
    }
}

// Nulling the pointers lets BuildColorTables and the destructor call this again without a double
// delete.
void NativeDisplay::FreeColorTables() {
    delete[] mRedTable;
    delete[] mGreenTable;
    delete[] mBlueTable;
    mRedTable = mGreenTable = mBlueTable = nullptr;
}

void NativeDisplay::BuildColorTables() {
    FreeColorTables();
    mRedTable = MakeClampTable(mRedBits);
    mGreenTable = MakeClampTable(mGreenBits);
    mBlueTable = MakeClampTable(mBlueBits);

    // A rate outside 60 to 100, including an unknown 0, is clamped and marked unusable. The clamp
    // also keeps the division below away from zero: 60 Hz gives 16 ms and 100 Hz gives 10 ms.
    bool unusable = true;
    if (mRefreshRate < 60)
        mRefreshRate = 60;
    else if (mRefreshRate > 100)
        mRefreshRate = 100;
    else
        unusable = false;
    if (mApp)
        mApp->mRefreshRateUnusable = unusable;
    mFrameTime = 1000 / mRefreshRate;
}

bool NativeDisplay::PresentationFillsScreen() const {
    return mPresentationRect.width == mOutputWidth && mPresentationRect.height == mOutputHeight;
}

void NativeDisplay::UpdatePresentationRect(bool pillarbox) {
    mPresentationRect = Rect(0, 0, mOutputWidth, mOutputHeight);
    // Scaled whenever the output size differs from the application size, bars or not.
    mScaled = mOutputWidth != mAppWidth || mOutputHeight != mAppHeight;
    if (!pillarbox || mAppHeight <= 0)
        return;
    // For an 800 x 600 game on 1920 x 1080 output, the width is 1080 * 1.333 = 1440, so the
    // rectangle starts at x 240 and is 1440 wide. A zero height returns earlier and never divides.
    const float aspect = float(mAppWidth) / float(mAppHeight);
    const int32_t width = int32_t(float(mOutputHeight) * aspect);
    if (width < mOutputWidth) {
        mPresentationRect.x = (mOutputWidth - width) / 2;
        mPresentationRect.width = width;
    }
}

void NativeDisplay::ReleaseImageTexture(MemoryImage* image) {
    if (mX3DInterface)
        mX3DInterface->ReleaseImageTexture(image);
}

void NativeDisplay::SetDefaultFormat() {
    // Gives shifts 16, 8 and 0 and 8 bits per channel, so each table has 511 entries.
    SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
    BuildColorTables();
}

// For 16-bit 0xF800 / 0x7E0 / 0x1F this gives shifts 11, 5 and 0 and bit counts 5, 6 and 5. The
// clamp tables keep their old sizes until BuildColorTables runs.
void NativeDisplay::SetPixelFormat(int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    mBitsPerPixel = bitsPerPixel;
    mRedMask = redMask;
    mGreenMask = greenMask;
    mBlueMask = blueMask;
    mRedShift = LowestBit(redMask);
    mGreenShift = LowestBit(greenMask);
    mBlueShift = LowestBit(blueMask);
    mRedBits = CountMaskBits(mRedMask, mRedShift);
    mGreenBits = CountMaskBits(mGreenMask, mGreenShift);
    mBlueBits = CountMaskBits(mBlueMask, mBlueShift);
}

} // namespace Lumo
