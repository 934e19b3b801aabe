/*
 * Holds decoded sound data and decodes whole files held in memory. WAVE goes to DecodeWav; Ogg
 * Vorbis, after a completeness check, and MP3 are read from a SoundDecoder 4096 frames at a time
 * into a float vector. That vector is then copied into a new block of exactly the decoded frames
 * in F32 format. Each sample takes a fresh serial number when it is constructed.
 */
#include "audio/backend/AudioSample.h"

#include "audio/backend/SoundDecoder.h"
#include "audio/backend/WavReader.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// Starts at 1, so serial 0 is never given to a sample and can mean none; atomic increments give
// distinct numbers across threads.
std::atomic<uint64_t> gNextSerial{1};

// An MP3 may lose up to one frame of 1152 samples to the decoder's gapless trimming without having been cut.
constexpr int64_t kLengthTolerance = 1152;

} // namespace

// The format's value is its bit count, so 1000 stereo S16 frames give 1000 × 2 × 2 = 4000 bytes.
AudioSample::AudioSample(std::unique_ptr<uint8_t[]> block, const uint8_t* data, int64_t frames, int channels, int rate,
                         SampleFormat format)
    : mBlock(std::move(block)), mData(data), mFrames(frames),
      mBytes(size_t(frames) * size_t(channels) * size_t(int(format) / 8)), mChannels(channels), mRate(rate),
      mFormat(format), mSerial(gNextSerial++) {}

void AudioSample::ReadFrame(int64_t frame, float& left, float& right) const {
    // Zeroed so that a mono frame leaves the second slot defined.
    float values[2] = {0, 0};
    const size_t first = size_t(frame) * size_t(mChannels);
    for (int c = 0; c < mChannels; ++c) {
        const size_t index = first + size_t(c);
        switch (mFormat) {
        case SampleFormat::U8:
            values[c] = (float(mData[index]) - 128.0f) * (1.0f / 128.0f);
            break;
        case SampleFormat::S16: {
            int16_t value;
            std::memcpy(&value, mData + index * 2, 2);
            values[c] = float(value) * (1.0f / 32768.0f);
            break;
        }
        case SampleFormat::F32:
            std::memcpy(&values[c], mData + index * 4, 4);
            break;
        }
    }
    left = values[0];
    right = mChannels == 2 ? values[1] : values[0];
}

std::unique_ptr<AudioSample> DecodeSoundFile(std::unique_ptr<uint8_t[]> block, size_t size, std::string& error) {
    switch (DetectSoundFile(block.get(), size)) {
    case SoundFileKind::Wav:
        return DecodeWav(std::move(block), size, error);
    case SoundFileKind::Ogg:
        if (!OggFileIsComplete(block.get(), size)) {
            error = "the Ogg file is cut short or damaged";
            return nullptr;
        }
        break;
    case SoundFileKind::Mp3:
        break;
    case SoundFileKind::Unknown:
        error = "not a WAVE, Ogg Vorbis or MP3 file";
        return nullptr;
    }
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::Open(NewMemorySource(std::move(block), size), error);
    if (!decoder)
        return nullptr;
    const int channels = decoder->GetChannels();
    constexpr int kChunk = 4096;
    std::vector<float> samples;
    int64_t frames = 0;
    for (;;) {
        // Checked before each chunk, so decoding stops at most one chunk past kMaxSampleFrames.
        if (frames > kMaxSampleFrames) {
            error = "the sound is too long";
            return nullptr;
        }
        // The vector grows one chunk ahead and Read fills its tail; resize keeps the earlier
        // frames.
        samples.resize(size_t(frames + kChunk) * size_t(channels));
        const int got = decoder->Read(samples.data() + frames * channels, kChunk);
        if (got < 0) {
            error = decoder->GetError();
            return nullptr;
        }
        if (got == 0)
            break;
        frames += got;
    }
    if (frames == 0) {
        error = "the sound has no samples";
        return nullptr;
    }
    // With 100000 frames announced, 98900 decoded frames pass (98900 + 1152 ≥ 100000), but 98000
    // are rejected.
    if (frames + kLengthTolerance < decoder->GetAnnouncedLength()) {
        error = "the stream is cut short";
        return nullptr;
    }
    // Only the decoded frames are copied, not the unused tail of the last chunk.
    const size_t bytes = size_t(frames) * size_t(channels) * sizeof(float);
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes]);
    std::memcpy(data.get(), samples.data(), bytes);
    // The data pointer is taken before the block is moved into the call, because the order in
    // which arguments are evaluated is unspecified.
    const uint8_t* start = data.get();
    return std::make_unique<AudioSample>(std::move(data), start, frames, channels, decoder->GetRate(),
                                         SampleFormat::F32);
}

} // namespace Lumo
