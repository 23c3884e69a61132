#include "dag/TransformValues.h"

#include <maya/MPoint.h>

namespace kthost {

namespace {

MVector scaleOf(const MTransformationMatrix& xform) {
    double s[3];
    xform.getScale(s, MSpace::kTransform);
    return MVector(s[0], s[1], s[2]);
}

// A zero parent scale cannot be divided out; that axis is left uncompensated.
MMatrix inverseParentScale(const TransformValues& v) {
    if (!v.segmentScaleCompensate) return MMatrix();
    auto inverse = [](double s) { return s != 0.0 ? 1.0 / s : 1.0; };
    return scalingMatrix(
        MVector(inverse(v.inverseScale.x), inverse(v.inverseScale.y), inverse(v.inverseScale.z)));
}

MMatrix jointMatrix(const TransformValues& v) {
    return scalingMatrix(scaleOf(v.xform)) * v.xform.rotationOrientation().asMatrix() *
           v.xform.eulerRotation().asMatrix() * v.jointOrient.asMatrix() * inverseParentScale(v) *
           translationMatrix(v.xform.getTranslation(MSpace::kTransform));
}

MEulerRotation nearestEuler(const MQuaternion& q, const MEulerRotation& current) {
    MEulerRotation e(0.0, 0.0, 0.0, current.order);
    e = q;
    return e.closestSolution(current);
}

void matchJoint(TransformValues& v, const MMatrix& target) {
    // S Ra R Jo = linear(target) × Is: decompose for the scale, then solve for Jo.
    MMatrix compensation = inverseParentScale(v).inverse();
    const MTransformationMatrix parts(linearPart(target) * compensation);
    double s[3];
    parts.getScale(s, MSpace::kTransform);
    v.xform.setScale(s, MSpace::kTransform);
    const MQuaternion q = parts.rotation();
    const MQuaternion before = v.xform.rotationOrientation() * v.xform.rotation();
    v.jointOrient = nearestEuler(before.inverse() * q, v.jointOrient);
    v.xform.setTranslation(MVector(target[3][0], target[3][1], target[3][2]), MSpace::kTransform);
}

void matchTransform(TransformValues& v, const MMatrix& target) {
    // The pivots only shift the translation row: S Sh Ra R is the linear part.
    const MTransformationMatrix parts(linearPart(target));
    double s[3], sh[3];
    parts.getScale(s, MSpace::kTransform);
    parts.getShear(sh, MSpace::kTransform);
    v.xform.setScale(s, MSpace::kTransform);
    v.xform.setShear(sh, MSpace::kTransform);
    setOrientation(v, parts.rotation());
    v.xform.setTranslation(MVector::zero, MSpace::kTransform);
    const MMatrix withoutT = v.xform.asMatrix();
    v.xform.setTranslation(MVector(target[3][0] - withoutT[3][0], target[3][1] - withoutT[3][1],
                                   target[3][2] - withoutT[3][2]),
                           MSpace::kTransform);
}

}  // namespace

MMatrix scalingMatrix(const MVector& s) {
    MMatrix m;
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
    return m;
}

MMatrix translationMatrix(const MVector& t) {
    MMatrix m;
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    return m;
}

MMatrix linearPart(const MMatrix& m) {
    MMatrix linear = m;
    for (int i = 0; i < 3; ++i) linear[3][i] = linear[i][3] = 0.0;
    linear[3][3] = 1.0;
    return linear;
}

MMatrix localMatrix(const TransformValues& values) {
    return values.isJoint ? jointMatrix(values) : values.xform.asMatrix();
}

MQuaternion orientation(const TransformValues& values) {
    const MQuaternion q = values.xform.rotationOrientation() * values.xform.rotation();
    return values.isJoint ? q * values.jointOrient.asQuaternion() : q;
}

void setOrientation(TransformValues& values, const MQuaternion& q) {
    MQuaternion r = values.xform.rotationOrientation().inverse() * q;
    if (values.isJoint) r = r * values.jointOrient.asQuaternion().inverse();
    values.xform.rotateTo(nearestEuler(r, values.xform.eulerRotation()));
}

void matchMatrix(TransformValues& values, const MMatrix& target) {
    if (values.isJoint)
        matchJoint(values, target);
    else
        matchTransform(values, target);
}

MQuaternion rotationOf(const MMatrix& m) {
    MQuaternion q;
    q = m;
    return q;
}

MVector axisLengths(const MMatrix& m) {
    return MVector(MVector(m[0][0], m[0][1], m[0][2]).length(),
                   MVector(m[1][0], m[1][1], m[1][2]).length(),
                   MVector(m[2][0], m[2][1], m[2][2]).length());
}

}  // namespace kthost
