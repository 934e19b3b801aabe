// The limiter at the end of the mix, on float frames: what stays below the ceiling passes untouched, a loud
// tone comes out as the same tone turned down (only the rise of its first crest is cut), the gain returns to 1
// after a loud stretch, and the result does not depend on how the frames are cut into blocks.
#include "audio/backend/PeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Lumo;

namespace {

constexpr float kCeiling = PeakLimiter::kCeiling;
// The largest magnitude out of the limiter: the ceiling, give or take the rounding of the gain.
const float kCeilingRounded = std::nextafter(kCeiling, 2.0f);

// frames stereo frames of sines of the peaks on the two sides; 441 Hz repeats every 100 frames, so that every
// crest of the tone holds the same samples.
std::vector<float> Tone(int frames, float leftPeak, float rightPeak, double frequency = 441.0) {
    std::vector<float> out(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double s = std::sin(2 * M_PI * frequency * i / 44100.0);
        out[size_t(2 * i)] = float(leftPeak * s);
        out[size_t(2 * i + 1)] = float(rightPeak * s);
    }
    return out;
}

float LargestOf(const std::vector<float>& frames, size_t from = 0) {
    float peak = 0;
    for (size_t i = from; i < frames.size(); ++i)
        peak = std::max(peak, std::fabs(frames[i]));
    return peak;
}

std::vector<float> Processed(std::vector<float> frames, PeakLimiter& limiter) {
    limiter.Process(frames.data(), int(frames.size() / 2));
    return frames;
}

TEST(PeakLimiter, WhatStaysBelowTheCeilingPassesUntouched) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-kCeiling, kCeiling);
    std::vector<float> frames(20000);
    for (float& value : frames)
        value = level(random);
    frames[100] = kCeiling;
    frames[301] = -kCeiling;
    PeakLimiter limiter;
    EXPECT_EQ(Processed(frames, limiter), frames);
    EXPECT_EQ(limiter.GetGain(), 1.0f);
}

TEST(PeakLimiter, ALoudToneComesOutAsTheSameToneTurnedDownToTheCeiling) {
    // Stereo-linked: the quiet side is turned down with the loud one, so that the sound keeps its place.
    struct Case {
        float left, right;
    };
    for (const Case c : {Case{1.6f, 1.6f}, Case{2.5f, -0.3f}, Case{0.2f, 1.2f}}) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.right);
        const std::vector<float> in = Tone(4410, c.left, c.right);
        PeakLimiter limiter;
        const std::vector<float> out = Processed(in, limiter);
        EXPECT_LE(LargestOf(out), kCeilingRounded);
        // The first crest peaks at frame 25: up to there the limiter follows the rising level, and from there on
        // the tone is scaled by one factor, the ceiling over its peak.
        const float peak = LargestOf(in);
        const float gain = kCeiling / peak;
        size_t firstOver = 0;
        while (std::max(std::fabs(in[firstOver]), std::fabs(in[firstOver + 1])) <= kCeiling)
            firstOver += 2;
        for (size_t i = 0; i < firstOver; ++i)
            ASSERT_EQ(out[i], in[i]) << i;
        for (size_t i = firstOver; i < 2 * 25; ++i)
            ASSERT_LE(std::fabs(out[i]), kCeilingRounded) << i;
        for (size_t i = 2 * 25; i < in.size(); ++i)
            ASSERT_EQ(out[i], in[i] * gain) << i;
        EXPECT_FLOAT_EQ(LargestOf(out, 2 * 25), kCeiling);
    }
}

TEST(PeakLimiter, TheGainReturnsToOneAfterALoudStretch) {
    // 2.0 lies 6.55 dB over the ceiling: held for 20 ms after the last crest (the stretch ends on one), then about
    // 330 ms of release at 20 dB a second.
    PeakLimiter limiter;
    Processed(Tone(4426, 2.0f, 2.0f), limiter);
    const float held = limiter.GetGain();
    EXPECT_FLOAT_EQ(held, kCeiling / 2.0f);
    const double releaseSeconds = 20 * std::log10(2.0 / kCeiling) / PeakLimiter::kReleaseDbPerSecond;
    const int back = PeakLimiter::kHoldFrames + int(std::lround(releaseSeconds * 44100));

    const int frames = back + 4410;
    const std::vector<float> quiet = Tone(frames, 0.5f, 0.5f);
    float previous = held;
    for (int i = 0; i < frames; ++i) {
        float frame[2] = {quiet[size_t(2 * i)], quiet[size_t(2 * i + 1)]};
        limiter.Process(frame, 1);
        const float gain = limiter.GetGain();
        if (i < PeakLimiter::kHoldFrames) {
            ASSERT_EQ(gain, held) << "still held at " << i;
        }
        ASSERT_GE(gain, previous) << i;
        previous = gain;
        if (i == back - 50) {
            EXPECT_LT(gain, 1.0f) << "released too fast";
        }
        if (i >= back + 50) {
            ASSERT_EQ(gain, 1.0f) << i;
            ASSERT_EQ(frame[0], quiet[size_t(2 * i)]) << i;
        }
    }
}

TEST(PeakLimiter, AValueThatIsNotFiniteBecomesSilenceAndLeavesTheGain) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> frames = Tone(200, 1.5f, 1.5f);
    frames[2 * 150] = inf;
    frames[2 * 160 + 1] = -inf;
    frames[2 * 170] = nan;
    PeakLimiter limiter;
    const std::vector<float> out = Processed(frames, limiter);
    for (int frame : {150, 160, 170}) {
        EXPECT_EQ(out[size_t(2 * frame)], 0.0f) << frame;
        EXPECT_EQ(out[size_t(2 * frame + 1)], 0.0f) << frame;
    }
    EXPECT_FLOAT_EQ(limiter.GetGain(), kCeiling / LargestOf(Tone(200, 1.5f, 1.5f)));
    EXPECT_EQ(out[2 * 199], frames[2 * 199] * limiter.GetGain());
}

float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(PeakLimiter, AFrameWithANaNOnEitherSideIsSilent) {
    // The first two are the frames of fuzzed inputs that kept their left side beside a NaN on the right: a left
    // side far over the ceiling beside a negative NaN, and a quiet one beside a positive NaN. Each comes first
    // to a fresh limiter, then in the middle of a loud tone, whose gain it leaves as it was.
    struct Case {
        const char* name;
        uint32_t left, right;
    };
    const Case cases[] = {
        {"LoudLeftNegativeNaNRight", 0xff1fbd00u, 0xffffffffu},
        {"QuietLeftNaNRight", 0x3f000000u, 0x7fc00000u},
        {"NaNLeftQuietRight", 0x7fc00000u, 0x3f000000u},
        {"NaNOnBothSides", 0x7fc00001u, 0xffc00000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeakLimiter fresh;
        const std::vector<float> alone = Processed({FromBits(c.left), FromBits(c.right)}, fresh);
        EXPECT_EQ(alone, std::vector<float>({0.0f, 0.0f}));
        EXPECT_EQ(fresh.GetGain(), 1.0f);

        std::vector<float> frames = Tone(200, 1.5f, 1.5f);
        frames[2 * 150] = FromBits(c.left);
        frames[2 * 150 + 1] = FromBits(c.right);
        PeakLimiter limiter;
        const std::vector<float> out = Processed(frames, limiter);
        EXPECT_EQ(out[2 * 150], 0.0f);
        EXPECT_EQ(out[2 * 150 + 1], 0.0f);
        PeakLimiter withoutIt;
        std::vector<float> tone = Tone(200, 1.5f, 1.5f);
        tone[2 * 150] = 0.0f;
        tone[2 * 150 + 1] = 0.0f;
        EXPECT_EQ(out, Processed(tone, withoutIt));
    }
}

TEST(PeakLimiter, TheResultDoesNotDependOnHowTheFramesAreCutIntoBlocks) {
    // Loud bursts of noise over a tone: the gain falls, holds and rises many times.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> frames = Tone(30000, 0.6f, 0.5f, 97.0);
    for (size_t i = 0; i < frames.size(); ++i) {
        if ((i / 3000) % 3 == 1)
            frames[i] += 0.9f * noise(random);
    }
    PeakLimiter whole;
    const std::vector<float> expected = Processed(frames, whole);
    ASSERT_LE(LargestOf(expected), kCeilingRounded);
    for (int block : {1, 7, 441, 1024, 4099}) {
        SCOPED_TRACE(block);
        PeakLimiter limiter;
        std::vector<float> out = frames;
        for (int at = 0; at < int(out.size() / 2); at += block)
            limiter.Process(out.data() + 2 * at, std::min(block, int(out.size() / 2) - at));
        EXPECT_EQ(out, expected);
    }
}

} // namespace
