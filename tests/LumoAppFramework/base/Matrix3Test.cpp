/*
 * Tests the 3x3 matrix: minors, determinant, inverse, products, and mapping of 2D and 3D vectors.
 * Helpers fill a matrix row by row and compare it element-wise within a tolerance. TransformMatrix
 * tests check that each added operation applies after the transform already held, and that copies
 * keep all nine values.
 */
#include "base/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo;

namespace {

Matrix3 Make(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    Matrix3 m;
    const float v[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; ++k)
        m.m[k / 3][k % 3] = v[k];
    return m;
}

void ExpectNear(const Matrix3& actual, const Matrix3& expected, float tolerance, const char* what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

Matrix3 Identity() {
    Matrix3 m;
    m.SetIdentity();
    return m;
}

} // namespace

TEST(Matrix3Test, MinorsAndDeterminant) {
    const Matrix3 m = Make(1, 2, 3, 4, 5, 6, 7, 8, 10);
    // Each minor is the determinant of the 2x2 left after removing row r and column c, with no
    // sign applied. For example, Minor(1, 2) = 1*8 - 2*7 = -6.
    EXPECT_FLOAT_EQ(m.Minor(0, 0), 5 * 10 - 6 * 8);
    EXPECT_FLOAT_EQ(m.Minor(1, 2), 1 * 8 - 2 * 7);
    EXPECT_FLOAT_EQ(m.Minor(2, 1), 1 * 6 - 3 * 4);
    // Expanding along row 0 gives 1*2 - 2*(-2) + 3*(-3) = -3.
    EXPECT_FLOAT_EQ(m.Determinant(), -3);
    EXPECT_FLOAT_EQ(Make(2, -1, 0, -1, 2, -1, 0, -1, 2).Determinant(), 4);
}

TEST(Matrix3Test, InverseTimesMatrixIsIdentity) {
    const Matrix3 cases[] = {
        Make(1, 2, 3, 4, 5, 6, 7, 8, 10), Make(2, -1, 0, -1, 2, -1, 0, -1, 2),
        Make(0.5f, 0.25f, 30, -0.25f, 0.5f, -12, 0, 0, 1), // rotation, scale and translation
    };
    for (const Matrix3& m : cases) {
        ExpectNear(m.Inverse() * m, Identity(), 1e-4f, "inverse x matrix");
        ExpectNear(m * m.Inverse(), Identity(), 1e-4f, "matrix x inverse");
    }
}

TEST(Matrix3Test, SingularMatricesInvertToZero) {
    Matrix3 zero;
    zero.SetZero();
    // All three matrices have determinant 0: the second has row 1 equal to twice row 0, and the
    // third gives 2*1 - 0 + 1*(-2). Tolerance 0 demands exact zeros.
    const Matrix3 cases[] = {zero, Make(1, 2, 3, 2, 4, 6, 0, 1, 1), Make(2, 0, 1, 1, 3, 2, 1, 1, 1)};
    for (const Matrix3& m : cases)
        ExpectNear(m.Inverse(), zero, 0, "singular");
}

TEST(Matrix3Test, ProductsAndMappedVectors) {
    const Matrix3 a = Make(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix3 b = Make(0, 1, 0, 1, 0, 0, 0, 0, 2);
    // a x b: the columns of a with the first two swapped and the third doubled.
    ExpectNear(a * b, Make(2, 1, 6, 5, 4, 12, 8, 7, 18), 0, "a x b");
    Matrix3 c = a;
    c *= b;
    ExpectNear(c, a * b, 0, "*= multiplies on the right");

    // The 2D vector acts as (x, y, 1), so the third column is added as a translation: 1*1 + 2*(-1)
    // + 3.
    Vector2 p = a * Vector2(1, -1);
    EXPECT_FLOAT_EQ(p.x, 1 - 2 + 3);
    EXPECT_FLOAT_EQ(p.y, 4 - 5 + 6);
    Vector3 q = a * Vector3(1, -1, 2);
    EXPECT_FLOAT_EQ(q.x, 1 - 2 + 6);
    EXPECT_FLOAT_EQ(q.y, 4 - 5 + 12);
    EXPECT_FLOAT_EQ(q.z, 7 - 8 + 18);
}

TEST(TransformMatrixTest, OperationsApplyAfterTheHeldTransform) {
    struct Case {
        const char* what;
        TransformMatrix t;
        Vector2 in, out;
    };
    TransformMatrix translateRotate;
    translateRotate.Translate(5, 0);
    translateRotate.RotateDegrees(90);
    TransformMatrix scaleTranslate;
    scaleTranslate.Scale(2, 3);
    scaleTranslate.Translate(1, 1);
    TransformMatrix translateScale;
    translateScale.Translate(1, 1);
    translateScale.Scale(2, 3);
    TransformMatrix rotate;
    rotate.Rotate(float(M_PI / 2));
    TransformMatrix uniform;
    uniform.Scale(4);
    // Translate then rotate moves (0,0) to (5,0), and 90 degrees sends that to (0,-5). Scale then
    // translate sends (1,1) to (2,3) and then (3,4). Translate then scale sends (1,1) to (2,2) and
    // then (4,6).
    const Case cases[] = {
        {"translate then rotate 90 degrees", translateRotate, {0, 0}, {0, -5}},
        {"scale then translate", scaleTranslate, {1, 1}, {3, 4}},
        {"translate then scale", translateScale, {1, 1}, {4, 6}},
        {"rotation sends x to minus y", rotate, {1, 0}, {0, -1}},
        {"one-factor scale", uniform, {1, -2}, {4, -8}},
        {"identity", TransformMatrix(), {7, 8}, {7, 8}},
        {"identity by flag", TransformMatrix(true), {7, 8}, {7, 8}},
    };
    for (const auto& c : cases) {
        Vector2 p = c.t * c.in;
        EXPECT_NEAR(p.x, c.out.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.y, c.out.y, 1e-5f) << c.what;
    }
}

TEST(TransformMatrixTest, CopiesCarryTheNineValues) {
    TransformMatrix a;
    a.Translate(3, 4);
    a.Rotate(0.3f);
    TransformMatrix b(a);
    // Assigning onto a matrix built with the false flag must overwrite all nine values it started
    // with.
    TransformMatrix c(false);
    c = a;
    ExpectNear(b, a, 0, "copy");
    ExpectNear(c, a, 0, "assignment");
}
