/*
 * Piecewise-linear and eased interpolation over ticks in integer and float forms, plus
 * distance-based durations, angle wrapping and colour blending. Each interpolator returns its
 * start value before 0 and its end value once t passes the last breakpoint. So a segment whose
 * length is 0 or less is never entered and never divided by.
 */
#include "game/model/Interpolation.h"

#include <cmath>

namespace Mervale {

namespace {

// One segment: start x length + (end - start) x (t - segment start), divided by the length, in 64 bits so
// that large values cannot overflow.
int Segment(int t, int start, int end, int segmentStart, int length) {
    // Example: t 3 from 0 to 10 over 4 gives (0 x 4 + 10 x 3) / 4 = 7, the division truncating
    // toward zero.
    int64_t value = int64_t(start) * length + int64_t(end - start) * (t - segmentStart);
    return static_cast<int>(value / length);
}

float SegmentF(float t, float start, float end, float segmentStart, float length) {
    return (start * length + (end - start) * (t - segmentStart)) / length;
}

constexpr float kPi = 3.14159265358979f;

} // namespace

int LerpInt(int t, int from, int to, int d) {
    if (t < 0)
        return from;
    if (t < d)
        return Segment(t, from, to, 0, d);
    return to;
}

int LerpIntEaseIn(int t, int from, int to, int d) {
    if (t <= 0)
        return from;
    if (t < d) {
        // Both terms share the denominator d squared, so only one truncating division happens.
        // Example: t 2, d 4, 0 to 100 gives 400 / 16 = 25, a quarter of the way at half the time.
        int64_t dd = int64_t(d) * d;
        return static_cast<int>((int64_t(t) * t * (to - from) + int64_t(from) * dd) / dd);
    }
    return to;
}

float LerpFloatF(float t, float from, float to, float d) {
    if (t < 0)
        return from;
    if (t < d)
        return SegmentF(t, from, to, 0, d);
    return to;
}

int LerpTwoSegments(int t, int a, int b, int c, int d1, int d2) {
    if (t < 0)
        return a;
    if (t < d1)
        return Segment(t, a, b, 0, d1);
    if (t < d1 + d2)
        return Segment(t, b, c, d1, d2);
    return c;
}

float RampFloat(int t, float a, float b, float c, int d1, int d2) {
    return LerpTwoSegmentsF(static_cast<float>(t), a, b, c, static_cast<float>(d1), static_cast<float>(d2));
}

float LerpTwoSegmentsF(float t, float a, float b, float c, float d1, float d2) {
    if (t < 0)
        return a;
    if (t < d1)
        return SegmentF(t, a, b, 0, d1);
    if (t < d1 + d2)
        return SegmentF(t, b, c, d1, d2);
    return c;
}

int LerpThreeSegments(int t, int a, int b, int c, int d, int t1, int t2, int t3) {
    if (t < 0)
        return a;
    if (t < t1)
        return Segment(t, a, b, 0, t1);
    // Breakpoints are absolute, so this segment's length is t2 - t1. When t1 equals t2 this branch
    // is never reached.
    if (t < t2)
        return Segment(t, b, c, t1, t2 - t1);
    if (t < t3)
        return Segment(t, c, d, t2, t3 - t2);
    return d;
}

float LerpThreeSegmentsF(int t, float a, float b, float c, float d, int t1, int t2, int t3) {
    float ft = static_cast<float>(t);
    if (t < 0)
        return a;
    if (t < t1)
        return SegmentF(ft, a, b, 0, static_cast<float>(t1));
    if (t < t2)
        return SegmentF(ft, b, c, static_cast<float>(t1), static_cast<float>(t2 - t1));
    if (t < t3)
        return SegmentF(ft, c, d, static_cast<float>(t2), static_cast<float>(t3 - t2));
    return d;
}

int DistanceTicks(const Lumo::Vector2& a, const Lumo::Vector2& b, int minimum, int maximum) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    // Example: (0, 0) and (30, 40) are 50 apart, giving 5 ticks. The clamps compare the
    // untruncated value, so 4.5 with minimum 5 gives 5.
    double ticks = std::sqrt(double(dx) * dx + double(dy) * dy) / 10.0;
    if (ticks < minimum)
        return minimum;
    if (ticks > maximum)
        return maximum;
    return static_cast<int>(ticks);
}

float WrapAngle(float radians) {
    // Each pass removes one full turn, so 7.0 becomes about 0.717. Large angles take one pass per
    // turn.
    while (radians > kPi)
        radians -= 2 * kPi;
    while (radians <= -kPi)
        radians += 2 * kPi;
    return radians;
}

Lumo::Color LerpColor(const Lumo::Color& from, const Lumo::Color& to, float f) {
    if (f <= 0)
        return from;
    if (f >= 1)
        return to;
    // The mix truncates: 0 to 255 at f 0.5 gives 127.
    auto mix = [f](int a, int b) { return static_cast<int>(a * (1 - f) + b * f); };
    int alpha = 255;
    // Two opaque colours keep alpha exactly 255 instead of sending it through the truncating mix.
    if (from.alpha != 255 || to.alpha != 255)
        alpha = mix(from.alpha, to.alpha);
    return Lumo::Color(mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue), alpha);
}

} // namespace Mervale
