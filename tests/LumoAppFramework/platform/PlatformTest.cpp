// The plain platform: what an application gets from a platform that overrides nothing.
#include "platform/Platform.h"
#include "app/LumoAppBase.h"
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "platform/NativeDisplay.h"
#include <gtest/gtest.h>
#include <typeinfo>

using namespace Lumo;

// A platform that overrides nothing can't create a display, reports 10000x10000 as the desktop,
// returns null from every factory and returns empty strings. Present and CheckClockYear still
// answer true.
TEST(Platform, BaseAnswersAsAPlatformWithoutAnything) {
    Platform platform(nullptr);
    EXPECT_EQ(platform.CreateDisplay(true), RESULT_DD_CREATE_FAIL);
    EXPECT_TRUE(platform.Present(0));
    const Point desktop = platform.GetDesktopSize(true);
    EXPECT_EQ(desktop.x, 10000);
    EXPECT_EQ(desktop.y, 10000);
    const Point mouse = platform.GetDrawMousePosition();
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.y, 0);
    EXPECT_TRUE(platform.GetClipboard().IsEmpty());
    EXPECT_EQ(platform.NewMusicInterface(), nullptr);
    EXPECT_EQ(platform.NewSoundManager(), nullptr);
    EXPECT_EQ(platform.NewNativeImage(), nullptr);
    EXPECT_EQ(platform.NewSysFont("Tahoma", 8, false, false, false, true), nullptr);
    EXPECT_EQ(platform.CreateThread([](void*) { return 0; }, nullptr), nullptr);
    EXPECT_TRUE(platform.GetCommandLine().empty());
    EXPECT_TRUE(platform.GetAppDataPath().empty());
    EXPECT_EQ(platform.MessageBox(UniString("text"), UniString("title"), 0, 1), 0);
    EXPECT_TRUE(platform.CheckClockYear());
}

// A LumoAppBase built without a platform of its own gets the plain Platform. Although that
// platform's sound and music factories return null, InitSoundManager ends with base SoundManager
// and MusicInterface objects, which report nothing playing and no finished song.
TEST(Platform, AnApplicationOnThePlainPlatformRunsSilently) {
    LumoAppBase app;
    EXPECT_EQ(typeid(*app.mPlatform), typeid(Platform));
    EXPECT_TRUE(app.mChangeDirTo.empty()) << "the change-directory folder comes from the empty program path";
    EXPECT_TRUE(app.mVersion.empty());
    app.InitSoundManager();
    EXPECT_EQ(typeid(*app.mSoundManager), typeid(SoundManager));
    EXPECT_EQ(typeid(*app.mMusicInterface), typeid(MusicInterface));
    EXPECT_FALSE(app.mMusicInterface->IsPlayingOrPaused(0));
    EXPECT_FALSE(app.mMusicInterface->TakeSongEnded());
}
