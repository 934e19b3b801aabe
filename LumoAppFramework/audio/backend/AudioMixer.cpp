/*
 * Mixes the shared output. Mix cuts a request into chunks of at most kChunkFrames. Each chunk
 * clears a float accumulator, adds every playing voice through templates chosen by sample format
 * and channel count, adds every stream through MixInto with the music volume, runs the limiter and
 * rounds to 16 bits. The tables stay dense because a removal moves the last entry into the freed
 * slot, so their order is not kept.
 */
#include "audio/backend/AudioMixer.h"

#include "audio/backend/AudioSample.h"
#include "audio/backend/MusicStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Lumo {

namespace {

// One source frame in 32.32 fixed point: the frame number sits in the upper 32 bits and the
// fraction in the lower 32.
constexpr double kFixedOne = 4294967296.0;
// Turns the lower 32 bits of a position into a fraction in [0, 1); 0x80000000 gives 0.5.
constexpr float kFractionScale = 1.0f / 4294967296.0f;

template <SampleFormat F> inline float LoadSample(const uint8_t* data, size_t index);

// Unsigned 8-bit samples centre on 128: 0 gives -1.0, 128 gives 0 and 255 gives 0.9921875.
template <> inline float LoadSample<SampleFormat::U8>(const uint8_t* data, size_t index) {
    return (float(data[index]) - 128.0f) * (1.0f / 128.0f);
}

template <> inline float LoadSample<SampleFormat::S16>(const uint8_t* data, size_t index) {
    int16_t value;
    // memcpy reads the two bytes without assuming the data is aligned for int16_t; -32768 gives
    // exactly -1.0.
    std::memcpy(&value, data + index * 2, 2);
    return float(value) * (1.0f / 32768.0f);
}

template <> inline float LoadSample<SampleFormat::F32>(const uint8_t* data, size_t index) {
    float value;
    std::memcpy(&value, data + index * 4, 4);
    return value;
}

// Adds the voice into the accumulator, reading between source frames by linear interpolation. A voice that runs
// off its end without looping stops there.
template <SampleFormat F, int Channels> void MixVoice(MixerVoice& voice, float* accumulator, int frames) {
    const AudioSample& sample = *voice.sample;
    const uint8_t* data = sample.GetData();
    const int64_t length = sample.GetFrames();
    const uint64_t end = uint64_t(length) << 32;
    const uint64_t step = voice.step;
    const float volume = voice.volume;
    const bool loop = voice.loop;
    uint64_t position = voice.position;
    for (int i = 0; i < frames; ++i) {
        // A looping voice wraps by modulo and keeps what it overshot: with 100 frames, position
        // 100.25 becomes 0.25.
        if (position >= end) {
            if (!loop) {
                voice.state = MixerVoice::STOPPED;
                break;
            }
            position %= end;
        }
        const int64_t frame = int64_t(position >> 32);
        // The last frame interpolates toward frame 0 when looping and toward itself otherwise, so
        // no read goes past the data.
        const int64_t following = frame + 1 < length ? frame + 1 : (loop ? 0 : frame);
        const float fraction = float(uint32_t(position)) * kFractionScale;
        const size_t a = size_t(frame) * Channels;
        const size_t b = size_t(following) * Channels;
        const float left0 = LoadSample<F>(data, a);
        const float left = left0 + (LoadSample<F>(data, b) - left0) * fraction;
        float right = left;
        if (Channels == 2) {
            const float right0 = LoadSample<F>(data, a + 1);
            right = right0 + (LoadSample<F>(data, b + 1) - right0) * fraction;
        }
        accumulator[2 * i] += left * volume;
        accumulator[2 * i + 1] += right * volume;
        position += step;
    }
    voice.position = position;
}

template <SampleFormat F> void MixVoiceOfFormat(MixerVoice& voice, float* accumulator, int frames) {
    if (voice.sample->GetChannels() == 2)
        MixVoice<F, 2>(voice, accumulator, frames);
    else
        MixVoice<F, 1>(voice, accumulator, frames);
}

inline int16_t ToOutputSample(float value) {
    float scaled = value * 32768.0f;
    // NaN is the only value unequal to itself; it becomes silence before the conversion.
    if (!(scaled == scaled))
        scaled = 0;
    // Clamped before rounding: an input of 1.0 scales to 32768 and is written as 32767.
    scaled = std::min(32767.0f, std::max(-32768.0f, scaled));
    return int16_t(std::lrintf(scaled));
}

} // namespace

uint64_t StepForFrequency(double frequency) {
    // Zero, negative and NaN frequencies all fail this test and give step 0.
    if (!(frequency > 0))
        return 0;
    // A frequency far above any real sound would only skip through the data; 2^20 times the output rate bounds it.
    const double step = std::min(frequency / kAudioOutputRate, 1048576.0) * kFixedOne;
    // For example, 22050 Hz gives 0.5 × 2^32 = 2^31, one source frame every two output frames.
    return uint64_t(step);
}

// The buffer holds one chunk of stereo floats and is allocated once, so mixing never allocates.
AudioMixer::AudioMixer() : mAccumulator(new float[2 * kChunkFrames]) {}

bool AudioMixer::AddVoice(MixerVoice* voice) {
    // There is no duplicate check, so adding the same voice twice takes two slots.
    if (mVoiceCount == kMaxVoices)
        return false;
    mVoices[size_t(mVoiceCount++)] = voice;
    return true;
}

void AudioMixer::RemoveVoice(MixerVoice* voice) {
    for (int i = 0; i < mVoiceCount; ++i) {
        if (mVoices[size_t(i)] == voice) {
            // The last entry fills the gap; a voice not in the table is left alone.
            mVoices[size_t(i)] = mVoices[size_t(--mVoiceCount)];
            mVoices[size_t(mVoiceCount)] = nullptr;
            return;
        }
    }
}

bool AudioMixer::AddStream(MusicStream* stream) {
    if (mStreamCount == kMaxStreams)
        return false;
    mStreams[size_t(mStreamCount++)] = stream;
    return true;
}

void AudioMixer::RemoveStream(MusicStream* stream) {
    for (int i = 0; i < mStreamCount; ++i) {
        if (mStreams[size_t(i)] == stream) {
            mStreams[size_t(i)] = mStreams[size_t(--mStreamCount)];
            mStreams[size_t(mStreamCount)] = nullptr;
            return;
        }
    }
}

// Detached voices stay in the table as silent entries until their owners remove them, because
// MixChunk skips a null sample.
void AudioMixer::DetachSample(const AudioSample* sample) {
    for (int i = 0; i < mVoiceCount; ++i) {
        MixerVoice* voice = mVoices[size_t(i)];
        if (voice->sample == sample) {
            voice->sample = nullptr;
            voice->state = MixerVoice::STOPPED;
        }
    }
}

void AudioMixer::Mix(int16_t* out, int frames) {
    // 2500 frames mix as chunks of 1024, 1024 and 452, and out advances two samples per frame.
    while (frames > 0) {
        const int chunk = std::min(frames, kChunkFrames);
        MixChunk(out, chunk);
        out += 2 * chunk;
        frames -= chunk;
    }
}

void AudioMixer::MixChunk(int16_t* out, int frames) {
    float* accumulator = mAccumulator.get();
    std::fill(accumulator, accumulator + 2 * frames, 0.0f);
    for (int i = 0; i < mVoiceCount; ++i) {
        MixerVoice& voice = *mVoices[size_t(i)];
        if (voice.state != MixerVoice::PLAYING || !voice.sample)
            continue;
        switch (voice.sample->GetFormat()) {
        case SampleFormat::U8:
            MixVoiceOfFormat<SampleFormat::U8>(voice, accumulator, frames);
            break;
        case SampleFormat::S16:
            MixVoiceOfFormat<SampleFormat::S16>(voice, accumulator, frames);
            break;
        case SampleFormat::F32:
            MixVoiceOfFormat<SampleFormat::F32>(voice, accumulator, frames);
            break;
        }
    }
    for (int i = 0; i < mStreamCount; ++i)
        mStreams[size_t(i)]->MixInto(accumulator, frames, mMusicVolume);
    // The limiter sees the whole float sum of voices and streams before any rounding.
    mLimiter.Process(accumulator, frames);
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = ToOutputSample(accumulator[i]);
}

void AudioMixer::WaitForStreams(int frames) {
    for (int i = 0; i < mStreamCount; ++i)
        mStreams[size_t(i)]->WaitForData(std::min(frames, kChunkFrames));
}

} // namespace Lumo
