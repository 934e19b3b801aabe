// The SDL platform's display on a private X server (Xvfb and Mesa): a real 800 x 600 OpenGL window whose frames,
// overlay included, a screenshot of the screen shows; desktop full screen on a 1920 x 1080 screen with its bars, the
// first full-screen wait and a close request that leaves full screen before the shut-down; and a start without any
// display server, which ends with the display alert instead of an invisible window.
#include "SDLTestSupport.h"
#include "TestUtil.h"
#include "base/Registry.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "platform/sdl/SDLDisplay.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;
using SDLTest::SDLApp;
using SDLTest::XvfbServer;

namespace {

// Left half red, right half blue (or the other way round), a green square at (100, 100).
class PatternWidget : public Widget {
public:
    void Draw(Graphics* g) override {
        g->SetColor(mSwapped ? Color(0, 0, 255) : Color(255, 0, 0));
        g->FillRect(0, 0, width / 2, height);
        g->SetColor(mSwapped ? Color(255, 0, 0) : Color(0, 0, 255));
        g->FillRect(width / 2, 0, width - width / 2, height);
        g->SetColor(Color(0, 255, 0));
        g->FillRect(100, 100, 50, 50);
    }
    bool mSwapped = false;
};

std::vector<int> Corners(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The screen's pixels as 0xRRGGBB, read from a screenshot.
class Screen {
public:
    explicit Screen(XvfbServer& server) {
        TestUtil::TempDir dir;
        mRead = server.Screenshot(dir.Path() + "/screen.png", mPixels, mWidth, mHeight);
    }
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return 0xDEADBEEF;
        return mPixels[size_t(y) * size_t(mWidth) + size_t(x)] & 0xFFFFFF;
    }
    bool mRead = false;
    std::vector<uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};

class XvfbDisplayTest : public ::testing::Test {
protected:
    explicit XvfbDisplayTest(int width = 1024, int height = 768) : mServer(width, height) {}
    void SetUp() override {
        ASSERT_TRUE(mServer.Running()) << "Xvfb could not be started";
        mApp = std::make_unique<SDLApp>();
        App().mWidth = 800;
        App().mHeight = 600;
    }
    void TearDown() override {
        if (mWidget && App().mWidgetManager)
            App().mWidgetManager->RemoveWidget(mWidget.get());
        mApp.reset();
    }
    LumoAppBase& App() { return mApp->App(); }
    SDLDisplay* Display() { return dynamic_cast<SDLDisplay*>(App().mDisplay); }
    void ShowPattern() {
        mWidget = std::make_unique<PatternWidget>();
        mWidget->Resize(0, 0, 800, 600);
        App().mWidgetManager->AddWidget(mWidget.get());
    }
    // SDL handles what the X server reported (the window's position among it) and sends what it queued.
    void Settle() {
        for (int i = 0; i < 5; ++i)
            SDL_PumpEvents();
    }
    bool SleptFor(uint32_t ms) {
        const std::vector<uint32_t>& sleeps = mApp->Clock().Sleeps();
        return std::find(sleeps.begin(), sleeps.end(), ms) != sleeps.end();
    }

    XvfbServer mServer;
    std::unique_ptr<SDLApp> mApp;
    std::unique_ptr<PatternWidget> mWidget;
};

TEST_F(XvfbDisplayTest, AWindowPresentsWhatWasDrawnWithTheOverlay) {
    App().mWindowed = true;
    App().Init();
    SDLDisplay* display = Display();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->mInitialised) << display->mErrorText;
    EXPECT_TRUE(display->mIs3D);
    EXPECT_FALSE(display->mFullScreen);
    EXPECT_EQ(mApp->Platform().GetWindow(), display->mWindow);
    EXPECT_FALSE(SleptFor(1000)) << "only full screen waits";
    int w = 0, h = 0;
    SDL_GetWindowSize(display->mWindow, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    ImageFont font(&App(), TestUtil::FixturePath("fonts/TestFont"), false);
    ASSERT_TRUE(font.fontData->loaded);
    App().SetOverlayFont(&font);
    App().SetOverlayMode(true, 0, false);
    ShowPattern();
    // Mesa on Xvfb refuses a swap interval (SDL_GL_SetSwapInterval answers -1): frames are presented without it.
    ASSERT_TRUE(App().Redraw(true));
    Settle();

    int x = 0, y = 0;
    SDL_GetWindowPosition(display->mWindow, &x, &y);
    const Screen screen(mServer);
    ASSERT_TRUE(screen.mRead);
    EXPECT_EQ(screen.At(x + 200, y + 300), 0xFF0000u);
    EXPECT_EQ(screen.At(x + 600, y + 300), 0x0000FFu);
    EXPECT_EQ(screen.At(x + 125, y + 125), 0x00FF00u);
    EXPECT_EQ(screen.At(x + 99, y + 125), 0xFF0000u);

    // The frame-rate overlay: opaque black, 50 pixels wide, the font's height + 4 high, 10 pixels in from the lower
    // right corner, with white text from x = 2.
    const int oh = font.GetHeight() + 4;
    const int ox = x + 800 - 10 - 50, oy = y + 600 - 10 - oh;
    EXPECT_EQ(screen.At(ox, oy), 0x000000u);
    EXPECT_EQ(screen.At(ox + 49, oy + oh - 1), 0x000000u);
    EXPECT_EQ(screen.At(ox - 1, oy), 0x0000FFu);
    EXPECT_EQ(screen.At(ox + 50, oy + oh), 0x0000FFu);
    int white = 0;
    for (int py = oy; py < oy + oh; ++py)
        for (int px = ox; px < ox + 50; ++px)
            white += screen.At(px, py) == 0xFFFFFFu;
    EXPECT_GT(white, 10) << "\"FPS: 0\" is written";

    // The next frame shows the change.
    mWidget->mSwapped = true;
    ASSERT_TRUE(App().Redraw(true));
    Settle();
    const Screen after(mServer);
    EXPECT_EQ(after.At(x + 200, y + 300), 0x0000FFu);
    EXPECT_EQ(after.At(x + 600, y + 300), 0xFF0000u);
}

TEST_F(XvfbDisplayTest, AWindowPastTheWorkAreasRightEdgeEndsFourPixelsInside) {
    App().mWindowed = true;
    App().mPreferredX = 1024 - 100;
    App().mPreferredY = 30;
    App().Init();
    ASSERT_NE(Display(), nullptr);
    ASSERT_TRUE(Display()->mInitialised) << Display()->mErrorText;
    Settle();
    int x = 0, y = 0;
    SDL_GetWindowPosition(Display()->mWindow, &x, &y);
    EXPECT_EQ(x, 1024 - 4 - 800);
    EXPECT_EQ(y, 30);
}

// The user's resize, as SDL reports it; the size applies on a later millisecond.
void UserResize(SDLApp& s, SDL_Window* window, int width, int height) {
    SDL_SetWindowSize(window, width, height);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_RESIZED;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.data1 = width;
    event.window.data2 = height;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    s.Platform().PumpEvents();
    s.Clock().Advance(1);
    s.Platform().ApplyDeferredResize();
}

TEST_F(XvfbDisplayTest, AResizedWindowGetsTheGamesAspectRatioBack) {
    App().mWindowed = true;
    App().mWindowResizable = true;
    App().Init();
    ASSERT_NE(Display(), nullptr);
    ASSERT_TRUE(Display()->mInitialised) << Display()->mErrorText;
    SDL_Window* window = Display()->mWindow;
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // The side that changed more keeps its length.
    const Case cases[] = {{1000, 600, 1000, 750}, {1000, 900, 1200, 900}, {900, 880, 900, 675}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        UserResize(*mApp, window, c.width, c.height);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedHeight);
        EXPECT_EQ(Display()->mOutputWidth, c.expectedWidth);
        EXPECT_EQ(App().mPreferredHeight, c.expectedHeight);
    }

    // Without keeping the aspect ratio the user's size stays.
    App().mKeepAspectRatio = false;
    UserResize(*mApp, window, 1000, 600);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 600);
}

class FullHdDisplayTest : public XvfbDisplayTest {
protected:
    FullHdDisplayTest() : XvfbDisplayTest(1920, 1080) {}
};

TEST_F(FullHdDisplayTest, DesktopFullScreenPillarboxesTheGame) {
    App().mWindowed = false;
    App().Init();
    SDLDisplay* display = Display();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->mInitialised) << display->mErrorText;
    EXPECT_TRUE(display->mFullScreen);
    EXPECT_TRUE(display->mDesktopFullScreen);
    EXPECT_EQ(display->mOutputWidth, 1920);
    EXPECT_EQ(display->mOutputHeight, 1080);
    EXPECT_TRUE(display->mScaled);
    EXPECT_EQ(Corners(display->GetPresentationRect()), (std::vector<int>{240, 0, 1440, 1080}));
    EXPECT_TRUE(SleptFor(1000)) << "the first full-screen creation waits for the screen to settle";

    // A bare X server has no window manager to carry out a full-screen request, so the window keeps its size and
    // a screenshot would not show the bars; the frame is still presented.
    ShowPattern();
    EXPECT_TRUE(App().Redraw(true));
}

TEST_F(FullHdDisplayTest, WithStretchTheGameFillsTheWholeOutput) {
    App().mWindowed = false;
    App().mWSStretch = true;
    App().Init();
    ASSERT_NE(Display(), nullptr);
    ASSERT_TRUE(Display()->mInitialised) << Display()->mErrorText;
    EXPECT_EQ(Corners(Display()->GetPresentationRect()), (std::vector<int>{0, 0, 1920, 1080}));
}

TEST_F(FullHdDisplayTest, ACloseRequestLeavesFullScreenThenShutsDownSavingFullScreen) {
    App().mRegKey = "Wexal\\Mervale";
    App().mWindowed = false;
    App().Init();
    ASSERT_NE(Display(), nullptr);
    ASSERT_TRUE(Display()->mFullScreen);
    PlatformSDL& platform = mApp->Platform();

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    platform.PumpEvents();
    App().ProcessEvents(false);
    EXPECT_FALSE(App().mShutdown) << "the shut-down waits until the window is back";
    EXPECT_TRUE(App().mWindowed);
    ASSERT_NE(Display(), nullptr);
    EXPECT_FALSE(Display()->mFullScreen);
    EXPECT_EQ(Display()->mOutputWidth, 800);

    mApp->Clock().Advance(99);
    platform.PumpEvents();
    EXPECT_FALSE(App().mShutdown);
    mApp->Clock().Advance(1);
    platform.PumpEvents();
    EXPECT_TRUE(App().mShutdown);

    mApp->Destroy();
    RegistryResetForTesting();
    mApp->Recreate();
    mApp->Platform().Init();
    App().mRegKey = "Wexal\\Mervale";
    int mode = -1;
    ASSERT_TRUE(App().RegistryReadInteger("ScreenMode", mode));
    EXPECT_EQ(mode, 1) << "the next start is full screen again";
}

// Without DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER, SDL falls back to a driver that shows nothing; the start
// ends with status 1 and the display alert on standard error.
TEST(PlatformSDLNoDisplay, TheStartEndsWithTheDisplayAlert) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EXIT(
        {
            SDLApp s;
            s.App().mWidth = 800;
            s.App().mHeight = 600;
            s.App().Init();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "FATAL ERROR: Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL");
}

} // namespace
