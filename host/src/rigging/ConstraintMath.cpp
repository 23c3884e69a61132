#include "rigging/ConstraintMath.h"

#include "dag/TransformValues.h"

#include <cmath>

namespace kthost::rig {

namespace {

double safeInverse(double s) { return s != 0.0 ? 1.0 / s : 1.0; }

MQuaternion quaternionOf(const MVector& angles, MEulerRotation::RotationOrder order) {
    return MEulerRotation(angles, order).asQuaternion();
}

// The rows of an orthonormal frame whose first axis is `a` and whose second lies in the
// plane of `a` and `b`; false when either is zero or they are parallel.
bool frameFrom(const MVector& a, const MVector& b, MMatrix& out) {
    const double eps = 1e-12;
    if (a.length() < eps) return false;
    const MVector x = a.normal();
    const MVector z = x ^ b;
    if (z.length() < eps) return false;
    const MVector zn = z.normal();
    const MVector y = zn ^ x;
    out = MMatrix();
    const MVector rows[3] = {x, y, zn};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = rows[r][c];
    return true;
}

}  // namespace

MMatrix targetLocal(const TargetInput& t) {
    const MMatrix compensate =
        t.scaleCompensate
            ? scalingMatrix(MVector(safeInverse(t.inverseScale.x), safeInverse(t.inverseScale.y),
                              safeInverse(t.inverseScale.z)))
            : MMatrix();
    return scalingMatrix(t.scale) * translationMatrix(-t.rotatePivot) *
           MEulerRotation(t.rotate, t.rotateOrder).asMatrix() *
           MEulerRotation(t.jointOrient).asMatrix() * translationMatrix(t.rotatePivot) * compensate *
           translationMatrix(t.rotateTranslate + t.translate);
}

MPoint targetPivot(const TargetInput& t) {
    return MPoint(t.rotatePivot + t.rotateTranslate + t.translate) * t.parentMatrix;
}

MQuaternion targetRotation(const TargetInput& t) {
    return quaternionOf(t.rotate, t.rotateOrder) * MEulerRotation(t.jointOrient).asQuaternion() *
           rotationOf(t.parentMatrix);
}

Frame parentFrame(const TargetInput& t) {
    const MMatrix world = linearPart(targetLocal(t) * t.parentMatrix);
    Frame f;
    f.position = targetPivot(t) + t.offsetTranslate * world;
    f.rotation = quaternionOf(t.offsetRotate, t.rotateOrder) * targetRotation(t);
    return f;
}

void parentOffsets(TargetInput& t, const Frame& current) {
    const MMatrix world = linearPart(targetLocal(t) * t.parentMatrix);
    t.offsetTranslate = (current.position - targetPivot(t)) * world.inverse();
    MEulerRotation e(0.0, 0.0, 0.0, t.rotateOrder);
    e = current.rotation * targetRotation(t).inverse();
    t.offsetRotate = e.asVector();
}

bool blendPoints(const std::vector<MPoint>& points, const std::vector<double>& weights,
                 MPoint& out) {
    double total = 0.0;
    MVector sum;
    for (size_t i = 0; i < points.size(); ++i) {
        total += weights[i];
        sum += MVector(points[i]) * weights[i];
    }
    if (total <= 0.0) return false;
    out = MPoint(sum / total);
    return true;
}

bool blendRotations(const std::vector<MQuaternion>& rotations,
                    const std::vector<double>& weights, MQuaternion& out) {
    // Each rotation in turn takes its share of the way from the blend so far: for two
    // targets the angle divides exactly by the weights.
    double total = 0.0;
    MQuaternion blend;
    for (size_t i = 0; i < rotations.size(); ++i) {
        if (weights[i] <= 0.0) continue;
        total += weights[i];
        blend = total == weights[i] ? rotations[i].normal()
                                    : slerp(blend, rotations[i].normal(), weights[i] / total);
    }
    if (total <= 0.0) return false;
    out = blend;
    return true;
}

MQuaternion aimRotation(const MVector& aim, const MVector& up, const MVector& direction,
                        const MVector& worldUp, bool useUp) {
    if (aim.length() < 1e-12 || direction.length() < 1e-12) return MQuaternion();
    MMatrix from, to;
    if (useUp && frameFrom(aim, up, from) && frameFrom(direction, worldUp, to))
        return rotationOf(from.transpose() * to);
    return MQuaternion(aim.normal(), direction.normal());
}

MVector localRotate(const MQuaternion& world, const MMatrix& parentInverse,
                    const MVector& jointOrient, MEulerRotation::RotationOrder order) {
    const MQuaternion local = world * rotationOf(parentInverse);
    MEulerRotation e(0.0, 0.0, 0.0, order);
    e = local * MEulerRotation(jointOrient).asQuaternion().inverse();
    return e.asVector();
}

MVector localTranslate(const MPoint& pivot, const MMatrix& parentInverse,
                       const MVector& rotatePivot, const MVector& rotateTranslate) {
    return MVector(pivot * parentInverse) - rotatePivot - rotateTranslate;
}

}  // namespace kthost::rig
