// The game's own sounds (the built archive) through the mixer at the game's default volumes: a busy moment of a
// level, where the plain sum of the sounds runs past full scale, reaches no sample at full scale, and an ordinary
// moment comes out as the plain sum. The plain sum ("before") is added up here from the decoded files.
#include "AudioTestSupport.h"
#include "MountedArchive.h"
#include "audio/backend/AudioSample.h"
#include "audio/backend/MixerMusicInterface.h"
#include "audio/backend/MixerSoundManager.h"
#include "audio/backend/SoundDecoder.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Lumo;

namespace {

// The application's default music and effect volumes.
constexpr float kMusicVolume = 0.85f;
constexpr float kEffectVolume = 0.85f;
// The level music of the first stage.
const char* const kLevelMusic = "music/stage1.ogg";

// An effect started at a moment of the mix.
struct Cue {
    const char* file;
    double seconds;
};

int FrameAt(double seconds) {
    return int(std::lround(seconds * 44100));
}

// Peak and RMS of 16-bit stereo frames, in dBFS, and the samples at full scale.
struct Level {
    double peakDb;
    double rmsDb;
    int fullScale;
};

Level LevelOf(const std::vector<int16_t>& samples) {
    double sum = 0;
    int peak = 0;
    Level level{};
    for (int16_t s : samples) {
        sum += double(s) * s;
        peak = std::max(peak, std::abs(int(s)));
        level.fullScale += s == 32767 || s == -32768;
    }
    level.peakDb = 20 * std::log10(std::max(1, peak) / 32768.0);
    level.rmsDb = 10 * std::log10(std::max(1e-9, sum / double(samples.size())) / (32768.0 * 32768.0));
    return level;
}

std::vector<unsigned char> Entry(const std::string& name) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(DataSet::ReadEntry(name, bytes)) << name;
    return bytes;
}

std::unique_ptr<uint8_t[]> Block(const std::vector<unsigned char>& bytes) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
    if (!bytes.empty())
        std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

class ShippedSoundsMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DATA_SET();
        mArchive.reset(new DataSet::MountedArchive());
        ASSERT_TRUE(mArchive->Mounted());
        SetCacheFolder(mArchive->Folder() + "/cached/");
        mSounds.reset(new MixerSoundManager(nullptr));
        mMusic.reset(new MixerMusicInterface());
        ASSERT_TRUE(mSounds->Initialized());
        mSounds->SetVolume(kEffectVolume);
        mMusic->SetVolume(kMusicVolume);
        ASSERT_TRUE(mMusic->LoadMusic(0, kLevelMusic));
    }

    void TearDown() override {
        mSounds.reset();
        mMusic.reset();
        mArchive.reset();
    }

    // The level music and the cues through the mixer, for seconds.
    std::vector<int16_t> Mixed(const std::vector<Cue>& cues, double seconds) {
        std::vector<int16_t> out;
        mMusic->PlayMusic(0, 0, false);
        int at = 0;
        for (const Cue& cue : cues) {
            const int start = FrameAt(cue.seconds);
            if (start > at) {
                const std::vector<int16_t> part = mOutput.Mix(start - at);
                out.insert(out.end(), part.begin(), part.end());
                at = start;
            }
            const int id = mSounds->LoadSound(cue.file);
            EXPECT_GE(id, 0) << cue.file;
            SoundInstance* channel = mSounds->GetSoundInstance(id);
            EXPECT_NE(channel, nullptr) << cue.file;
            if (channel)
                channel->Play(false, true);
        }
        const std::vector<int16_t> rest = mOutput.Mix(FrameAt(seconds) - at);
        out.insert(out.end(), rest.begin(), rest.end());
        mMusic->StopMusic(0);
        mSounds->StopAllSounds();
        return out;
    }

    // The plain sum of the same sounds from their decoded files, rounded and clipped to 16 bits.
    static std::vector<int16_t> PlainSum(const std::vector<Cue>& cues, double seconds) {
        const int frames = FrameAt(seconds);
        std::vector<float> sum(size_t(frames) * 2, 0.0f);
        std::string error;
        const std::vector<unsigned char> song = Entry(kLevelMusic);
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::Open(NewMemorySource(Block(song), song.size()), error);
        EXPECT_TRUE(decoder) << error;
        if (decoder) {
            EXPECT_EQ(decoder->GetChannels(), 2);
            std::vector<float> music(sum.size(), 0.0f);
            int got = 0;
            while (got < frames) {
                const int n = decoder->Read(music.data() + 2 * size_t(got), frames - got);
                if (n <= 0)
                    break;
                got += n;
            }
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += music[i] * kMusicVolume;
        }
        for (const Cue& cue : cues) {
            const std::vector<unsigned char> bytes = Entry(cue.file);
            std::unique_ptr<AudioSample> sample = DecodeSoundFile(Block(bytes), bytes.size(), error);
            EXPECT_TRUE(sample) << cue.file << ": " << error;
            if (!sample)
                continue;
            const int start = FrameAt(cue.seconds);
            for (int64_t i = 0; i < sample->GetFrames() && start + i < frames; ++i) {
                float left, right;
                sample->ReadFrame(i, left, right);
                sum[2 * size_t(start + i)] += left * kEffectVolume;
                sum[2 * size_t(start + i) + 1] += right * kEffectVolume;
            }
        }
        std::vector<int16_t> out(sum.size());
        for (size_t i = 0; i < sum.size(); ++i)
            out[i] = int16_t(std::lrint(std::min(32767.0f, std::max(-32768.0f, sum[i] * 32768.0f))));
        return out;
    }

    static void Report(const char* what, const Level& before, const Level& after) {
        std::printf("%s: peak %.2f dBFS before, %.2f after; RMS %.2f dBFS before, %.2f after; samples at full "
                    "scale %d before, %d after\n",
                    what, before.peakDb, after.peakDb, before.rmsDb, after.rmsDb, before.fullScale, after.fullScale);
    }

    AudioTest::ManualOutput mOutput;
    std::unique_ptr<DataSet::MountedArchive> mArchive;
    std::unique_ptr<MixerSoundManager> mSounds;
    std::unique_ptr<MixerMusicInterface> mMusic;
};

TEST_F(ShippedSoundsMixTest, ABusyMomentReachesNoSampleAtFullScale) {
    struct Moment {
        const char* name;
        std::vector<Cue> cues;
        // How far the mix may fall below the plain sum over the whole moment.
        double rmsLossDb;
    };
    const Moment moments[] = {
        // A drink and the fries filling while two customers pay for what was just delivered: the plain sum runs
        // past full scale in a crest or two.
        {"two customers pay",
         {{"sounds/drink_fill.ogg", 0.00},
          {"sounds/side_fill.ogg", 0.05},
          {"sounds/item_delivered.ogg", 0.30},
          {"sounds/customer_finished_high.ogg", 0.32},
          {"sounds/item_delivered.ogg", 0.36},
          {"sounds/customer_finished_mid.ogg", 0.38}},
         0.2},
        // Everything at once: then the next customer comes in, an item is picked up, the tip meter starts, both
        // machines finish and the goal is reached.
        {"everything at once",
         {{"sounds/drink_fill.ogg", 0.00},
          {"sounds/side_fill.ogg", 0.05},
          {"sounds/item_delivered.ogg", 0.30},
          {"sounds/customer_finished_high.ogg", 0.32},
          {"sounds/item_delivered.ogg", 0.36},
          {"sounds/customer_finished_mid.ogg", 0.38},
          {"sounds/new_customer.ogg", 0.45},
          {"sounds/pickup.ogg", 0.50},
          {"sounds/assemblybot_activated.ogg", 0.55},
          {"sounds/powerup.ogg", 0.60},
          {"sounds/drink_fill_done.ogg", 0.80},
          {"sounds/side_fill_done.ogg", 0.85},
          {"sounds/goal.ogg", 1.00}},
         1.5},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        const Level before = LevelOf(PlainSum(moment.cues, 2.0));
        const Level after = LevelOf(Mixed(moment.cues, 2.0));
        Report(moment.name, before, after);
        ASSERT_GT(before.fullScale, 0) << "the plain sum was meant to run past full scale";
        EXPECT_EQ(after.fullScale, 0);
        EXPECT_LT(after.peakDb, -0.4);
        // Turned down only where it had to be.
        EXPECT_GT(after.rmsDb, before.rmsDb - moment.rmsLossDb);
    }
}

TEST_F(ShippedSoundsMixTest, AnOrdinaryMomentComesOutAsThePlainSum) {
    // A drink filling under the music while a customer is served.
    const std::vector<Cue> ordinary = {
        {"sounds/drink_fill.ogg", 0.0},
        {"sounds/pickup.ogg", 0.6},
        {"sounds/item_delivered.ogg", 1.2},
        {"sounds/customer_finished_mid.ogg", 1.6},
    };
    const std::vector<int16_t> plain = PlainSum(ordinary, 3.0);
    const std::vector<int16_t> mixed = Mixed(ordinary, 3.0);
    const Level before = LevelOf(plain);
    const Level after = LevelOf(mixed);
    Report("an ordinary moment", before, after);
    EXPECT_NEAR(after.rmsDb, before.rmsDb, 1.0);
    // Below the ceiling nothing is turned down: the mix differs from the plain sum only by the rounding of the
    // order in which the sounds are added.
    ASSERT_EQ(mixed.size(), plain.size());
    int worst = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        worst = std::max(worst, std::abs(plain[i] - mixed[i]));
    EXPECT_LE(worst, 1);
}

} // namespace
