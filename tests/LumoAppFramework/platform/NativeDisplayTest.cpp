/*
 * Checks the base NativeDisplay's bookkeeping without a real screen: result-code names, the
 * default 32-bit RGB format, the per-channel tables that BuildColorTables makes, the clamping of
 * the refresh rate, the presentation rectangle with or without bars, and the base's answers about
 * 3D. The tests that need an application build a TestEnvironment and a LumoAppBase first, because
 * BuildColorTables reports through the app's mRefreshRateUnusable. The others pass a null app and
 * only touch members that need no application.
 */
#include "platform/NativeDisplay.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

// Codes 0 to 6 and 8 have their own names, while 7, 9 and -1 all map to RESULT_UNKNOWN, so the
// check covers a gap inside the range as well as values beyond both ends.
TEST(NativeDisplay, ResultCodeNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "RESULT_OK"},
        {1, "RESULT_FAIL"},
        {2, "RESULT_DD_CREATE_FAIL"},
        {3, "RESULT_SURFACE_FAIL"},
        {4, "RESULT_EXCLUSIVE_FAIL"},
        {5, "RESULT_DISPCHANGE_FAIL"},
        {6, "RESULT_INVALID_COLORDEPTH"},
        {7, "RESULT_UNKNOWN"},
        {8, "RESULT_DISPLAY_SCALE_FAIL"},
        {9, "RESULT_UNKNOWN"},
        {-1, "RESULT_UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeDisplay::ResultCodeName(c.first), c.second) << c.first;
}

TEST(NativeDisplay, DefaultFormatIs32BitRgbWithSaturatingTables) {
    TestEnvironment env;
    LumoAppBase app;
    NativeDisplay display(&app);
    EXPECT_EQ(display.mBitsPerPixel, 0);
    EXPECT_EQ(display.mRedTable, nullptr);

    display.SetDefaultFormat();
    EXPECT_EQ(display.mBitsPerPixel, 32);
    EXPECT_EQ(display.mRedMask, 0xFF0000u);
    EXPECT_EQ(display.mGreenMask, 0xFF00u);
    EXPECT_EQ(display.mBlueMask, 0xFFu);
    EXPECT_EQ(display.mRedShift, 16);
    EXPECT_EQ(display.mGreenShift, 8);
    EXPECT_EQ(display.mBlueShift, 0);
    EXPECT_EQ(display.mRedBits, 8);
    EXPECT_EQ(display.mGreenBits, 8);
    EXPECT_EQ(display.mBlueBits, 8);
    // Each table answers a clamped sum in one lookup, so it runs from index 0 to twice the channel
    // maximum.
    for (const int32_t* table : {display.mRedTable, display.mGreenTable, display.mBlueTable}) {
        ASSERT_NE(table, nullptr);
        // 511 entries: every sum of two channel values, clamped at 255.
        for (int i = 0; i <= 510; ++i)
            ASSERT_EQ(table[i], i < 255 ? i : 255) << i;
    }
    // This back end never measures the refresh rate: 60 Hz, flagged as unusable.
    EXPECT_EQ(display.mRefreshRate, 60);
    // The frame time is 1000 / 60 = 16.67 milliseconds, truncated to 16.
    EXPECT_EQ(display.mFrameTime, 16);
    EXPECT_TRUE(app.mRefreshRateUnusable);
}

TEST(NativeDisplay, ColourTablesFollowTheBitCountsAndTheRefreshRateIsKeptInRange) {
    TestEnvironment env;
    LumoAppBase app;
    // One display serves every case, so each case also shows that rebuilding clears
    // mRefreshRateUnusable again, as the in-range 60 Hz case does right after the 30 Hz case.
    NativeDisplay display(&app);
    struct Case {
        int bits;
        int refresh;
        int refreshAfter;
        int frameTime;
        bool unusable;
    };
    // Rates from 60 to 100 are kept and counted as usable, and others are clamped and flagged: 144
    // becomes 100 and 30 becomes 60. The frame time is 1000 divided by the rate and truncated, so
    // 75 gives 13. With 5 bits, top is 31, so indices 0 to 62 are checked, and 31 and above read
    // 31.
    const Case cases[] = {
        {5, 75, 75, 13, false}, {6, 144, 100, 10, true},  {1, 30, 60, 16, true},
        {8, 60, 60, 16, false}, {8, 100, 100, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        display.mRedBits = display.mGreenBits = display.mBlueBits = c.bits;
        display.mRefreshRate = c.refresh;
        display.BuildColorTables();
        // top is the largest value a channel of c.bits bits can hold.
        const int top = (1 << c.bits) - 1;
        for (int i = 0; i <= 2 * top; ++i)
            ASSERT_EQ(display.mGreenTable[i], i < top ? i : top) << i;
        EXPECT_EQ(display.mRefreshRate, c.refreshAfter);
        EXPECT_EQ(display.mFrameTime, c.frameTime);
        EXPECT_EQ(app.mRefreshRateUnusable, c.unusable);
    }
}

TEST(NativeDisplay, PresentationRectangleWithAndWithoutBars) {
    struct Case {
        const char* name;
        int outputWidth, outputHeight;
        bool pillarbox;
        Rect expected;
        bool scaled;
        bool fills;
    };
    // The game is 800x600, which is 4:3. With bars on 1920x1080, the height fills at 1080 and the
    // width is 1080 * 4 / 3 = 1440, centred at (1920 - 1440) / 2 = 240. A 1280x1024 screen is
    // narrower than 4:3, so it gets no bars even with pillarbox on. mScaled is set whenever the
    // output size differs from 800x600.
    const Case cases[] = {
        {"window at the game's size", 800, 600, false, Rect(0, 0, 800, 600), false, true},
        {"wide screen with bars", 1920, 1080, true, Rect(240, 0, 1440, 1080), true, false},
        {"wide screen stretched", 1920, 1080, false, Rect(0, 0, 1920, 1080), true, true},
        {"taller screen: no bars", 1280, 1024, true, Rect(0, 0, 1280, 1024), true, true},
        {"same aspect", 1600, 1200, true, Rect(0, 0, 1600, 1200), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeDisplay display(nullptr);
        display.mAppWidth = 800;
        display.mAppHeight = 600;
        display.mOutputWidth = c.outputWidth;
        display.mOutputHeight = c.outputHeight;
        display.UpdatePresentationRect(c.pillarbox);
        const Rect rect = display.GetPresentationRect();
        EXPECT_EQ(rect.x, c.expected.x);
        EXPECT_EQ(rect.y, c.expected.y);
        EXPECT_EQ(rect.width, c.expected.width);
        EXPECT_EQ(rect.height, c.expected.height);
        EXPECT_EQ(display.mScaled, c.scaled);
        EXPECT_EQ(display.PresentationFillsScreen(), c.fills);
    }
}

// Is3DRequested follows m3DWanted alone. ReleaseImageTexture is given null and only has to return.
TEST(NativeDisplay, BaseAnswersWithout3D) {
    NativeDisplay display(nullptr);
    EXPECT_FALSE(display.Is3DSupported());
    EXPECT_FALSE(display.Is3DRecommended());
    EXPECT_FALSE(display.CanShowWindowed());
    EXPECT_FALSE(display.SupportsScaling());
    EXPECT_EQ(display.GetScreenImage(), nullptr);
    EXPECT_FALSE(display.Is3DRequested());
    display.m3DWanted = true;
    EXPECT_TRUE(display.Is3DRequested());
    display.ReleaseImageTexture(nullptr);
}
