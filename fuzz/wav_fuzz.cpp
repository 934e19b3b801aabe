// Fuzz harness for the WAVE reader: any bytes either give a sample whose every frame can be read inside its data,
// or a refusal with a reason.
#include "audio/backend/AudioSample.h"
#include "audio/backend/WavReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace Lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    const uint8_t* start = block.get();
    std::string error;
    std::unique_ptr<AudioSample> sample = DecodeWav(std::move(block), size, error);
    if (!sample) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (sample->GetFrames() <= 0 || sample->GetChannels() < 1 || sample->GetChannels() > 2)
        std::abort();
    // Data used in place must lie inside the file.
    if (sample->GetData() >= start && sample->GetData() < start + size &&
        sample->GetData() + sample->GetByteSize() > start + size)
        std::abort();
    float sum = 0;
    for (int64_t frame = 0; frame < sample->GetFrames(); ++frame) {
        float left = 0;
        float right = 0;
        sample->ReadFrame(frame, left, right);
        sum += left + right;
    }
    return sum == 12345.0f ? 1 : 0;
}
