/*
 * Checks how the application sizes, creates and switches its display. It covers the drawing size
 * chosen from the window and full-screen settings, the scale factors ApplyDisplayMode sets, the
 * order of fallbacks MakeWindow follows for each creation result code, screen-mode and 3-D
 * switches, fitting the window to the desktop, user resizes, and the choice of cursor.
 * RecordingPlatform hands out scripted creation results from mDisplayResults and records each
 * creation and platform call. Two local helpers reduce those records to short strings that the
 * tables compare against. Tests catch AppExit while ScopedTestExit is in scope to read the exit
 * status of fatal paths.
 */
#include "RecordingApp.h"
#include "app/LumoAppBase.h"
#include "graphics/Image.h"
#include "platform/NativeDisplay.h"
#include "widget/WidgetManager.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;
using Strings = std::vector<std::string>;

namespace {

// The platform calls of a mode change, without the rest.
Strings ModeCalls(RecordingPlatform& platform) {
    // Only calls tied to creating a display or switching modes are kept. SetActiveState is matched
    // by its 14-character prefix because its argument varies.
    Strings calls;
    for (const std::string& call : platform.CallsSinceClear())
        if (call == "CreateDisplay" || call == "WindowCreated" || call == "ScreenModeChanged" ||
            call == "AfterModeSwitch" || call.compare(0, 14, "SetActiveState") == 0)
            calls.push_back(call);
    return calls;
}

// Display creations as "W2 8" (window or full screen, 2-D or 3-D, result code) with the window size when asked.
Strings Creations(const RecordingPlatform& platform, bool withSize = false) {
    Strings text;
    for (const DisplayCreation& c : platform.mCreations) {
        std::string line = std::string(c.windowed ? "W" : "F") + (c.is3D ? "3" : "2") + " " + std::to_string(c.code);
        // With withSize, a windowed 2-D success at 1000 by 700 reads "W2 0 1000x700".
        if (withSize)
            line += " " + std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight);
        text.push_back(line);
    }
    return text;
}

} // namespace

TEST(LumoAppDisplay, DrawingSizeFollowsTheModeAndFallsBackToTheLogicalSize) {
    struct Case {
        bool drawAtWindowSize;
        bool windowed;
        int windowWidth;
        int fullScreenWidth;
        int expected;
    };
    // The logical size is 800x600. Windowed with mDrawAtWindowSize, the app takes the window
    // width, 1000, but falls back to 800 when that width is 0, even if a full-screen width is set.
    // Full screen takes mFullScreenWidth, 1024, when it is set, and 800 otherwise. Without
    // mDrawAtWindowSize, a windowed app still reports 1024 once a full-screen width is stored.
    const Case cases[] = {
        {false, true, 1000, 0, 800},     {true, true, 1000, 0, 1000}, {true, false, 1000, 0, 800},
        {false, true, 1000, 1024, 1024}, {true, true, 0, 1024, 800},  {true, false, 1000, 1024, 1024},
    };
    for (const Case& c : cases) {
        AppHarness h;
        RecordingApp& app = h.App();
        app.mDrawAtWindowSize = c.drawAtWindowSize;
        app.mWindowed = c.windowed;
        app.mWindowWidth = c.windowWidth;
        // Heights are set equal to widths, so any result other than the fallback shows the same
        // number on both axes; only the 800 fallback pairs with its own height, 600.
        app.mWindowHeight = c.windowWidth;
        app.mFullScreenWidth = c.fullScreenWidth;
        app.mFullScreenHeight = c.fullScreenWidth;
        EXPECT_EQ(app.ComputeWindowWidth(), c.expected);
        EXPECT_EQ(app.ComputeWindowHeight(), c.expected == 800 ? 600 : c.expected);
        EXPECT_EQ(app.GetWindowSize().x, c.expected);
    }
}

TEST(LumoAppDisplay, ApplyDisplayModeSetsScaleFactorsAndTheWindowRectangle) {
    AppHarness h;
    RecordingApp& app = h.App();
    app.mFullScreenWidth = 1600;
    app.mFullScreenHeight = 1200;
    // A 1600x1200 surface over the 800x600 logical size gives 1600 / 800 = 2.0 in x and 600 / 1200
    // = 0.5 logical per surface pixel in y. The game rectangle stays 800 wide, while the window
    // rectangle follows the display's presentation rectangle.
    ASSERT_EQ(app.ApplyDisplayMode(false), RESULT_OK);
    EXPECT_EQ(gSurfaceWidth, 1600);
    EXPECT_EQ(gSurfaceHeight, 1200);
    EXPECT_EQ(gSurfaceOverLogicalX, 2.0f);
    EXPECT_EQ(gLogicalOverSurfaceY, 0.5f);
    const WidgetManager* wm = app.mWidgetManager;
    EXPECT_EQ(wm->gameRect.width, 800);
    EXPECT_EQ(wm->windowRect.width, app.mDisplay->GetPresentationRect().width);
    EXPECT_EQ(wm->windowRect.height, app.mDisplay->GetPresentationRect().height);

    // A failed creation returns its code and leaves the factors.
    app.mFullScreenWidth = 0;
    app.mFullScreenHeight = 0;
    h.Platform().mDisplayResults = {RESULT_DD_CREATE_FAIL};
    EXPECT_EQ(app.ApplyDisplayMode(false), RESULT_DD_CREATE_FAIL);
    // After the failed creation the surface width is the logical 800, yet the x factor keeps the
    // 2.0 of the last success.
    EXPECT_EQ(gSurfaceWidth, 800);
    EXPECT_EQ(gSurfaceOverLogicalX, 2.0f);
}

struct FallbackCase {
    const char* name;
    bool windowed;
    bool windowedOnly;
    bool is3D;
    bool preferredSize; // a preferred window size of 1000 by 700
    std::deque<int> results;
    Strings creations;
    int exitCode; // -1: no exit
    std::string alert;
};

TEST(LumoAppDisplay, MakeWindowFallsBackByResultCode) {
    // Each fatal alert expected below starts with this prefix, followed by the result code's name.
    const std::string failed = "Failed to initialize DirectDraw: ";
    // A colour-depth failure in a window moves to full screen, unless only a window is allowed;
    // then the 16-bit message ends the run. In full screen that failure is fatal. Codes 4 and 5 in
    // full screen fall back to a window, but 4 in a window is fatal. A scale failure retries once
    // without the preferred size. A 3-D failure retries in 2-D. Every fatal row exits with status
    // 1 after one FATAL ERROR alert and QuitSystem.
    const FallbackCase cases[] = {
        {"colour depth in a window: full screen from then on",
         true,
         false,
         false,
         false,
         {6},
         {"W2 6", "F2 0"},
         -1,
         ""},
        {"colour depth when only a window works",
         true,
         true,
         false,
         false,
         {6},
         {"W2 6"},
         1,
         "Please set your desktop color depth to 16 bit."},
        {"colour depth in full screen",
         false,
         false,
         false,
         false,
         {6},
         {"F2 6"},
         1,
         failed + "RESULT_INVALID_COLORDEPTH no display here"},
        {"exclusive mode fails: a window from then on", false, false, false, false, {4}, {"F2 4", "W2 0"}, -1, ""},
        {"mode change fails: a window from then on", false, false, false, false, {5}, {"F2 5", "W2 0"}, -1, ""},
        {"exclusive mode fails in a window",
         true,
         false,
         false,
         false,
         {4},
         {"W2 4"},
         1,
         failed + "RESULT_EXCLUSIVE_FAIL no display here"},
        {"scaling fails: once more without the preferred size",
         true,
         false,
         false,
         true,
         {8},
         {"W2 8", "W2 0"},
         -1,
         ""},
        {"scaling fails twice",
         true,
         false,
         false,
         true,
         {8, 8},
         {"W2 8", "W2 8"},
         1,
         failed + "RESULT_DISPLAY_SCALE_FAIL no display here"},
        {"3-D does not start: 2-D", true, false, true, false, {7}, {"W3 7", "W2 0"}, -1, ""},
        {"no window in 3-D: tried in 2-D", true, false, true, false, {2}, {"W3 2", "W2 0"}, -1, ""},
        {"no window in 3-D or 2-D",
         true,
         false,
         true,
         false,
         {2, 2},
         {"W3 2", "W2 2"},
         1,
         failed + "RESULT_DD_CREATE_FAIL no display here"},
        {"no window in 2-D",
         true,
         false,
         false,
         false,
         {2},
         {"W2 2"},
         1,
         failed + "RESULT_DD_CREATE_FAIL no display here"},
        {"unknown code", false, false, false, false, {9}, {"F2 9"}, 1, failed + "RESULT_UNKNOWN no display here"},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        ScopedTestExit exitScope;
        RecordingApp& app = h.App();
        RecordingPlatform& platform = h.Platform();
        app.mWindowed = c.windowed;
        app.mWindowedOnly = c.windowedOnly;
        // mIs3D on the display decides whether the first attempt is a 3-D one.
        app.mDisplay->mIs3D = c.is3D;
        // The preferred size is what the scale-failure rows drop on their retry.
        if (c.preferredSize) {
            app.mPreferredWidth = app.mWindowWidth = 1000;
            app.mPreferredHeight = app.mWindowHeight = 700;
        }
        // Creations made while the harness was built are cleared, so only the attempts made by
        // MakeWindow are compared.
        platform.mCreations.clear();
        // Each creation takes the next scripted result. Once the queue is empty the creations
        // succeed, as the trailing 0 codes in the rows show.
        platform.mDisplayResults = c.results;

        int exitCode = -1;
        try {
            app.MakeWindow();
        } catch (const AppExit& e) {
            exitCode = e.code;
        }
        EXPECT_EQ(Creations(platform), c.creations);
        EXPECT_EQ(exitCode, c.exitCode);
        if (c.alert.empty()) {
            EXPECT_TRUE(platform.mMessageBoxes.empty());
        } else {
            ASSERT_EQ(platform.mMessageBoxes.size(), 1u);
            EXPECT_EQ(platform.mMessageBoxes[0].text, c.alert);
            EXPECT_EQ(platform.mMessageBoxes[0].title, "FATAL ERROR");
            EXPECT_TRUE(Contains(platform.CallsSinceClear(), "QuitSystem"));
        }
    }
}

TEST(LumoAppDisplay, FallbacksLeaveTheWorkingModeForGood) {
    AppHarness h;
    RecordingApp& app = h.App();
    // A colour-depth failure in a window sets mFullScreenOnly, after which a later request for a
    // window is ignored. Below, an exclusive-mode failure in full screen sets mWindowedOnly, after
    // which GoFullScreenIfAllowed leaves the window in place.
    h.Platform().mDisplayResults = {RESULT_INVALID_COLORDEPTH};
    app.MakeWindow();
    EXPECT_TRUE(app.mFullScreenOnly);
    EXPECT_FALSE(app.mWindowed);
    app.SwitchScreenMode(true);
    EXPECT_FALSE(app.mWindowed) << "a window is never asked for again";

    AppHarness h2;
    RecordingApp& app2 = h2.App();
    app2.mWindowed = false;
    h2.Platform().mDisplayResults = {RESULT_EXCLUSIVE_FAIL};
    app2.MakeWindow();
    EXPECT_TRUE(app2.mWindowedOnly);
    EXPECT_TRUE(app2.mWindowed);
    app2.GoFullScreenIfAllowed();
    EXPECT_TRUE(app2.mWindowed);
}

TEST(LumoAppDisplay, ScaleRetryDropsThePreferredSizeOnce) {
    AppHarness h;
    RecordingApp& app = h.App();
    RecordingPlatform& platform = h.Platform();
    app.mPreferredWidth = app.mWindowWidth = 1000;
    app.mPreferredHeight = app.mWindowHeight = 700;
    platform.mCreations.clear();
    // After one scale failure, the retry creates at 800x600, zeroes the preferred size and leaves
    // mCustomWindowSizeAllowed true. With the preferred size gone, RetryWithoutPreferredSize
    // returns false for a creation failure.
    platform.mDisplayResults = {RESULT_DISPLAY_SCALE_FAIL};
    app.MakeWindow();
    EXPECT_EQ(Creations(platform, true), (Strings{"W2 8 1000x700", "W2 0 800x600"}));
    EXPECT_EQ(app.mPreferredWidth, 0);
    EXPECT_EQ(app.mPreferredHeight, 0);
    EXPECT_TRUE(app.mCustomWindowSizeAllowed);
    EXPECT_FALSE(app.RetryWithoutPreferredSize(RESULT_DD_CREATE_FAIL));
}

TEST(LumoAppDisplay, SuccessfulWindowShowsAndActivates) {
    AppHarness h;
    RecordingApp& app = h.App();
    // The window starts hidden and minimised, with an event queued. A successful creation must
    // show it, clear the minimised state and mark it active.
    app.mWindowHidden = true;
    app.SetMinimized(true);
    h.Submit(11, 0, 1, 1);
    h.Platform().ClearCalls();
    app.MakeWindow();
    EXPECT_TRUE(app.mEventQueue.empty()) << "the queue is emptied before each window";
    EXPECT_FALSE(app.mWindowHidden);
    EXPECT_FALSE(app.mMinimized);
    EXPECT_TRUE(app.mActive);
    EXPECT_EQ(ModeCalls(h.Platform()), (Strings{"CreateDisplay", "WindowCreated"}));
}

struct SwitchCase {
    const char* name;
    bool initDone;
    bool linkPending;
    bool windowedOnly;
    int action; // 0: SwitchScreenMode(false), 1: SwitchScreenMode(true), 2: SwitchScreenMode()
    Strings calls;
};

TEST(LumoAppDisplay, SwitchScreenModeTellsThePlatform) {
    // Every switch that does anything first recreates the display, and with() appends the calls
    // specific to each case.
    const Strings created = {"CreateDisplay", "WindowCreated"};
    auto with = [&](Strings extra) {
        Strings calls = created;
        calls.insert(calls.end(), extra.begin(), extra.end());
        return calls;
    };
    // After start-up, a switch to full screen also calls SetActiveState and AfterModeSwitch before
    // ScreenModeChanged. Before start-up ends, only ScreenModeChanged follows. With a link
    // pending, the active-state argument differs and AfterModeSwitch is skipped. Asking for the
    // current mode does nothing, the call with no argument re-applies the current mode, and full
    // screen is refused when only a window works.
    const SwitchCase cases[] = {
        {"to full screen", true, false, false, 0, with({"SetActiveState(1)", "AfterModeSwitch", "ScreenModeChanged"})},
        {"to full screen before the start-up ended", false, false, false, 0, with({"ScreenModeChanged"})},
        {"to full screen with a link waiting", true, true, false, 0, with({"SetActiveState(4)", "ScreenModeChanged"})},
        {"the mode it already has", true, false, false, 1, {}},
        {"re-applied", true, false, false, 2, with({"SetActiveState(1)", "AfterModeSwitch", "ScreenModeChanged"})},
        {"full screen when only a window works", true, false, true, 0, {}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingApp& app = h.App();
        app.mInitDone = c.initDone;
        app.mLinkPending = c.linkPending;
        app.mWindowedOnly = c.windowedOnly;
        if (c.action == 2)
            app.SwitchScreenMode();
        else
            app.SwitchScreenMode(c.action == 1);
        EXPECT_EQ(ModeCalls(h.Platform()), c.calls);
        // The harness starts windowed, so the app ends windowed unless it asked for full screen
        // and full screen is allowed.
        EXPECT_EQ(app.mWindowed, c.action != 0 || c.windowedOnly);
    }
}

TEST(LumoAppDisplay, Set3DModeAppliesAndFallsBack) {
    struct Case {
        const char* name;
        bool want3D;
        bool apply;
        bool needsReset;
        std::deque<int> results;
        Strings creations;
        bool is3DAfter;
        int exitCode;
        bool wholeModeSwitch;
    };
    // Without apply, the new flag is only recorded. Applying recreates the display in the new
    // mode. When the platform needs a 3-D reset, or when a scale failure is retried, this goes
    // through a whole mode switch that ends in ScreenModeChanged. A 3-D creation failure falls
    // back to 2-D, and a 2-D failure is fatal with status 1.
    const Case cases[] = {
        {"recorded only", true, false, false, {}, {}, true, -1, false},
        {"applied", true, true, false, {}, {"W3 0"}, true, -1, false},
        {"applied through a whole mode switch", true, true, true, {}, {"W3 0"}, true, -1, true},
        {"3-D fails: back to 2-D", true, true, false, {2}, {"W3 2", "W2 0"}, false, -1, false},
        {"the scale retry re-applies the mode", true, true, false, {8}, {"W3 8", "W3 0"}, true, -1, true},
        {"2-D fails: fatal", false, true, false, {2}, {"W2 2"}, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        ScopedTestExit exitScope;
        RecordingApp& app = h.App();
        RecordingPlatform& platform = h.Platform();
        app.mDisplay->mIs3D = !c.want3D;
        platform.mNeeds3DReset = c.needsReset;
        platform.mDisplayResults = c.results;
        platform.mCreations.clear();
        int exitCode = -1;
        try {
            app.Set3DMode(c.want3D, c.apply);
        } catch (const AppExit& e) {
            exitCode = e.code;
        }
        EXPECT_EQ(Creations(platform), c.creations);
        EXPECT_EQ(app.mDisplay->mIs3D, c.is3DAfter);
        // m3DChangedThisRun is set whenever the requested mode differs from the current one, even
        // when the change is only recorded.
        EXPECT_TRUE(app.m3DChangedThisRun);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(Contains(platform.CallsSinceClear(), "ScreenModeChanged"), c.wholeModeSwitch);
    }
}

TEST(LumoAppDisplay, Set3DModeToTheCurrentFlagDoesNothing) {
    AppHarness h;
    RecordingApp& app = h.App();
    h.Platform().mCreations.clear();
    // Asking for the mode already in force creates nothing and leaves m3DChangedThisRun false.
    app.Set3DMode(app.mDisplay->mIs3D, true);
    EXPECT_TRUE(h.Platform().mCreations.empty());
    EXPECT_FALSE(app.m3DChangedThisRun);
}

TEST(LumoAppDisplay, ClampWindowSizeFitsThePreferredSizeToTheDesktop) {
    struct Case {
        const char* name;
        int preferredWidth, preferredHeight;
        int desktopWidth, desktopHeight;
        bool keepAspect;
        int width, height;
    };
    // The logical size is 800x600, so keeping the aspect gives width = height * 4 / 3; a height of
    // 700 gives 933, with 933.3 truncated. For 1600x1200 on 1280x1024, the height is cut to 1024,
    // whose width of 1365 is too wide, so a width of 1280 gives a height of 960. A preferred width
    // under 800 drops the size to 0x0. A height of 1080 gives 1440, and so does the huge value
    // once it is clamped. Without the aspect, each side is only cut to the desktop.
    const Case cases[] = {
        {"keeps the aspect", 1000, 700, 1920, 1080, true, 933, 700},
        {"too tall, then too wide", 1600, 1200, 1280, 1024, true, 1280, 960},
        {"smaller than the game: dropped", 700, 700, 1920, 1080, true, 0, 0},
        {"none stored", 0, 0, 1920, 1080, true, 0, 0},
        {"free aspect", 1000, 700, 1920, 1080, false, 1000, 700},
        {"free aspect, too wide", 2500, 700, 1920, 1080, false, 1920, 700},
        {"exactly the desktop height", 900, 1080, 1920, 1080, true, 1440, 1080},
        // A damaged settings file may hold any number: the aspect product must not overflow on the way.
        {"far beyond any desktop", 2000000000, 2000000000, 1920, 1080, true, 1440, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingApp& app = h.App();
        h.Platform().mDesktopSize = Point(c.desktopWidth, c.desktopHeight);
        app.mKeepAspectRatio = c.keepAspect;
        app.mPreferredWidth = c.preferredWidth;
        app.mPreferredHeight = c.preferredHeight;
        app.ClampWindowSize();
        EXPECT_EQ(app.mWindowWidth, c.width);
        EXPECT_EQ(app.mWindowHeight, c.height);
        // The clamped size is written to both the window size and the preferred size.
        EXPECT_EQ(app.mPreferredWidth, c.width);
        EXPECT_EQ(app.mPreferredHeight, c.height);
    }
}

TEST(LumoAppDisplay, ScaleWindowToDesktopOnlyEnlargesAlongTheShorterSide) {
    struct Case {
        const char* name;
        bool resizable;
        float fraction;
        int desktopWidth, desktopHeight;
        int windowWidth, windowHeight;
        int width, height;
    };
    // The target is the given fraction of the desktop's shorter side. On 1920x1080 at 0.8 that is
    // 1080 * 0.8 = 864 high and 1152 wide at 4:3. On a portrait desktop the shorter side is the
    // width: 864 wide and 648 high. A target below the current size, such as 1080 * 0.5 = 540 <
    // 600, changes nothing. With a stored 900x600 window, 1200 * 0.75 = 900 high, and the stored
    // 3:2 aspect makes it 1350 wide.
    const Case cases[] = {
        {"landscape desktop", true, 0.8f, 1920, 1080, 0, 0, 1152, 864},
        {"portrait desktop", true, 0.8f, 1080, 1920, 0, 0, 864, 648},
        {"already large enough", true, 0.5f, 1920, 1080, 0, 0, 0, 0},
        {"not resizable", false, 0.8f, 1920, 1080, 0, 0, 0, 0},
        {"no fraction", true, 0.0f, 1920, 1080, 0, 0, 0, 0},
        {"from a stored window size", true, 0.75f, 1600, 1200, 900, 600, 1350, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingApp& app = h.App();
        h.Platform().mDesktopSize = Point(c.desktopWidth, c.desktopHeight);
        app.mWindowResizable = c.resizable;
        app.mWindowToDesktopFraction = c.fraction;
        app.mWindowWidth = c.windowWidth;
        app.mWindowHeight = c.windowHeight;
        app.ScaleWindowToDesktop();
        EXPECT_EQ(app.mWindowWidth, c.width);
        EXPECT_EQ(app.mWindowHeight, c.height);
    }
}

TEST(LumoAppDisplay, UserResizeIsAppliedWithinLimits) {
    struct Case {
        const char* name;
        bool resizable;
        bool windowed;
        bool changesLogical;
        int width, height;
        bool force;
        std::deque<int> results;
        Strings creations; // with window sizes
        int windowWidth, windowHeight, preferredWidth, preferredHeight;
        bool resizedHook;
    };
    // For a resizable window, a size below 800x600 is raised to 800x600. A larger size rebuilds
    // the display at that size and stores it as both the window size and the preferred size. Apps
    // that are not resizable, or are in full screen, ignore the resize. If the rebuild fails, the
    // display is created again at 0x0 and nothing is stored. When resizing changes the logical
    // size, the rebuild uses 0x0 and stores only the preferred size, and a size equal to the
    // current logical size is skipped unless force is set.
    const Case cases[] = {
        {"raised to the game's size",
         true,
         true,
         false,
         300,
         200,
         false,
         {},
         {"W2 0 800x600"},
         800,
         600,
         800,
         600,
         true},
        {"larger", true, true, false, 1000, 750, false, {}, {"W2 0 1000x750"}, 1000, 750, 1000, 750, true},
        {"not resizable", false, true, false, 1000, 750, false, {}, {}, 0, 0, 0, 0, false},
        {"in full screen", true, false, false, 1000, 750, false, {}, {}, 0, 0, 0, 0, false},
        {"display fails: re-applied",
         true,
         true,
         false,
         1000,
         750,
         false,
         {2},
         {"W2 2 1000x750", "W2 0 0x0"},
         0,
         0,
         0,
         0,
         false},
        {"changes the logical size", true, true, true, 1000, 750, false, {}, {"W2 0 0x0"}, 0, 0, 1000, 750, true},
        {"logical size unchanged", true, true, true, 800, 600, false, {}, {}, 0, 0, 0, 0, false},
        {"logical size unchanged but forced", true, true, true, 800, 600, true, {}, {"W2 0 0x0"}, 0, 0, 800, 600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingApp& app = h.App();
        RecordingPlatform& platform = h.Platform();
        app.mWindowResizable = c.resizable;
        app.mWindowed = c.windowed;
        app.mResizeChangesLogicalSize = c.changesLogical;
        platform.mDisplayResults = c.results;
        platform.mCreations.clear();
        app.WindowSizeChanged(c.width, c.height, c.force);
        EXPECT_EQ(Creations(platform, true), c.creations);
        EXPECT_EQ(app.mWindowWidth, c.windowWidth);
        EXPECT_EQ(app.mWindowHeight, c.windowHeight);
        EXPECT_EQ(app.mPreferredWidth, c.preferredWidth);
        EXPECT_EQ(app.mPreferredHeight, c.preferredHeight);
        EXPECT_EQ(Contains(app.mHooks, "WindowResized"), c.resizedHook);
        // mWidth is expected to equal the requested width only when the logical size follows the
        // window and a display was rebuilt.
        if (c.changesLogical && !c.creations.empty()) {
            EXPECT_EQ(app.mWidth, c.width);
        }
    }
}

struct CursorCase {
    const char* name;
    bool inactive;
    bool inWindow;
    bool playing;
    bool customCursors;
    int index;
    bool hasImage;
    bool mouseFocus;
    bool platformDraws;
    Strings calls;
    bool needsPresent;
};

TEST(LumoAppDisplay, EnforceCursorChoosesSystemOrCustomCursor) {
    // A system cursor goes straight to SetCursor with no image drawn. An inactive app, or a
    // pointer outside the window, gets SetCursor(-1). A custom image is drawn, followed by
    // SetCursor(11), for index 12 or while mCustomCursors is on. While a demo plays, the image is
    // drawn for any index, followed by SetCursor(4) or SetCursor(0) depending on the platform's
    // mouse focus. With no image, the system cursor is used.
    const CursorCase cases[] = {
        {"system cursor",
         false,
         true,
         false,
         false,
         3,
         false,
         true,
         false,
         {"SetCursor(3)", "DrawCustomCursor(null)"},
         false},
        {"pointer outside",
         false,
         false,
         false,
         false,
         3,
         false,
         true,
         false,
         {"SetCursor(-1)", "DrawCustomCursor(null)"},
         false},
        {"inactive", true, true, false, false, 3, true, true, true, {"SetCursor(-1)", "DrawCustomCursor(null)"}, true},
        {"the application's own cursor",
         false,
         true,
         false,
         false,
         12,
         true,
         true,
         false,
         {"DrawCustomCursor(image)", "SetCursor(11)"},
         false},
        {"custom cursors on",
         false,
         true,
         false,
         true,
         1,
         true,
         true,
         true,
         {"DrawCustomCursor(image)", "SetCursor(11)"},
         true},
        {"custom cursors off",
         false,
         true,
         false,
         false,
         1,
         true,
         true,
         false,
         {"SetCursor(1)", "DrawCustomCursor(null)"},
         false},
        {"custom cursors on without an image",
         false,
         true,
         false,
         true,
         1,
         false,
         true,
         false,
         {"SetCursor(1)", "DrawCustomCursor(null)"},
         false},
        {"demo playing with the pointer",
         false,
         true,
         true,
         false,
         1,
         true,
         true,
         false,
         {"DrawCustomCursor(image)", "SetCursor(4)"},
         false},
        {"demo playing without the pointer",
         false,
         true,
         true,
         false,
         1,
         true,
         false,
         false,
         {"DrawCustomCursor(image)", "SetCursor(0)"},
         false},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingApp& app = h.App();
        RecordingPlatform& platform = h.Platform();
        Image image;
        app.mInactive = c.inactive;
        app.mMouseInWindow = c.inWindow;
        app.mPlaying = c.playing;
        app.mCustomCursors = c.customCursors;
        app.mCursorIndex = c.index;
        // Each row sets only the image at its own index.
        app.mCustomCursorImages[c.index] = c.hasImage ? &image : nullptr;
        platform.mMouseFocus = c.mouseFocus;
        platform.mDrawsCustomCursor = c.platformDraws;
        // This is reset so the check shows whether EnforceCursor itself sets it. In every row it
        // ends up equal to whether the platform draws custom cursors.
        app.mCursorNeedsPresent = false;
        app.EnforceCursor();
        EXPECT_EQ(platform.CallsSinceClear(), c.calls);
        EXPECT_EQ(app.mCursorNeedsPresent, c.needsPresent);
        // The slot is cleared before teardown because the local image, declared after the harness,
        // is destroyed before the application is.
        app.mCustomCursorImages[c.index] = nullptr;
        app.mPlaying = false;
    }
}

TEST(LumoAppDisplay, CursorSettersKeepToTheThirteenCursors) {
    AppHarness h;
    RecordingApp& app = h.App();
    RecordingPlatform& platform = h.Platform();
    app.mMouseInWindow = true;
    Image image;

    app.SetCursor(CURSOR_HAND);
    EXPECT_EQ(app.GetCursor(), CURSOR_HAND);
    EXPECT_TRUE(Contains(platform.CallsSinceClear(), "SetCursor(1)"));

    platform.ClearCalls();
    app.SetCursorIfChanged(CURSOR_HAND);
    EXPECT_TRUE(platform.CallsSinceClear().empty());

    // Indices outside the thirteen cursors, 0 to 12, are ignored without any platform call.
    for (int index : {13, -1, 100}) {
        app.SetCursorImage(index, &image);
        EXPECT_TRUE(platform.CallsSinceClear().empty()) << index;
    }
    app.SetCursorImage(CURSOR_CUSTOM, &image);
    EXPECT_EQ(app.mCustomCursorImages[CURSOR_CUSTOM], &image);
    EXPECT_FALSE(platform.CallsSinceClear().empty());
    app.mCustomCursorImages[CURSOR_CUSTOM] = nullptr;

    // Without a display there is nothing to apply the cursor to.
    NativeDisplay* display = app.mDisplay;
    // The display pointer is put back after the check, so the harness is torn down with its own
    // display.
    app.mDisplay = nullptr;
    platform.ClearCalls();
    app.SetCursor(CURSOR_WAIT);
    EXPECT_TRUE(platform.CallsSinceClear().empty());
    app.mDisplay = display;
}

TEST(LumoAppDisplay, GoFullScreenOnlyWhenAllowed) {
    struct Case {
        bool allowed;
        bool windowedOnly;
        bool windowedAfter;
    };
    // Full screen is taken only when mFullScreenAllowed is set and mWindowedOnly is not.
    for (const Case& c : {Case{true, false, false}, Case{false, false, true}, Case{true, true, true}}) {
        AppHarness h;
        h.App().mFullScreenAllowed = c.allowed;
        h.App().mWindowedOnly = c.windowedOnly;
        h.App().GoFullScreenIfAllowed();
        EXPECT_EQ(h.App().mWindowed, c.windowedAfter);
    }
}
