// Matrix arithmetic and the transform operations of TransformMatrix.
#include "base/Matrix3.h"

#include <cmath>

namespace Lumo {

void Matrix3::SetZero() {
    for (auto& row : m)
        for (float& v : row)
            v = 0;
}

void Matrix3::SetIdentity() {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

// Picks the two rows and two columns other than r and c, in ascending order; for r = 1 that gives
// r0 = 0 and r1 = 2. No sign is applied here.
float Matrix3::Minor(int r, int c) const {
    int r0 = r == 0 ? 1 : 0;
    int r1 = r == 2 ? 1 : 2;
    int c0 = c == 0 ? 1 : 0;
    int c1 = c == 2 ? 1 : 2;
    return m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
}

float Matrix3::Determinant() const {
    // Cofactor expansion along the first row, with signs +, -, +.
    return m[0][0] * Minor(0, 0) - m[0][1] * Minor(0, 1) + m[0][2] * Minor(0, 2);
}

Matrix3 Matrix3::Inverse() const {
    Matrix3 result;
    float det = Determinant();
    if (det == 0) {
        result.SetZero();
        return result;
    }
    // Adjugate over determinant: entry (i, j) reads Minor(j, i), which transposes, and an odd i +
    // j takes the negative sign.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result.m[i][j] = ((i + j) % 2 ? -1.0f : 1.0f) * Minor(j, i) / det;
    return result;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const {
    Matrix3 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c];
    return result;
}

Matrix3& Matrix3::operator*=(const Matrix3& other) {
    *this = *this * other;
    return *this;
}

// Treats the vector as (x, y, 1). The bottom row is not used, so there is no perspective divide.
Vector2 Matrix3::operator*(const Vector2& v) const {
    return Vector2(m[0][0] * v.x + m[0][1] * v.y + m[0][2], m[1][0] * v.x + m[1][1] * v.y + m[1][2]);
}

Vector3 Matrix3::operator*(const Vector3& v) const {
    return Vector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                   m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

void TransformMatrix::Translate(float tx, float ty) {
    TransformMatrix op;
    op.m[0][2] = tx;
    op.m[1][2] = ty;
    // Computes op * *this, so the translation acts after the existing transform: a point goes
    // through the old matrix first and is then moved by (tx, ty).
    Matrix3::operator=(op** this);
}

void TransformMatrix::Rotate(float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    TransformMatrix op;
    op.m[0][0] = c;
    op.m[0][1] = s;
    op.m[1][0] = -s;
    op.m[1][1] = c;
    Matrix3::operator=(op** this);
}

void TransformMatrix::RotateDegrees(float degrees) {
    // Converts to radians with a float approximation of pi.
    Rotate(degrees * 3.1415927f / 180.0f);
}

void TransformMatrix::Scale(float sx, float sy) {
    TransformMatrix op;
    op.m[0][0] = sx;
    op.m[1][1] = sy;
    Matrix3::operator=(op** this);
}

} // namespace Lumo
