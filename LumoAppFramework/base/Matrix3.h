// 3x3 row-major float matrix for 2-D transforms of column vectors (translation in the third column),
// and TransformMatrix, which builds one up from translations, rotations and scales.
#pragma once
#include "base/Vector.h"

namespace Lumo {

class Matrix3 {
public:
    // Leaves the nine values unset, as drawing code fills them at once.
    Matrix3() {}

    void SetZero();
    void SetIdentity();
    // Determinant of the 2x2 matrix left without row r and column c.
    float Minor(int r, int c) const;
    float Determinant() const;
    // The zero matrix when the determinant is exactly 0.
    Matrix3 Inverse() const;

    Matrix3 operator*(const Matrix3& other) const;
    Matrix3& operator*=(const Matrix3& other);
    Vector2 operator*(const Vector2& v) const;
    Vector3 operator*(const Vector3& v) const;

    float m[3][3];
};

// Each operation replaces the matrix by Op x matrix, so it applies after the transform already held.
class TransformMatrix : public Matrix3 {
public:
    TransformMatrix() { SetIdentity(); }
    // Loads the identity only when loadIdentity is true.
    explicit TransformMatrix(bool loadIdentity) {
        if (loadIdentity)
            SetIdentity();
    }

    void Translate(float tx, float ty);
    // Radians.
    void Rotate(float angle);
    void RotateDegrees(float degrees);
    void Scale(float sx, float sy);
    void Scale(float s) { Scale(s, s); }
};

} // namespace Lumo
