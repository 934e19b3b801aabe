// The mixer of the audio output: the table of sample voices and music streams, and the mix of a block of output
// frames from them (16-bit stereo at 44100 Hz, kept below full scale by a limiter), as the device's callback or a
// manual output asks for it. It uses no SDL, takes no lock of its own, allocates nothing and decodes nothing while it
// mixes: whoever changes the tables or a voice does so inside an AudioDeviceLock.
#pragma once

#include "audio/backend/PeakLimiter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace Lumo {

class AudioSample;
class MusicStream;

constexpr int kAudioOutputRate = 44100;

// One playing copy of a sample. Every field except state is written inside an AudioDeviceLock; state may be read
// without one.
struct MixerVoice {
    enum State { STOPPED = 0, PLAYING = 1, PAUSED = 3 };

    // Null once the sample has been freed (the voice then stays silent).
    const AudioSample* sample = nullptr;
    // Source frames in 32.32 fixed point.
    uint64_t position = 0;
    // Source frames per output frame in 32.32 fixed point: the voice's frequency / 44100.
    uint64_t step = uint64_t(1) << 32;
    // Linear factor applied to both sides.
    float volume = 1.0f;
    bool loop = false;
    std::atomic<int> state{STOPPED};
};

// The 32.32 step of a voice or stream playing source frames at the frequency (Hz) to the 44100 Hz output.
uint64_t StepForFrequency(double frequency);

class AudioMixer {
public:
    static constexpr int kMaxVoices = 64;
    static constexpr int kMaxStreams = 32;
    // Output frames mixed in one pass over the tables.
    static constexpr int kChunkFrames = 1024;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Main thread, inside an AudioDeviceLock. False when the table is full.
    bool AddVoice(MixerVoice* voice);
    void RemoveVoice(MixerVoice* voice);
    bool AddStream(MusicStream* stream);
    void RemoveStream(MusicStream* stream);
    // Silences and detaches every voice that plays the sample, which is about to be freed.
    void DetachSample(const AudioSample* sample);

    // Factor of every music stream (0 to 1); sample voices never see it.
    void SetMusicVolume(float volume) { mMusicVolume = volume; }
    float GetMusicVolume() const { return mMusicVolume; }

    // Mixes frames stereo frames into out (left, right interleaved), adding every playing voice and stream; the sum
    // passes the limiter, which turns it down only where it would go past -0.5 dBFS, and is rounded to 16 bits.
    // The device's callback thread, or the manual output's caller, with the lock held.
    void Mix(int16_t* out, int frames);
    // Manual output only: waits until every playing stream has decoded what the next frames need.
    void WaitForStreams(int frames);

private:
    void MixChunk(int16_t* out, int frames);

    std::array<MixerVoice*, kMaxVoices> mVoices{};
    std::array<MusicStream*, kMaxStreams> mStreams{};
    int mVoiceCount = 0;
    int mStreamCount = 0;
    float mMusicVolume = 1.0f;
    std::unique_ptr<float[]> mAccumulator;
    PeakLimiter mLimiter;
};

} // namespace Lumo
