// The silent sound manager: what the application runs with when sound is off or no audio device opens.
#include "audio/SoundManager.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "audio/MusicInterface.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace Lumo;
using namespace TestSupport;

// The base manager reports itself initialized and accepts loads, volumes and pans, yet holds
// nothing: every count and byte total is 0, no id yields a channel, and copying from another
// manager fails.
TEST(SoundManagerTest, SilentManagerAcceptsSoundsButHandsOutNoChannel) {
    SoundManager silent;
    EXPECT_TRUE(silent.Initialized());
    EXPECT_TRUE(silent.LoadSound(3, "sounds/click"));
    EXPECT_EQ(silent.LoadSound("sounds/click"), 0);
    EXPECT_EQ(silent.GetSoundInstance(0), nullptr);
    EXPECT_EQ(silent.GetSoundInstance(3), nullptr);
    EXPECT_TRUE(silent.SetBaseVolume(3, 0.5));
    EXPECT_TRUE(silent.SetBasePan(3, -100));
    EXPECT_EQ(silent.GetFreeSoundId(), 0);
    EXPECT_EQ(silent.GetNumSounds(), 0);
    EXPECT_EQ(silent.GetTotalSoundBytes(), 0);
    EXPECT_EQ(silent.GetSoundBytesUsedBetween(0, 1000), 0);
    SoundManager other;
    EXPECT_FALSE(silent.CopySoundsFrom(&other));
}

// With mNoSound set, InitSoundManager installs exactly the base SoundManager and MusicInterface
// types (typeid of the object, not a subclass), and playing or adjusting samples through the
// application still leaves no sounds loaded.
TEST(SoundManagerTest, ApplicationWithoutSoundPlaysSamplesSilently) {
    TestEnvironment env;
    ManualClock clock;
    LumoAppBase app;
    app.mNoSound = true;
    app.InitSoundManager();
    ASSERT_NE(app.mSoundManager, nullptr);
    ASSERT_NE(app.mMusicInterface, nullptr);
    EXPECT_EQ(typeid(*app.mSoundManager), typeid(SoundManager));
    EXPECT_EQ(typeid(*app.mMusicInterface), typeid(MusicInterface));
    app.PlaySample(0);
    app.PlaySample(7, -50);
    app.SetSfxVolume(0.3);
    EXPECT_EQ(app.mSoundManager->GetNumSounds(), 0);
}
