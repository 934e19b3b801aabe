// Helpers of the audio tests: the manual audio output (frames are mixed only when a test asks), a scratch folder
// that is also the working folder, WAVE files built in memory, and measures of mixed output.
#pragma once

#include "TestUtil.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AudioTest {

// While it exists, the audio output opened by the code under test is the manual one. Construct it before any
// manager.
class ManualOutput {
public:
    ManualOutput();
    ~ManualOutput();
    // Mixes frames stereo frames (left, right interleaved).
    std::vector<int16_t> Mix(int frames);
};

// A scratch folder made the working folder, with "cached/" as the cache folder beneath it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return mDir.Path(); }
    std::string operator/(const std::string& name) const { return mDir / name; }
    // Copies a fixture of tests/fixtures/sounds to the path inside the folder.
    void CopyFixture(const std::string& fixture, const std::string& path) const;

private:
    TestUtil::TempDir mDir;
    std::string mPreviousFolder;
};

std::vector<unsigned char> SoundFixture(const std::string& name);

// A 16-bit PCM WAVE file of the samples (interleaved when stereo).
std::vector<unsigned char> MakeWav16(const std::vector<int16_t>& samples, int channels, int rate);
// frames samples of a sine of the frequency and peak amplitude (0 to 32767) at the rate.
std::vector<int16_t> Sine(int frames, double frequency, double amplitude, int rate = 44100);

// One side (0 left, 1 right) of interleaved stereo frames.
std::vector<int16_t> Side(const std::vector<int16_t>& frames, int side);
int PeakOf(const std::vector<int16_t>& samples);
// Upward zero crossings per second of a side sampled at 44100 Hz: the frequency of a clean tone.
double FrequencyOf(const std::vector<int16_t>& samples);

} // namespace AudioTest
