/*
 * Builds and rebuilds the SDL window, its OpenGL context, the screen image and the pixel format
 * for the mode the application asks for. Init first calls Release with mReinitialising set, so
 * everything except the window is freed. It then works out the window, output and application
 * sizes from the application's preferences and creates the window only when none survived. Next it
 * applies full-screen or windowed size and position, and last makes the GL context, screen image,
 * pixel format, 3-D device and colour tables. The destructor clears mReinitialising so that its
 * Release also destroys the window. KeepWindowOnScreen acts at most once per run through a shared
 * atomic flag.
 */
#include "platform/sdl/SDLDisplay.h"
#include "app/LumoAppBase.h"
#include "graphics/X3DImage.h"
#include "platform/sdl/SDL3DInterface.h"
#include "platform/sdl/ScreenWorkArea.h"
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <memory>

namespace Lumo {

namespace {

// KeepWindowOnScreen acts at most once per run.
std::atomic<bool> gKeptOnScreen{false};

// The application's allow-resizing flag is off while Init runs and back as it was on every way out.
class ResizingOff {
public:
    // Saves the flag (false without an application) before clearing it. Window creation in Init
    // reads the saved value through Allowed, not the cleared field.
    explicit ResizingOff(LumoAppBase* app) : mApp(app), mAllowed(app && app->mWindowResizable) {
        if (mApp)
            mApp->mWindowResizable = false;
    }
    // Runs on every return from Init, the early error returns included, so the flag is always put
    // back.
    ~ResizingOff() {
        if (mApp)
            mApp->mWindowResizable = mAllowed;
    }
    bool Allowed() const { return mAllowed; }

private:
    LumoAppBase* mApp;
    bool mAllowed;
};

} // namespace

// Init and Release reuse this one interface, calling its Init and Cleanup on each change of mode.
SDLDisplay::SDLDisplay(LumoAppBase* app) : NativeDisplay(app) {
    m3DWanted = true;
    mX3DInterface = new SDL3DInterface(this);
}

SDLDisplay::~SDLDisplay() {
    // Cleared before Release so the window is destroyed too; Init sets it only around its own call
    // to Release.
    mReinitialising = false;
    Release();
}

void SDLDisplay::Request3D() {
    m3DWanted = true;
}

bool SDLDisplay::Is3DSupported() {
    return true;
}

bool SDLDisplay::Is3DRecommended() {
    return true;
}

void SDLDisplay::ResetDeviceState() {
    if (mIs3D && mX3DInterface)
        mX3DInterface->InitDeviceState();
}

Image* SDLDisplay::GetScreenImage() {
    return mScreenImage;
}

bool SDLDisplay::CanShowWindowed() {
    return !mFullScreen || mDesktopFullScreen;
}

bool SDLDisplay::SupportsScaling() {
    return mX3DInterface ? mX3DInterface->GetRenderTargetSupport() : true;
}

void SDLDisplay::Release() {
    // The lock is taken only when there is an application, and the unique_ptr drops it on every
    // return.
    std::unique_ptr<AutoLock> lock(mApp ? new AutoLock(mApp->mMutex) : nullptr);
    if (mX3DInterface)
        mX3DInterface->Cleanup();
    delete mScreenImage;
    // Nulled so that a second Release, such as Init's followed later by the destructor's, deletes
    // nothing twice.
    mScreenImage = nullptr;
    if (mGLContext) {
        SDL_GL_DeleteContext(mGLContext);
        mGLContext = nullptr;
    }
    // While Init re-initialises, the window survives; Init then reads its size from it instead of
    // creating a new one.
    if (!mReinitialising && mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
}

int SDLDisplay::Init() {
    ResizingOff resizing(mApp);
    mReinitialising = true;
    Release();
    mReinitialising = false;
    // mIs3D is only ever set here, never cleared, so a display that was 3-D stays 3-D.
    if (Is3DRequested())
        mIs3D = true;
    mInitialised = false;

    // These attributes must be set before the window and context exist: 8 bits per colour channel,
    // no alpha and no depth buffer.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RETAINED_BACKING, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);

    // Kept to detect a size change while already full screen; when the window survives they are
    // overwritten with its actual size.
    int previousWidth = mWindowWidth, previousHeight = mWindowHeight;
    const bool previousFullScreen = mFullScreen;
    // A positive preferred size wins over the computed one. For example, preferred width 0 with a
    // computed 800 gives 800. Without an application the size is 0.
    mWindowWidth = mApp && mApp->mPreferredWidth > 0 ? mApp->mPreferredWidth : (mApp ? mApp->ComputeWindowWidth() : 0);
    mWindowHeight =
        mApp && mApp->mPreferredHeight > 0 ? mApp->mPreferredHeight : (mApp ? mApp->ComputeWindowHeight() : 0);
    mFullScreen = mApp ? !mApp->mDisplayWindowed : false;
    // The output size starts equal to the window size; only desktop full screen replaces it with
    // the display mode's size below.
    mOutputWidth = mWindowWidth;
    mOutputHeight = mWindowHeight;
    mAppWidth = mApp ? mApp->ComputeWindowWidth() : mWindowWidth;
    mAppHeight = mApp ? mApp->ComputeWindowHeight() : mWindowHeight;
    // Desktop full screen is chosen only when the image can be scaled; otherwise the exclusive
    // full-screen flag is used.
    mDesktopFullScreen = mFullScreen && SupportsScaling();
    const Uint32 fullScreenFlag = mDesktopFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
    // A preferred x of -1 means no remembered position.
    const bool positionSet = mApp && mApp->mPreferredX != -1;

    if (mWindow) {
        SDL_GetWindowSize(mWindow, &previousWidth, &previousHeight);
    } else {
        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (mFullScreen)
            flags |= fullScreenFlag;
        if (mIs3D)
            flags |= SDL_WINDOW_OPENGL;
        if (resizing.Allowed())
            flags |= SDL_WINDOW_RESIZABLE;
        int x = int(SDL_WINDOWPOS_UNDEFINED), y = int(SDL_WINDOWPOS_UNDEFINED);
        if (positionSet && !mFullScreen) {
            x = mApp->mPreferredX;
            y = mApp->mPreferredY;
        } else if (mDesktopFullScreen) {
            const Rect area = GetWindowWorkArea(mApp);
            x = area.x + 10;
            y = area.y + 10;
        }
        const std::string title = mApp ? mApp->mTitle.ToUtf8() : std::string();
        mWindow = SDL_CreateWindow(title.c_str(), x, y, mWindowWidth, mWindowHeight, flags);
        if (!mWindow) {
            mErrorText = SDL_GetError();
            return RESULT_DD_CREATE_FAIL;
        }
    }

    if (mDesktopFullScreen) {
        const Rect area = GetWindowWorkArea(mApp);
        SDL_SetWindowPosition(mWindow, area.x + 10, area.y + 10);
        const int index = SDL_GetWindowDisplayIndex(mWindow);
        SDL_DisplayMode mode;
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) {
            mOutputWidth = mode.w;
            mOutputHeight = mode.h;
        }
    }

    // The flag is true only in desktop full screen with the application's stretch option off.
    UpdatePresentationRect(mApp && !mApp->mWSStretch && mDesktopFullScreen);
    // Failing here leaves the window in place but mInitialised false.
    if (mScaled && !SupportsScaling())
        return RESULT_DISPLAY_SCALE_FAIL;

    if (mFullScreen) {
        // An exclusive full-screen window whose size changed is first taken out of full screen,
        // then resized, then made full screen again.
        if (previousFullScreen && !mDesktopFullScreen &&
            (previousWidth != mWindowWidth || previousHeight != mWindowHeight))
            SDL_SetWindowFullscreen(mWindow, 0);
        if (!mDesktopFullScreen)
            SDL_SetWindowSize(mWindow, mWindowWidth, mWindowHeight);
        SDL_SetWindowFullscreen(mWindow, fullScreenFlag);
    } else {
        SDL_SetWindowFullscreen(mWindow, 0);
        SDL_SetWindowSize(mWindow, mWindowWidth, mWindowHeight);
        if (positionSet)
            SDL_SetWindowPosition(mWindow, mApp->mPreferredX, mApp->mPreferredY);
    }

    // The size SDL actually gave becomes the remembered size that WindowSizeChanged compares
    // against.
    SDL_GetWindowSize(mWindow, &mWindowWidth, &mWindowHeight);
    KeepWindowOnScreen();

    mGLContext = SDL_GL_CreateContext(mWindow);
    mScreenImage = new X3DImage(mX3DInterface, mApp ? mApp->mWidth : mAppWidth, mApp ? mApp->mHeight : mAppHeight);
    // 32 bits, with red in bits 16–23, green in 8–15 and blue in 0–7; SDLImage surfaces are
    // created with these masks.
    SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);

    if (mIs3D) {
        // A swap interval the driver cannot set is not an error: the main loop paces the frames itself.
        SDL_GL_SetSwapInterval(1);
        // Returns the device's own error code when it has one; otherwise returns the generic 3-D
        // failure, with the X3D error text.
        if (!mX3DInterface || !mX3DInterface->Init()) {
            const int code = mX3DInterface ? mX3DInterface->mErrorCode : 0;
            if (code != 0)
                return code;
            mErrorText = "3D init error: " + X3DLastErrorText();
            return RESULT_3D_INIT_FAIL;
        }
    }

    BuildColorTables();
    // Reached only on the full path; any earlier return leaves mInitialised false.
    mInitialised = true;
    return RESULT_OK;
}

bool SDLDisplay::Present() {
    if (!mIs3D)
        return true;
    if (!mX3DInterface)
        return false;
    mX3DInterface->EndScene();
    return mX3DInterface->Present();
}

void SDLDisplay::GetWindowSize(int& width, int& height) {
    if (!mWindow) {
        width = height = 100;
        return;
    }
    SDL_GetWindowSize(mWindow, &width, &height);
}

bool SDLDisplay::WindowSizeChanged() {
    if (!mWindow)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    return w != mWindowWidth || h != mWindowHeight;
}

void SDLDisplay::KeepWindowOnScreen() {
    // exchange sets the flag on the first windowed call, so later calls return at once even if
    // that first call moved nothing.
    if (!mWindow || mFullScreen || gKeptOnScreen.exchange(true))
        return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(mWindow, &x, &y);
    const Rect area = GetWindowWorkArea(mApp);
    // Example: a work area at x 0 and 1920 wide, with an 800-wide window at x 1500. 2300 is not
    // below 1916, so nx = 1116. The max then keeps nx at least 4 pixels from the left edge.
    int nx = x + mWindowWidth < area.x + area.width - 4 ? x : area.x + area.width - 4 - mWindowWidth;
    nx = std::max(nx, area.x + 4);
    int ny = y + mWindowHeight < area.y + area.height - 4 ? y : area.y + area.height - 4 - mWindowHeight;
    ny = std::max(ny, area.y + 4);
    if (nx != x || ny != y) {
        SDL_SetWindowPosition(mWindow, nx, ny);
        SDL_GetWindowSize(mWindow, &mWindowWidth, &mWindowHeight);
    }
}

} // namespace Lumo
