// Decoded sound data as the mixer plays it: one block of interleaved frames (mono or stereo) of 8-bit unsigned,
// 16-bit signed or 32-bit float samples at the rate the sound was made at, and the decoding of whole sound files
// (RIFF WAVE, Ogg Vorbis, MP3) held in memory into such a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {

enum class SampleFormat { U8 = 8, S16 = 16, F32 = 32 };

class AudioSample {
public:
    // Takes the block; data points into it at the first of frames × channels samples.
    AudioSample(std::unique_ptr<uint8_t[]> block, const uint8_t* data, int64_t frames, int channels, int rate,
                SampleFormat format);
    AudioSample(const AudioSample&) = delete;
    AudioSample& operator=(const AudioSample&) = delete;

    int GetChannels() const { return mChannels; }
    int GetRate() const { return mRate; }
    SampleFormat GetFormat() const { return mFormat; }
    int GetBitsPerSample() const { return int(mFormat); }
    int64_t GetFrames() const { return mFrames; }
    // Bytes of sample data: frames × channels × bits / 8.
    size_t GetByteSize() const { return mBytes; }
    const uint8_t* GetData() const { return mData; }
    // A number no other sample of this process has had; it identifies the sample after it is gone.
    uint64_t GetSerial() const { return mSerial; }
    // Left and right of one frame as floats in [-1, 1]; a mono frame gives its value on both sides.
    void ReadFrame(int64_t frame, float& left, float& right) const;

private:
    std::unique_ptr<uint8_t[]> mBlock;
    const uint8_t* mData;
    int64_t mFrames;
    size_t mBytes;
    int mChannels;
    int mRate;
    SampleFormat mFormat;
    uint64_t mSerial;
};

// The longest sound a sample may hold, in frames (about six minutes at 44100 Hz), so that a small damaged or
// extremely compressed file cannot make the decoder ask for gigabytes.
constexpr int64_t kMaxSampleFrames = int64_t(1) << 24;

// Decodes a whole sound file held in memory: RIFF WAVE (kept in its own 8-bit, 16-bit or float samples; its
// data is used in place inside the block), Ogg Vorbis or MP3 (decoded to float), told apart by their first
// bytes. Null, with the reason in error, for anything that is not a complete, playable sound of 1 or 2 channels.
std::unique_ptr<AudioSample> DecodeSoundFile(std::unique_ptr<uint8_t[]> block, size_t size, std::string& error);

} // namespace Lumo
