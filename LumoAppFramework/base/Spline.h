// Smooth paths: a natural cubic spline of one coordinate, a 2-D curve of two splines with segment arc lengths,
// and the polyline sampled about one unit apart along a curve. Curves and paths are stored as DataSync streams.
#pragma once
#include "base/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class DataSync;

// One piece of a spline: cubic * t^3 + quadratic * t^2 + linear * t + constant for t from 0 to 1.
struct SplineSegment {
    float cubic = 0;
    float quadratic = 0;
    float linear = 0;
    float constant = 0;

    float Evaluate(float t) const { return ((cubic * t + quadratic) * t + linear) * t + constant; }
};

class Spline {
public:
    // Inserts before index when 0 <= index < count, else appends.
    void InsertValue(float value, int index);
    // Removes the value at index when 0 <= index < count, else the last value (if any).
    void RemoveValue(int index);
    // Out-of-range indexes are ignored (set) or read as 0 (get).
    void SetValue(int index, float value);
    float GetValue(int index) const;
    int GetValueCount() const { return static_cast<int>(mValues.size()); }
    // Entries minus one: the real segments of a fitted spline.
    int GetSegmentCount() const { return mSegments.empty() ? 0 : static_cast<int>(mSegments.size()) - 1; }
    const std::vector<float>& GetValues() const { return mValues; }
    const std::vector<SplineSegment>& GetSegments() const { return mSegments; }
    void Clear();

    // A natural cubic spline with unit spacing through the values; one entry per value, the last one constant.
    void FitNatural();
    // Reads the values as cubic Bezier control points, three per segment plus the shared end point.
    void FromBezier();

    // t <= 0 gives the first value, t >= 1 the last entry at t = 1; between, t spreads over all segments.
    // A spline that was never fitted evaluates to 0.
    float Evaluate(float t) const;
    // Entry floor(p) at the local parameter p - floor(p); 0 for an entry that does not exist.
    float EvaluateGlobal(float p) const;
    // The cubic of entry i at t; 0 for an entry that does not exist.
    float EvaluateSegment(int i, float t) const;

    // The values only; loading also drops the segments, so a loaded spline is fitted before use.
    void Sync(DataSync& sync);

private:
    std::vector<float> mValues;
    std::vector<SplineSegment> mSegments;
};

struct SplineCurveSegment {
    SplineSegment x;
    SplineSegment y;
};

class SplineCurve {
public:
    void InsertPoint(float x, float y, int index);
    void RemovePoint(int index);
    void SetPoint(int index, const Vector2& point);
    Vector2 GetPoint(int index) const;
    int GetPointCount() const { return mX.GetValueCount(); }
    int GetSegmentCount() const { return mX.GetSegmentCount(); }
    const Spline& GetX() const { return mX; }
    const Spline& GetY() const { return mY; }
    void Clear();
    void Fit();

    Vector2 EvaluateSegment(int i, float t) const;
    Vector2 EvaluateGlobal(float p) const;
    Vector2 Evaluate(float t) const;
    // The coefficients of segment i of both coordinates; zeros for a segment that does not exist.
    SplineCurveSegment GetSegmentCoefficients(int i) const;

    // Speed |(x'(t), y'(t))| of segment i, and its arc length over [a, b] by adaptive Simpson integration.
    double GetSpeed(int i, double t) const;
    double ArcLength(int i, double a, double b) const;
    // One arc length per real segment when the curve is fitted; otherwise the lengths stay as they are.
    void ComputeSegmentLengths();
    // 0 outside the range of computed lengths.
    float GetSegmentLength(int i) const;
    const std::vector<float>& GetSegmentLengths() const { return mLengths; }
    // The t in [start, end] at which the arc of segment i from start is length long (within 0.01), or -1 when
    // the segment ends first.
    float FindParamForLength(int i, float length, float start, float end) const;
    // Replaces the control points by n + 1 points at equal arc lengths and fits again. Needs a fitted curve.
    void Resample(int n);

    // The x values, then the y values; segments and lengths are not stored, so a loaded curve is fitted
    // before use. Loading refuses a curve whose coordinate counts differ.
    void Sync(DataSync& sync);
    bool Save(const std::string& path);
    // Any failure leaves the curve empty and gives false.
    bool Load(const std::string& path);

private:
    double ArcLengthStep(int i, double a, double b, double fa, double fm, double fb, double whole, int depth) const;

    Spline mX;
    Spline mY;
    std::vector<float> mLengths;
};

class SplinePath {
public:
    void Clear();
    // Samples the fitted curve: its start, then the first sample after each further unit of arc length.
    void BuildFromCurve(SplineCurve& curve);
    int GetPointCount() const { return static_cast<int>(mPoints.size()); }
    // Callers keep 0 <= i < count; any other index reads a shared zero point.
    const Vector2& GetPoint(int i) const;
    // The point between points floor(p) and floor(p) + 1 at the fraction p - floor(p). Positions before the
    // first or past the last point give that end point; an empty path gives (0, 0).
    Vector2 Interpolate(float p) const;
    // 0 for a negative i, the stored start within range, the point count beyond.
    int GetSegmentStart(int i) const;
    const std::vector<Vector2>& GetPoints() const { return mPoints; }
    const std::vector<int32_t>& GetSegmentStarts() const { return mSegmentStarts; }

    void Sync(DataSync& sync);
    bool Save(const std::string& path);
    // Reads through the demo stream; the path is replaced only once the file was read, and emptied when its
    // contents are damaged.
    bool Load(const std::string& path);

private:
    std::vector<Vector2> mPoints;
    std::vector<int32_t> mSegmentStarts;
};

} // namespace Lumo
