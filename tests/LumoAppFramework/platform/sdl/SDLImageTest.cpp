// SDL surface images (no video needed): surfaces in the display's format, nested locks reaching SDL once, the
// platform blit with its 16-bit rectangles, and attached surfaces.
#include "platform/sdl/SDLImage.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryNativeImage.h"
#include "platform/sdl/SDLDisplay.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

using namespace Lumo;

namespace {

class SDLImageTest : public ::testing::Test {
protected:
    // Deletes any earlier display and installs a new one with the given depth and masks. The
    // colour tables are built before images use it. Images from an earlier call must already be
    // gone, because their display is deleted.
    SDLDisplay* Display(int bpp, uint32_t r, uint32_t g, uint32_t b) {
        delete app.mDisplay;
        SDLDisplay* display = new SDLDisplay(&app);
        display->SetPixelFormat(bpp, r, g, b);
        display->BuildColorTables();
        app.mDisplay = display;
        return display;
    }
    void LoadOpaque(NativeImage& image, int w, int h, uint32_t argb) {
        // The temporary vector lives until the end of the full expression, so SetBits reads valid
        // pixels.
        image.SetBits(std::vector<uint32_t>(size_t(w) * size_t(h), argb).data(), w, h, true);
    }

    TestSupport::TestEnvironment env;
    LumoAppBase app;
};

TEST_F(SDLImageTest, SurfacesTakeTheDisplaysDepthAndMasks) {
    const struct {
        int bpp;
        uint32_t r, g, b;
    } cases[] = {{32, 0xFF0000, 0xFF00, 0xFF}, {16, 0xF800, 0x7E0, 0x1F}, {16, 0x7C00, 0x3E0, 0x1F}};
    for (const auto& c : cases) {
        SDLImage image(Display(c.bpp, c.r, c.g, c.b));
        LoadOpaque(image, 5, 3, 0xFFFFFFFF);
        SDL_Surface* surface = image.GetSurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->w, 5);
        EXPECT_EQ(surface->h, 3);
        // SDL names 5-5-5 a depth of 15; the pixels take two bytes all the same.
        EXPECT_EQ(surface->format->BytesPerPixel, c.bpp / 8);
        EXPECT_EQ(surface->format->Rmask, c.r);
        EXPECT_EQ(surface->format->Gmask, c.g);
        EXPECT_EQ(surface->format->Bmask, c.b);
        EXPECT_EQ(surface->format->Amask, 0u);
        // White goes in with every channel bit set and comes back with the low bits zero.
        image.DropSoftwareCopy();
        const uint32_t back = image.GetBits()[0];
        EXPECT_EQ(back, c.bpp == 32 ? 0xFFFFFFFFu : c.g == 0x7E0 ? 0xFFF8FCF8u : 0xFFF8F8F8u);
    }
}

// Locks are counted. Only the first Lock locks the surface and exposes its pixels and pitch, and
// only the last Unlock releases it.
TEST_F(SDLImageTest, TwoLocksAndTwoUnlocksLockAndUnlockTheSurfaceOnce) {
    SDLImage image(Display(32, 0xFF0000, 0xFF00, 0xFF));
    LoadOpaque(image, 4, 4, 0xFF000000);
    SDL_Surface* surface = image.GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->locked, 0);
    ASSERT_TRUE(image.Lock());
    EXPECT_EQ(surface->locked, 1);
    EXPECT_EQ(image.mPixels, surface->pixels);
    EXPECT_EQ(image.mPitch, surface->pitch);
    ASSERT_TRUE(image.Lock());
    EXPECT_EQ(surface->locked, 1);
    image.Unlock();
    EXPECT_EQ(surface->locked, 1);
    image.Unlock();
    EXPECT_EQ(surface->locked, 0);
}

TEST_F(SDLImageTest, BlitRectanglesReachSDLNarrowedTo16Bits) {
    SDLDisplay* display = Display(32, 0xFF0000, 0xFF00, 0xFF);
    SDLImage source(display), dest(display);
    LoadOpaque(source, 2, 1, 0xFFABCDEF);
    // The destination is 4500 pixels wide so that the wrapped x of 4464 still lands inside it.
    // Pixels 4463 and 0 show that nothing was written elsewhere.
    LoadOpaque(dest, 4500, 1, 0xFF000000);
    ASSERT_NE(dest.GetSurface(), nullptr);
    // x 70000 is 70000 - 65536 = 4464 as a signed 16-bit value.
    EXPECT_TRUE(dest.SurfaceBlit(&source, Rect(0, 0, 2, 1), Rect(70000, 0, 2, 1)));
    dest.DropSoftwareCopy();
    const uint32_t* bits = dest.GetBits();
    EXPECT_EQ(bits[4464], 0xFFABCDEFu);
    EXPECT_EQ(bits[4465], 0xFFABCDEFu);
    EXPECT_EQ(bits[4463], 0xFF000000u);
    EXPECT_EQ(bits[0], 0xFF000000u);
}

// SurfaceBlit returns false for a MemoryNativeImage even after upload, for a plain MemoryImage and
// for null. The destination stays black in all three cases.
TEST_F(SDLImageTest, ABlitFromAnythingButAnSDLImageDrawsNothing) {
    SDLDisplay* display = Display(32, 0xFF0000, 0xFF00, 0xFF);
    SDLImage dest(display);
    LoadOpaque(dest, 4, 4, 0xFF000000);
    MemoryNativeImage native(display);
    LoadOpaque(native, 4, 4, 0xFFFFFFFF);
    native.UploadToSurface();
    MemoryImage plain;
    plain.SetBits(std::vector<uint32_t>(16, 0xFFFFFFFF).data(), 4, 4, true);
    EXPECT_FALSE(dest.SurfaceBlit(&native, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4)));
    EXPECT_FALSE(dest.SurfaceBlit(&plain, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4)));
    EXPECT_FALSE(dest.SurfaceBlit(nullptr, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4)));
    const uint32_t* bits = dest.GetBits();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], 0xFF000000u);
}

// The sub-rectangle (1,1,4,3) lands at (3,2) on a 5-6-5 display. For x=0,y=0 the source is px[7] =
// 0xFF464D54; masking red 0x46 to 0x40, green 0x4D to 0x4C and blue 0x54 to 0x50 expects
// 0xFF404C50.
TEST_F(SDLImageTest, SurfaceImagesBlitThroughSDLWhenDrawn) {
    SDLDisplay* display = Display(16, 0xF800, 0x7E0, 0x1F);
    SDLImage source(display), dest(display);
    std::vector<uint32_t> px(6 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000 | uint32_t(i * 0x0A0B0C);
    source.SetBits(px.data(), 6, 4, true);
    ASSERT_TRUE(source.UploadToSurface());
    LoadOpaque(dest, 10, 8, 0xFF000000);
    dest.DrawImage(&source, 3, 2, Rect(1, 1, 4, 3), Color::White, DRAWMODE_NORMAL);
    const uint32_t* bits = dest.GetBits();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t s = px[size_t(1 + y) * 6 + size_t(1 + x)];
            const uint32_t want = 0xFF000000 | (s & 0xF80000) | (s & 0xFC00) | (s & 0xF8);
            EXPECT_EQ(bits[(2 + y) * 10 + 3 + x], want) << x << "," << y;
        }
}

// An attached surface gives the image its size and sets mNotOwned. PurgeBits and DeleteNativeData
// keep it, and FreeSurface only drops the image's reference to it. The caller still frees the
// surface afterwards.
TEST_F(SDLImageTest, AnAttachedSurfaceIsOnlyForgotten) {
    SDLDisplay* display = Display(32, 0xFF0000, 0xFF00, 0xFF);
    SDL_Surface* outside = SDL_CreateRGBSurface(0, 7, 5, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(outside, nullptr);
    {
        SDLImage image(display);
        image.AttachSurface(outside);
        EXPECT_EQ(image.GetWidth(), 7);
        EXPECT_EQ(image.GetHeight(), 5);
        EXPECT_TRUE(image.mNotOwned);
        image.PurgeBits();
        image.DeleteNativeData();
        EXPECT_EQ(image.GetSurface(), outside);
        image.FreeSurface();
        EXPECT_FALSE(image.HasSurface());
    }
    // Still ours to free: the image never freed it.
    EXPECT_EQ(outside->w, 7);
    SDL_FreeSurface(outside);
}

TEST_F(SDLImageTest, OnlyThe3DScreenImageIsAHardwareTarget) {
    SDLDisplay* display = Display(32, 0xFF0000, 0xFF00, 0xFF);
    SDLImage image(display);
    EXPECT_FALSE(image.IsHardwareTarget());
    // A plain SDLImage stays a non-target even in 3-D mode. mIs3D is restored before the display
    // is next replaced.
    display->mIs3D = true;
    EXPECT_FALSE(image.IsHardwareTarget()) << "not the screen image";
    display->mIs3D = false;
}

} // namespace
