// Splines and curves: fitted coefficients, the shape properties of a natural spline, Bezier segments, arc
// lengths, resampling, the sampled path, the stored forms, and damaged values that must not hang the sampling.
#include "base/Spline.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// Appends each value at the end, since an index of -1 falls back to appending as the insert cases
// below show. The spline comes back unfitted, so callers must run FitNatural or FromBezier before
// it has any segments.
Spline MakeSpline(const std::vector<float>& values) {
    Spline spline;
    for (float v : values) {
        spline.InsertValue(v, -1);
    }
    return spline;
}

// Appends the points in order and then fits, so the curve has segments and can be evaluated at
// once. Segment lengths are not computed here; tests that read them call ComputeSegmentLengths or
// BuildFromCurve first.
SplineCurve MakeCurve(const std::vector<Vector2>& points) {
    SplineCurve curve;
    for (const Vector2& p : points) {
        curve.InsertPoint(p.x, p.y, -1);
    }
    curve.Fit();
    return curve;
}

// Checks the four coefficients of one piece, highest power first. A piece evaluates as cubic·t³ +
// quadratic·t² + linear·t + constant, so its value at t = 1 is the sum of all four.
void ExpectSegment(const SplineSegment& s, float cubic, float quadratic, float linear, float constant) {
    EXPECT_FLOAT_EQ(s.cubic, cubic);
    EXPECT_FLOAT_EQ(s.quadratic, quadratic);
    EXPECT_FLOAT_EQ(s.linear, linear);
    EXPECT_FLOAT_EQ(s.constant, constant);
}

// Runs the given recording against a sync opened for writing and copies out every byte its writer
// holds. The callback must write through the sync it is handed, or the result is empty.
std::vector<uint8_t> SavedBytes(const std::function<void(DataSync&)>& record) {
    DataSync sync;
    sync.OpenWrite(1024);
    record(sync);
    const DataWriter* w = sync.GetWriter();
    return std::vector<uint8_t>(w->GetData(), w->GetData() + w->GetLength());
}

// Rebuilds the 32-bit pattern with the least significant byte first and copies it into a float,
// which reinterprets the bits without a pointer cast. The bytes are not bounds-checked, so offset
// + 3 must lie inside the vector.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t bits = uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
                    uint32_t(bytes[offset + 3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Reads a little-endian signed 32-bit count. The same precondition holds: offset + 3 must be
// inside the vector.
int32_t LongAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<int32_t>(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                                uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24);
}

} // namespace

// Two values produce two entries but one real segment; the second entry is a constant piece
// holding the last value. Segment 0 rises linearly from 0 to 10, so Evaluate(0.25) = 10 · 0.25 =
// 2.5.
TEST(SplineTest, TwoValuesFitAStraightLine) {
    Spline s = MakeSpline({0, 10});
    s.FitNatural();
    ASSERT_EQ(s.GetSegments().size(), 2u);
    EXPECT_EQ(s.GetSegmentCount(), 1);
    ExpectSegment(s.GetSegments()[0], 0, 0, 10, 0);
    ExpectSegment(s.GetSegments()[1], 0, 0, 0, 10);
    EXPECT_FLOAT_EQ(s.Evaluate(0.25f), 2.5f);
}

// With two real segments, t = 0.5 scales to 2 · 0.5 = 1, which is the start of segment 1, and that
// is the middle value. Both end values are 0, so the out-of-range checks cannot tell clamping
// apart from a zero result.
TEST(SplineTest, ThreeValuesPassThroughTheMiddleValue) {
    Spline s = MakeSpline({0, 1, 0});
    s.FitNatural();
    EXPECT_EQ(s.GetSegments().size(), 3u);
    EXPECT_NEAR(s.Evaluate(0.5f), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(s.Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(-2.0f), 0.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(7.0f), 0.0f);
}

// The fitted pieces meet at the values with matching first and second derivatives, and the second
// derivative vanishes at both ends: the defining properties of a natural cubic spline.
TEST(SplineTest, FittedSplineIsNaturalAndSmoothAtEveryJoint) {
    // Covers the smallest fit, a short uneven run, a flat run whose pieces should all be flat, and
    // eight values of mixed sign and size.
    const std::vector<std::vector<float>> cases = {
        {3, -1},
        {0, 4, 1, 7},
        {5, 5, 5, 5, 5},
        {-20, 13.5f, 2, 80, -7, 0.25f, 44, 9},
    };
    for (const std::vector<float>& values : cases) {
        SCOPED_TRACE(values.size());
        Spline s = MakeSpline(values);
        s.FitNatural();
        const std::vector<SplineSegment>& seg = s.GetSegments();
        ASSERT_EQ(seg.size(), values.size());
        // n is the number of real segments; seg[n] is the trailing constant that holds the last
        // value.
        const size_t n = values.size() - 1;
        ExpectSegment(seg[n], 0, 0, 0, values[n]);
        for (size_t i = 0; i < n; ++i) {
            const SplineSegment& a = seg[i];
            // Each piece must start on its own value and end on the next one. The looser tolerance
            // at t = 1 allows for rounding summed over four coefficients.
            EXPECT_NEAR(a.Evaluate(0), values[i], 1e-4);
            EXPECT_NEAR(a.Evaluate(1), values[i + 1], 1e-3);
            if (i + 1 < n) {
                const SplineSegment& b = seg[i + 1];
                // The first derivative of a at t = 1 is 3·cubic + 2·quadratic + linear, and the
                // next piece's derivative at t = 0 is just its linear term.
                EXPECT_NEAR(3 * a.cubic + 2 * a.quadratic + a.linear, b.linear, 1e-3);
                // The second derivative is 6·cubic·t + 2·quadratic, so at the joint a's end must
                // match 2·b.quadratic.
                EXPECT_NEAR(6 * a.cubic + 2 * a.quadratic, 2 * b.quadratic, 1e-3);
            }
        }
        // At t = 0 the second derivative reduces to 2·quadratic, so a natural start needs a zero
        // quadratic term.
        EXPECT_NEAR(seg[0].quadratic, 0, 1e-3);
        // The natural condition at the far end is checked on the last real piece at t = 1, not on
        // the trailing constant.
        EXPECT_NEAR(6 * seg[n - 1].cubic + 2 * seg[n - 1].quadratic, 0, 1e-3);
    }
}

// A single value is not enough to fit. Evaluation then returns 0 rather than the one stored value
// 4.
TEST(SplineTest, FewerThanTwoValuesLeaveTheSegmentsAlone) {
    Spline s = MakeSpline({4});
    s.FitNatural();
    EXPECT_TRUE(s.GetSegments().empty());
    EXPECT_EQ(s.GetSegmentCount(), 0);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(s.EvaluateSegment(0, 0.5f), 0.0f);
}

// Four values give three segments. Evaluate maps t to 3t, takes the whole part as the segment and
// the rest as the local parameter. For example, t = 0.5 gives 1.5, which is segment 1 at 0.5.
// EvaluateGlobal takes the scaled value directly.
TEST(SplineTest, EvaluateSpreadsTOverAllSegments) {
    Spline s = MakeSpline({0, 10, 30, 60});
    s.FitNatural();
    for (float t : {0.1f, 0.4f, 0.5f, 0.9f}) {
        const float scaled = 3 * t;
        const int i = static_cast<int>(std::floor(scaled));
        EXPECT_FLOAT_EQ(s.Evaluate(t), s.EvaluateSegment(i, scaled - std::floor(scaled))) << t;
        EXPECT_FLOAT_EQ(s.EvaluateGlobal(scaled), s.EvaluateSegment(i, scaled - std::floor(scaled))) << t;
    }
    // 3.0 lands on the trailing constant segment, which yields the last value 60.
    EXPECT_FLOAT_EQ(s.EvaluateGlobal(3.0f), 60.0f);
    // Outside [0, 3] the result is 0 and is not clamped: 4.0 gives 0, not 60. A negative segment
    // index and NaN inputs also give 0.
    EXPECT_FLOAT_EQ(s.EvaluateGlobal(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(s.EvaluateGlobal(4.0f), 0.0f);
    EXPECT_FLOAT_EQ(s.EvaluateSegment(-1, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(s.EvaluateGlobal(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// Each group p0..p3 becomes cubic −p0+3p1−3p2+p3, quadratic 3p0−6p1+3p2, linear −3p0+3p1, constant
// p0. For {0,0,1,1} this gives −2, 3, 0, 0, followed by a constant piece holding the last point 1.
TEST(SplineTest, BezierGroupsBecomeSegments) {
    Spline one = MakeSpline({0, 0, 1, 1});
    one.FromBezier();
    ASSERT_EQ(one.GetSegments().size(), 2u);
    ExpectSegment(one.GetSegments()[0], -2, 3, 0, 0);
    ExpectSegment(one.GetSegments()[1], 0, 0, 0, 1);

    // Two groups share the point 3; the two values after the last complete group are ignored.
    Spline two = MakeSpline({1, 2, 4, 3, 0, 6, 5, 9, 9});
    // The groups {1,2,4,3} and {3,0,6,5} use seven values. The two 9s left over cannot fill the
    // three values a further group needs.
    two.FromBezier();
    ASSERT_EQ(two.GetSegments().size(), 3u);
    ExpectSegment(two.GetSegments()[0], -1 + 6 - 12 + 3, 3 - 12 + 12, -3 + 6, 1);
    ExpectSegment(two.GetSegments()[1], -3 + 0 - 18 + 5, 9 - 0 + 18, -9 + 0, 3);
    ExpectSegment(two.GetSegments()[2], 0, 0, 0, 5);
    // Segment 0 at t = 1 is −4+3+3+1 = 3, the shared point. Segment 1 at t = 1 is −16+27−9+3 = 5,
    // its end point.
    EXPECT_FLOAT_EQ(two.EvaluateSegment(0, 1), 3);
    EXPECT_FLOAT_EQ(two.EvaluateSegment(1, 1), 5);

    // Three values are short of one whole group, so no segments are made.
    Spline three = MakeSpline({1, 2, 3});
    three.FromBezier();
    EXPECT_TRUE(three.GetSegments().empty());
}

TEST(SplineTest, InsertAndRemoveFallBackToTheEnd) {
    struct Case {
        int index;
        std::vector<float> after;
    };
    // Index −1, the current size 3 and 17 all append. Index 0 puts the value in front, and index 2
    // puts it before the old third value.
    const Case inserts[] = {
        {-1, {1, 2, 3, 9}}, {3, {1, 2, 3, 9}}, {17, {1, 2, 3, 9}}, {0, {9, 1, 2, 3}}, {2, {1, 2, 9, 3}}};
    for (const Case& c : inserts) {
        Spline s = MakeSpline({1, 2, 3});
        s.InsertValue(9, c.index);
        EXPECT_EQ(s.GetValues(), c.after) << "insert at " << c.index;
    }
    // A remove index that is out of range, negative or equal to the size, takes the last value
    // instead.
    const Case removes[] = {{-1, {1, 2}}, {3, {1, 2}}, {0, {2, 3}}, {1, {1, 3}}};
    for (const Case& c : removes) {
        Spline s = MakeSpline({1, 2, 3});
        s.RemoveValue(c.index);
        EXPECT_EQ(s.GetValues(), c.after) << "remove at " << c.index;
    }
    // Removing from an empty spline leaves it empty.
    Spline empty;
    empty.RemoveValue(0);
    EXPECT_EQ(empty.GetValueCount(), 0);

    // After the insert at 1, (1,1) has moved to index 2. The out-of-range remove then takes it as
    // the last point, which leaves (5,6) at index 1.
    SplineCurve curve = MakeCurve({{0, 0}, {1, 1}});
    curve.InsertPoint(5, 6, 1);
    curve.RemovePoint(-4);
    EXPECT_EQ(curve.GetPointCount(), 2);
    EXPECT_FLOAT_EQ(curve.GetPoint(1).x, 5);
    EXPECT_FLOAT_EQ(curve.GetPoint(1).y, 6);
}

// A two-point fit is linear, so the lengths are exact: 10, then 5 for the 3-4-5 line, and half of
// that over half the parameter range. Segment indices outside the computed list read as length 0.
TEST(SplineCurveTest, ArcLengthsOfKnownCurves) {
    SplineCurve straight = MakeCurve({{0, 0}, {10, 0}});
    straight.ComputeSegmentLengths();
    ASSERT_EQ(straight.GetSegmentLengths().size(), 1u);
    EXPECT_NEAR(straight.GetSegmentLength(0), 10.0, 0.001);
    EXPECT_FLOAT_EQ(straight.GetSegmentLength(1), 0);
    EXPECT_FLOAT_EQ(straight.GetSegmentLength(-1), 0);

    SplineCurve bent3_4 = MakeCurve({{0, 0}, {3, 4}});
    EXPECT_NEAR(bent3_4.ArcLength(0, 0, 1), 5.0, 0.001);
    EXPECT_NEAR(bent3_4.ArcLength(0, 0, 0.5), 2.5, 0.001);

    // Against a fine polyline along each fitted segment of a bent curve.
    SplineCurve bent = MakeCurve({{0, 0}, {40, 30}, {45, -25}, {120, 20}, {121, 21}});
    bent.ComputeSegmentLengths();
    ASSERT_EQ(bent.GetSegmentLengths().size(), 4u);
    // Each segment is compared against a 20000-chord polyline summed in double, which is accurate
    // enough to hold the computed length to 0.01.
    for (int i = 0; i < 4; ++i) {
        double polyline = 0;
        Vector2 previous = bent.EvaluateSegment(i, 0);
        const int steps = 20000;
        for (int k = 1; k <= steps; ++k) {
            const Vector2 p = bent.EvaluateSegment(i, static_cast<float>(k) / steps);
            polyline += std::hypot(double(p.x) - previous.x, double(p.y) - previous.y);
            previous = p;
        }
        EXPECT_NEAR(bent.GetSegmentLength(i), polyline, 0.01) << i;
    }
}

TEST(SplineCurveTest, FindParamForLengthBisectsWithinTheSegment) {
    SplineCurve straight = MakeCurve({{0, 0}, {10, 0}});
    EXPECT_NEAR(straight.FindParamForLength(0, 2.5f, 0, 1), 0.25f, 0.001f);
    EXPECT_NEAR(straight.FindParamForLength(0, 3.0f, 0.5f, 1), 0.8f, 0.001f);
    EXPECT_FLOAT_EQ(straight.FindParamForLength(0, 10.0f, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(straight.FindParamForLength(0, 20.0f, 0, 1), -1.0f);
    EXPECT_FLOAT_EQ(straight.FindParamForLength(0, 6.0f, 0.5f, 1), -1.0f);
}

// Resample(n) replaces the points with n + 1 points at equal arc spacing and refits them, so 10
// units split into 0, 5 and 10 over two segments.
TEST(SplineCurveTest, ResampleOfAStraightCurveHalvesIt) {
    SplineCurve straight = MakeCurve({{0, 0}, {10, 0}});
    straight.Resample(2);
    ASSERT_EQ(straight.GetPointCount(), 3);
    const float expected[] = {0, 5, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(straight.GetPoint(i).x, expected[i], 0.01) << i;
        EXPECT_NEAR(straight.GetPoint(i).y, 0, 0.01) << i;
    }
    EXPECT_EQ(straight.GetSegmentCount(), 2);
}

// The new points must lie on the old curve at equal arc lengths, measured here along a fine polyline.
TEST(SplineCurveTest, ResampleCutsABentCurveIntoEqualArcs) {
    const std::vector<Vector2> controls = {{0, 0}, {40, 30}, {70, -10}, {120, 20}, {150, 90}};
    const SplineCurve original = MakeCurve(controls);
    // A dense reference path: along[j] is the cumulative polyline length up to dense[j]. Each
    // segment is sampled from t = 0 but stops short of t = 1, because the next segment starts on
    // that same point.
    std::vector<Vector2> dense;
    std::vector<double> along;
    for (int i = 0; i < original.GetSegmentCount(); ++i) {
        for (int k = 0; k < 20000; ++k) {
            const Vector2 p = original.EvaluateSegment(i, k / 20000.0f);
            along.push_back(dense.empty() ? 0 : along.back() + std::hypot(p.x - dense.back().x, p.y - dense.back().y));
            dense.push_back(p);
        }
    }
    // The loops never sample t = 1 of the final segment, so the end control point is appended by
    // hand to close the total length.
    const Vector2 end = original.GetPoint(4);
    along.push_back(along.back() + std::hypot(end.x - dense.back().x, end.y - dense.back().y));
    dense.push_back(end);
    // Each count resamples a fresh copy, so earlier resamples do not compound.
    for (int n : {1, 3, 7, 12}) {
        SCOPED_TRACE(n);
        SplineCurve curve = original;
        curve.Resample(n);
        ASSERT_EQ(curve.GetPointCount(), n + 1);
        EXPECT_FLOAT_EQ(curve.GetPoint(0).x, 0);
        EXPECT_FLOAT_EQ(curve.GetPoint(n).x, 150);
        EXPECT_FLOAT_EQ(curve.GetPoint(n).y, 90);
        EXPECT_EQ(curve.GetSegmentCount(), n);
        for (int k = 1; k < n; ++k) {
            // Point k should sit at k/n of the total length. lower_bound picks the first reference
            // sample at or past that length, and the 0.05 tolerance covers the sample spacing.
            const double wanted = along.back() * k / n;
            const size_t at = static_cast<size_t>(std::lower_bound(along.begin(), along.end(), wanted) - along.begin());
            EXPECT_NEAR(curve.GetPoint(k).x, dense[at].x, 0.05) << k;
            EXPECT_NEAR(curve.GetPoint(k).y, dense[at].y, 0.05) << k;
        }
    }
}

// One segment of length 10 gives roughly ten points, plus or minus one depending on where the last
// step lands.
TEST(SplinePathTest, StraightCurveIsSampledOneUnitApart) {
    SplineCurve straight = MakeCurve({{0, 0}, {10, 0}});
    SplinePath path;
    path.BuildFromCurve(straight);
    ASSERT_GE(path.GetPointCount(), 9);
    EXPECT_FLOAT_EQ(path.GetPoint(0).x, 0);
    EXPECT_FLOAT_EQ(path.GetPoint(0).y, 0);
    for (int i = 1; i < path.GetPointCount(); ++i) {
        const float gap = path.GetPoint(i).x - path.GetPoint(i - 1).x;
        // Each point is the first sample one unit past the previous one, with samples 0.1 units apart.
        EXPECT_GE(gap, 1.0f - 1e-4f) << i;
        EXPECT_LE(gap, 1.1f + 1e-3f) << i;
        EXPECT_NEAR(path.GetPoint(i).y, 0, 1e-5) << i;
    }
    // The last point does not overshoot the curve's end.
    EXPECT_LE(path.GetPoint(path.GetPointCount() - 1).x, 10.0f + 1e-4f);
    // Segment 0 of this path starts at 1. A negative index gives 0, and an index past the last
    // segment gives the point count.
    EXPECT_EQ(path.GetSegmentStart(0), 1);
    EXPECT_EQ(path.GetSegmentStart(-3), 0);
    EXPECT_EQ(path.GetSegmentStart(1), path.GetPointCount());
}

// Four control points give three segments and one start entry for each.
TEST(SplinePathTest, SpacingHoldsAcrossSegmentJoints) {
    SplineCurve curve = MakeCurve({{0, 0}, {30, 20}, {60, 0}, {90, 25}});
    SplinePath path;
    path.BuildFromCurve(curve);
    ASSERT_EQ(path.GetSegmentStarts().size(), 3u);
    // Starts never decrease from one segment to the next.
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(path.GetSegmentStart(i), path.GetSegmentStart(i - 1));
    }
    // Chords must stay close to one unit, including across the two joints, so spacing is carried
    // over from one segment into the next.
    for (int i = 1; i < path.GetPointCount(); ++i) {
        const Vector2 a = path.GetPoint(i - 1);
        const Vector2 b = path.GetPoint(i);
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        EXPECT_GE(chord, 0.9) << i;
        EXPECT_LE(chord, 1.2) << i;
    }
    double length = 0;
    for (float l : curve.GetSegmentLengths()) {
        length += l;
    }
    // At about one point per unit of length, the point count should track the total arc length
    // within 12%.
    EXPECT_NEAR(path.GetPointCount(), length, length * 0.12);
}

TEST(SplinePathTest, InterpolateAndOutOfRangeAccess) {
    SplineCurve straight = MakeCurve({{0, 0}, {10, 0}});
    SplinePath path;
    path.BuildFromCurve(straight);
    const Vector2 a = path.GetPoint(2);
    const Vector2 b = path.GetPoint(3);
    // Interpolate uses the whole part as a point index and the fraction as a linear blend toward
    // the next point, so 2.25 is a quarter of the way from point 2 to point 3.
    const Vector2 mid = path.Interpolate(2.25f);
    EXPECT_FLOAT_EQ(mid.x, a.x + (b.x - a.x) * 0.25f);
    EXPECT_FLOAT_EQ(path.Interpolate(2.0f).x, a.x);
    // Negative input gives the first point, and input past the end gives the last point. GetPoint
    // out of range gives a zero vector instead.
    EXPECT_FLOAT_EQ(path.Interpolate(-1.0f).x, 0);
    const float last = path.GetPoint(path.GetPointCount() - 1).x;
    EXPECT_FLOAT_EQ(path.Interpolate(path.GetPointCount() + 3.5f).x, last);
    EXPECT_FLOAT_EQ(path.GetPoint(-1).x, 0);
    EXPECT_FLOAT_EQ(path.GetPoint(path.GetPointCount()).x, 0);

    // An empty path interpolates to zero and reports 0 as its first segment start.
    SplinePath empty;
    EXPECT_FLOAT_EQ(empty.Interpolate(0.5f).x, 0);
    EXPECT_EQ(empty.GetSegmentStart(0), 0);
}

// Values that no curve editor writes (a damaged or hostile file) must still end: no endless sampling, no
// bisection that cannot settle, no integration that splits for ever.
TEST(SplinePathTest, DamagedValuesEndTheSampling) {
    // The cases are a NaN coordinate, an infinite one, huge opposite coordinates, a very long
    // straight span, and three identical points whose segments have zero length.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<Vector2>> cases = {
        {{0, 0}, {nan, 0}, {5, 5}}, {{0, 0}, {inf, 0}},       {{0, 0}, {1e30f, -1e30f}, {3, 3}},
        {{0, 0}, {2e7f, 0}},        {{4, 4}, {4, 4}, {4, 4}},
    };
    for (const std::vector<Vector2>& points : cases) {
        // Each case is labeled by its second point's x, which is distinct across the five cases.
        SCOPED_TRACE(points[1].x);
        SplineCurve curve = MakeCurve(points);
        SplinePath path;
        path.BuildFromCurve(curve);
        // Whatever the input, the path keeps at least one point and one start entry per segment.
        EXPECT_GE(path.GetPointCount(), 1);
        EXPECT_EQ(path.GetSegmentStarts().size(), points.size() - 1);
        // Resampling must still produce n + 1 points, and the absurd length lookup only has to
        // return; its value is not checked.
        curve.Resample(4);
        EXPECT_EQ(curve.GetPointCount(), 5);
        (void)curve.FindParamForLength(0, 1e20f, 0, 1);
    }
}

TEST(SplineCurveTest, StoredFormIsTwoFloatVectors) {
    // Each axis is stored as a 32-bit count followed by its floats, x first, then y. For three
    // points that is 2·(4 + 3·4) = 32 bytes. Offsets 4 and 12 hold the first and third x, 16 holds
    // the y count, and 20 holds the first y.
    SplineCurve curve = MakeCurve({{1, 2}, {3, 4}, {5, 6}});
    const std::vector<uint8_t> bytes = SavedBytes([&](DataSync& s) { curve.Sync(s); });
    ASSERT_EQ(bytes.size(), 2u * (4 + 3 * 4));
    EXPECT_EQ(LongAt(bytes, 0), 3);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 4), 1);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 12), 5);
    EXPECT_EQ(LongAt(bytes, 16), 3);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 20), 2);

    // A belt of more than 50 points carries the vector tag after each count.
    SplineCurve belt;
    // Sixty points put a 4-byte tag after each count, so each axis takes 4 + 4 + 240 bytes.
    for (int i = 0; i < 60; ++i) {
        belt.InsertPoint(static_cast<float>(i * 7), static_cast<float>((i * 13) % 40), -1);
    }
    const std::vector<uint8_t> tagged = SavedBytes([&](DataSync& s) { belt.Sync(s); });
    ASSERT_EQ(tagged.size(), 2u * (4 + 4 + 60 * 4));
    EXPECT_EQ(LongAt(tagged, 0), 60);
    // The four bytes right after the count must equal the tag literal.
    EXPECT_EQ(std::string(tagged.begin() + 4, tagged.begin() + 8), "TCEV");

    // The target starts fitted and with lengths computed. Loading replaces the points and clears
    // both segments and lengths, so a loaded curve must be fitted again before use.
    SplineCurve loaded = MakeCurve({{9, 9}, {8, 8}});
    loaded.ComputeSegmentLengths();
    DataSync reader;
    reader.OpenRead(tagged);
    loaded.Sync(reader);
    EXPECT_EQ(loaded.GetPointCount(), 60);
    EXPECT_EQ(loaded.GetSegmentCount(), 0);
    EXPECT_TRUE(loaded.GetSegmentLengths().empty());
    EXPECT_EQ(loaded.GetX().GetValues(), belt.GetX().GetValues());
    EXPECT_EQ(loaded.GetY().GetValues(), belt.GetY().GetValues());
}

TEST(SplineCurveTest, LoadingRefusesUnequalCoordinateCounts) {
    // Writes the two axes directly with counts 3 and 2, a pairing the curve's own Sync never
    // produces.
    std::vector<uint8_t> bytes = SavedBytes([](DataSync& s) {
        std::vector<float> xs = {1, 2, 3};
        std::vector<float> ys = {1, 2};
        SyncFloatVector(s, xs);
        SyncFloatVector(s, ys);
    });
    SplineCurve curve;
    DataSync reader;
    reader.OpenRead(bytes);
    // Unequal axis counts are rejected with a KivException rather than loaded.
    EXPECT_THROW(curve.Sync(reader), KivException);
}

TEST(SplinePathTest, StoredFormRoundTrips) {
    SplineCurve curve = MakeCurve({{0, 0}, {40, 10}, {80, 0}});
    SplinePath path;
    path.BuildFromCurve(curve);
    // More than 50 points makes the point vector carry the tag.
    ASSERT_GT(path.GetPointCount(), 50);
    const std::vector<uint8_t> bytes = SavedBytes([&](DataSync& s) { path.Sync(s); });
    // The points are stored as a count, the tag, and then an x,y pair per point, so point 1 begins
    // at 8 + 8.
    EXPECT_EQ(LongAt(bytes, 0), path.GetPointCount());
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "TCEV");
    EXPECT_FLOAT_EQ(FloatAt(bytes, 8 + 8), path.GetPoint(1).x);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 8 + 12), path.GetPoint(1).y);
    // The segment starts follow the last point: 8 header bytes plus 8 per point.
    const size_t startsAt = 8 + 8 * static_cast<size_t>(path.GetPointCount());
    // Three control points give two starts. They are written as a count and two 32-bit values with
    // no tag, 12 bytes in all, which ends the data.
    EXPECT_EQ(LongAt(bytes, startsAt), 2);
    EXPECT_EQ(LongAt(bytes, startsAt + 4), path.GetSegmentStart(0));
    EXPECT_EQ(bytes.size(), startsAt + 12);

    SplinePath loaded;
    DataSync reader;
    reader.OpenRead(bytes);
    loaded.Sync(reader);
    ASSERT_EQ(loaded.GetPointCount(), path.GetPointCount());
    for (int i = 0; i < path.GetPointCount(); ++i) {
        EXPECT_FLOAT_EQ(loaded.GetPoint(i).x, path.GetPoint(i).x);
        EXPECT_FLOAT_EQ(loaded.GetPoint(i).y, path.GetPoint(i).y);
    }
    EXPECT_EQ(loaded.GetSegmentStarts(), path.GetSegmentStarts());
}

namespace {

// An application whose platform keeps its files in a temporary home.
class SplineFileTest : public ::testing::Test {
protected:
    // The folder is looked up with the same two names the app is given, so the test writes where
    // the platform's folder setup points.
    void SetUp() override {
        app.mFullCompanyName = "Wexal";
        app.mProductName = "Mervale";
        TestSupport::TestEnvironment::PlatformOf(app)->SetupFolders();
        folder = env.AppDataFolder("Wexal", "Mervale");
    }

    // Members are built in the order declared and destroyed in reverse, so app goes away before
    // clock and env.
    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock;
    LumoAppBase app;
    std::string folder;
};

// A belt as the layout files describe one: a long sweep of 64 control points across the counter.
SplineCurve MakeBelt() {
    SplineCurve belt;
    for (int i = 0; i < 64; ++i) {
        const float x = 60.0f + 10.5f * static_cast<float>(i);
        const float y = 420.0f - 40.0f * std::sin(static_cast<float>(i) * 0.2f);
        belt.InsertPoint(x, y, -1);
    }
    belt.Fit();
    return belt;
}

} // namespace

// The saved curve is reloaded into a curve that was already fitted, to show that loading discards
// the old segments.
TEST_F(SplineFileTest, BeltCurveSurvivesSaveAndLoad) {
    SplineCurve belt = MakeBelt();
    SplinePath before;
    before.BuildFromCurve(belt);
    const std::string path = folder + "levels/belt.dat";
    ASSERT_TRUE(belt.Save(path));
    EXPECT_EQ(TestUtil::ReadFileBytes(path).size(), 2u * (4 + 4 + 64 * 4));

    SplineCurve loaded = MakeCurve({{1, 1}, {2, 2}});
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetX().GetValues(), belt.GetX().GetValues());
    EXPECT_EQ(loaded.GetY().GetValues(), belt.GetY().GetValues());
    EXPECT_EQ(loaded.GetSegmentCount(), 0);
    // Refitting the same values must give an identical path. Points are compared exactly, not
    // within a tolerance.
    loaded.Fit();
    SplinePath after;
    after.BuildFromCurve(loaded);
    ASSERT_EQ(after.GetPointCount(), before.GetPointCount());
    for (int i = 0; i < after.GetPointCount(); ++i) {
        EXPECT_EQ(after.GetPoint(i).x, before.GetPoint(i).x) << i;
        EXPECT_EQ(after.GetPoint(i).y, before.GetPoint(i).y) << i;
    }
    EXPECT_EQ(after.GetSegmentStarts(), before.GetSegmentStarts());

    // The sampled path is saved and reloaded on its own, without rebuilding it from the curve.
    const std::string pathFile = folder + "levels/belt.path";
    ASSERT_TRUE(before.Save(pathFile));
    SplinePath reloaded;
    ASSERT_TRUE(reloaded.Load(pathFile));
    ASSERT_EQ(reloaded.GetPointCount(), before.GetPointCount());
    EXPECT_EQ(reloaded.GetPoint(reloaded.GetPointCount() - 1).x, before.GetPoint(before.GetPointCount() - 1).x);
    EXPECT_EQ(reloaded.GetSegmentStarts(), before.GetSegmentStarts());
}

TEST_F(SplineFileTest, DamagedOrMissingFilesLeaveNothingBehind) {
    struct Case {
        const char* name;
        bool curveLoads;
    };
    // Four fixtures are expected to fail to load and one to load three points.
    const Case cases[] = {
        {"spline/missing.dat", false},        {"spline/truncated.dat", false},   {"spline/untagged-count.dat", false},
        {"spline/unequal-counts.dat", false}, {"spline/three-points.dat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineCurve curve = MakeCurve({{5, 5}, {6, 6}, {7, 7}});
        // A failed load leaves the curve with no points, and every load, failed or not, clears the
        // segment lengths.
        EXPECT_EQ(curve.Load(TestUtil::FixturePath(c.name)), c.curveLoads);
        EXPECT_EQ(curve.GetPointCount(), c.curveLoads ? 3 : 0);
        EXPECT_TRUE(curve.GetSegmentLengths().empty());
    }

    // A path whose file cannot be read keeps its points; one whose contents are damaged is emptied.
    SplinePath path;
    SplineCurve straight = MakeCurve({{0, 0}, {10, 0}});
    path.BuildFromCurve(straight);
    const int count = path.GetPointCount();
    // An unreadable path file returns false and leaves the existing points as they were. A file
    // that opens but holds damaged data returns false and empties the path.
    EXPECT_FALSE(path.Load(TestUtil::FixturePath("spline/missing.dat")));
    EXPECT_EQ(path.GetPointCount(), count);
    EXPECT_FALSE(path.Load(TestUtil::FixturePath("spline/truncated.dat")));
    EXPECT_EQ(path.GetPointCount(), 0);
}
