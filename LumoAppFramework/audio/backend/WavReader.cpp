/*
 * Parses RIFF WAVE files held in memory and turns them into playable samples. ReadWavHeader walks
 * the chunk list and hands the "fmt " chunk to ReadFmtChunk, which fills and checks a WavFormat.
 * It then records where the first "data" chunk after it starts. DecodeWav runs that check and
 * builds an AudioSample from the result. It keeps 8-bit, 16-bit and float data in the caller's
 * block and copies 24- and 32-bit integers into a new block of floats.
 */
#include "audio/backend/WavReader.h"

#include <cstring>

namespace Lumo {

namespace {

constexpr int kMaxRate = 384000;

uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Sets the reason and returns false, so every check can end with a single return statement.
bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

// Fields are little-endian at fixed offsets: tag 0, channels 2, rate 4, block size 12, bits 14;
// the four bytes at 8 are not read.
bool ReadFmtChunk(const uint8_t* chunk, uint32_t length, WavFormat& format, std::string& error) {
    if (length < 16)
        return Fail(error, "the fmt chunk is too short");
    format.tag = Read16(chunk);
    format.channels = Read16(chunk + 2);
    const uint32_t rate = Read32(chunk + 4);
    format.blockAlign = Read16(chunk + 12);
    format.bitsPerSample = Read16(chunk + 14);
    if (format.tag == 0xFFFE) {
        // WAVE_FORMAT_EXTENSIBLE: the real tag is the first two bytes of the sub-format GUID.
        if (length < 40 || Read16(chunk + 16) < 22)
            return Fail(error, "the extensible fmt chunk is too short");
        format.tag = Read16(chunk + 24);
    }
    if (format.channels == 0)
        return Fail(error, "the sound has no channels");
    if (format.channels > 2)
        return Fail(error, "only mono and stereo sounds are supported");
    if (rate == 0 || rate > uint32_t(kMaxRate))
        return Fail(error, "the sample rate is 0 or out of range");
    // The range check above makes the rate fit in an int.
    format.rate = int(rate);
    const bool integer = format.tag == 1 && (format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                                             format.bitsPerSample == 24 || format.bitsPerSample == 32);
    const bool floating = format.tag == 3 && format.bitsPerSample == 32;
    if (!integer && !floating)
        return Fail(error, "unsupported sample format or depth");
    // Integer division: stereo 24-bit needs 2 · 24 / 8 = 6, mono 8-bit needs 1.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8)
        return Fail(error, "the block size does not match the format");
    return true;
}

// Converts signed little-endian integers of 3 or 4 bytes to native floats.
void IntegersToFloat(const uint8_t* source, size_t count, int bytesPerSample, uint8_t* dest) {
    // Scale is 2^-31, so full-scale words map into [-1, 1).
    const float scale = 1.0f / 2147483648.0f;
    for (size_t i = 0; i < count; ++i, source += bytesPerSample, dest += sizeof(float)) {
        // Three-byte samples are shifted into the top of the word so the sign bit lands in bit 31:
        // 0x7FFFFF becomes 0x7FFFFF00, about 0.99999988.
        uint32_t word = bytesPerSample == 3
                            ? uint32_t(source[0]) << 8 | uint32_t(source[1]) << 16 | uint32_t(source[2]) << 24
                            : Read32(source);
        const float value = float(int32_t(word)) * scale;
        std::memcpy(dest, &value, sizeof value);
    }
}

} // namespace

bool ReadWavHeader(const uint8_t* bytes, size_t size, WavFormat& format, std::string& error) {
    // Resets the fields so a failed call leaves none of a previous file's values.
    format = WavFormat();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    // The RIFF length is not trusted (writers that stream often leave it wrong): the chunks are walked up to
    // the end of the bytes that are there.
    size_t position = 12;
    bool haveFormat = false;
    // position never passes size, because it only grows when at least as many bytes remain, so the
    // subtraction cannot wrap.
    while (size - position >= 8) {
        const uint8_t* header = bytes + position;
        const uint32_t length = Read32(header + 4);
        position += 8;
        const size_t left = size - position;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (length > left)
                return Fail(error, "the fmt chunk runs past the end of the file");
            if (!ReadFmtChunk(bytes + position, length, format, error))
                return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(error, "the data chunk comes before the fmt chunk");
            if (length > left)
                return Fail(error, "the data chunk runs past the end of the file");
            format.dataOffset = position;
            // Drops a trailing partial frame: 1001 bytes with a block size of 4 give 1000.
            format.dataBytes = length - length % uint32_t(format.blockAlign);
            if (format.dataBytes == 0)
                return Fail(error, "the sound has no samples");
            // The first data chunk ends the walk; any chunks after it are not read.
            return true;
        } else if (length > left) {
            return Fail(error, "a chunk runs past the end of the file");
        }
        // Chunks of odd length are followed by one pad byte.
        const size_t padded = size_t(length) + (length & 1);
        // When nothing would remain after this chunk, there is no room for another header. A last
        // odd-length chunk that has no pad byte is still accepted.
        if (padded >= left)
            break;
        position += padded;
    }
    return Fail(error, haveFormat ? "the file has no data chunk" : "the file has no fmt chunk");
}

std::unique_ptr<AudioSample> DecodeWav(std::unique_ptr<uint8_t[]> block, size_t size, std::string& error) {
    WavFormat format;
    if (!ReadWavHeader(block.get(), size, format, error))
        return nullptr;
    const int bytesPerSample = format.bitsPerSample / 8;
    // blockAlign is at least 1 here, because the header check asked for one or more channels and 8
    // or more bits.
    const int64_t frames = int64_t(format.dataBytes / size_t(format.blockAlign));
    if (frames > kMaxSampleFrames) {
        error = "the sound is too long";
        return nullptr;
    }
    const uint8_t* data = block.get() + format.dataOffset;
    // 24- and 32-bit integers get their own float block; the original block is freed when this
    // function returns.
    if (format.tag == 1 && bytesPerSample > 2) {
        const size_t count = size_t(frames) * size_t(format.channels);
        std::unique_ptr<uint8_t[]> floats(new uint8_t[count * sizeof(float)]);
        IntegersToFloat(data, count, bytesPerSample, floats.get());
        const uint8_t* start = floats.get();
        return std::make_unique<AudioSample>(std::move(floats), start, frames, format.channels, format.rate,
                                             SampleFormat::F32);
    }
    const SampleFormat sampleFormat =
        format.tag == 3 ? SampleFormat::F32 : (bytesPerSample == 1 ? SampleFormat::U8 : SampleFormat::S16);
    // The block is handed over together with a pointer to the data inside it, so no samples are
    // copied.
    return std::make_unique<AudioSample>(std::move(block), data, frames, format.channels, format.rate, sampleFormat);
}

} // namespace Lumo
