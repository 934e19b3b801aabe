// Deferred 2-D transform: parts while they can represent the transform exactly, a full matrix after that.
#include "base/LazyTransform.h"

namespace Lumo {

LazyTransform::LazyTransform()
    : dirty(true), matrixMode(false), hasRotation(false), hasScale(false), transBeforeX(0), transBeforeY(0),
      transAfterX(0), transAfterY(0), scaleX(1), scaleY(1), angle(0) {}

void LazyTransform::ApplyInMatrixMode(const Matrix3& op) {
    SwitchToMatrix();
    matrix = op * matrix;
}

void LazyTransform::Translate(float tx, float ty) {
    if (matrixMode) {
        TransformMatrix op;
        op.Translate(tx, ty);
        ApplyInMatrixMode(op);
        return;
    }
    dirty = true;
    if (hasRotation || hasScale) {
        transAfterX += tx;
        transAfterY += ty;
    } else {
        transBeforeX += tx;
        transBeforeY += ty;
    }
}

void LazyTransform::Rotate(float a) {
    // A rotation after a held second translation cannot be folded into the angle exactly, so it takes the
    // matrix path like a rotation after a scale.
    if (!matrixMode && !hasScale && transAfterX == 0 && transAfterY == 0) {
        dirty = true;
        hasRotation = true;
        angle += a;
        return;
    }
    TransformMatrix op;
    op.Rotate(a);
    ApplyInMatrixMode(op);
}

void LazyTransform::RotateDegrees(float degrees) {
    Rotate(degrees * 3.1415927f / 180.0f);
}

void LazyTransform::Scale(float sx, float sy) {
    // The drawing fast paths handle a stretch about the origin and a plain horizontal mirror; anything else,
    // including a scale after a held second translation (which the factors cannot absorb), becomes a matrix.
    bool asParts = !matrixMode && !hasRotation && transBeforeX == 0 && transBeforeY == 0 && transAfterX == 0 &&
                   transAfterY == 0 && sy >= 0 && (sx >= 0 || scaleX * sx == -1.0f);
    if (asParts) {
        dirty = true;
        hasScale = true;
        scaleX *= sx;
        scaleY *= sy;
        return;
    }
    TransformMatrix op;
    op.Scale(sx, sy);
    ApplyInMatrixMode(op);
}

void LazyTransform::SwitchToMatrix() {
    if (matrixMode)
        return;
    matrixMode = true;
    UpdateMatrix();
}

void LazyTransform::UpdateMatrix() {
    if (!dirty)
        return;
    dirty = false;
    TransformMatrix built;
    built.m[0][2] = transBeforeX;
    built.m[1][2] = transBeforeY;
    if (hasScale) {
        built.m[0][0] = scaleX;
        built.m[1][1] = scaleY;
    } else if (hasRotation) {
        TransformMatrix rotation;
        rotation.Rotate(angle);
        built.Matrix3::operator=(rotation* built);
    }
    if (transAfterX != 0 || transAfterY != 0) {
        TransformMatrix second;
        second.Translate(transAfterX, transAfterY);
        built.Matrix3::operator=(second* built);
    }
    matrix = built;
}

const Matrix3& LazyTransform::GetMatrix() {
    UpdateMatrix();
    return matrix;
}

} // namespace Lumo
