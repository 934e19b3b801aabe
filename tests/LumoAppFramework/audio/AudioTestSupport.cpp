/*
 * Shared helpers for the audio tests. ManualOutput switches the audio backend to manual output for
 * its lifetime, so a test pulls mixed frames itself through Mix. ScratchFolder makes its directory
 * the current folder and the cache root, and restores the previous folder when destroyed. The
 * remaining functions build 16-bit WAV files and sine tones, then split interleaved stereo output
 * and measure its peak and frequency.
 */
#include "AudioTestSupport.h"

#include "audio/backend/AudioDevice.h"
#include "base/FileUtils.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace AudioTest {

ManualOutput::ManualOutput() {
    Lumo::SetManualAudioOutput(true);
}

ManualOutput::~ManualOutput() {
    Lumo::SetManualAudioOutput(false);
}

std::vector<int16_t> ManualOutput::Mix(int frames) {
    // Two samples per frame for interleaved stereo. The buffer is prefilled with a nonzero
    // pattern, so a test expecting zeros proves the mixer wrote silence instead of leaving the
    // buffer alone.
    std::vector<int16_t> out(size_t(frames) * 2, 0x5555);
    EXPECT_TRUE(Lumo::MixAudioOutput(out.data(), frames));
    return out;
}

// The previous folder is captured in the initializer, before the folder is changed.
ScratchFolder::ScratchFolder() : mPreviousFolder(Lumo::GetCurrentFolder()) {
    Lumo::ChangeFolder(mDir.Path());
    Lumo::SetCacheFolder(mDir / "cached/");
}

ScratchFolder::~ScratchFolder() {
    Lumo::ChangeFolder(mPreviousFolder);
}

void ScratchFolder::CopyFixture(const std::string& fixture, const std::string& path) const {
    TestUtil::WriteFileBytes(mDir / path, SoundFixture(fixture));
}

std::vector<unsigned char> SoundFixture(const std::string& name) {
    return TestUtil::ReadFileBytes(TestUtil::FixturePath("sounds/" + name));
}

// Builds a 44-byte PCM header followed by the samples. For example, 100 mono samples at 44100 Hz
// give 200 data bytes, a RIFF size of 236 and a byte rate of 88200.
std::vector<unsigned char> MakeWav16(const std::vector<int16_t>& samples, int channels, int rate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<unsigned char> file(44 + dataBytes);
    // Writes value little-endian, lowest byte first.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    auto put16 = [&](size_t at, uint32_t value) {
        file[at] = uint8_t(value);
        file[at + 1] = uint8_t(value >> 8);
    };
    std::memcpy(file.data(), "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    // Format 1 is uncompressed PCM.
    put16(20, 1);
    put16(22, uint32_t(channels));
    put32(24, uint32_t(rate));
    put32(28, uint32_t(rate * channels * 2));
    put16(32, uint32_t(channels * 2));
    put16(34, 16);
    std::memcpy(file.data() + 36, "data", 4);
    put32(40, dataBytes);
    std::memcpy(file.data() + 44, samples.data(), dataBytes);
    return file;
}

// Sample i is round(amplitude × sin(2π × frequency × i / rate)), so sample 0 is always 0.
std::vector<int16_t> Sine(int frames, double frequency, double amplitude, int rate) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return samples;
}

// Takes every second sample starting at side: 0 gives the left channel and 1 the right.
std::vector<int16_t> Side(const std::vector<int16_t>& frames, int side) {
    std::vector<int16_t> out;
    for (size_t i = size_t(side); i < frames.size(); i += 2)
        out.push_back(frames[i]);
    return out;
}

int PeakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// Counts rising zero crossings, from negative to non-negative, and scales them by 44100 / length.
// For example, one second of a 441 Hz tone at 44100 Hz gives about 441 crossings, or 441.0.
double FrequencyOf(const std::vector<int16_t>& samples) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    }
    return crossings * 44100.0 / double(samples.size());
}

} // namespace AudioTest
