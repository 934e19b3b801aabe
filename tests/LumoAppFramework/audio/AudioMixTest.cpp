// What reaches the output: sound effects and music mixed frame by frame through the manual output, compared with
// the samples they were made from.
#include "ArchiveWriter.h"
#include "AudioTestSupport.h"
#include "audio/backend/MixerMusicInterface.h"
#include "audio/backend/MixerSoundManager.h"
#include "audio/backend/PeakLimiter.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo;
using namespace AudioTest;

namespace {

// Rounds sample × factor to the nearest integer, matching the exact values the mixer is expected
// to produce. For example, 20000 × 0.5 gives 10000.
int16_t Scaled(int sample, float factor) {
    return int16_t(std::lrintf(float(sample) * factor));
}

// Members are built in order: manual output is switched on before the scratch folder becomes
// current and before the sound manager exists. The sound manager is destroyed first.
class AudioMixTest : public ::testing::Test {
protected:
    // A 16-bit mono sound in the scratch folder, loaded into the manager; its id.
    int LoadTone(const std::string& name, const std::vector<int16_t>& samples, int rate = 44100) {
        // Written by bare name into the scratch folder, which is the current folder, so LoadSound
        // finds it by the same name.
        TestUtil::WriteFileBytes(mFolder / name, MakeWav16(samples, 1, rate));
        const int id = mSounds.LoadSound(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }

    ManualOutput mOutput;
    ScratchFolder mFolder;
    MixerSoundManager mSounds{nullptr};
};

// 4410 frames of a 1000 Hz tone, mixed over 4500 output frames, so the last 90 frames must be
// silence. At every pan, both sides are expected to carry the same half-volume samples.
TEST_F(AudioMixTest, AToneAtHalfVolumeComesOutAtHalfAmplitudeOnBothSidesWhateverThePan) {
    const std::vector<int16_t> tone = Sine(4410, 1000, 20000);
    const int id = LoadTone("tone.wav", tone);
    mSounds.SetVolume(1.0);
    for (int pan : {0, -100, 100}) {
        SCOPED_TRACE(pan);
        SoundInstance* channel = mSounds.GetSoundInstance(id);
        ASSERT_NE(channel, nullptr);
        channel->SetVolume(0.5);
        channel->SetPan(pan);
        ASSERT_TRUE(channel->Play(false, true));
        const std::vector<int16_t> mixed = mOutput.Mix(4500);
        for (size_t i = 0; i < tone.size(); ++i) {
            // Interleaved output: frame i is at 2i on the left and at 2i + 1 on the right.
            ASSERT_EQ(mixed[2 * i], Scaled(tone[i], 0.5f)) << i;
            ASSERT_EQ(mixed[2 * i + 1], Scaled(tone[i], 0.5f)) << i;
        }
        // The sound has ended: silence, and the channel is finished.
        for (size_t i = 2 * tone.size(); i < mixed.size(); ++i)
            ASSERT_EQ(mixed[i], 0);
        EXPECT_FALSE(channel->IsPlaying());
    }
}

// Base 0.5 × master 0.5 × channel 0.5 gives 0.125. Raising the master to 1.0 gives 0.25 from the
// next mix on, which continues at tone[500].
TEST_F(AudioMixTest, BaseAndMasterVolumesMultiply) {
    const std::vector<int16_t> tone = Sine(1000, 1000, 20000);
    const int id = LoadTone("tone.wav", tone);
    mSounds.SetBaseVolume(id, 0.5);
    mSounds.SetVolume(0.5);
    SoundInstance* channel = mSounds.GetSoundInstance(id);
    channel->SetVolume(0.5);
    channel->Play(false, false);
    std::vector<int16_t> mixed = mOutput.Mix(500);
    for (size_t i = 0; i < 500; ++i)
        ASSERT_EQ(mixed[2 * i], Scaled(tone[i], 0.125f)) << i;
    // A new master volume reaches a channel that is already playing.
    mSounds.SetVolume(1.0);
    mixed = mOutput.Mix(500);
    for (size_t i = 0; i < 500; ++i)
        ASSERT_EQ(mixed[2 * i], Scaled(tone[500 + i], 0.25f)) << i;
}

// Where |a + b| stays under the limiter ceiling, the output equals the plain sum. From the first
// sample that exceeds it, the limiter may only reduce the magnitude and keep the sign.
TEST_F(AudioMixTest, TwoSamplesAddAndALoudSumIsTurnedDownInsteadOfClipped) {
    const std::vector<int16_t> a = Sine(2000, 1000, 20000);
    const std::vector<int16_t> b = Sine(2000, 1500, 20000);
    const int idA = LoadTone("a.wav", a);
    const int idB = LoadTone("b.wav", b);
    mSounds.GetSoundInstance(idA)->Play(false, true);
    mSounds.GetSoundInstance(idB)->Play(false, true);
    const std::vector<int16_t> mixed = mOutput.Mix(2000);
    // The ceiling expressed in sample units, rounded to the nearest integer.
    const int ceiling = int(std::lrint(PeakLimiter::kCeiling * 32768));
    // a.size() means no sample has gone over yet, so everything before it must match the sum
    // exactly.
    size_t firstOver = a.size();
    for (size_t i = 0; i < a.size(); ++i) {
        const int sum = a[i] + b[i];
        if (std::abs(sum) > ceiling)
            firstOver = std::min(firstOver, i);
        for (int side : {0, 1}) {
            const int heard = mixed[2 * i + size_t(side)];
            if (i < firstOver) {
                ASSERT_EQ(heard, sum) << i;
            }
            // Turned down, never up, never turned over.
            ASSERT_LE(std::abs(heard), std::abs(sum)) << i;
            // A non-negative product means heard and sum have the same sign, or heard is zero.
            ASSERT_GE(heard * sum, 0) << i;
        }
    }
    ASSERT_LT(firstOver, a.size()) << "the tones were meant to overflow in places";
    // The loudest output sample lands exactly on the ceiling.
    EXPECT_EQ(PeakOf(mixed), ceiling);
}

TEST_F(AudioMixTest, AdjustPitchByAnOctaveDoublesTheFrequency) {
    // 441 Hz: 100 frames a period, looped for a whole second.
    const int id = LoadTone("tone.wav", Sine(4410, 441, 16000));
    SoundInstance* plain = mSounds.GetSoundInstance(id);
    plain->Play(true, false);
    const double base = FrequencyOf(Side(mOutput.Mix(44100), 0));
    // Resetting the first channel keeps it out of the second measurement.
    plain->Stop(true);
    SoundInstance* raised = mSounds.GetSoundInstance(id);
    // An adjustment of 12 is expected to raise the tone by an octave, so 441 Hz becomes about 882
    // Hz.
    raised->AdjustPitch(12);
    raised->Play(true, false);
    const double octave = FrequencyOf(Side(mOutput.Mix(44100), 0));
    EXPECT_NEAR(base, 441.0, 1.0);
    EXPECT_NEAR(octave, 882.0, 2.0);
}

TEST_F(AudioMixTest, StopWithoutResetPausesAndPlayResumes) {
    const std::vector<int16_t> tone = Sine(3000, 1000, 20000);
    const int id = LoadTone("tone.wav", tone);
    SoundInstance* channel = mSounds.GetSoundInstance(id);
    channel->Play(false, false);
    mOutput.Mix(1000);
    channel->Stop(false);
    EXPECT_FALSE(channel->IsPlaying());
    // A paused channel contributes silence.
    EXPECT_EQ(PeakOf(mOutput.Mix(100)), 0);
    channel->Play(false, false);
    std::vector<int16_t> mixed = mOutput.Mix(10);
    // 1000 frames were mixed before the pause, so playback resumes at tone[1000].
    EXPECT_EQ(mixed[0], tone[1000]) << "resumed where it stopped";
    channel->Stop(true);
    channel->Play(false, false);
    mixed = mOutput.Mix(10);
    // mixed[2] is frame 1 on the left. Frame 0 of a sine is 0, so it could not tell a restart from
    // silence.
    EXPECT_EQ(mixed[2], tone[1]) << "started again";
}

// Music: two songs, one a member of a mounted archive, one a file on disk.
class MusicMixTest : public AudioMixTest {
protected:
    // Song 0 comes from a compressed archive that is mounted for the test. Song 1 is an mp3 copied
    // to disk. Both load at indices 0 and 1.
    void SetUp() override {
        Wxpak::ArchiveWriter writer(Wxpak::Compression::Compress);
        std::string error;
        ASSERT_TRUE(writer.Add("music/song.ogg", SoundFixture("song.ogg"), error)) << error;
        ASSERT_TRUE(writer.Write(mFolder / "data.pak", error)) << error;
        ASSERT_TRUE(MountPackFile(mFolder / "data.pak", 0));
        mFolder.CopyFixture("song.mp3", "disk/song.mp3");
        ASSERT_TRUE(mMusic.LoadMusic(0, "music/song.ogg"));
        ASSERT_TRUE(mMusic.LoadMusic(1, "disk/song.mp3"));
        mMusic.SetVolume(1.0);
    }

    // Songs are unloaded before the archive interface and file table they were loaded from are
    // removed.
    void TearDown() override {
        mMusic.UnloadAllMusic();
        RemovePakInterface();
        DeleteFileTable();
    }

    MixerMusicInterface mMusic;
};

TEST_F(MusicMixTest, SongsPlayFromTheArchiveAndFromDisk) {
    // Both a member missing from the archive and a path that exists nowhere fail to load.
    EXPECT_FALSE(mMusic.LoadMusic(2, "music/missing.ogg"));
    EXPECT_FALSE(mMusic.LoadMusic(2, "disk/song.mp3.txt"));
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        mMusic.PlayMusic(index, 0, false);
        EXPECT_TRUE(mMusic.IsPlaying(index));
        // 8820 frames are 0.2 s at 44100 Hz. Each side is expected near 440 Hz with a peak near
        // 16384.
        const std::vector<int16_t> mixed = mOutput.Mix(8820);
        for (int side : {0, 1}) {
            const std::vector<int16_t> heard = Side(mixed, side);
            EXPECT_NEAR(FrequencyOf(heard), 440.0, 6.0);
            EXPECT_NEAR(PeakOf(heard), 16384, 1200);
        }
        mMusic.StopMusic(index);
        EXPECT_FALSE(mMusic.IsPlaying(index));
        EXPECT_EQ(PeakOf(mOutput.Mix(1000)), 0);
    }
}

TEST_F(MusicMixTest, ASongWithoutLoopReportsItsEndOnce) {
    // 0.3 s of song: 13230 output frames.
    mMusic.PlayMusic(0, 0, true);
    const std::vector<int16_t> mixed = mOutput.Mix(16000);
    // Loud up to 13000 frames and silent from 13300, leaving a margin around the end at 13230
    // frames.
    EXPECT_GT(PeakOf(std::vector<int16_t>(mixed.begin(), mixed.begin() + 2 * 13000)), 10000);
    EXPECT_EQ(PeakOf(std::vector<int16_t>(mixed.begin() + 2 * 13300, mixed.end())), 0);
    EXPECT_FALSE(mMusic.IsPlaying(0));
    // The end is reported once; taking it clears it.
    EXPECT_TRUE(mMusic.TakeSongEnded());
    EXPECT_FALSE(mMusic.TakeSongEnded());

    // A looping song goes on and reports nothing.
    mMusic.PlayMusic(0, 0, false);
    // 40000 frames run well past the single-play end at 13230, yet the last 1000 frames are still
    // loud.
    const std::vector<int16_t> looped = mOutput.Mix(40000);
    EXPECT_GT(PeakOf(std::vector<int16_t>(looped.end() - 2000, looped.end())), 10000);
    EXPECT_TRUE(mMusic.IsPlaying(0));
    EXPECT_FALSE(mMusic.TakeSongEnded());
}

TEST_F(MusicMixTest, ByteOffsetsCountSixteenBitStereoFramesAtTheSongsRate) {
    // The song runs at 22050 Hz: a frame is 4 bytes, and 1000 frames in are 2000 output frames.
    mMusic.PlayMusic(0, 0, true);
    const std::vector<int16_t> fromStart = mOutput.Mix(6000);
    // 4 × 1000 bytes are 1000 song frames at 22050 Hz, which come out as 2000 output frames, or
    // 4000 interleaved samples.
    mMusic.PlayMusic(0, 4 * 1000, true);
    const std::vector<int16_t> fromOffset = mOutput.Mix(4000);
    int worst = 0;
    for (size_t i = 0; i < fromOffset.size(); ++i)
        worst = std::max(worst, std::abs(fromOffset[i] - fromStart[i + 2 * 2000]));
    EXPECT_LE(worst, 2);

    // 100 frames before the end: 200 output frames, then the end.
    mMusic.SeekFromEnd(0, 4 * 100);
    const std::vector<int16_t> tail = mOutput.Mix(1000);
    EXPECT_GT(PeakOf(std::vector<int16_t>(tail.begin(), tail.begin() + 2 * 150)), 1000);
    EXPECT_EQ(PeakOf(std::vector<int16_t>(tail.begin() + 2 * 202, tail.end())), 0);
    EXPECT_TRUE(mMusic.TakeSongEnded());
}

TEST_F(MusicMixTest, SongAndMusicVolumesReachTheMixAndEffectsKeepTheirOwn) {
    // The same stretch of the song at full volume, at song volume 0.5, and with the music volume 0.5 as well.
    mMusic.PlayMusic(1, 0, false);
    const std::vector<int16_t> full = mOutput.Mix(4410);
    // Each capture restarts the song at 0, so all three cover the same stretch.
    mMusic.PlayMusic(1, 0, false);
    mMusic.SetSongVolume(1, 0.5);
    const std::vector<int16_t> song = mOutput.Mix(4410);
    mMusic.PlayMusic(1, 0, false);
    mMusic.SetSongVolume(1, 0.5);
    mMusic.SetVolume(0.5);
    const std::vector<int16_t> both = mOutput.Mix(4410);
    EXPECT_GT(PeakOf(full), 10000);
    for (size_t i = 0; i < full.size(); ++i) {
        // Song volume 0.5 halves the output, and music volume 0.5 on top of it quarters it, each
        // within 1.
        ASSERT_NEAR(song[i], full[i] / 2.0, 1.0) << i;
        ASSERT_NEAR(both[i], full[i] / 4.0, 1.0) << i;
    }
    mMusic.StopMusic(1);

    // The effect plays at its own volume under the lowered music volume.
    const std::vector<int16_t> tone = Sine(1000, 1000, 20000);
    const int id = LoadTone("tone.wav", tone);
    mSounds.GetSoundInstance(id)->Play(false, true);
    const std::vector<int16_t> mixed = mOutput.Mix(1000);
    // With the music stopped, the effect comes out unscaled even though the music volume is still
    // 0.5.
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_EQ(mixed[2 * i], tone[i]) << i;
}

TEST_F(MusicMixTest, PausingTheOutputHoldsEverything) {
    mMusic.PlayMusic(1, 0, false);
    mOutput.Mix(100);
    // PauseOutput silences the whole mix, and unpausing brings the song straight back.
    mMusic.PauseOutput(true);
    EXPECT_EQ(PeakOf(mOutput.Mix(1000)), 0);
    mMusic.PauseOutput(false);
    EXPECT_GT(PeakOf(mOutput.Mix(1000)), 10000);
    mMusic.PauseMusic(1);
    EXPECT_FALSE(mMusic.IsPlaying(1));
    // A paused song is not playing, but it still counts as playing-or-paused, and ResumeMusic
    // continues it.
    EXPECT_TRUE(mMusic.IsPlayingOrPaused(1));
    EXPECT_EQ(PeakOf(mOutput.Mix(1000)), 0);
    mMusic.ResumeMusic(1);
    EXPECT_GT(PeakOf(mOutput.Mix(1000)), 10000);
}

} // namespace
