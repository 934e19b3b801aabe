// Every effect and music track of the built archive decodes through the audio layer with its length, peak and
// RMS level inside the windows of the sound table; the blip that the results count pitches from -19 to +5
// semitones is clean; the music is the nine Ogg tracks the game registers, in stereo.
#include "DataSet.h"

#include "audio/backend/AudioSample.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace Lumo;

namespace {

struct Level {
    double seconds = 0;
    double peakDb = -200;
    double rmsDb = -200;
    double sideDb = -200; // the RMS level of the difference of the channels
};

double Db(double value) {
    return value > 0 ? 20 * std::log10(value) : -200.0;
}

Level Measure(const AudioSample& sample) {
    Level level;
    double peak = 0, sum = 0, side = 0;
    for (int64_t i = 0; i < sample.GetFrames(); ++i) {
        float left, right;
        sample.ReadFrame(i, left, right);
        peak = std::max(peak, double(std::max(std::fabs(left), std::fabs(right))));
        sum += 0.5 * (double(left) * left + double(right) * right);
        side += (double(left) - right) * (double(left) - right);
    }
    int64_t frames = std::max<int64_t>(1, sample.GetFrames());
    level.seconds = double(sample.GetFrames()) / sample.GetRate();
    level.peakDb = Db(peak);
    level.rmsDb = Db(std::sqrt(sum / frames));
    level.sideDb = Db(std::sqrt(side / frames));
    return level;
}

std::unique_ptr<AudioSample> DecodeEntry(const std::string& name, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!DataSet::ReadEntry(name, bytes)) {
        error = "not in the archive";
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return DecodeSoundFile(std::move(block), bytes.size(), error);
}

class SoundsTest : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DATA_SET();
        mArchive.reset(new DataSet::MountedArchive());
        ASSERT_TRUE(mArchive->Mounted());
        mSounds = DataSet::ReadSounds();
        ASSERT_EQ(mSounds.size(), 60u) << "51 effects and 9 tracks";
    }
    void CheckWindows(bool music) {
        for (const DataSet::Sound& s : mSounds) {
            if ((s.name[0] == '@') != music)
                continue;
            SCOPED_TRACE(s.name);
            std::string error;
            std::unique_ptr<AudioSample> sample = DecodeEntry(s.file, error);
            ASSERT_TRUE(sample) << error;
            EXPECT_EQ(sample->GetRate(), 44100);
            Level level = Measure(*sample);
            EXPECT_GE(level.seconds, s.minLength - 0.01);
            EXPECT_LE(level.seconds, s.maxLength + 0.01);
            EXPECT_GE(level.peakDb, s.peakLow);
            EXPECT_LE(level.peakDb, s.peakHigh);
            EXPECT_GE(level.rmsDb, s.rmsLow);
            EXPECT_LE(level.rmsDb, s.rmsHigh);
            if (music) {
                // Music in stereo, its voices placed between the speakers: the difference of the channels
                // carries real energy, not just the encoder's rounding.
                EXPECT_EQ(sample->GetChannels(), 2);
                EXPECT_GT(level.sideDb - level.rmsDb, -20.0) << "the channels are all but the same";
            }
        }
    }
    std::unique_ptr<DataSet::MountedArchive> mArchive;
    std::vector<DataSet::Sound> mSounds;
};

TEST_F(SoundsTest, EveryEffectDecodesWithinItsWindows) {
    int effects = 0;
    for (const DataSet::Sound& s : mSounds)
        effects += s.name[0] != '@';
    EXPECT_EQ(effects, 51);
    CheckWindows(false);
}

TEST_F(SoundsTest, EveryTrackIsStereoAndDecodesWithinItsWindows) {
    // The tracks loop: a level of five minutes must not hear one more than twice.
    for (const DataSet::Sound& s : mSounds) {
        if (s.name[0] == '@') {
            EXPECT_GE(s.minLength, 150.0) << s.name;
        }
    }
    CheckWindows(true);
}

TEST_F(SoundsTest, FillSoundsLastAWholeFill) {
    // A fill sound plays once, unlooped, for the whole fill: it must outlast the longest fill a layout sets.
    for (const DataSet::Sound& s : mSounds) {
        const std::string& n = s.name;
        if (n.size() > 5 && (n.compare(n.size() - 5, 5, "_FILL") == 0 || n == "SOUND_MILKSHAKE")) {
            EXPECT_GE(s.minLength, 6.0) << n;
        }
    }
}

TEST_F(SoundsTest, TheCountingBlipStaysCleanWhenPitched) {
    std::string error;
    std::unique_ptr<AudioSample> sample = DecodeEntry("sounds/new_machine.ogg", error);
    ASSERT_TRUE(sample) << error;
    // Played 5 semitones up, everything above 12 kHz would fold back as noise; the blip keeps its energy far
    // below that. The second difference weighs a frequency f by (2 sin(pi f / rate))^2, about 0.77 at 12 kHz
    // and 0.06 at the blip's 1760 Hz overtone: its share of the energy stays small.
    double energy = 0, rough = 0;
    float previous2 = 0, previous1 = 0;
    for (int64_t i = 0; i < sample->GetFrames(); ++i) {
        float left, right;
        sample->ReadFrame(i, left, right);
        energy += double(left) * left;
        if (i >= 2) {
            double d2 = double(left) - 2.0 * previous1 + previous2;
            rough += d2 * d2;
        }
        previous2 = previous1;
        previous1 = left;
    }
    ASSERT_GT(energy, 0);
    EXPECT_LT(rough / energy, 0.1);
}

TEST_F(SoundsTest, MusicIsTheNineOggTracks) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(DataSet::ReadEntry("music/music.ogg", bytes));
    for (int stage = 1; stage <= 8; ++stage)
        EXPECT_TRUE(DataSet::ReadEntry("music/stage" + std::to_string(stage) + ".ogg", bytes)) << stage;
    // The mp3 folder would take the game's choice of tracks.
    EXPECT_FALSE(DataSet::ReadEntry("music_mp3/music.mp3", bytes));
}

} // namespace
