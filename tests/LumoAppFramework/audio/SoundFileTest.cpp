// Reading sound files into samples: the WAVE reader's formats and its refusals, Ogg Vorbis and MP3 decoding, and
// damaged files of each kind, which must leave the sound unloaded with one line in the log.
#include "AudioTestSupport.h"
#include "audio/backend/AudioSample.h"
#include "audio/backend/MixerSoundManager.h"
#include "audio/backend/WavReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace Lumo;
using namespace AudioTest;

namespace {

// Copies the fixture bytes into a block of its own, since DecodeSoundFile takes ownership of the
// buffer it reads; on refusal it returns null and leaves the reason in error.
std::unique_ptr<AudioSample> Decode(const std::vector<unsigned char>& file, std::string& error) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[file.size()]);
    std::memcpy(block.get(), file.data(), file.size());
    return DecodeSoundFile(std::move(block), file.size(), error);
}

// The 16-bit samples of the reference tone, read straight from its 44-byte header layout.
std::vector<int16_t> ReferenceTone() {
    const std::vector<unsigned char> file = SoundFixture("tone1k.wav");
    // Everything past the 44-byte header is taken as data at two bytes a sample: tone1k.wav, 4410
    // mono 16-bit frames, is 44 + 8820 bytes and gives 4410 samples.
    std::vector<int16_t> samples((file.size() - 44) / 2);
    std::memcpy(samples.data(), file.data() + 44, samples.size() * 2);
    return samples;
}

// What the decoder must report for one fixture; the reference is compared frame by frame, so only
// 44100 Hz fixtures can be compared.
struct FormatCase {
    const char* file;
    SampleFormat format;
    int channels;
    int rate;
    int64_t frames;
    // Largest difference from the reference tone, in 16-bit steps (-1: not compared).
    int tolerance;
};

TEST(SoundFile, EveryFormatDecodesToTheTone) {
    // One 8-bit step spans 65536 / 256 = 256 sixteen-bit steps, hence the U8 tolerance; 24-bit is
    // converted to float, off by at most rounding; the lossy Ogg and MP3 get a wide margin; the
    // 22050 Hz stereo file is not compared.
    const FormatCase cases[] = {
        {"tone1k.wav", SampleFormat::S16, 1, 44100, 4410, 0},
        {"tone1k_u8.wav", SampleFormat::U8, 1, 44100, 4410, 256},
        {"tone1k_s24.wav", SampleFormat::F32, 1, 44100, 4410, 1},
        {"tone1k_stereo_float.wav", SampleFormat::F32, 2, 22050, 2205, -1},
        {"tone1k.ogg", SampleFormat::F32, 1, 44100, 4410, 1600},
        {"tone1k.mp3", SampleFormat::F32, 1, 44100, 4410, 1600},
    };
    const std::vector<int16_t> reference = ReferenceTone();
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        std::unique_ptr<AudioSample> sample = Decode(SoundFixture(c.file), error);
        ASSERT_TRUE(sample) << error;
        EXPECT_EQ(sample->GetFormat(), c.format);
        EXPECT_EQ(sample->GetChannels(), c.channels);
        EXPECT_EQ(sample->GetRate(), c.rate);
        EXPECT_EQ(sample->GetFrames(), c.frames);
        // The format's enum value is read as bits per sample: S16 mono 4410 frames gives 4410 × 1
        // × 2 = 8820 bytes, F32 stereo 2205 frames gives 2205 × 2 × 4 = 17640.
        EXPECT_EQ(sample->GetByteSize(), size_t(c.frames) * size_t(c.channels) * size_t(int(c.format) / 8));
        if (c.tolerance < 0)
            continue;
        int worst = 0;
        for (int64_t i = 0; i < sample->GetFrames(); ++i) {
            float left;
            float right;
            sample->ReadFrame(i, left, right);
            // Mono sources are read back with the one channel on both sides.
            EXPECT_EQ(left, right);
            // The float is scaled to 16-bit steps and the reference is indexed by frame, which
            // holds because the tone is mono at 44100 Hz.
            worst = std::max(worst, int(std::lround(std::fabs(left * 32768.0f - reference[size_t(i)]))));
        }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(SoundFile, SixteenBitDataIsUsedInPlace) {
    const std::vector<unsigned char> file = SoundFixture("tone1k.wav");
    std::unique_ptr<uint8_t[]> block(new uint8_t[file.size()]);
    std::memcpy(block.get(), file.data(), file.size());
    // Taken before the block is moved into the decoder, which leaves block null.
    const uint8_t* start = block.get();
    std::string error;
    std::unique_ptr<AudioSample> sample = DecodeSoundFile(std::move(block), file.size(), error);
    ASSERT_TRUE(sample);
    // 16-bit data is not converted: the sample points into the caller's block just past the
    // header.
    EXPECT_EQ(sample->GetData(), start + 44);
}

TEST(SoundFile, PadBytesAndUnknownChunksAreStepped) {
    // An odd-sized chunk before "fmt " is followed by its pad byte.
    std::vector<unsigned char> file = MakeWav16(Sine(100, 1000, 1000), 1, 8000);
    // Declared size 3 covers "abc"; the trailing 0 is the pad byte that must be stepped over to
    // reach the next chunk on an even offset.
    const unsigned char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 lies just past the RIFF tag, size and form type, so the chunk comes before "fmt ".
    file.insert(file.begin() + 12, std::begin(list), std::end(list));
    std::string error;
    std::unique_ptr<AudioSample> sample = Decode(file, error);
    ASSERT_TRUE(sample) << error;
    EXPECT_EQ(sample->GetFrames(), 100);
    EXPECT_EQ(sample->GetRate(), 8000);
}

struct BadCase {
    const char* file;
    const char* reason;
};

// Each damaged fixture with the exact reason text; the same table drives the direct decoder test
// and the manager test, which looks for that text in the log.
const BadCase kBadFiles[] = {
    {"bad_truncated_header.wav", "the fmt chunk runs past the end of the file"},
    {"bad_truncated_fmt.wav", "the fmt chunk runs past the end of the file"},
    {"bad_data_past_end.wav", "the data chunk runs past the end of the file"},
    {"bad_fmt_past_end.wav", "the fmt chunk runs past the end of the file"},
    {"bad_chunk_past_end.wav", "a chunk runs past the end of the file"},
    {"bad_zero_channels.wav", "the sound has no channels"},
    {"bad_zero_rate.wav", "the sample rate is 0 or out of range"},
    {"bad_depth_12.wav", "unsupported sample format or depth"},
    {"bad_float_64.wav", "unsupported sample format or depth"},
    {"bad_six_channels.wav", "only mono and stereo sounds are supported"},
    {"bad_short_fmt.wav", "the fmt chunk is too short"},
    {"bad_no_data.wav", "the file has no data chunk"},
    {"bad_empty_data.wav", "the sound has no samples"},
    {"bad_data_before_fmt.wav", "the data chunk comes before the fmt chunk"},
    {"bad_cut_header.ogg", "the Ogg file is cut short or damaged"},
    {"bad_cut_data.ogg", "the Ogg file is cut short or damaged"},
    {"bad_garbage.ogg", "not a WAVE, Ogg Vorbis or MP3 file"},
    {"bad_garbage_oggs.ogg", "the Ogg file is cut short or damaged"},
    {"bad_cut_header.mp3", "not a readable MP3 stream"},
    {"bad_cut_data.mp3", "the stream is cut short"},
    {"bad_garbage.mp3", "not a readable MP3 stream"},
};

TEST(SoundFile, DamagedFilesAreRefusedWithTheirReason) {
    for (const BadCase& c : kBadFiles) {
        std::string error;
        // Refusal means a null sample and exactly the listed reason.
        EXPECT_FALSE(Decode(SoundFixture(c.file), error)) << c.file;
        EXPECT_EQ(error, c.reason) << c.file;
    }
}

class DamagedSoundTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(DamagedSoundTest, StaysUnloadedWithOneLogLine) {
    ManualOutput output;
    ScratchFolder folder;
    const std::string name = GetParam().file;
    const std::string path = "sounds/" + name;
    folder.CopyFixture(name, path);
    MixerSoundManager manager(nullptr);
    ASSERT_TRUE(manager.Initialized());

    ::testing::internal::CaptureStderr();
    const int id = manager.LoadSound(path);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(id, -1);
    EXPECT_EQ(manager.GetSoundInstance(255), nullptr);
    // A refused file adds nothing to the bytes the manager counts as loaded.
    EXPECT_EQ(manager.GetTotalSoundBytes(), 0);
    // Exactly one newline: a single log line naming both the path and the reason.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(path), std::string::npos) << log;
    EXPECT_NE(log.find(GetParam().reason), std::string::npos) << log;
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "bad_no_data.wav" gives "bad_no_data_wav".
INSTANTIATE_TEST_SUITE_P(SoundFile, DamagedSoundTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadCase>& test) {
                             std::string name = test.param.file;
                             for (char& c : name) {
                                 // The cast keeps isalnum away from negative char values, which it
                                 // cannot take.
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
