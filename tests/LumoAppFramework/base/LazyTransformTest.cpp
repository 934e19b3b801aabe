/*
 * Tests that LazyTransform keeps a run of translate, rotate and scale calls as separate parts (a
 * translation before, a rotation, a scale, a translation after) while the calls allow it, and
 * otherwise ends up in matrix mode. In every case its GetMatrix must match a TransformMatrix given
 * the same calls. The two Apply overloads route one Op to either type, so each table case drives a
 * lazy transform, a per-step-built copy and the reference matrix identically. The table records
 * which cases must end in matrix mode and, for the others, the exact parts expected.
 */
#include "base/LazyTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// One operation applied both to a LazyTransform and to the TransformMatrix it must agree with.
struct Op {
    // Kind picks the call and a, b are its arguments; b is ignored by the rotations and the
    // one-factor scale, and SwitchToMatrix ignores both.
    enum Kind { Translate, Rotate, RotateDegrees, Scale, ScaleUniform, SwitchToMatrix } kind;
    float a;
    float b;
};

// Forwards one Op to the lazy transform, including the explicit switch into matrix mode.
void Apply(const Op& op, LazyTransform& lazy) {
    switch (op.kind) {
    case Op::Translate:
        lazy.Translate(op.a, op.b);
        break;
    case Op::Rotate:
        lazy.Rotate(op.a);
        break;
    case Op::RotateDegrees:
        lazy.RotateDegrees(op.a);
        break;
    case Op::Scale:
        lazy.Scale(op.a, op.b);
        break;
    case Op::ScaleUniform:
        lazy.Scale(op.a);
        break;
    case Op::SwitchToMatrix:
        lazy.SwitchToMatrix();
        break;
    }
}

// Mirrors the lazy overload for the reference matrix; SwitchToMatrix does nothing here because
// changing representation must not change the transform.
void Apply(const Op& op, TransformMatrix& m) {
    switch (op.kind) {
    case Op::Translate:
        m.Translate(op.a, op.b);
        break;
    case Op::Rotate:
        m.Rotate(op.a);
        break;
    case Op::RotateDegrees:
        m.RotateDegrees(op.a);
        break;
    case Op::Scale:
        m.Scale(op.a, op.b);
        break;
    case Op::ScaleUniform:
        m.Scale(op.a);
        break;
    case Op::SwitchToMatrix:
        break;
    }
}

// Expected parts as compared against the transform: t1 is transBefore, t2 is transAfter, sx/sy the
// scale factors and angle in radians, as the "degrees" case shows.
struct Held {
    bool hasRotation, hasScale;
    float t1x, t1y, t2x, t2y, sx, sy, angle;
};

// matrixMode is the mode the lazy transform must be in after all ops.
struct Case {
    const char* what;
    std::vector<Op> ops;
    bool matrixMode;
    Held parts; // checked only when the transform stays in parts form
};

// Value-initialised placeholder for matrix-mode cases, whose parts are never read.
const Held kAny{};

const Case kCases[] = {
    {"nothing", {}, false, {false, false, 0, 0, 0, 0, 1, 1, 0}},
    {"translations add up",
     {{Op::Translate, 1, 2}, {Op::Translate, 3, -4}},
     false,
     {false, false, 4, -2, 0, 0, 1, 1, 0}},
    {"scales multiply", {{Op::Scale, 2, 2}, {Op::Scale, 0.5f, 0.5f}}, false, {false, true, 0, 0, 0, 0, 1, 1, 0}},
    {"one-factor scale", {{Op::ScaleUniform, 3, 0}}, false, {false, true, 0, 0, 0, 0, 3, 3, 0}},
    {"plain mirror", {{Op::Scale, -1, 1}}, false, {false, true, 0, 0, 0, 0, -1, 1, 0}},
    {"mirror of a stretch back to -1",
     {{Op::Scale, 2, 1}, {Op::Scale, -0.5f, 1}},
     false,
     {false, true, 0, 0, 0, 0, -1, 1, 0}},
    {"second mirror", {{Op::Scale, -1, 1}, {Op::Scale, -1, 1}}, true, kAny},
    {"negative x other than a mirror", {{Op::Scale, -2, 1}}, true, kAny},
    {"negative y", {{Op::Scale, 1, -1}}, true, kAny},
    {"scale after a first translation", {{Op::Translate, 3, 4}, {Op::Scale, 2, 2}}, true, kAny},
    {"translation after a scale is the second",
     {{Op::Scale, 2, 2}, {Op::Translate, 3, 4}},
     false,
     {false, true, 0, 0, 3, 4, 2, 2, 0}},
    {"rotation between translations",
     {{Op::Translate, 1, 2}, {Op::Rotate, 0.5f, 0}, {Op::Translate, 5, 6}, {Op::Translate, 1, 1}},
     false,
     {true, false, 1, 2, 6, 7, 1, 1, 0.5f}},
    {"rotations add up",
     {{Op::Rotate, 0.25f, 0}, {Op::Rotate, 0.5f, 0}},
     false,
     {true, false, 0, 0, 0, 0, 1, 1, 0.75f}},
    {"degrees", {{Op::RotateDegrees, 90, 0}}, false, {true, false, 0, 0, 0, 0, 1, 1, 90 * 3.1415927f / 180}},
    {"rotation after a scale", {{Op::Scale, 2, 2}, {Op::Rotate, 0.3f, 0}}, true, kAny},
    {"scale after a rotation", {{Op::Rotate, 0.3f, 0}, {Op::Scale, 2, 2}}, true, kAny},
    // The factors alone cannot hold a scale or rotation that follows a second translation.
    {"scale after a second translation", {{Op::Scale, 2, 2}, {Op::Translate, 3, 4}, {Op::Scale, 2, 2}}, true, kAny},
    {"rotation after a second translation",
     {{Op::Rotate, 0.3f, 0}, {Op::Translate, 3, 4}, {Op::Rotate, 0.3f, 0}},
     true,
     kAny},
    {"switched", {{Op::Translate, 3, 4}, {Op::SwitchToMatrix, 0, 0}}, true, kAny},
    {"every operation in matrix mode",
     {{Op::Rotate, 0.3f, 0},
      {Op::SwitchToMatrix, 0, 0},
      {Op::Translate, 3, 4},
      {Op::Scale, 2, -1},
      {Op::Rotate, -1, 0},
      {Op::RotateDegrees, 45, 0},
      {Op::ScaleUniform, 0.5f, 0},
      {Op::SwitchToMatrix, 0, 0}},
     true,
     kAny},
};

// Compares all nine cells within 1e-5, labelling a failure with the case text and the cell's row
// and column.
void ExpectMatrixNear(const Matrix3& actual, const Matrix3& expected, const std::string& what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
}

} // namespace

// A fresh transform starts dirty and in parts mode; GetMatrix yields the identity and clears the
// dirty flag.
TEST(LazyTransformTest, NewTransformIsDirtyIdentityParts) {
    LazyTransform t;
    EXPECT_TRUE(t.dirty);
    EXPECT_FALSE(t.matrixMode);
    ExpectMatrixNear(t.GetMatrix(), TransformMatrix(), "fresh");
    EXPECT_FALSE(t.dirty);
}

// Three objects per case: lazy is read only at the end, built is read after every step so a cached
// matrix not rebuilt after a change would differ from the reference, and reference is the plain
// matrix.
TEST(LazyTransformTest, PartsOrMatrixAndAlwaysTheSameTransform) {
    for (const Case& c : kCases) {
        LazyTransform lazy;
        LazyTransform built; // asked for its matrix after every step, so a stale build would show
        TransformMatrix reference;
        for (const Op& op : c.ops) {
            Apply(op, lazy);
            Apply(op, built);
            Apply(op, reference);
            ExpectMatrixNear(built.GetMatrix(), reference, std::string(c.what) + " (built each step)");
        }
        EXPECT_EQ(lazy.matrixMode, c.matrixMode) << c.what;
        ExpectMatrixNear(lazy.GetMatrix(), reference, c.what);
        // Parts are compared only for cases that stay in parts mode, since matrix mode keeps none
        // (see the last test).
        if (c.matrixMode)
            continue;
        // EXPECT_FLOAT_EQ allows a few ULPs, enough for sums such as 0.25 + 0.5 = 0.75.
        EXPECT_EQ(lazy.hasRotation, c.parts.hasRotation) << c.what;
        EXPECT_EQ(lazy.hasScale, c.parts.hasScale) << c.what;
        EXPECT_FLOAT_EQ(lazy.transBeforeX, c.parts.t1x) << c.what;
        EXPECT_FLOAT_EQ(lazy.transBeforeY, c.parts.t1y) << c.what;
        EXPECT_FLOAT_EQ(lazy.transAfterX, c.parts.t2x) << c.what;
        EXPECT_FLOAT_EQ(lazy.transAfterY, c.parts.t2y) << c.what;
        EXPECT_FLOAT_EQ(lazy.scaleX, c.parts.sx) << c.what;
        EXPECT_FLOAT_EQ(lazy.scaleY, c.parts.sy) << c.what;
        EXPECT_FLOAT_EQ(lazy.angle, c.parts.angle) << c.what;
    }
}

// A -2 x factor forces matrix mode; a following -0.5 that brings x back to 1, and a translation,
// do not return it to parts, and hasScale stays false.
TEST(LazyTransformTest, MatrixModeIsNeverLeft) {
    LazyTransform t;
    t.Scale(-2, 1);
    ASSERT_TRUE(t.matrixMode);
    t.Scale(-0.5f, 1);
    t.Translate(1, 1);
    EXPECT_TRUE(t.matrixMode);
    EXPECT_FALSE(t.hasScale) << "matrix mode keeps no parts";
}
