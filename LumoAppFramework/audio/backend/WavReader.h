// Reader of RIFF WAVE files held in memory: the "fmt " and "data" chunks with every size checked against the
// bytes that are really there, and the sample that plays them.
#pragma once

#include "audio/backend/AudioSample.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {

struct WavFormat {
    // 1 integer PCM, 3 float (an extensible header gives the tag of its sub-format).
    int tag = 0;
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    // Where the sample data lies in the file, and how many bytes of whole frames it holds.
    size_t dataOffset = 0;
    size_t dataBytes = 0;
};

// Reads the headers of a WAVE file: 1 or 2 channels, a rate of 1 to 384000 Hz, 8, 16, 24 or 32-bit integers or
// 32-bit floats, at least one frame. False, with the reason in error, for anything else or for a chunk that
// runs past the end of the bytes.
bool ReadWavHeader(const uint8_t* bytes, size_t size, WavFormat& format, std::string& error);

// The sample of a WAVE file: 8-bit, 16-bit and float data stay in the block, 24 and 32-bit integers become floats.
std::unique_ptr<AudioSample> DecodeWav(std::unique_ptr<uint8_t[]> block, size_t size, std::string& error);

} // namespace Lumo
