// The limiter at the end of the mix: keeps the summed output of every voice and stream below full scale, so that a
// busy moment is turned down for a little while instead of clipping, and leaves a mix that stays below its ceiling
// exactly as it was. Stereo-linked, without look-ahead (no added latency), per frame: the result does not depend on
// how the output is cut into blocks.
#pragma once

namespace Lumo {

class PeakLimiter {
public:
    // The largest magnitude that leaves the limiter, -0.5 dBFS (30933 of 32768 in 16 bits).
    static constexpr float kCeiling = 0.944f;
    // After a new peak the gain is held this long (20 ms at 44100 Hz), so that the crests of a low tone that follow
    // it meet the same gain instead of each being cut anew.
    static constexpr int kHoldFrames = 882;
    // Then the gain rises back towards 1 at this many decibels a second.
    static constexpr float kReleaseDbPerSecond = 20.0f;

    PeakLimiter();

    // Scales frames interleaved stereo frames (left, right) in place. A frame is multiplied by kCeiling over the
    // level of the loudest recent peak above kCeiling, and passes untouched while there is none. A frame holding a
    // value that is not finite becomes silence and leaves the gain as it was. Allocates nothing and takes no lock:
    // the audio callback calls it.
    void Process(float* frames, int count);

    // The factor the last frame was scaled by: 1 while no reduction is in force.
    float GetGain() const { return kCeiling / mEnvelope; }

private:
    // The level the gain is computed from: the largest recent peak, never below kCeiling.
    float mEnvelope = kCeiling;
    int mHold = 0;
    // Factor of mEnvelope per frame while it falls.
    float mRelease;
};

} // namespace Lumo
