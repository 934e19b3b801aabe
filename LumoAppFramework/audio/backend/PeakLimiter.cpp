#include "audio/backend/PeakLimiter.h"

#include "audio/backend/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

static_assert(PeakLimiter::kHoldFrames == kAudioOutputRate / 50, "the hold is 20 ms of output");

PeakLimiter::PeakLimiter() : mRelease(float(std::pow(10.0, -double(kReleaseDbPerSecond) / 20.0 / kAudioOutputRate))) {}

void PeakLimiter::Process(float* frames, int count) {
    for (int i = 0; i < count; ++i) {
        float& left = frames[2 * i];
        float& right = frames[2 * i + 1];
        // Each side on its own: std::max passes over a NaN that comes second.
        if (!std::isfinite(left) || !std::isfinite(right)) {
            left = 0;
            right = 0;
            continue;
        }
        const float peak = std::max(std::fabs(left), std::fabs(right));
        if (peak <= kCeiling && mEnvelope == kCeiling)
            continue;
        if (peak >= mEnvelope) {
            // A crest as high as the one held renews the hold: a steady loud tone keeps one gain.
            mEnvelope = peak;
            mHold = kHoldFrames;
        } else if (mHold > 0) {
            --mHold;
        } else {
            mEnvelope = std::max(kCeiling, std::max(peak, mEnvelope * mRelease));
        }
        // mEnvelope is at least peak here, so both sides end at kCeiling at most (to the rounding of the gain).
        const float gain = kCeiling / mEnvelope;
        left *= gain;
        right *= gain;
    }
}

} // namespace Lumo
