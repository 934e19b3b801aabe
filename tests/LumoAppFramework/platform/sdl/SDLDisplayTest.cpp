// The SDL display with its OpenGL device, headless: under the offscreen driver (OpenGL through EGL and llvmpipe,
// set by each test; single-buffered, so frames are read before the swap) a window, a context and 3-D mode; frames
// read back with glReadPixels against the software rendering of the same drawing; rendering into image textures
// read back through the image; and under the dummy driver the failure with SDL's text.
#include "platform/sdl/SDLDisplay.h"
#include "LoadedLibraries.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DImage.h"
#include "platform/sdl/GL3DInterface.h"
#include "platform/sdl/ScreenWorkArea.h"
#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Lumo;

namespace {

// SDL video under the driver a test names, for the life of the fixture (started before, stopped after the
// application).
class Video {
public:
    explicit Video(const char* driver) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        mStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~Video() {
        if (mStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool mStarted;
};

// The largest difference between GL's blend of an 8-bit colour, round((a s + (255 - a) d) / 255), and the software
// blend over an opaque pixel, floor((a s + (256 - a) d) / 256), over every colour, destination and alpha.
int BlendFormulaBound() {
    static const int bound = [] {
        int worst = 0;
        for (int a = 0; a < 256; ++a)
            for (int s = 0; s < 256; ++s)
                for (int d = 0; d < 256; d += 5) {
                    const int gl = (a * s + (255 - a) * d + 127) / 255;
                    const int sw = (a * s + (256 - a) * d) >> 8;
                    worst = std::max(worst, std::abs(gl - sw));
                }
        return worst;
    }();
    return bound;
}

class SDLDisplayGLTest : public ::testing::Test {
protected:
    SDLDisplayGLTest() : video("offscreen") {
        app.mWidth = 800;
        app.mHeight = 600;
        app.mDisplayWindowed = true;
        app.mWindowed = true;
    }
    // Makes and initialises the display; the result code.
    int Make() {
        display = new SDLDisplay(&app);
        app.mDisplay = display;
        const int code = display->Init();
        TestSupport::KeepLoadedLibrariesLoaded();
        return code;
    }
    GL3DInterface* Device() { return static_cast<GL3DInterface*>(display->mX3DInterface); }
    // The window's pixels as 0xRRGGBB, top row first.
    std::vector<uint32_t> ReadFrame(int w, int h) {
        std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        std::vector<uint32_t> out(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgb[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3];
                out[size_t(y) * size_t(w) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        return out;
    }

    Video video;
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    SDLDisplay* display = nullptr;
    std::mt19937 rng{424242};
};

TEST_F(SDLDisplayGLTest, AWindowed800x600DisplayStartsIn3D) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    EXPECT_TRUE(display->mInitialised);
    EXPECT_TRUE(display->mIs3D);
    EXPECT_NE(display->mWindow, nullptr);
    EXPECT_NE(display->mGLContext, nullptr);
    const Rect r = display->GetPresentationRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 800);
    EXPECT_EQ(r.height, 600);
    EXPECT_FALSE(display->mScaled);
    EXPECT_TRUE(display->PresentationFillsScreen());
    EXPECT_EQ(display->mBitsPerPixel, 32);
    EXPECT_EQ(display->mFrameTime, 16);
    Image* screen = display->GetScreenImage();
    ASSERT_NE(dynamic_cast<X3DImage*>(screen), nullptr);
    EXPECT_EQ(screen->GetWidth(), 800);
    EXPECT_TRUE(screen->IsHardwareTarget());
    EXPECT_EQ(Device()->mName, "GL");
    EXPECT_TRUE(app.m3DInterfaceInUse) << "the back buffer is not kept: every widget is repainted";
    EXPECT_TRUE(display->Present());
    int w = 0, h = 0;
    display->GetWindowSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Initialising again keeps the window.
    SDL_Window* window = display->mWindow;
    ASSERT_EQ(display->Init(), RESULT_OK);
    EXPECT_EQ(display->mWindow, window);
}

// The frame of fills and whole-pixel blits, read back before the swap, against the software rendering.
TEST_F(SDLDisplayGLTest, AFrameMatchesTheSoftwareRendering) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    Image* screen = display->GetScreenImage();
    MemoryImage software;
    software.Create(800, 600);

    MemoryImage opaque, sprite;
    std::vector<uint32_t> px(64 * 64);
    for (uint32_t& p : px)
        p = 0xFF000000 | (rng() & 0xFFFFFF);
    opaque.SetBits(px.data(), 64, 64, true);
    std::vector<uint32_t> sp(70 * 50);
    for (uint32_t& p : sp)
        p = (rng() % 256) << 24 | (rng() & 0xFFFFFF);
    sprite.SetBits(sp.data(), 70, 50, true);

    for (Image* target : {screen, static_cast<Image*>(&software)}) {
        target->FillRect(Rect(0, 0, 800, 600), Color(30, 60, 90), DRAWMODE_NORMAL);
        target->FillRect(Rect(50, 50, 200, 100), Color(255, 128, 0, 100), DRAWMODE_NORMAL);
        target->DrawImage(&opaque, 300, 200, Rect(0, 0, 64, 64), Color::White, DRAWMODE_NORMAL);
        target->DrawImage(&sprite, 400, 300, Rect(0, 0, 70, 50), Color::White, DRAWMODE_NORMAL);
        target->DrawImage(&opaque, 560, 40, Rect(8, 8, 30, 20), Color::White, DRAWMODE_NORMAL);
    }
    display->mX3DInterface->EndScene();
    const std::vector<uint32_t> frame = ReadFrame(800, 600);
    EXPECT_TRUE(display->Present());

    const uint32_t* expected = software.GetBits();
    const int bound = BlendFormulaBound() + 1; // + 1: the driver's own rounding of the blend
    int worst = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint32_t a = frame[size_t(y) * 800 + size_t(x)], b = expected[y * 800 + x];
            for (int s : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
        }
    EXPECT_LE(worst, bound) << "formula bound " << BlendFormulaBound();
    // Opaque pixels are exact.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(frame[size_t(200 + y) * 800 + size_t(300 + x)], px[size_t(y) * 64 + size_t(x)] & 0xFFFFFF);
    EXPECT_EQ(frame[0], 0x1E3C5Au);
}

// A tinted blit: GL multiplies texel and tint (texture environment modulate), then blends with the product's
// alpha.
TEST_F(SDLDisplayGLTest, ATintedBlitModulatesThenBlends) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    Image* screen = display->GetScreenImage();
    MemoryImage sprite;
    std::vector<uint32_t> sp(40 * 30);
    for (uint32_t& p : sp)
        p = (rng() % 256) << 24 | (rng() & 0xFFFFFF);
    sprite.SetBits(sp.data(), 40, 30, true);
    const Color tint(200, 100, 50, 180);
    const uint32_t background = 0x204060;
    screen->FillRect(Rect(0, 0, 800, 600), Color(0x20, 0x40, 0x60), DRAWMODE_NORMAL);
    screen->DrawImage(&sprite, 100, 100, Rect(0, 0, 40, 30), tint, DRAWMODE_NORMAL);
    display->mX3DInterface->EndScene();
    const std::vector<uint32_t> frame = ReadFrame(800, 600);
    const int t[3] = {tint.red, tint.green, tint.blue};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t texel = sp[size_t(y) * 40 + size_t(x)];
            const int a = (int(texel >> 24) * tint.alpha + 127) / 255;
            const uint32_t got = frame[size_t(100 + y) * 800 + size_t(100 + x)];
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const int s = (int((texel >> shift) & 0xFF) * t[c] + 127) / 255;
                const int d = int((background >> shift) & 0xFF);
                const int want = (a * s + (255 - a) * d + 127) / 255;
                ASSERT_NEAR(int((got >> shift) & 0xFF), want, 2) << x << "," << y << " channel " << c;
            }
        }
}

// Drawing into an image's texture: opaque fills come back through the image's pixels, and whatever was not drawn
// holds the clear colour (0, 0, 0, 0).
TEST_F(SDLDisplayGLTest, RenderedTexturesComeBackThroughTheImage) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    GL3DInterface* device = Device();
    for (const bool subdivide : {true, false}) {
        MemoryImage target;
        target.Create(300, 70);
        X3DImage* rt = device->BeginRenderToTexture(&target, subdivide);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->GetWidth(), 300);
        int pieces = 0;
        do {
            ++pieces;
            rt->FillRect(Rect(10, 5, 280, 20), Color(255, 0, 0), DRAWMODE_NORMAL);
            rt->FillRect(Rect(0, 60, 4, 10), Color(0, 255, 0), DRAWMODE_NORMAL);
        } while (device->NextRenderToTexturePiece());
        device->EndRenderToTexture(rt);
        EXPECT_EQ(pieces, subdivide ? 2 : 1);
        EXPECT_EQ(target.mBits, nullptr) << "the contents live in the texture";
        const uint32_t* bits = target.GetBits();
        ASSERT_NE(bits, nullptr);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 300; ++x) {
                uint32_t want = 0;
                if (x >= 10 && x < 290 && y >= 5 && y < 25)
                    want = 0xFFFF0000;
                else if (x < 4 && y >= 60)
                    want = 0xFF00FF00;
                ASSERT_EQ(bits[y * 300 + x], want) << x << "," << y << (subdivide ? " subdivided" : "");
            }
    }
    // The screen draws again after the render.
    display->GetScreenImage()->FillRect(Rect(0, 0, 800, 600), Color(1, 2, 3), DRAWMODE_NORMAL);
    display->mX3DInterface->EndScene();
    EXPECT_EQ(ReadFrame(800, 600)[1000], 0x010203u);
}

TEST_F(SDLDisplayGLTest, AScaledWindowPresentsThroughAnOffScreenTarget) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    app.mPreferredWidth = 1000;
    app.mPreferredHeight = 750;
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    EXPECT_TRUE(display->mScaled);
    ASSERT_NE(Device()->mScaleTarget, nullptr);
    Image* screen = display->GetScreenImage();
    screen->FillRect(Rect(0, 0, 800, 600), Color(0, 0, 255), DRAWMODE_NORMAL);
    screen->FillRect(Rect(400, 300, 400, 300), Color(255, 0, 0), DRAWMODE_NORMAL);
    display->mX3DInterface->EndScene();
    const std::vector<uint32_t> frame = ReadFrame(1000, 750);
    EXPECT_EQ(frame[size_t(100) * 1000 + 100], 0x0000FFu);
    EXPECT_EQ(frame[size_t(700) * 1000 + 900], 0xFF0000u) << "the game's lower right quarter, scaled";
}

TEST_F(SDLDisplayGLTest, FullScreenOnTheDesktopPresentsScaledToTheWholeScreen) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    app.mDisplayWindowed = false;
    app.mWindowed = false;
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
    EXPECT_TRUE(display->mFullScreen);
    EXPECT_TRUE(display->mDesktopFullScreen) << "the OpenGL device can scale";
    EXPECT_TRUE(display->CanShowWindowed());
    EXPECT_EQ(display->mOutputWidth, mode.w);
    EXPECT_EQ(display->mOutputHeight, mode.h);
    EXPECT_EQ(display->mScaled, mode.w != 800 || mode.h != 600);
    // The offscreen desktop has the game's own aspect: no bars.
    const Rect r = display->GetPresentationRect();
    EXPECT_EQ(r.width * 600, r.height * 800);
}

TEST_F(SDLDisplayGLTest, WorkAreasComeFromTheDisplaysUsableBounds) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    for (const Rect& area : {GetScreenWorkArea(10, 10), GetScreenWorkArea(100000, 100000), GetWindowWorkArea(&app)}) {
        EXPECT_EQ(area.x, usable.x);
        EXPECT_EQ(area.y, usable.y);
        EXPECT_EQ(area.width, usable.w);
        EXPECT_EQ(area.height, usable.h);
    }
    // A window reaching past the work area's right edge is moved back to end 4 pixels inside it.
    app.mPreferredX = usable.x + usable.w - 100;
    app.mPreferredY = usable.y;
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    int x = 0, y = 0;
    SDL_GetWindowPosition(display->mWindow, &x, &y);
    EXPECT_EQ(x, usable.x + usable.w - 4 - 800);
    EXPECT_EQ(y, usable.y + 4);
    const Rect area = GetWindowWorkArea(&app);
    EXPECT_EQ(area.width, usable.w);
}

TEST(SDLDisplayDummy, WithoutOpenGLTheWindowFailsWithSDLsText) {
    Video video("dummy");
    ASSERT_TRUE(video.mStarted);
    TestSupport::TestEnvironment env;
    LumoAppBase app;
    app.mWidth = 800;
    app.mHeight = 600;
    app.mWindowResizable = true;
    SDLDisplay* display = new SDLDisplay(&app);
    app.mDisplay = display;
    EXPECT_EQ(display->Init(), RESULT_DD_CREATE_FAIL);
    EXPECT_FALSE(display->mErrorText.empty());
    EXPECT_EQ(display->mErrorText, SDL_GetError());
    EXPECT_EQ(display->mWindow, nullptr);
    EXPECT_FALSE(display->mInitialised);
    EXPECT_TRUE(app.mWindowResizable) << "the resizing flag is back as it was";
}

TEST(GL3DInterfaceExtensions, NamesMatchOnlyAsWholeWords) {
    EXPECT_TRUE(GL3DInterface::HasExtension("GL_EXT_bgra", "GL_EXT_bgra"));
    EXPECT_TRUE(GL3DInterface::HasExtension("GL_EXT_bgrax GL_EXT_bgra GL_X", "GL_EXT_bgra"));
    EXPECT_FALSE(GL3DInterface::HasExtension("GL_EXT_bgra_more GL_Y", "GL_EXT_bgra"));
    EXPECT_FALSE(GL3DInterface::HasExtension("XGL_EXT_bgra", "GL_EXT_bgra"));
    EXPECT_TRUE(GL3DInterface::HasExtension("A\tGL_EXT_bgra\nB", "GL_EXT_bgra"));
    EXPECT_FALSE(GL3DInterface::HasExtension("", "GL_EXT_bgra"));
    EXPECT_FALSE(GL3DInterface::HasExtension(nullptr, "GL_EXT_bgra"));
}

} // namespace
