/*
 * Works out the window and drawing-surface sizes, builds the display through the platform and
 * recovers when building it fails. ComputeWindowWidth/Height pick the window or full-screen size
 * and fall back to the logical game size. ApplyDisplayMode stores those sizes in the global
 * surface sizes, has the platform create the display, then derives the surface/logical scale
 * factors and the widget manager's display rects. MakeWindow, Set3DMode, SwitchScreenMode and
 * WindowSizeChanged all go through ApplyDisplayMode and react to its result code by dropping 3-D,
 * locking to windowed or full-screen, retrying without a preferred size, or ending with a fatal
 * popup. The cursor is kept in line with focus, pointer presence and custom images.
 */
#include "app/LumoAppBase.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cstdint>

namespace Lumo {

namespace {

// a / b in single precision; 1 when b is 0, so that an unsized game keeps unit scale factors.
float Ratio(int32_t a, int32_t b) {
    return b != 0 ? float(a) / float(b) : 1.0f;
}

// A size truncated to an int, held to the int range: stored preferred sizes come from the settings file.
int32_t TruncatedSize(double size) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also lands
    // here and gives INT32_MIN.
    if (!(size > double(INT32_MIN)))
        return INT32_MIN;
    if (size >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(size);
}

} // namespace

int LumoAppBase::ComputeWindowWidth() {
    // The window size is used only when drawing at window size in windowed mode, otherwise the
    // full-screen size. A size of 0 or less counts as unset: with mFullScreenWidth 0 and mWidth
    // 800 the result is 800.
    const int32_t width = (mDrawAtWindowSize && mWindowed) ? mWindowWidth : mFullScreenWidth;
    return width > 0 ? width : mWidth;
}

int LumoAppBase::ComputeWindowHeight() {
    const int32_t height = (mDrawAtWindowSize && mWindowed) ? mWindowHeight : mFullScreenHeight;
    return height > 0 ? height : mHeight;
}

int LumoAppBase::GetWindowWidth() {
    return ComputeWindowWidth();
}

int LumoAppBase::GetWindowHeight() {
    return ComputeWindowHeight();
}

Point LumoAppBase::GetWindowSize() {
    return Point(GetWindowWidth(), GetWindowHeight());
}

Point LumoAppBase::GetDesktopSize() {
    return mPlatform->GetDesktopSize(true);
}

int LumoAppBase::ApplyDisplayMode(bool makingWindow) {
    // The surface sizes are set before CreateDisplay is called, and they stay set when it fails.
    gSurfaceWidth = ComputeWindowWidth();
    gSurfaceHeight = ComputeWindowHeight();
    const int code = mPlatform->CreateDisplay(makingWindow);
    if (code != RESULT_OK)
        return code;
    // Example: a surface 1600 wide over a logical width of 800 gives 2.0 one way and 0.5 the
    // other.
    gSurfaceOverLogicalX = Ratio(gSurfaceWidth, mWidth);
    gSurfaceOverLogicalY = Ratio(gSurfaceHeight, mHeight);
    gLogicalOverSurfaceX = Ratio(mWidth, gSurfaceWidth);
    gLogicalOverSurfaceY = Ratio(mHeight, gSurfaceHeight);
    const Rect game(0, 0, mWidth, mHeight);
    // Without a display object the presentation rect is the game rect itself.
    mWidgetManager->SetDisplayRects(game, mDisplay ? mDisplay->GetPresentationRect() : game);
    return RESULT_OK;
}

void LumoAppBase::FailDisplayFatally(int code) {
    std::string message =
        GetString("FAILED_INIT_DIRECTDRAW", UniString("Failed to initialize DirectDraw: ")).ToStdString();
    // The message is the localized prefix, the platform's name for the code, a space, then the
    // display's own error text when there is one.
    message += NativeDisplay::ResultCodeName(code);
    message += ' ';
    if (mDisplay)
        message += mDisplay->mErrorText;
    Popup(message, true);
}

void LumoAppBase::MakeWindow() {
    mEventQueue.clear();

    // Without custom sizes, a window size that differs from the draw size is replaced by it. An
    // unset side counts as the draw size, so a window of 1024x0 with a draw size of 800x600
    // becomes 800x600.
    if (!mCustomWindowSizeAllowed) {
        const int drawWidth = ComputeWindowWidth();
        const int drawHeight = ComputeWindowHeight();
        const int width = mWindowWidth > 0 ? mWindowWidth : drawWidth;
        const int height = mWindowHeight > 0 ? mWindowHeight : drawHeight;
        if (width != drawWidth || height != drawHeight) {
            mWindowWidth = drawWidth;
            mWindowHeight = drawHeight;
        }
    }

    const int code = ApplyDisplayMode(true);
    if (code == RESULT_OK) {
        mWindowHidden = false;
        SetMinimized(false);
        SetFocusState();
        mPlatform->WindowCreated();
        return;
    }

    // Failures are tried in order. A colour-depth failure in a window is fatal when locked to
    // windowed, otherwise it locks to full-screen. A full-screen exclusive or display-change
    // failure locks to windowed. A scale failure retries without a preferred size, and a 3-D
    // failure drops 3-D. Anything else drops 3-D if it is on, else is fatal.
    if (mWindowed && code == RESULT_INVALID_COLORDEPTH) {
        if (mWindowedOnly) {
            Popup(GetString("PLEASE_SET_COLOR_DEPTH", UniString("Please set your desktop color depth to 16 bit."))
                      .ToStdString(),
                  true);
            return;
        }
        mFullScreenOnly = true;
        // This re-enters MakeWindow. The lock just set forces the next attempt into the other
        // mode, so the same failure branch is not taken again.
        SwitchScreenMode(false);
        return;
    }
    if (!mWindowed && (code == RESULT_EXCLUSIVE_FAIL || code == RESULT_DISPCHANGE_FAIL)) {
        mWindowedOnly = true;
        SwitchScreenMode(true);
        return;
    }
    if (code == RESULT_DISPLAY_SCALE_FAIL && RetryWithoutPreferredSize(code))
        return;
    if (code == RESULT_3D_INIT_FAIL) {
        Set3DMode(false, true);
        return;
    }
    if (mDisplay && mDisplay->mIs3D)
        Set3DMode(false, true);
    else
        FailDisplayFatally(code);
}

// With apply false, only the choice is recorded; the next display rebuild puts it into effect.
void LumoAppBase::Set3DMode(bool want3D, bool apply) {
    // Without a display there is no mode to change; the display takes its 3-D choice when it is made.
    if (!mDisplay || mDisplay->mIs3D == want3D)
        return;
    m3DChangedThisRun = true;
    mDisplay->mIs3D = want3D;
    if (!apply)
        return;
    // When the platform needs a reset, the whole mode is rebuilt by a forced switch; otherwise the
    // display is recreated in place.
    if (mPlatform->Needs3DModeReset()) {
        SwitchScreenMode();
        return;
    }
    const int code = ApplyDisplayMode(false);
    if (code == RESULT_OK)
        return;
    if (code == RESULT_DISPLAY_SCALE_FAIL && RetryWithoutPreferredSize(code))
        return;
    // A failure while turning 3-D on falls back to 2-D through a second call; a failure in 2-D is
    // fatal.
    if (want3D)
        Set3DMode(false, true);
    else
        FailDisplayFatally(code);
}

void LumoAppBase::SwitchScreenMode() {
    SwitchScreenMode(mWindowed, mDisplay ? mDisplay->mIs3D : false, true);
}

void LumoAppBase::SwitchScreenMode(bool windowed) {
    SwitchScreenMode(windowed, mDisplay ? mDisplay->mIs3D : false, false);
}

// The windowed/full-screen locks override the request. When the mode does not change and no
// rebuild is forced, only the 3-D choice is applied in place. Otherwise it is recorded unapplied,
// because MakeWindow rebuilds the display anyway.
void LumoAppBase::SwitchScreenMode(bool windowed, bool want3D, bool force) {
    if (mFullScreenOnly)
        windowed = false;
    else if (mWindowedOnly)
        windowed = true;

    if (windowed == mWindowed && !force) {
        Set3DMode(want3D, true);
        return;
    }

    Set3DMode(want3D, false);
    mWindowed = windowed;
    MakeWindow();

    // Which active state the platform gets after initialisation depends on whether a link is still
    // pending.
    if (mInitDone) {
        if (mLinkPending) {
            mPlatform->SetActiveState(4);
        } else {
            mPlatform->SetActiveState(1);
            mPlatform->AfterModeSwitch();
        }
    }
    mPlatform->ScreenModeChanged();
}

void LumoAppBase::GoFullScreenIfAllowed() {
    if (mFullScreenAllowed && !mWindowedOnly)
        SwitchScreenMode(false);
}

// For the forced switch, the custom-size flag is cleared and the preferred size zeroed, so
// MakeWindow uses the draw size. Because the flag is off, a second scale failure inside makes this
// return false instead of retrying again. Afterwards the flag comes back but the preferred size
// stays 0.
bool LumoAppBase::RetryWithoutPreferredSize(int code) {
    if (code != RESULT_DISPLAY_SCALE_FAIL || !mCustomWindowSizeAllowed)
        return false;
    mCustomWindowSizeAllowed = false;
    mPreferredWidth = 0;
    mPreferredHeight = 0;
    SwitchScreenMode();
    mCustomWindowSizeAllowed = true;
    return true;
}

// A preferred size smaller than the window size on either side is dropped in favour of desktop
// scaling. Otherwise it is fitted within the desktop, keeping the aspect when asked: an 800x600
// window and a preferred height of 900 give a width of 1200, which fits a 1920x1080 desktop
// unchanged.
void LumoAppBase::ClampWindowSize() {
    const Point minimum = GetWindowSize();
    if (mPreferredWidth < minimum.x || mPreferredHeight < minimum.y) {
        mPreferredWidth = 0;
        mPreferredHeight = 0;
        ScaleWindowToDesktop();
        return;
    }

    const Point desktop = GetDesktopSize();
    // Double precision: in single precision 4:3 fitted to a width of 1280 gives a height of 959.
    const double aspect = minimum.y != 0 ? double(minimum.x) / double(minimum.y) : 1.0;

    if (mKeepAspectRatio)
        mPreferredWidth = TruncatedSize(mPreferredHeight * aspect);
    if (mPreferredHeight >= desktop.y) {
        mPreferredHeight = desktop.y;
        if (mKeepAspectRatio)
            mPreferredWidth = TruncatedSize(desktop.y * aspect);
    }
    if (mPreferredWidth >= desktop.x) {
        mPreferredWidth = desktop.x;
        if (mKeepAspectRatio)
            mPreferredHeight = TruncatedSize(desktop.x / aspect);
    }
    mWindowWidth = mPreferredWidth;
    mWindowHeight = mPreferredHeight;
}

// A fraction of 0, less or NaN turns this off. The 64-bit products keep the rescale from
// overflowing. Example: desktop 1920x1080 and fraction 0.8 give a target of 864, so an 800x600
// window becomes 1152x864; a window already 864 high stays as it is.
void LumoAppBase::ScaleWindowToDesktop() {
    if (!mWindowResizable || !(mWindowToDesktopFraction > 0))
        return;
    int64_t width = mWindowWidth > 0 ? mWindowWidth : ComputeWindowWidth();
    int64_t height = mWindowHeight > 0 ? mWindowHeight : ComputeWindowHeight();
    if (width <= 0 || height <= 0)
        return;
    const Point desktop = mPlatform->GetDesktopSize(true);
    // The window is only ever enlarged, along the desktop's shorter side.
    if (desktop.x < desktop.y) {
        const int64_t target = int64_t(float(desktop.x) * mWindowToDesktopFraction);
        if (width >= target)
            return;
        height = height * target / width;
        width = target;
    } else {
        const int64_t target = int64_t(float(desktop.y) * mWindowToDesktopFraction);
        if (height >= target)
            return;
        width = width * target / height;
        height = target;
    }
    mWindowWidth = int32_t(width);
    mWindowHeight = int32_t(height);
}

// The new size is raised to at least the window size. The flag decides whether it becomes the
// logical size or the window size, and an unchanged size is ignored unless forced.
void LumoAppBase::WindowSizeChanged(int width, int height, bool force) {
    if (!mWindowed || !mWindowResizable)
        return;
    const Point minimum = GetWindowSize();
    width = std::max(width, minimum.x);
    height = std::max(height, minimum.y);
    if (width <= 0 || height <= 0)
        return;

    if (mResizeChangesLogicalSize) {
        if (width == mWidth && height == mHeight && !force)
            return;
        mWidth = width;
        mHeight = height;
    } else {
        if (width == mWindowWidth && height == mWindowHeight && !force)
            return;
        mWindowWidth = width;
        mWindowHeight = height;
    }

    // The display makes its window at the preferred size: that must already be the user's new size, or the
    // window would be set back to its old size.
    const int32_t previousWidth = mPreferredWidth;
    const int32_t previousHeight = mPreferredHeight;
    mPreferredWidth = width;
    mPreferredHeight = height;
    const int code = ApplyDisplayMode(false);
    if (code == RESULT_OK) {
        WindowResized();
        mWidgetManager->MarkAllDirty();
        Redraw(false);
        return;
    }
    // On failure the preferred size is put back before any retry, so a rejected size is not kept.
    mPreferredWidth = previousWidth;
    mPreferredHeight = previousHeight;
    if (code == RESULT_DISPLAY_SCALE_FAIL && RetryWithoutPreferredSize(code))
        return;
    // Zeroing makes ComputeWindowWidth/Height fall back to the draw size for the forced rebuild.
    mWindowWidth = 0;
    mWindowHeight = 0;
    SwitchScreenMode();
}

void LumoAppBase::WindowResized() {}

// SetCursor always reapplies the cursor; SetCursorIfChanged skips it when the index is unchanged.
void LumoAppBase::SetCursor(int index) {
    mCursorIndex = index;
    EnforceCursor();
}

void LumoAppBase::SetCursorIfChanged(int index) {
    if (index != mCursorIndex)
        SetCursor(index);
}

// An index out of range is ignored; a null image removes the custom image for that index.
void LumoAppBase::SetCursorImage(int index, Image* image) {
    if (index < 0 || index >= NUM_CURSORS)
        return;
    mCustomCursorImages[index] = image;
    EnforceCursor();
}

void LumoAppBase::EnforceCursor() {
    if (!mDisplay)
        return;
    // Cursor number that gives the system's own cursor.
    const unsigned int systemCursor = ~0u;

    // While inactive or with the pointer outside, the system cursor is shown and any drawn cursor
    // image is removed. A true result from DrawCustomCursor means the screen must be presented
    // again.
    if (mInactive || !mMouseInWindow) {
        mPlatform->SetCursor(systemCursor);
        if (mPlatform->DrawCustomCursor(nullptr))
            mCursorNeedsPresent = true;
        return;
    }

    // A custom image is used during playback, when custom cursors are on, or for CURSOR_CUSTOM.
    // During playback the system cursor is a circle-slash or a pointer depending on mouse focus;
    // otherwise it is hidden.
    Image* image = (mCursorIndex >= 0 && mCursorIndex < NUM_CURSORS) ? mCustomCursorImages[mCursorIndex] : nullptr;
    if (image && (mPlaying || mCustomCursors || mCursorIndex == CURSOR_CUSTOM)) {
        // The image is drawn by the redraw; the system cursor is hidden behind it.
        if (mPlatform->DrawCustomCursor(image))
            mCursorNeedsPresent = true;
        if (mPlaying)
            mPlatform->SetCursor(mPlatform->HasMouseFocus(false) ? CURSOR_CIRCLE_SLASH : CURSOR_POINTER);
        else
            mPlatform->SetCursor(CURSOR_NONE);
        return;
    }

    // The fallback passes the index to the platform as a cursor number and removes any drawn
    // image.
    mPlatform->SetCursor(unsigned(mCursorIndex));
    if (mPlatform->DrawCustomCursor(nullptr))
        mCursorNeedsPresent = true;
}

} // namespace Lumo
