// The SDL platform's display: creation (with the first creation's fall-back to a window and the refusal of a video
// driver that shows nothing), destruction, presenting, and what the platform reads of the display.
#include "app/LumoAppBase.h"
#include "platform/sdl/DesktopServices.h"
#include "platform/sdl/PlatformSDL.h"
#include "platform/sdl/SDLDisplay.h"
#include "platform/sdl/SDLImage.h"
#include "platform/sdl/ScreenWorkArea.h"
#include "widget/WidgetManager.h"

namespace Lumo {

namespace {

// A first full-screen creation waits this long, so that the screen has settled into its mode before drawing.
constexpr uint32_t kFirstFullScreenWaitMs = 1000;

} // namespace

int PlatformSDL::CreateDisplay(bool) {
    SetWindowTitle(mApp->mTitle);
    // The next SetCursor applies its cursor again, to the new window.
    mCurrentCursor = nullptr;
    mApp->m3DInterfaceInUse = false;
    mApp->mDisplayWindowed = mApp->mWindowed;

    bool first = false;
    if (!mApp->mDisplay) {
        mDisplay = new SDLDisplay(mApp);
        mApp->mDisplay = mDisplay;
        bool is3D = mApp->mDefault3D;
        mApp->RegistryReadBoolean("Is3D", is3D);
        mDisplay->mIs3D = is3D;
        first = true;
    }

    // Until a display was made once, full screen that cannot be scaled opens a window first; the first shown-window
    // event goes full screen.
    if (!mDisplayCreatedOnce && !mApp->mDisplayWindowed && !mDisplay->SupportsScaling()) {
        mApp->mDisplayWindowed = true;
        mApp->mWindowed = true;
        mForcedWindowed = true;
    }

    mApp->PreDisplayCreate();
    mApp->FreeImageAlphaTables();

    // A window nobody can see counts as no window at all.
    const std::string problem = VideoDriverProblem();
    int code;
    if (!problem.empty()) {
        mDisplay->mErrorText = problem;
        code = RESULT_DD_CREATE_FAIL;
    } else {
        code = mDisplay->Init();
    }
    mApp->DemoRecordScreenMode();
    if (code != RESULT_OK)
        return code;

    mDisplayCreatedOnce = true;
    mApp->ApplyDeferredImageWork();
    mApp->mWidgetManager->screenImage = mDisplay->GetScreenImage();
    mApp->mWidgetManager->MarkAllDirty();
    mApp->PostDisplayCreate();

    // The window's smallest client size is the game's size; SDL2 has no aspect-ratio lock.
    if (mApp->IsWindowResizable() && mDisplay->mWindow) {
        const Point least = mApp->GetWindowSize();
        SDL_SetWindowMinimumSize(mDisplay->mWindow, least.x, least.y);
    }
    const Point frame = GetWindowFrameSize(mDisplay->mWindow);
    mFrameWidth = frame.x;
    mFrameHeight = frame.y;

    if (first && !mApp->mDisplayWindowed)
        SleepMs(kFirstFullScreenWaitMs);
    return RESULT_OK;
}

void PlatformSDL::DestroyDisplay() {
    delete mApp->mDisplay;
    mApp->mDisplay = nullptr;
    mDisplay = nullptr;
}

bool PlatformSDL::Present(int) {
    return mDisplay ? mDisplay->Present() : Platform::Present(0);
}

SDL_Window* PlatformSDL::GetWindow() const {
    return mDisplay ? mDisplay->mWindow : nullptr;
}

Point PlatformSDL::DisplayWindowSize() const {
    Point size(100, 100);
    if (mDisplay)
        mDisplay->GetWindowSize(size.x, size.y);
    return size;
}

bool PlatformSDL::DisplayWindowSizeChanged() const {
    return mDisplay && mDisplay->WindowSizeChanged();
}

bool PlatformSDL::DisplayInitialised() const {
    return mDisplay && mDisplay->mInitialised;
}

NativeImage* PlatformSDL::NewNativeImage() {
    return new SDLImage(mDisplay);
}

Rect PlatformSDL::WindowWorkArea() const {
    return GetWindowWorkArea(mApp);
}

} // namespace Lumo
