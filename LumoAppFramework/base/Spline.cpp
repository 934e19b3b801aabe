/*
 * Fits cubic splines of one coordinate, pairs two of them into a 2-D curve, and samples a curve
 * into a polyline. Values are edited first, and FitNatural or FromBezier builds the segments from
 * them. Evaluation, arc lengths, Resample and BuildFromCurve read only the segments, so an edit is
 * not seen until the next fit. Resample measures each segment, bisects for the parameter at each
 * equal arc step and refits through the new points. Curves and paths are saved and loaded as
 * DataSync streams through the app's file access; a curve stores only its values.
 */
#include "base/Spline.h"

#include "base/Buffer.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/FileUtils.h"
#include "base/KivException.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

// Adaptive Simpson halves an interval until two estimates agree within this absolute tolerance.
constexpr double kArcTolerance = 0.001;
// Estimates this far apart relative to their size are as equal as doubles can tell; without this floor a curve
// with enormous coordinates would split its intervals down to the depth bound everywhere.
constexpr double kArcRelativeFloor = 1e-12;
// Bound on the halvings of one interval; sane curves settle within a few levels.
constexpr int kArcMaxDepth = 18;
// Below this step the float parameter can no longer be carried to 1 (half the spacing of floats just under 1):
// such a segment, with an arc of more than a million units, is not sampled.
constexpr float kSmallestSampleStep = 1.0f / 16777216.0f;
// A bisection of a float parameter cannot take more halvings than this before it stops moving.
constexpr int kBisectionLimit = 256;

// The sign test comes before the cast, so a negative index cannot wrap to a huge size_t and pass
// the bound.
bool ValidIndex(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

} // namespace

void Spline::InsertValue(float value, int index) {
    if (ValidIndex(index, mValues.size())) {
        mValues.insert(mValues.begin() + index, value);
    } else {
        // An index of -1 or one at or past the count appends; Resample relies on this to rebuild
        // its point lists in order.
        mValues.push_back(value);
    }
}

void Spline::RemoveValue(int index) {
    if (ValidIndex(index, mValues.size())) {
        mValues.erase(mValues.begin() + index);
    } else if (!mValues.empty()) {
        mValues.pop_back();
    }
}

void Spline::SetValue(int index, float value) {
    if (ValidIndex(index, mValues.size())) {
        mValues[static_cast<size_t>(index)] = value;
    }
}

float Spline::GetValue(int index) const {
    return ValidIndex(index, mValues.size()) ? mValues[static_cast<size_t>(index)] : 0.0f;
}

void Spline::Clear() {
    mValues.clear();
    mSegments.clear();
}

// Solves the tridiagonal system for the slopes d at the values: 2*d0 + d1 = 3*(x1 - x0), each
// inner row d[i-1] + 4*d[i] + d[i+1] = 3*(x[i+1] - x[i-1]), and the mirror of the first row at the
// end. gamma and delta are the forward sweep, and the loop at 243 substitutes back. Values 0 and 1
// give gamma 0.5 then 2/3, delta 1.5 then 1, and d1 = 1, d0 = 1; the segment is then 0*t^3 + 0*t^2
// + 1*t + 0, the straight line.
void Spline::FitNatural() {
    if (mValues.size() < 2) {
        return;
    }
    const std::vector<float>& x = mValues;
    const size_t n = x.size() - 1;
    std::vector<float> gamma(n + 1);
    std::vector<float> delta(n + 1);
    std::vector<float> d(n + 1);
    gamma[0] = 0.5f;
    delta[0] = 1.5f * (x[1] - x[0]);
    for (size_t i = 1; i < n; ++i) {
        gamma[i] = 1.0f / (4.0f - gamma[i - 1]);
        delta[i] = (3.0f * (x[i + 1] - x[i - 1]) - delta[i - 1]) * gamma[i];
    }
    gamma[n] = 1.0f / (2.0f - gamma[n - 1]);
    delta[n] = (3.0f * (x[n] - x[n - 1]) - delta[n - 1]) * gamma[n];
    d[n] = delta[n];
    // Counts i down from n - 1 to 0; the test-then-decrement form stops before the unsigned index
    // would wrap.
    for (size_t i = n; i-- > 0;) {
        d[i] = delta[i] - gamma[i] * d[i + 1];
    }
    // The extra entry past the last real segment holds only the last value, so evaluating it at
    // any t gives that end point.
    mSegments.assign(n + 1, SplineSegment());
    for (size_t i = 0; i < n; ++i) {
        SplineSegment& s = mSegments[i];
        // Hermite form of the cubic from the end values and end slopes, so neighbouring segments
        // share both the value and the slope at their joint.
        s.cubic = 2.0f * (x[i] - x[i + 1]) + d[i] + d[i + 1];
        s.quadratic = 3.0f * (x[i + 1] - x[i]) - 2.0f * d[i] - d[i + 1];
        s.linear = d[i];
        s.constant = x[i];
    }
    mSegments[n].constant = x[n];
}

// Seven values give two segments, from values 0 to 3 and 3 to 6, plus the end entry; with five
// values only the first four are used, because groups = (5 - 1) / 3 = 1.
void Spline::FromBezier() {
    if (mValues.size() < 4) {
        return;
    }
    const size_t groups = (mValues.size() - 1) / 3;
    mSegments.assign(groups + 1, SplineSegment());
    for (size_t k = 0; k < groups; ++k) {
        const float p0 = mValues[3 * k];
        const float p1 = mValues[3 * k + 1];
        const float p2 = mValues[3 * k + 2];
        const float p3 = mValues[3 * k + 3];
        SplineSegment& s = mSegments[k];
        // Bernstein coefficients expanded into powers of t: at t = 1 they sum to p3, and the slope
        // at t = 0 is 3 * (p1 - p0).
        s.cubic = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
        s.quadratic = 3.0f * p0 - 6.0f * p1 + 3.0f * p2;
        s.linear = -3.0f * p0 + 3.0f * p1;
        s.constant = p0;
    }
    mSegments[groups].constant = mValues[3 * groups];
}

float Spline::Evaluate(float t) const {
    if (mSegments.empty()) {
        return 0.0f;
    }
    // A parameter that is not a number counts as the start.
    if (!(t > 0.0f)) {
        return GetValue(0);
    }
    const int n = GetSegmentCount();
    if (t >= 1.0f) {
        // Entry n is the constant end entry, so this returns the last value.
        return EvaluateSegment(n, 1.0f);
    }
    // With three segments, t = 0.5 scales to 1.5 and reads segment 1 at local t 0.5.
    const float scaled = static_cast<float>(n) * t;
    const float whole = std::floor(scaled);
    return EvaluateSegment(static_cast<int>(whole), scaled - whole);
}

float Spline::EvaluateGlobal(float p) const {
    if (!std::isfinite(p)) {
        return 0.0f;
    }
    const float whole = std::floor(p);
    // p from n up to n + 1 still lands on the end entry and gives the last value; p >= n + 1 or
    // below 0 gives 0.
    if (whole < 0.0f || whole >= static_cast<float>(mSegments.size())) {
        return 0.0f;
    }
    return EvaluateSegment(static_cast<int>(whole), p - whole);
}

float Spline::EvaluateSegment(int i, float t) const {
    return ValidIndex(i, mSegments.size()) ? mSegments[static_cast<size_t>(i)].Evaluate(t) : 0.0f;
}

void Spline::Sync(DataSync& sync) {
    if (sync.IsReading()) {
        // Old segments would not match the values about to be read, so they are dropped and the
        // caller fits again.
        mSegments.clear();
    }
    SyncFloatVector(sync, mValues);
}

void SplineCurve::InsertPoint(float x, float y, int index) {
    mX.InsertValue(x, index);
    mY.InsertValue(y, index);
}

void SplineCurve::RemovePoint(int index) {
    mX.RemoveValue(index);
    mY.RemoveValue(index);
}

void SplineCurve::SetPoint(int index, const Vector2& point) {
    mX.SetValue(index, point.x);
    mY.SetValue(index, point.y);
}

Vector2 SplineCurve::GetPoint(int index) const {
    return Vector2(mX.GetValue(index), mY.GetValue(index));
}

void SplineCurve::Clear() {
    mX.Clear();
    mY.Clear();
    mLengths.clear();
}

void SplineCurve::Fit() {
    mX.FitNatural();
    mY.FitNatural();
}

Vector2 SplineCurve::EvaluateSegment(int i, float t) const {
    return Vector2(mX.EvaluateSegment(i, t), mY.EvaluateSegment(i, t));
}

Vector2 SplineCurve::EvaluateGlobal(float p) const {
    return Vector2(mX.EvaluateGlobal(p), mY.EvaluateGlobal(p));
}

Vector2 SplineCurve::Evaluate(float t) const {
    return Vector2(mX.Evaluate(t), mY.Evaluate(t));
}

// A spline with fewer entries leaves that coordinate zero, so its speed and length count only the
// other coordinate.
SplineCurveSegment SplineCurve::GetSegmentCoefficients(int i) const {
    SplineCurveSegment result;
    if (ValidIndex(i, mX.GetSegments().size())) {
        result.x = mX.GetSegments()[static_cast<size_t>(i)];
    }
    if (ValidIndex(i, mY.GetSegments().size())) {
        result.y = mY.GetSegments()[static_cast<size_t>(i)];
    }
    return result;
}

double SplineCurve::GetSpeed(int i, double t) const {
    const SplineCurveSegment s = GetSegmentCoefficients(i);
    // Derivative of the segment cubic, 3a*t^2 + 2b*t + c, for each coordinate.
    const double dx = 3.0 * s.x.cubic * t * t + 2.0 * s.x.quadratic * t + s.x.linear;
    const double dy = 3.0 * s.y.cubic * t * t + 2.0 * s.y.quadratic * t + s.y.linear;
    return std::sqrt(dx * dx + dy * dy);
}

double SplineCurve::ArcLength(int i, double a, double b) const {
    const double m = (a + b) / 2.0;
    const double fa = GetSpeed(i, a);
    const double fm = GetSpeed(i, m);
    const double fb = GetSpeed(i, b);
    // Simpson's rule over the whole interval; ArcLengthStep compares it with the sum of the two
    // halves.
    const double whole = (b - a) / 6.0 * (fa + 4.0 * fm + fb);
    return ArcLengthStep(i, a, b, fa, fm, fb, whole, 0);
}

double SplineCurve::ArcLengthStep(int i, double a, double b, double fa, double fm, double fb, double whole,
                                  int depth) const {
    const double m = (a + b) / 2.0;
    const double flm = GetSpeed(i, (a + m) / 2.0);
    const double frm = GetSpeed(i, (m + b) / 2.0);
    const double left = (m - a) / 6.0 * (fa + 4.0 * flm + fm);
    const double right = (b - m) / 6.0 * (fm + 4.0 * frm + fb);
    const double halves = left + right;
    const double tolerance = std::max(kArcTolerance, std::fabs(halves) * kArcRelativeFloor);
    // Halving stops once the halves agree with the whole, at the depth bound, or when the sum is
    // no longer finite. The last case keeps infinities and NaN from splitting every interval down
    // to the depth bound.
    if (std::fabs(halves - whole) <= tolerance || depth >= kArcMaxDepth || !std::isfinite(halves)) {
        // Richardson correction: the halves' error is about a fifteenth of the gap between the two
        // estimates.
        return halves + (halves - whole) / 15.0;
    }
    return ArcLengthStep(i, a, m, fa, flm, fm, left, depth + 1) + ArcLengthStep(i, m, b, fm, frm, fb, right, depth + 1);
}

void SplineCurve::ComputeSegmentLengths() {
    // A fitted spline with at least two values has two or more entries; with fewer, no segment
    // exists and the old lengths stay.
    if (mX.GetSegments().size() < 2) {
        return;
    }
    const int n = GetSegmentCount();
    // Counted from the x spline; a missing y segment reads as zero coefficients.
    mLengths.assign(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        mLengths[static_cast<size_t>(i)] = static_cast<float>(ArcLength(i, 0.0, 1.0));
    }
}

float SplineCurve::GetSegmentLength(int i) const {
    return ValidIndex(i, mLengths.size()) ? mLengths[static_cast<size_t>(i)] : 0.0f;
}

float SplineCurve::FindParamForLength(int i, float length, float start, float end) const {
    // Starts at end, so the first test is the whole remaining arc. If that is still too short, t
    // equals high and the result is -1 at once.
    float t = end;
    float low = start;
    float high = end;
    for (int round = 0; round < kBisectionLimit; ++round) {
        // Measured from start each time, not from the previous t, so the arc already walked on
        // this segment is not counted again.
        const float arc = static_cast<float>(ArcLength(i, start, t));
        if (std::fabs(arc - length) < 0.01f) {
            return t;
        }
        float next;
        if (arc > length) {
            high = t;
            next = (low + t) / 2.0f;
        } else {
            if (t == high) {
                return -1.0f;
            }
            low = t;
            next = (t + high) / 2.0f;
        }
        if (next == t) {
            // The bounds are neighbouring floats: this is as close as a float parameter gets.
            return t;
        }
        t = next;
    }
    return t;
}

// Without the y check, a curve whose coordinates were fitted with different counts would be walked
// by x segments alone.
void SplineCurve::Resample(int n) {
    const int segments = GetSegmentCount();
    if (n < 1 || segments < 1 || mY.GetSegmentCount() != segments) {
        return;
    }
    ComputeSegmentLengths();
    float total = 0.0f;
    for (float length : mLengths) {
        total += length;
    }
    // Segments 3 and 1 long with n = 2 give total 4 and step 2: the one inner point lies at arc 2
    // on segment 0, and the points are the start, that point and the end.
    const float step = total / static_cast<float>(n);

    std::vector<float> params;
    // still is the arc left before the next point, and left is the arc left on segment j past
    // start.
    float still = step;
    int j = 0;
    float left = GetSegmentLength(0);
    float start = 0.0f;
    for (int k = 1; k < n; ++k) {
        // Rounding can leave a little distance to go past the last segment: the walk stays on it.
        while (still > left && j + 1 < segments) {
            still -= left;
            ++j;
            left = GetSegmentLength(j);
            start = 0.0f;
        }
        float t = FindParamForLength(j, still, start, 1.0f);
        if (t < 0.0f) {
            // When the segment ends short of the step, its end is used; j + 1 then floors to the
            // next segment at t 0, which is the same joint.
            t = 1.0f;
        }
        params.push_back(static_cast<float>(j) + t);
        left -= still;
        start = t;
        still = step;
    }

    std::vector<Vector2> points;
    points.push_back(GetPoint(0));
    for (float p : params) {
        const float whole = std::floor(p);
        points.push_back(EvaluateSegment(static_cast<int>(whole), p - whole));
    }
    // Control point number segments is the last one, so the end of the old curve is kept exactly.
    points.push_back(GetPoint(segments));
    mX.Clear();
    mY.Clear();
    for (const Vector2& point : points) {
        mX.InsertValue(point.x, -1);
        mY.InsertValue(point.y, -1);
    }
    // Both coordinates have n + 1 values here, so the refit gives n segments on each.
    mX.FitNatural();
    mY.FitNatural();
}

void SplineCurve::Sync(DataSync& sync) {
    if (sync.IsReading()) {
        Clear();
    }
    mX.Sync(sync);
    mY.Sync(sync);
    // Both coordinates are read before the counts are compared, so a mismatch is found only once
    // both vectors are in.
    if (sync.IsReading() && mX.GetValueCount() != mY.GetValueCount()) {
        ThrowKivException("SplineCurve: %d x values but %d y values", mX.GetValueCount(), mY.GetValueCount());
    }
}

namespace {

// The object is written whole into a memory stream and handed to the app in one call; without file
// access nothing is written.
template <class T> bool SaveThroughApp(T& object, const std::string& path) {
    AppFileAccess* app = GetAppFileAccess();
    if (app == nullptr) {
        return false;
    }
    DataSync sync;
    sync.OpenWrite(1024);
    object.Sync(sync);
    DataWriter* writer = sync.GetWriter();
    return app->WriteBytesToFile(path, writer->GetData(), writer->GetLength(), true);
}

// Fills the object from the file's bytes; damaged contents leave it empty and give false.
template <class T> bool SyncFromBuffer(T& object, Buffer& buffer) {
    try {
        DataSync sync;
        sync.OpenRead(buffer);
        object.Sync(sync);
    } catch (const KivException&) {
        object.Clear();
        return false;
    }
    return true;
}

} // namespace

bool SplineCurve::Save(const std::string& path) {
    return SaveThroughApp(*this, path);
}

bool SplineCurve::Load(const std::string& path) {
    // Cleared before reading, so any failure leaves the curve empty.
    Clear();
    AppFileAccess* app = GetAppFileAccess();
    Buffer buffer;
    if (app == nullptr || !app->ReadBufferFromFile(path, buffer, true)) {
        return false;
    }
    return SyncFromBuffer(*this, buffer);
}

void SplinePath::Clear() {
    mPoints.clear();
    mSegmentStarts.clear();
}

void SplinePath::BuildFromCurve(SplineCurve& curve) {
    Clear();
    curve.ComputeSegmentLengths();
    // previous carries across segment joints, so distance is summed along the whole curve and not
    // restarted per segment.
    Vector2 previous = curve.EvaluateSegment(0, 0.0f);
    mPoints.push_back(previous);
    double covered = 0.0;
    const int segments = curve.GetSegmentCount();
    for (int i = 0; i < segments; ++i) {
        // Index of the first point this segment may add; for segment 0 it is 1, because the start
        // point is already in.
        mSegmentStarts.push_back(static_cast<int32_t>(mPoints.size()));
        const float length = curve.GetSegmentLength(i);
        // A zero (or damaged) length means an infinite step: the segment ends at once.
        if (!(length > 0.0f)) {
            continue;
        }
        // About ten steps per unit of arc: a segment 5 long takes steps of 0.02, fifty in all.
        const float dt = 1.0f / (10.0f * length);
        // Also catches NaN; a smaller step added to t below 1 could leave t unchanged and never
        // end the loop.
        if (!(dt >= kSmallestSampleStep)) {
            continue;
        }
        float t = 0.0f;
        while (t < 1.0f) {
            const float next = t + dt;
            t = next < 1.0f ? next : 1.0f;
            const Vector2 point = curve.EvaluateSegment(i, t);
            const double dx = double(point.x) - previous.x;
            const double dy = double(point.y) - previous.y;
            covered += std::sqrt(dx * dx + dy * dy);
            previous = point;
            // The distance past one unit is dropped on reset, so consecutive samples are at least
            // one unit apart along the curve.
            if (covered >= 1.0) {
                mPoints.push_back(point);
                covered = 0.0;
            }
        }
    }
}

const Vector2& SplinePath::GetPoint(int i) const {
    static const Vector2 kNone;
    return ValidIndex(i, mPoints.size()) ? mPoints[static_cast<size_t>(i)] : kNone;
}

Vector2 SplinePath::Interpolate(float p) const {
    if (mPoints.empty()) {
        return Vector2();
    }
    if (!(p > 0.0f)) {
        return mPoints.front();
    }
    const float whole = std::floor(p);
    // With 4 points, p = 2.25 mixes points 2 and 3 at a quarter, and p = 3 or more returns point
    // 3.
    if (whole + 1.0f >= static_cast<float>(mPoints.size())) {
        return mPoints.back();
    }
    const size_t index = static_cast<size_t>(whole);
    const float f = p - whole;
    const Vector2& a = mPoints[index];
    const Vector2& b = mPoints[index + 1];
    return Vector2(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
}

int SplinePath::GetSegmentStart(int i) const {
    if (i < 0) {
        return 0;
    }
    if (static_cast<size_t>(i) < mSegmentStarts.size()) {
        return mSegmentStarts[static_cast<size_t>(i)];
    }
    return GetPointCount();
}

void SplinePath::Sync(DataSync& sync) {
    // Each point is stored as its two floats, and the segment starts follow the points.
    SyncVector(sync, mPoints, 64, [&sync](Vector2& point) {
        sync.SyncFloat(point.x);
        sync.SyncFloat(point.y);
    });
    SyncIntVector(sync, mSegmentStarts);
}

bool SplinePath::Save(const std::string& path) {
    return SaveThroughApp(*this, path);
}

bool SplinePath::Load(const std::string& path) {
    AppFileAccess* app = GetAppFileAccess();
    Buffer buffer;
    // Clear comes only after a successful read, so a missing file leaves the current path as it
    // was.
    if (app == nullptr || !app->ReadBufferFromFile(path, buffer, false)) {
        return false;
    }
    Clear();
    return SyncFromBuffer(*this, buffer);
}

} // namespace Lumo
