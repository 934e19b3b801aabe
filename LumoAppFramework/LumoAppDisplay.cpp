/*
 * Window size, screen modes and cursors. The window size is the logical size mWidth by mHeight,
 * reached through ComputeWindowWidth and ComputeWindowHeight. The desktop is reported as a fixed
 * 10000 by 10000, applying a display mode returns result 0, and the mode switches and resizes do
 * nothing. The cursor index is the one piece of cursor state kept.
 */
#include "LumoAppBase.h"

namespace Lumo {

int32_t gSurfaceWidth = 0;
int32_t gSurfaceHeight = 0;
float gSurfaceOverLogicalX = 1.0f;
float gSurfaceOverLogicalY = 1.0f;
float gLogicalOverSurfaceX = 1.0f;
float gLogicalOverSurfaceY = 1.0f;

int LumoAppBase::ComputeWindowWidth() {
    return mWidth;
}

int LumoAppBase::ComputeWindowHeight() {
    return mHeight;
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
    // A fixed size that does not depend on the real desktop.
    return Point(10000, 10000);
}

int LumoAppBase::ApplyDisplayMode(bool) {
    return 0;
}

void LumoAppBase::MakeWindow() {}

void LumoAppBase::EnforceCursor() {}

void LumoAppBase::ClampWindowSize() {}

void LumoAppBase::ScaleWindowToDesktop() {}

void LumoAppBase::SwitchScreenMode() {}

void LumoAppBase::SwitchScreenMode(bool) {}

void LumoAppBase::SwitchScreenMode(bool, bool, bool) {}

void LumoAppBase::Set3DMode(bool, bool) {}

void LumoAppBase::WindowSizeChanged(int, int, bool) {}

bool LumoAppBase::RetryWithoutPreferredSize(int) {
    return false;
}

void LumoAppBase::WindowResized() {}

void LumoAppBase::GoFullScreenIfAllowed() {}

void LumoAppBase::SetCursor(int index) {
    mCursorIndex = index;
}

// Skips SetCursor when the index is unchanged; SetCursor itself only stores the index here.
void LumoAppBase::SetCursorIfChanged(int index) {
    if (index != mCursorIndex)
        SetCursor(index);
}

void LumoAppBase::SetCursorImage(int, Image*) {}

} // namespace Lumo
