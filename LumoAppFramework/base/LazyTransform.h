// A 2-D transform kept as parts (T2 x (R or S) x T1) and built into a Matrix3 only when asked for.
// Drawing reads the parts directly to choose plain, mirrored, stretched or rotated paths.
#pragma once
#include "base/Matrix3.h"

namespace Lumo {

class LazyTransform {
public:
    LazyTransform();

    void Translate(float tx, float ty);
    // Radians.
    void Rotate(float angle);
    void RotateDegrees(float degrees);
    void Scale(float sx, float sy);
    void Scale(float s) { Scale(s, s); }
    // From now on the transform is held as the full matrix only.
    void SwitchToMatrix();
    // Builds the matrix from the parts when they changed.
    void UpdateMatrix();
    const Matrix3& GetMatrix();

    Matrix3 matrix; // valid only once built
    bool dirty;
    bool matrixMode; // once set never cleared
    bool hasRotation;
    bool hasScale;
    float transBeforeX; // translation before the rotation or scale
    float transBeforeY;
    float transAfterX; // translation after the rotation or scale
    float transAfterY;
    float scaleX;
    float scaleY;
    float angle; // radians

private:
    void ApplyInMatrixMode(const Matrix3& op);
};

} // namespace Lumo
