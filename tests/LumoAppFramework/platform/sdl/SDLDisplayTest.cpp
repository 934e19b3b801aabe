// The SDL display with its OpenGL device, headless: under the offscreen driver (OpenGL through EGL and llvmpipe,
// set by each test; single-buffered, so frames are read before the swap) a window, a context and 3-D mode; frames
// read back with glReadPixels against the software rendering of the same drawing; rendering into image textures
// read back through the image; and under the dummy driver the failure with SDL's text.
#include "platform/sdl/SDLDisplay.h"
#include "LoadedLibraries.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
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

// One channel (0 red, 1 green, 2 blue) of a texel s with alpha a drawn over the opaque d with a tint, as GL draws
// it: texel times tint (texture environment modulate), each rounded to 8 bits, then blended with the product's
// alpha.
int GLChannel(int s, int a, int d, const Color& tint, int channel) {
    const int t[3] = {tint.red, tint.green, tint.blue};
    const int sm = (s * t[channel] + 127) / 255, am = (a * tint.alpha + 127) / 255;
    return (am * sm + (255 - am) * d + 127) / 255;
}

// The same as the in-memory blit over an opaque pixel draws it: untinted, with weights a and 256 - a (blue's two
// products rounded apart); tinted, with the weight A a / 255 and the tint multiplied in with shifts (a grey tint
// scales red and blue before weighting).
int SoftwareChannel(int s, int a, int d, const Color& tint, int channel) {
    const bool white = tint == Color::White;
    if (white) {
        if (channel == 2)
            return ((a * s) >> 8) + (((256 - a) * d) >> 8);
        return (a * s + (256 - a) * d) >> 8;
    }
    const int e = tint.alpha * a;
    if (e < 255)
        return d;
    const int w = e / 255;
    const int t[3] = {tint.red, tint.green, tint.blue};
    const bool grey = t[0] == t[1] && t[1] == t[2];
    if (grey) {
        const int scaled = (s * t[0]) >> 8;
        if (channel == 0)
            return (w * scaled + (256 - w) * d) >> 8;
        if (channel == 2)
            return ((w * scaled) >> 8) + (((256 - w) * d) >> 8);
        return (((s * t[1] * w) >> 8) + (256 - w) * d) >> 8;
    }
    if (channel == 2)
        return ((((s * t[2] * w) >> 16) + (((256 - w) * d) >> 8))) & 0xFF;
    return (((s * t[channel] * w) >> 8) + (256 - w) * d) >> 8;
}

// The largest difference of the two over every colour and alpha (destinations in steps of 15) for the tint: the
// bound of one blend, before the driver's own rounding.
int BlendBound(const Color& tint) {
    int worst = 0;
    for (int channel = 0; channel < 3; ++channel)
        for (int a = 0; a < 256; ++a)
            for (int s = 0; s < 256; ++s)
                for (int d = 0; d < 256; d += 15)
                    worst = std::max(
                        worst, std::abs(GLChannel(s, a, d, tint, channel) - SoftwareChannel(s, a, d, tint, channel)));
    return worst;
}

// The largest channel difference between two frames over the area.
int WorstDifference(const std::vector<uint32_t>& frame, const uint32_t* software, const Rect& area) {
    int worst = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const uint32_t a = frame[size_t(y) * 800 + size_t(x)], b = software[y * 800 + x];
            for (int s : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
        }
    return worst;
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

// The frame of fills, whole-pixel blits and white text (the test font: a black outline layer, then the white
// letters), read back before the swap, against the software rendering.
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

    ImageFont font(&app, TestUtil::FixturePath("fonts/TestFont"), false);
    ASSERT_TRUE(font.fontData->loaded);
    const Rect textArea(20, 480, 500, 40);

    for (Image* target : {screen, static_cast<Image*>(&software)}) {
        target->FillRect(Rect(0, 0, 800, 600), Color(30, 60, 90), DRAWMODE_NORMAL);
        target->FillRect(Rect(50, 50, 200, 100), Color(255, 128, 0, 100), DRAWMODE_NORMAL);
        target->DrawImage(&opaque, 300, 200, Rect(0, 0, 64, 64), Color::White, DRAWMODE_NORMAL);
        target->DrawImage(&sprite, 400, 300, Rect(0, 0, 70, 50), Color::White, DRAWMODE_NORMAL);
        target->DrawImage(&opaque, 560, 40, Rect(8, 8, 30, 20), Color::White, DRAWMODE_NORMAL);
        Graphics g(target);
        g.SetFont(&font);
        g.SetColor(Color::White);
        g.DrawString(UniString("The quick brown fox jumps over AV To. 0123"), textArea.x, textArea.y + 20);
    }
    display->mX3DInterface->EndScene();
    const std::vector<uint32_t> frame = ReadFrame(800, 600);
    EXPECT_TRUE(display->Present());

    const uint32_t* expected = software.GetBits();
    // One blend differs by at most the formulas' bound, plus 1 for the driver's own rounding.
    const int blend = BlendBound(Color::White) + 1;
    EXPECT_LE(WorstDifference(frame, expected, Rect(0, 0, 800, 400)), blend);
    // Text pixels take up to four blends (outline and letter layers, each where two glyph cells overlap), each
    // carrying the difference of the one before.
    const int text = 2 * (BlendBound(Color::White) + 1) + 2 * (BlendBound(Color(0, 0, 0)) + 1);
    EXPECT_LE(WorstDifference(frame, expected, textArea), text);
    int inked = 0;
    for (int y = textArea.y; y < textArea.y + textArea.height; ++y)
        for (int x = textArea.x; x < textArea.x + textArea.width; ++x)
            inked += frame[size_t(y) * 800 + size_t(x)] != 0x1E3C5Au;
    EXPECT_GT(inked, 1000) << "the text is drawn";
    // Opaque pixels are exact.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(frame[size_t(200 + y) * 800 + size_t(300 + x)], px[size_t(y) * 64 + size_t(x)] & 0xFFFFFF);
    EXPECT_EQ(frame[0], 0x1E3C5Au);
}

// Tinted text: GL multiplies texel and tint (texture environment modulate), then blends with the product's alpha;
// the software draws its tinted blend. Both agree within the bound of the two formulas for each layer's tint.
TEST_F(SDLDisplayGLTest, TintedTextMatchesModulateThenBlend) {
    ASSERT_TRUE(video.mStarted) << SDL_GetError();
    ASSERT_EQ(Make(), RESULT_OK) << display->mErrorText;
    ImageFont font(&app, TestUtil::FixturePath("fonts/TestFont"), false);
    ASSERT_TRUE(font.fontData->loaded);
    MemoryImage software;
    software.Create(800, 600);
    const Color tint(255, 200, 0, 200);
    for (Image* target : {display->GetScreenImage(), static_cast<Image*>(&software)}) {
        target->FillRect(Rect(0, 0, 800, 600), Color(40, 90, 160), DRAWMODE_NORMAL);
        Graphics g(target);
        g.SetFont(&font);
        g.SetColor(tint);
        g.DrawString(UniString("Tinted: The quick brown fox, AV To. 0123"), 30, 120);
    }
    display->mX3DInterface->EndScene();
    const std::vector<uint32_t> frame = ReadFrame(800, 600);
    // The outline layer multiplies the tint by black: (0, 0, 0) at the text's alpha.
    const int bound = 2 * (BlendBound(tint) + 1) + 2 * (BlendBound(Color(0, 0, 0, tint.alpha)) + 1);
    EXPECT_LE(WorstDifference(frame, software.GetBits(), Rect(0, 90, 800, 50)), bound);
    int inked = 0;
    for (int x = 0; x < 800; ++x)
        for (int y = 95; y < 130; ++y)
            inked += frame[size_t(y) * 800 + size_t(x)] != 0x285AA0u;
    EXPECT_GT(inked, 500);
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
