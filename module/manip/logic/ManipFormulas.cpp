/*
 * Converts between manipulator values in world space and the local translate and rotate of a
 * target or its followers. Points are row vectors, so in a product the left factor applies first,
 * and multiplying by inverse(exclusive) takes a world result into the parent's space. The
 * orientations around the local rotation are added on the way to world space and removed on the
 * way back. The functions keep no state; the one argument changed in place is the reference of
 * localRotationFromManip.
 */
#include "manip/logic/ManipFormulas.h"

namespace kt::manip {

namespace {

// Replaces only the rotation part of m; its other components pass through the decomposition and
// back.
Mat4 turned(const Mat4& m, const Mat4& before, const Mat4& after) {
    Transformation t = Transformation::fromMatrix(m);
    const Euler current = t.rotation;
    t.rotation = closestSolution(eulerOf(before * asMatrix(current) * after, current.order), current);
    return t.asMatrix();
}

}  // namespace

// The rotate pivot stays put under the object's own rotation, so the rotation plays no part in the
// sum.
Vec3 worldRotatePivot(const Placement& x) {
    const Transformation& t = x.local;
    return transformPoint(t.rotatePivot + t.rotatePivotTranslation + t.translate, x.exclusive);
}

Mat4 addOrientation(const Placement& x, const Mat4& m) { return turned(m, x.orientBefore, x.orientAfter); }

// Undoes addOrientation: with a rotation of before * R * after, the inverses on either side cancel
// and leave R.
Mat4 removeOrientation(const Placement& x, const Mat4& m) {
    return turned(m, rotationInverse(x.orientBefore), rotationInverse(x.orientAfter));
}

Mat4 worldOrientation(const Placement& x) {
    return addOrientation(x, asMatrix(x.local.rotation)) * x.exclusive;
}

Mat4 pivotFrame(const Placement& x, const Vec3& pivot) { return x.inclusive.withTranslation(pivot); }

// Solves worldRotatePivot for translate. With a parent moved by (10, 0, 0), a rotate pivot of (1,
// 0, 0) and p at (16, 0, 0), the offset is (1, 0, 0) and the result (5, 0, 0); going back, 1 + 5 +
// 10 gives 16.
Vec3 translateForPivotAt(const Placement& target, const Vec3& p) {
    const Transformation& t = target.local;
    const Vec3 offset = transformVector(t.rotatePivot, target.exclusive) +
                        transformVector(t.rotatePivotTranslation, target.exclusive);
    return transformPoint(p - offset, inverse(target.exclusive));
}

Euler localRotationFromManip(const Placement& target, const Euler& manip, bool worldMode,
                             Euler& reference) {
    Mat4 m = asMatrix(manip);
    if (!worldMode) m = removeOrientation(target, m * inverse(target.exclusive));
    const RotationOrder order = target.local.rotation.order;
    // The caller's reference is rewritten in the target's order, to match the returned angles.
    reference = reorder(reference, order);
    return reorder(eulerOf(m), order);
}

Euler worldModeRotation(const Placement& target, const Euler& rotation, const Euler& reference) {
    // The turn since the reference: from 30 to 50 degrees about X it is 20 about X, and equal
    // angles give the identity. Multiplied after target.inclusive, it acts about the world axes.
    const Mat4 increment = asMatrix(rotation) * inverse(asMatrix(reference));
    const Mat4 e = removeOrientation(target, target.inclusive * increment * inverse(target.exclusive));
    Euler r = Transformation::fromMatrix(e).rotation;
    return reorder(r, target.local.rotation.order);
}

PivotTurn turnAboutPivot(const Placement& target, const Mat4& pivotFrameAtSetup, const Vec3& q,
                         const Euler& rotation) {
    const Mat4 a = pivotFrameAtSetup.withTranslation(q);
    const Mat4 e = (addOrientation(target, asMatrix(rotation)) * target.exclusive).withTranslation(q);
    // The first two factors reduce to the offset from q to the setup pivot, in the frame's axes,
    // which e then turns and places at q. With world axes, an identity parent and no extra
    // orientation, a setup pivot at (3, 0, 0), q at (1, 0, 0) and 90 degrees about Z, the offset
    // (2, 0, 0) becomes (0, 2, 0) and lands at (1, 2, 0).
    const Mat4 h = pivotFrameAtSetup * inverse(a) * e * inverse(target.exclusive);
    const Transformation& t = target.local;
    PivotTurn out;
    out.translate = h.translationRow() - (t.rotatePivot + t.rotatePivotTranslation);
    out.parentSpace = removeOrientation(target, h);
    return out;
}

Euler rotationOf(const Mat4& parentSpace, RotationOrder order) {
    Transformation t = Transformation::fromMatrix(parentSpace);
    return t.reorderRotation(order).rotation;
}

Vec3 translateForLocalMatrix(const Placement& x, const Mat4& local, const Euler& rotation) {
    const Transformation& t = x.local;
    // Rotating about a pivot shifts the matrix's translation by the pivot minus its turned self,
    // which has to be taken out. For a pivot of (1, 0, 0), 90 degrees about Z and a zero
    // translation row, translate becomes (-1, 1, 0).
    const Vec3 swung = transformVector(t.rotatePivot, x.orientBefore * asMatrix(rotation));
    return local.translationRow() + swung - t.rotatePivot - t.rotatePivotTranslation;
}

Vec3 followerTranslateDelta(int spaceMode, const Vec3& delta, const Placement& target,
                            const Placement& follower) {
    if (spaceMode == 1) return delta;
    // Vectors ignore the parents' translations but not their scale: under a parent scaled by 2, a
    // delta of (1, 0, 0) is (2, 0, 0) in world space.
    Vec3 d = transformVector(delta, target.exclusive);
    if (spaceMode == 0)
        d = transformVector(transformVector(d, inverse(target.inclusive)), inverse(follower.exclusive));
    else
        return transformVector(d, inverse(follower.exclusive));
    return transformVector(d, follower.inclusive);
}

Mat4 followerLocalMatrix(const Mat4& targetWorldInverseAtSetup, const Placement& target,
                         const Mat4& followerWorldAtSetup, const Placement& follower,
                         bool conjugate) {
    // World motion since setup, not since the last drag step, so repeated calls do not accumulate.
    // A target gone from x = 0 to 5 takes a follower set up at x = 2 to 7.
    Mat4 motion = targetWorldInverseAtSetup * target.inclusive;
    const Mat4& w = followerWorldAtSetup;
    if (conjugate) {
        // The target's motion re-expressed in the follower's setup frame, so that the
        // follower turns about its own origin by the target's own local turn.
        const Mat4 frame = targetWorldInverseAtSetup * w;
        // Multiplied by w below, this comes to target.inclusive * targetWorldInverseAtSetup * w,
        // so the target's local change applies before the follower's own matrix.
        motion = inverse(frame) * motion * frame;
    }
    return removeOrientation(follower, w * motion * inverse(follower.exclusive));
}

}  // namespace kt::manip
