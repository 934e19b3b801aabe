// The SDL display: an SDL2 window with an OpenGL context, the pixel format native images use, the presentation
// rectangle the game's screen is shown in, the OpenGL 3-D device and the screen image drawn through it. The SDL
// platform creates it, initialises it again at every change of screen mode, presents it after each drawn frame
// and deletes it at the end. Main thread only; Release holds the application mutex.
#pragma once

#include "platform/NativeDisplay.h"

struct SDL_Window;

namespace Lumo {

class X3DImage;

class SDLDisplay : public NativeDisplay {
public:
    // 3-D wanted from the start; the OpenGL device is made here and deleted with the display.
    explicit SDLDisplay(LumoAppBase* app);
    // Release, destroying the window.
    ~SDLDisplay() override;

    // Sets 3-D wanted.
    void Request3D() override;
    bool Is3DSupported() override;
    bool Is3DRecommended() override;
    // The device's fixed state again, while 3-D is in use.
    void ResetDeviceState() override;
    Image* GetScreenImage() override;
    // True when not full screen, or full screen on the desktop.
    bool CanShowWindowed() override;
    // The device's answer; true when there is no device.
    bool SupportsScaling() override;

    // (Re)creates window, GL context, screen image and pixel format for the application's wanted mode; a display
    // result code (0, 2 with SDL's text, 7 or the device's code when 3-D fails, 8 when scaling is impossible).
    int Init();
    // Frees what Init made (the window stays while Init re-initialises).
    void Release();
    // In 3-D: ends the scene and presents it; false when the device refuses. True otherwise.
    bool Present();
    // The window's client size; 100 x 100 without a window.
    void GetWindowSize(int& width, int& height);
    // A window exists and its client size differs from the remembered one.
    bool WindowSizeChanged();
    // Moves a window that reaches past the screen work area back inside it, 4 pixels in; once per run.
    void KeepWindowOnScreen();

    bool mInitialised = false;
    X3DImage* mScreenImage = nullptr;
    int mWindowWidth = 0;
    int mWindowHeight = 0;
    bool mFullScreen = false;
    bool mDesktopFullScreen = false;
    bool mReinitialising = false;
    SDL_Window* mWindow = nullptr;
    void* mGLContext = nullptr;

private:
    int InitWindow();
};

} // namespace Lumo
