// The SDL platform's sound and music: the application's managers come from the audio layer and share one output
// on SDL's audio driver; without a driver the application runs silently and says so once.
#include "SDLTestSupport.h"
#include "audio/backend/AudioDevice.h"
#include "audio/backend/MixerMusicInterface.h"
#include "audio/backend/MixerSoundManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

using namespace Lumo;
using SDLTest::SDLApp;

namespace {

// The trailing slash lets the fixture file names be appended directly.
const std::string kSounds = std::string(MERVALE_FIXTURES_DIR) + "/sounds/";

// Each search restarts one character past the previous match, so overlapping matches count too:
// "aa" occurs twice in "aaa".
size_t CountOccurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(PlatformSDLAudio, TheManagersPlayOnOneOutputOfSDLsDriver) {
    // The driver is chosen through the environment before SDLApp exists, so SDL sees it when the
    // output opens.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SDLApp s;
        s.App().InitSoundManager();
        LumoAppBase& app = s.App();
        ASSERT_EQ(typeid(*app.mSoundManager), typeid(MixerSoundManager));
        ASSERT_EQ(typeid(*app.mMusicInterface), typeid(MixerMusicInterface));
        EXPECT_TRUE(IsAudioDeviceRunning());
        // The sound manager and the music interface share a single open of the device.
        EXPECT_EQ(GetAudioDeviceOpenCount(), 1) << "one device for both";
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        ASSERT_NE(SDL_GetCurrentAudioDriver(), nullptr);
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");

        const int id = app.mSoundManager->LoadSound(kSounds + "tone1k.wav");
        ASSERT_GE(id, 0);
        SoundInstance* channel = app.mSoundManager->GetSoundInstance(id);
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(channel->Play(true, false));
        EXPECT_TRUE(channel->IsPlaying());
        channel->Release();
        EXPECT_TRUE(app.mMusicInterface->LoadMusic(0, kSounds + "song.ogg"));
        app.mMusicInterface->PlayMusic(0, 0, false);
    }
    EXPECT_FALSE(IsAudioDeviceRunning()) << "the application's end closed the output";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(PlatformSDLAudio, AnAbsentDriverLeavesTheApplicationSilentWithOneLogLine) {
    // The variable stays set for the rest of the process, and here it names a driver SDL lacks, so
    // opening the output fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SDLApp s;
    LumoAppBase& app = s.App();
    ::testing::internal::CaptureStderr();
    app.InitSoundManager();
    const bool songOpened = app.mMusicInterface->LoadMusic(0, kSounds + "song.ogg");
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(typeid(*app.mSoundManager), typeid(SoundManager)) << "the silent manager took over";
    EXPECT_FALSE(songOpened);
    EXPECT_FALSE(IsAudioDeviceRunning());
    EXPECT_EQ(CountOccurrences(log, "No audio output"), 1u) << log;
    // A single newline means the "No audio output" message is the only line written while sound
    // was set up and the song was loaded.
    EXPECT_EQ(CountOccurrences(log, "\n"), 1u) << "nothing else was logged: " << log;
    // The silent application takes sound and music calls as usual.
    app.PlaySample(0);
    app.SetMusicVolume(0.5);
    app.SetSfxVolume(0.5);
    app.mMusicInterface->PlayMusic(0, 0, false);
}

} // namespace
