// The SDL audio output: one device shared by the sound manager and the music interface, a program that runs
// silently when no device opens, and a bounded run on SDL's disk driver whose output holds what was played.
#include "audio/backend/AudioDevice.h"
#include "AudioTestSupport.h"
#include "TestPlatform.h"
#include "audio/backend/MixerMusicInterface.h"
#include "audio/backend/MixerSoundManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <typeinfo>

using namespace Lumo;
using namespace AudioTest;
using namespace TestSupport;

namespace {

TEST(AudioDevice, BothManagersShareOneDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScratchFolder folder;
    auto* sounds = new MixerSoundManager(nullptr);
    ASSERT_TRUE(sounds->Initialized());
    auto* music = new MixerMusicInterface();
    EXPECT_EQ(GetAudioDeviceOpenCount(), 1);
    delete sounds;
    EXPECT_TRUE(IsAudioDeviceRunning()) << "the music interface still uses the device";
    EXPECT_EQ(GetAudioDeviceOpenCount(), 1);
    delete music;
    EXPECT_FALSE(IsAudioDeviceRunning());
    EXPECT_EQ(GetAudioDeviceOpenCount(), 1);
    // Closed for good: the next user opens it again.
    MixerMusicInterface again;
    EXPECT_TRUE(IsAudioDeviceRunning());
    EXPECT_EQ(GetAudioDeviceOpenCount(), 2);
}

TEST(AudioDevice, WithoutADriverTheApplicationRunsSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TestEnvironment env;
    ManualClock clock;
    ScopedTestExit exitGuard;
    LumoAppBase app;
    TestPlatform& platform = *TestEnvironment::PlatformOf(app);
    ::testing::internal::CaptureStderr();
    platform.mSoundToMake = CreateMixerSoundManager();
    platform.mMusicToMake = CreateMixerMusicInterface();
    app.Init();
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(typeid(*app.mSoundManager), typeid(SoundManager)) << "the silent manager took over";
    EXPECT_FALSE(app.mMusicInterface->LoadMusic(0, "music/song.ogg"));
    EXPECT_FALSE(IsAudioDeviceRunning());
    size_t lines = 0;
    for (size_t at = log.find("No audio output"); at != std::string::npos; at = log.find("No audio output", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    app.PlaySample(0);
    app.SetMusicVolume(0.5);
    for (int i = 0; i < 10; ++i)
        app.UpdateAppStep(nullptr);
    app.Shutdown();
}

TEST(AudioDevice, TheDiskDriverWritesWhatIsPlayed) {
    ScratchFolder folder;
    const std::string output = folder / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    // A short wait per period keeps the file small; the test itself waits for nothing but the output.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    const std::vector<int16_t> tone = Sine(4410, 1000, 20000);
    TestUtil::WriteFileBytes(folder / "tone.wav", MakeWav16(tone, 1, 44100));

    MixerSoundManager sounds(nullptr);
    ASSERT_TRUE(sounds.Initialized());
    const int id = sounds.LoadSound("tone.wav");
    SoundInstance* channel = sounds.GetSoundInstance(id);
    channel->SetVolume(0.5);
    channel->Play(true, false);

    // Reads the output as it grows, up to 64 MB, until one whole period of the tone has come out.
    FILE* file = nullptr;
    std::vector<int16_t> left;
    bool found = false;
    size_t read = 0;
    for (long spins = 0; !found && read < (64u << 20) && spins < 100000000L; ++spins) {
        if (!file)
            file = std::fopen(output.c_str(), "rb");
        int16_t frame[2];
        if (!file || std::fread(frame, sizeof frame, 1, file) != 1) {
            if (file)
                std::clearerr(file);
            std::this_thread::yield();
            continue;
        }
        read += sizeof frame;
        EXPECT_EQ(frame[0], frame[1]);
        left.push_back(frame[0]);
        // A period of 44 frames holding the tone's peak at half amplitude.
        if (left.size() >= 44) {
            int peak = 0;
            for (size_t i = left.size() - 44; i < left.size(); ++i)
                peak = std::max(peak, std::abs(int(left[i])));
            found = peak >= 9990 && peak <= 10000;
        }
    }
    if (file)
        std::fclose(file);
    EXPECT_TRUE(found) << "bytes read: " << read;
}

} // namespace
