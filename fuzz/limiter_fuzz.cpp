// Fuzz harness for the limiter at the end of the mix. Byte 0 scales the samples by 2^(byte 0 - 128), so that the
// samples reach every magnitude a float holds; byte 1 + 1 is the block length, in frames, of a second run that gives
// the frames in pieces; the rest is interleaved stereo frames of 32-bit floats (a trailing part frame is left out).
// Whatever comes in, every value that leaves is finite and below full scale, a frame with a side that is not finite
// leaves as silence, everything up to the first frame over the ceiling leaves untouched, and the pieces give the same
// output as one call.
#include "audio/backend/PeakLimiter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using Lumo::PeakLimiter;

namespace {

// The largest magnitude that may leave: the ceiling, give or take the rounding of the gain, which is coarser when
// a peak near the float's limit makes the gain a subnormal number. Well below full scale.
const float kLargestOut = PeakLimiter::kCeiling * (1.0f + 1e-6f);

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20))
        return 0;
    const float scale = std::ldexp(1.0f, int(data[0]) - 128);
    const int block = int(data[1]) + 1;
    const int frames = int((size - 2) / (2 * sizeof(float)));
    std::vector<float> in(size_t(frames) * 2);
    if (frames > 0)
        std::memcpy(in.data(), data + 2, in.size() * sizeof(float));
    for (float& value : in)
        value *= scale;

    std::vector<float> whole = in;
    PeakLimiter once;
    once.Process(whole.data(), frames);

    bool overCeiling = false;
    for (int i = 0; i < frames; ++i) {
        const float left = in[size_t(2 * i)];
        const float right = in[size_t(2 * i + 1)];
        const float outLeft = whole[size_t(2 * i)];
        const float outRight = whole[size_t(2 * i + 1)];
        if (!std::isfinite(outLeft) || !std::isfinite(outRight))
            std::abort();
        if (std::fabs(outLeft) > kLargestOut || std::fabs(outRight) > kLargestOut)
            std::abort();
        if (!std::isfinite(left) || !std::isfinite(right)) {
            if (outLeft != 0.0f || outRight != 0.0f)
                std::abort();
            continue;
        }
        overCeiling =
            overCeiling || std::fabs(left) > PeakLimiter::kCeiling || std::fabs(right) > PeakLimiter::kCeiling;
        if (!overCeiling && (outLeft != left || outRight != right))
            std::abort();
    }

    std::vector<float> pieces = in;
    PeakLimiter cut;
    for (int at = 0; at < frames; at += block)
        cut.Process(pieces.data() + 2 * at, frames - at < block ? frames - at : block);
    if (!SameBits(whole, pieces) || cut.GetGain() != once.GetGain())
        std::abort();
    return 0;
}
