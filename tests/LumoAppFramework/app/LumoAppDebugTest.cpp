// The developer keys and the image memory report: overlay switches, frame stepping, slow motion, demo pause and
// step, the profiler, the 3-D switch and the layout of "_pal.txt".
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "RecordingPlatform.h"
#include "RecordingX3D.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "base/Profiler.h"
#include "graphics/MemoryImage.h"
#include "graphics/NativeImage.h"
#include "graphics/SysFont.h"
#include "graphics/TextureData.h"
#include "platform/NativeDisplay.h"
#include "widget/WidgetManager.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Key codes as DebugKeyDown receives them for the function keys named.
constexpr int kF2 = 113;
constexpr int kF3 = 114;
constexpr int kF8 = 119;
constexpr int kF9 = 120;
constexpr int kF11 = 122;

class DebugKeysTest : public ::testing::Test {
protected:
    // Init runs with the size set first; both loading flags are then set by hand so every test
    // starts as if the loading thread had finished and its end had been noticed.
    DebugKeysTest() {
        app.mWidth = 800;
        app.mHeight = 600;
        app.Init();
        app.mLoadingThreadCompleted = true;
        app.mLoadingCompletionNoticed = true;
    }

    // The key with the modifiers held in the widget manager's key table.
    bool Press(int key, bool shift = false, bool ctrl = false, bool alt = false) {
        // Entries 16, 17 and 18 of keyDown hold shift, ctrl and alt here; all three are cleared
        // after the call so no modifier carries into the next press.
        app.mWidgetManager->keyDown[16] = shift;
        app.mWidgetManager->keyDown[17] = ctrl;
        app.mWidgetManager->keyDown[18] = alt;
        const bool consumed = app.DebugKeyDown(key);
        app.mWidgetManager->keyDown[16] = app.mWidgetManager->keyDown[17] = app.mWidgetManager->keyDown[18] = false;
        return consumed;
    }
    RecordingPlatform& Platform() { return *ScopedRecordingPlatform::Of(app); }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxCall& call : Platform().mMessageBoxes)
            texts.push_back(call.title + ": " + call.text);
        return texts;
    }
    // Runs loop steps until the loop sleeps.
    void RunUntilSleep() {
        // Stops at the first new sleep the clock records, or after 10000 steps so that a loop
        // which never sleeps still lets the test end.
        const size_t before = clock.Sleeps().size();
        for (int i = 0; i < 10000 && clock.Sleeps().size() == before; ++i)
            app.UpdateAppStep(nullptr);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            app.UpdateAppStep(nullptr);
    }

    TestEnvironment env;
    ManualClock clock;
    ScopedRecordingPlatform platformScope;
    LumoAppBase app;
};

TEST_F(DebugKeysTest, F3SwitchesTheOverlayAndShiftF3CyclesItsKinds) {
    EXPECT_FALSE(Press(kF3)) << "the overlay keys still reach the widgets";
    EXPECT_TRUE(app.mOverlayOn);
    EXPECT_EQ(app.mOverlayKind, 0);
    std::vector<int> kinds;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Press(kF3, true));
        kinds.push_back(app.mOverlayKind);
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_TRUE(app.mOverlayOn);

    // Ctrl+F3 flips the memory flag on each press and leaves the overlay on; plain F3 then turns
    // the overlay off.
    Press(kF3, false, true);
    EXPECT_TRUE(app.mOverlayMemoryFlag);
    Press(kF3, false, true);
    EXPECT_FALSE(app.mOverlayMemoryFlag);
    Press(kF3);
    EXPECT_FALSE(app.mOverlayOn);
    Press(kF3, false, false, true);
    EXPECT_FALSE(app.mOverlayOn) << "Alt+F3 is not an overlay key";
}

TEST_F(DebugKeysTest, SetOverlayModeTakesKindsBelow4AndStartsANewMeasure) {
    app.mOverlayFrameRate = 55;
    app.mOverlayFirstMeasure = false;
    // Kind 4 is out of range and gives 0; each call also clears the measured frame rate and marks
    // the next measure as the first.
    app.SetOverlayMode(true, 4, true);
    EXPECT_EQ(app.mOverlayKind, 0);
    EXPECT_TRUE(app.mOverlayMemoryFlag);
    EXPECT_EQ(app.mOverlayFrameRate, 0);
    EXPECT_TRUE(app.mOverlayFirstMeasure);
    app.SetOverlayMode(false, 3, false);
    EXPECT_FALSE(app.mOverlayOn);
    EXPECT_EQ(app.mOverlayKind, 3);
}

TEST_F(DebugKeysTest, TheOverlayFontIsACopyOfTheGivenOne) {
    SysFont font("Face", 12, false, false, false);
    app.SetOverlayFont(&font);
    ASSERT_NE(app.GetOverlayFont(), nullptr);
    // SetOverlayFont keeps its own copy, so the local font going out of scope leaves the overlay
    // font usable; passing null clears it.
    EXPECT_NE(app.GetOverlayFont(), &font);
    auto* copy = dynamic_cast<SysFont*>(app.GetOverlayFont());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mFace, "Face");
    app.SetOverlayFont(nullptr);
    EXPECT_EQ(app.GetOverlayFont(), nullptr);
}

TEST_F(DebugKeysTest, F9StepsOneUpdateAndHoldsUntilShiftF9) {
    Steps(20);
    // The 100 ms advance makes the loop owe updates, so the held step is visible: thirty more
    // steps still make only one update.
    clock.Advance(100);
    EXPECT_TRUE(Press(kF9));
    const int before = app.mUpdateCount;
    Steps(30);
    EXPECT_EQ(app.mUpdateCount, before + 1) << "one update, then held";
    EXPECT_EQ(app.mDebugStepMode, 2);

    // While held, time passes and events are handled, but nothing is updated.
    clock.Advance(500);
    app.SubmitEvent(EVENT_MOUSE_MOVE, 0, 10, 20, nullptr);
    Steps(30);
    EXPECT_EQ(app.mUpdateCount, before + 1);
    // The queued move is handled, leaving the queue empty and mouseX at 10, although no update
    // runs.
    EXPECT_TRUE(app.mEventQueue.empty());
    EXPECT_EQ(app.mWidgetManager->mouseX, 10);

    EXPECT_TRUE(Press(kF9));
    Steps(30);
    EXPECT_EQ(app.mUpdateCount, before + 2) << "each F9 runs one more update";

    EXPECT_TRUE(Press(kF9, true));
    EXPECT_EQ(app.mDebugStepMode, 0);
    clock.Advance(50);
    RunUntilSleep();
    // After Shift+F9 and a 50 ms advance, 5 updates run before the loop sleeps, 10 ms each; the
    // 500 ms held earlier is not owed.
    EXPECT_EQ(app.mUpdateCount, before + 2 + 5) << "Shift+F9 resumes from now, without catching up the hold";
}

TEST_F(DebugKeysTest, CtrlF9SwitchesSlowMotionAndAltF9Redraws) {
    EXPECT_TRUE(Press(kF9, false, true));
    // Ctrl+F9 runs updates at a quarter of the speed; a second press restores 1.0.
    EXPECT_EQ(app.mUpdateMultiplier, 0.25);
    EXPECT_TRUE(Press(kF9, false, true));
    EXPECT_EQ(app.mUpdateMultiplier, 1.0);

    const int presents = Platform().mPresentCount;
    EXPECT_TRUE(Press(kF9, false, false, true));
    EXPECT_EQ(Platform().mPresentCount, presents + 1) << "a forced redraw presents even without changes";
}

TEST_F(DebugKeysTest, F9DuringPlaybackPausesStepsAndResumes) {
    app.mPlaying = true;
    // While a demo plays, F9 pauses it instead of stepping; a second F9 sets the skip target one
    // past the current count (40 gives 41) and asks for redraws during the skip, with the demo
    // still paused.
    EXPECT_TRUE(Press(kF9));
    EXPECT_TRUE(app.mDemoPaused);
    app.mUpdateCount = 40;
    EXPECT_TRUE(Press(kF9));
    EXPECT_EQ(app.mSkipTarget, 41);
    EXPECT_TRUE(app.mRedrawDuringSkip);
    EXPECT_TRUE(app.mDemoPaused);

    // The application's own shift flag counts here, not the key table.
    app.mShiftDown = true;
    clock.Advance(300);
    // Shift+F9 resumes: the last clock is set to now and the accumulator to 0, so the 300 ms spent
    // paused is not caught up.
    EXPECT_TRUE(Press(kF9));
    EXPECT_FALSE(app.mDemoPaused);
    EXPECT_EQ(app.mLastClock, clock.GetTicksMs());
    EXPECT_EQ(app.mTimeAccumulator, 0);
    app.mPlaying = false;
}

TEST_F(DebugKeysTest, AltRClearsTheKeyStatesAndPassesTheKeyOn) {
    app.mWidgetManager->keyDown[65] = true;
    app.mCtrlDown = true;
    // Alt+R is not consumed, and clears both the widget manager's key table and the application's
    // own ctrl flag.
    EXPECT_FALSE(Press('R', false, false, true));
    EXPECT_FALSE(app.mWidgetManager->keyDown[65]);
    EXPECT_FALSE(app.mCtrlDown);
}

TEST_F(DebugKeysTest, F2StartsTheProfilerAndThenShowsItsReport) {
    // Starting the profiler drops the 30 ms of accumulated time; the second F2 stops it and shows
    // the report in one message box of style 0.
    clock.Advance(40);
    app.mTimeAccumulator = 30;
    EXPECT_FALSE(Press(kF2));
    EXPECT_TRUE(ProfilerIsActive());
    EXPECT_EQ(app.mTimeAccumulator, 0);
    EXPECT_FALSE(Press(kF2));
    EXPECT_FALSE(ProfilerIsActive());
    ASSERT_EQ(Platform().mMessageBoxes.size(), 1u);
    EXPECT_EQ(Platform().mMessageBoxes[0].title, "Perf Results");
    EXPECT_EQ(Platform().mMessageBoxes[0].style, 0);
}

TEST_F(DebugKeysTest, ShiftF8SwitchesBetween3DAnd2D) {
    ASSERT_NE(app.mDisplay, nullptr);
    app.mDisplay->mIs3D = true;
    app.mDisplay->m3DWanted = true;
    // Shift+F8 flips both the current and the wanted 3-D state, and reports each switch in a
    // message box titled Mode Switch.
    EXPECT_TRUE(Press(kF8, true));
    EXPECT_FALSE(app.mDisplay->mIs3D);
    EXPECT_FALSE(app.mDisplay->m3DWanted);
    EXPECT_TRUE(Press(kF8, true));
    EXPECT_TRUE(app.mDisplay->mIs3D);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Mode Switch: 3D-Mode: OFF", "Mode Switch: 3D-Mode: ON"}));
}

TEST_F(DebugKeysTest, F8AndF11ReachThePlatformsHooksAndAreConsumed) {
    EXPECT_TRUE(Press(kF8));
    // Plain and Ctrl F8, F11 and Shift+F11 are all consumed, while Q is no debug key and is passed
    // on.
    EXPECT_TRUE(Press(kF8, false, true));
    EXPECT_TRUE(Press(kF11));
    EXPECT_TRUE(Press(kF11, true));
    // Alt+F8 switches the 3-D interface's batching, which this display does not have: nothing is shown.
    EXPECT_TRUE(Press(kF8, false, false, true));
    EXPECT_TRUE(Platform().mMessageBoxes.empty());
    EXPECT_FALSE(Press('Q'));
}

// With a 3-D interface on the display, Alt+F8 and its companions switch the interface's options and say the new
// state; Ctrl+Alt+Shift+F8 switches the process-wide non-power-of-two textures.
TEST_F(DebugKeysTest, AltF8SwitchesTheInterfacesOptionsAndSaysTheNewState) {
    ASSERT_NE(app.mDisplay, nullptr);
    // The display's interface is deleted by hand and replaced; the recording one starts with
    // batching and finishing each frame both on.
    delete app.mDisplay->mX3DInterface;
    auto* device = new RecordingX3D(app.mDisplay);
    app.mDisplay->mX3DInterface = device;
    ASSERT_TRUE(device->mBatching);
    ASSERT_TRUE(device->mFinishEachFrame);
    // The non-power-of-two permission is process wide, so its starting value is kept, and the two
    // presses below bring it back to that value.
    const bool nonPow2 = GetTextureLimits().allowNonPowerOfTwo;

    EXPECT_TRUE(Press(kF8, false, false, true));
    EXPECT_FALSE(device->mBatching);
    EXPECT_TRUE(Press(kF8, false, false, true));
    EXPECT_TRUE(device->mBatching);
    // Ctrl+Alt+F8 turns off finishing each frame, reported as Prevent Lag; Ctrl+Alt+Shift+F8 flips
    // the non-power-of-two permission and reports the new value.
    EXPECT_TRUE(Press(kF8, false, true, true));
    EXPECT_FALSE(device->mFinishEachFrame);
    EXPECT_TRUE(Press(kF8, true, true, true));
    EXPECT_NE(GetTextureLimits().allowNonPowerOfTwo, nonPow2);
    EXPECT_TRUE(Press(kF8, true, true, true));
    EXPECT_EQ(GetTextureLimits().allowNonPowerOfTwo, nonPow2);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"DrawPrimAccum: DrawPrimAccum: off", "DrawPrimAccum: DrawPrimAccum: on",
                                        "Prevent Lag: Prevent Lag: off",
                                        std::string("Message: NonPow2: ") + (nonPow2 ? "off" : "on"),
                                        std::string("Message: NonPow2: ") + (nonPow2 ? "on" : "off")}));

    // Shared textures: each press asks for the opposite of the state and says the state the interface reached.
    Platform().mMessageBoxes.clear();
    // The expected text is read from mSharedTexturesActive after the press, so it holds whatever
    // state the interface reached, not the one asked for.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Press(kF8, true, false, true));
        EXPECT_EQ(MessageTexts().back(),
                  std::string("SharedTextures: SharedTextures: ") + (device->mSharedTexturesActive ? "on" : "off"));
    }
    EXPECT_EQ(Platform().mMessageBoxes.size(), 2u);
}

// A display whose screen image writes down what is drawn on it.
class RecordingDisplay : public NativeDisplay {
public:
    explicit RecordingDisplay(LumoAppBase* app) : NativeDisplay(app) {}
    Image* GetScreenImage() override { return &mScreen; }
    RecordingImage mScreen{800, 600};
};

class OverlayTest : public DebugKeysTest {
protected:
    OverlayTest() {
        // A font that records each text drawn with it; the overlay draws with its copy, whose
        // records Texts reads and clears.
        FixedWidthFont font(10, 15, 20);
        app.SetOverlayFont(&font);
    }
    // The texts drawn with the overlay font since the last call.
    std::vector<std::string> Texts() {
        auto* font = dynamic_cast<FixedWidthFont*>(app.GetOverlayFont());
        std::vector<std::string> texts;
        for (const FontDraw& draw : font->mDraws)
            texts.push_back(draw.text);
        font->mDraws.clear();
        return texts;
    }
    // The widget manager is pointed at the new screen image too, so the redraws in these tests are
    // drawn into the recording image.
    RecordingDisplay* UseRecordingDisplay() {
        delete app.mDisplay;
        auto* display = new RecordingDisplay(&app);
        app.mDisplay = display;
        app.mWidgetManager->screenImage = display->GetScreenImage();
        return display;
    }
};

TEST_F(OverlayTest, FrameRateIsMeasuredOverASecondOfRedraws) {
    app.SetOverlayMode(true, 0, false);
    app.Redraw(true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"FPS: 0"})) << "the first measure starts the count";
    // The first redraw shows FPS: 0 and starts the count; 30 redraws 33 ms apart reach 990 ms,
    // still under a second, and the 10 ms after them make 1000 ms with 31 redraws.
    for (int i = 0; i < 30; ++i) {
        clock.Advance(33);
        app.Redraw(true);
    }
    EXPECT_TRUE(Texts().empty()) << "no new figure before a second has passed";
    clock.Advance(10);
    app.Redraw(true);
    // 31 redraws in 1000 ms.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"FPS: 31"}));
    ASSERT_NE(app.mOverlayImage1, nullptr);
    EXPECT_EQ(app.mOverlayImage1->GetWidth(), 50);
    EXPECT_EQ(app.mOverlayImage1->GetHeight(), 24) << "the font's height + 4";
}

TEST_F(OverlayTest, PointerAndMemoryFigures) {
    Platform().mMousePosition = Point(12, 345);
    app.SetOverlayMode(true, 1, false);
    app.RenderOverlays();
    app.RenderOverlays();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"12,345", "12,345"})) << "the pointer on every redraw";

    // 3.5 MB and 1000 bytes is shown as 3 . 50, megabytes with two decimals, the 1000 bytes being
    // below that precision.
    app.mMemoryUsed = 3 * 1048576 + 1048576 / 2 + 1000;
    app.SetOverlayMode(true, 2, false);
    app.RenderOverlays();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"3 . 50", "0 . 00"})) << "used memory, then the platform's extra";
    // The memory figures are drawn again only after a second; 1000 ms later both come back.
    app.RenderOverlays();
    EXPECT_TRUE(Texts().empty());
    clock.Advance(1000);
    app.RenderOverlays();
    EXPECT_EQ(Texts().size(), 2u) << "measured again after a second";
}

TEST_F(OverlayTest, TheDemosRemainingTime) {
    app.mPlaying = true;
    // 123456 updates remain; at 10 ms per update that is 1234.56 seconds, drawn as 00:20:34.
    app.mUpdateCount = 1000;
    app.mDemoFinalUpdate = 1000 + 123456;
    app.RenderOverlays();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"00:20:34"}));
    ASSERT_NE(app.mOverlayImage2, nullptr);
    clock.Advance(999);
    app.RenderOverlays();
    EXPECT_TRUE(Texts().empty()) << "at most once a second";
    // At double speed the remaining time is redrawn every 500 ms: the draw after the change comes
    // 1000 ms after the last one, the next 500 ms later.
    app.mUpdateMultiplier = 2.0;
    clock.Advance(1);
    app.RenderOverlays();
    EXPECT_EQ(Texts().size(), 1u);
    clock.Advance(500);
    app.RenderOverlays();
    EXPECT_EQ(Texts().size(), 1u) << "twice as often at twice the speed";
    app.mPlaying = false;
}

TEST_F(OverlayTest, ImagesLieAtTheBottomRightOfTheScreen) {
    RecordingDisplay* display = UseRecordingDisplay();
    app.SetOverlayMode(true, 2, false);
    app.Redraw(true);
    const std::vector<ImageCall> draws = display->mScreen.Calls("DrawImage");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].source, static_cast<Image*>(app.mOverlayImage1));
    // Overlay images lie 10 pixels from the right and bottom edges, and the second one is stacked
    // one image height (24) above the first.
    EXPECT_EQ(draws[0].x, 800 - 10 - 50);
    EXPECT_EQ(draws[0].y, 600 - 24 - 10);
    EXPECT_EQ(draws[1].source, static_cast<Image*>(app.mOverlayImage2));
    EXPECT_EQ(draws[1].y, 600 - 24 - 24 - 10);

    display->mScreen.Clear();
    app.mPlaying = true;
    app.DrawOverlays();
    // During playback the remaining-time image lies 5 pixels higher than the second overlay image
    // would.
    EXPECT_EQ(display->mScreen.Last("DrawImage").y, 600 - 24 - 24 - 15) << "the remaining time during playback";
    app.mPlaying = false;

    display->mScreen.Clear();
    app.SetOverlayMode(false, 0, false);
    app.Redraw(true);
    EXPECT_EQ(display->mScreen.Count("DrawImage"), 0);
}

// Makes a registered image of the size, palettised or not, requested by the path.
MemoryImage* MakeImage(const std::string& path, int width, int height, bool palette) {
    auto* image = new MemoryImage();
    image->Create(width, height);
    image->mPath = path;
    // The palette is 256 zeroed entries; the report lists palettised images apart from the others.
    if (palette)
        image->mPalette = new uint32_t[256]();
    return image;
}

TEST_F(DebugKeysTest, CtrlShiftF11WritesTheImageMemoryReport) {
    TestUtil::TempDir folder;
    const std::string previous = GetCurrentFolder();
    // The report is written as _pal.txt into the current folder, so the test works in a temporary
    // folder and returns to the previous one afterwards.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    std::vector<std::unique_ptr<MemoryImage>> images;
    images.emplace_back(MakeImage("images/small", 10, 10, false));
    images.emplace_back(MakeImage("images/big", 300, 200, false));
    images.emplace_back(MakeImage("images/pal", 64, 32, true));

    EXPECT_TRUE(Press(kF11, true, true));
    std::ifstream file(folder / "_pal.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string hyphens(58, '-');
    // Not Pal Mem counts 4 bytes a pixel: 300x200 gives 240,000 and 10x10 gives 400, 240,400
    // together. Pal Mem counts the 64x32 image at one byte a pixel, 2,048, and the total adds
    // both. The lines for the non-palettised images give 180,000 and 300, which is 3 bytes a
    // pixel. Figures carry thousands separators.
    EXPECT_EQ(text.str(), "Pal Mem: 2,048\n"
                          "Not Pal Mem: 240,400\n"
                          "Total Mem: 242,448\n\n" +
                              hyphens + "\n\n" +
                              "images/big\t180,000\t\tdim=(300 200)\n"
                              "images/small\t300\t\tdim=(10 10)\n" +
                              hyphens + "\n--------------------Already palletted---------------------\n" + hyphens +
                              "\n\n"
                              "images/pal\t2,048\t\tdim=(64 32)\n");
    ASSERT_EQ(chdir(previous.c_str()), 0);
}

} // namespace
