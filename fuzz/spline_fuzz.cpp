// Fuzz harness for curve and path files: the bytes are loaded as a curve and as a path. A curve that loads is
// fitted, measured, sampled and resampled, which must all end; whatever loads must save to bytes that load
// to the same values. Anything else must end in KivException.
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/KivException.h"
#include "base/Spline.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Lumo;

namespace {

// Sampling places a point per unit of arc length; a curve longer than this is measured but not sampled, to
// keep each input quick.
constexpr double kSampledLengthLimit = 100000.0;

template <class T> std::vector<uint8_t> Save(T& object) {
    DataSync sync;
    sync.OpenWrite(1024);
    object.Sync(sync);
    const DataWriter* writer = sync.GetWriter();
    return std::vector<uint8_t>(writer->GetData(), writer->GetData() + writer->GetLength());
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void CheckCurve(const uint8_t* data, size_t size) {
    SplineCurve curve;
    try {
        DataSync sync;
        sync.OpenRead(data, static_cast<int32_t>(size), false);
        curve.Sync(sync);
    } catch (const KivException&) {
        return;
    }
    std::vector<uint8_t> saved = Save(curve);
    SplineCurve again;
    DataSync reader;
    reader.OpenRead(saved);
    again.Sync(reader);
    if (!SameBits(curve.GetX().GetValues(), again.GetX().GetValues()) ||
        !SameBits(curve.GetY().GetValues(), again.GetY().GetValues())) {
        std::abort();
    }

    curve.Fit();
    curve.ComputeSegmentLengths();
    double total = 0;
    for (float length : curve.GetSegmentLengths()) {
        total += length;
    }
    if (total < kSampledLengthLimit) {
        SplinePath path;
        path.BuildFromCurve(curve);
        if (path.GetPointCount() < 1 || static_cast<int>(path.GetSegmentStarts().size()) != curve.GetSegmentCount()) {
            std::abort();
        }
        (void)path.Interpolate(static_cast<float>(path.GetPointCount()) / 2.5f);
    }
    if (curve.GetSegmentCount() <= 64) {
        curve.Resample(5);
    }
}

void CheckPath(const uint8_t* data, size_t size) {
    SplinePath path;
    try {
        DataSync sync;
        sync.OpenRead(data, static_cast<int32_t>(size), false);
        path.Sync(sync);
    } catch (const KivException&) {
        return;
    }
    std::vector<uint8_t> saved = Save(path);
    SplinePath again;
    DataSync reader;
    reader.OpenRead(saved);
    again.Sync(reader);
    if (again.GetPointCount() != path.GetPointCount() || again.GetSegmentStarts() != path.GetSegmentStarts()) {
        std::abort();
    }
    for (int i = -1; i <= static_cast<int>(path.GetSegmentStarts().size()); ++i) {
        (void)path.GetSegmentStart(i);
    }
    (void)path.Interpolate(1.5f);
    (void)path.GetPoint(path.GetPointCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    CheckCurve(data, size);
    CheckPath(data, size);
    return 0;
}
