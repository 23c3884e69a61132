/*
 * Keeps a transformation as separate parts (scale, shear, rotation, rotate axis, pivots, pivot
 * offsets and translation) and composes them into a matrix on demand. Vectors are rows, so the
 * product reads left to right: scale stage, rotate stage, translation. Each part is stored in the
 * space where it acts in that chain. Getters and setters convert from there to the requested
 * space, with object space before the chain and post-transform or world space after it. Setters
 * check their arguments before changing anything.
 */
#include <maya/MTransformationMatrix.h>

#include <maya/MEulerRotation.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include "foundation/math/Rotation.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>

namespace math = kthost::math;

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

MVector load(const double v[3]) {
    return MVector(v);
}

void store(const MVector& v, double out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void store(const MQuaternion& q, double out[4]) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

// A range check, so it relies on the accepted spaces lying next to each other in the enum, from
// kTransform to kWorld.
bool isValidSpace(MSpace::Space space) {
    return space >= MSpace::kTransform && space <= MSpace::kWorld;
}

bool isObjectSpace(MSpace::Space space) {
    return space == MSpace::kPreTransform;
}

// There is no parent here, so world space is the space right after the transformation.
bool isPostSpace(MSpace::Space space) {
    return space == MSpace::kPostTransform || space == MSpace::kWorld;
}

bool isValidOrder(MTransformationMatrix::RotationOrder order) {
    return order > MTransformationMatrix::kInvalid && order < MTransformationMatrix::kLast;
}

// MTransformationMatrix orders are numbered one higher than MEulerRotation orders. m_rotateOrder
// holds the lower numbering, hence the + 1 in the getters. Callers check isValidOrder() first,
// since the cast accepts anything.
MEulerRotation::RotationOrder toEulerOrder(MTransformationMatrix::RotationOrder order) {
    return static_cast<MEulerRotation::RotationOrder>(order - 1);
}

// The status pointer is optional, so null means that the caller does not want the result code.
void report(MStatus* status, MStatus::MStatusCode code) {
    if (status) *status = code;
}

// Returns value after reporting code: the getters' way out.
template <typename T>
T reported(MStatus* status, MStatus::MStatusCode code, const T& value) {
    report(status, code);
    return value;
}

// Builds on a default-constructed MMatrix being the identity.
MMatrix translation(const MVector& t) {
    MMatrix m;
    m.matrix[3][0] = t.x;
    m.matrix[3][1] = t.y;
    m.matrix[3][2] = t.z;
    return m;
}

// What remains acts on directions: no translation and no projective column.
MMatrix linearPart(const MMatrix& m) {
    MMatrix linear = m;
    for (int i = 0; i < 3; ++i) linear.matrix[3][i] = linear.matrix[i][3] = 0.0;
    linear.matrix[3][3] = 1.0;
    return linear;
}

// v × m⁻¹ (a point when asPoint, else a direction); false when m has no inverse.
bool mapBack(const MMatrix& m, const MPoint& v, bool asPoint, MPoint& out) {
    const MMatrix source = asPoint ? m : linearPart(m);
    // This test has to come first, because inverse() answers a singular matrix with the identity
    // and v would come back unmapped as if it were a result. out is not touched on failure.
    if (source.isSingular()) return false;
    out = MPoint(v.x, v.y, v.z) * source.inverse();
    return true;
}

// The direction row k of the matrix adds to `basis[0..k)`, as a unit vector; a row with no
// new direction gets the principal axis that leans least on the basis, so the basis is
// always completed (its scale is then zero and any direction composes back the same).
MVector orthonormalRow(const MVector& row, const MVector* basis, int count) {
    // Subtracts the part of u along each basis vector. The basis must already be unit length and
    // mutually perpendicular.
    auto residual = [&](MVector u) {
        for (int pass = 0; pass < 2; ++pass)  // the second pass removes round-off
            for (int i = 0; i < count; ++i) u -= (u * basis[i]) * basis[i];
        return u;
    };
    const MVector u = residual(row);
    // The threshold is relative to the row's length, so tiny scales still count as real
    // directions. A zero row fails too, as 0 is not greater than 0.
    if (u.length() > 64.0 * kEpsilon * row.length()) return u.normal();
    MVector best;
    for (const MVector& axis : {MVector::xAxis, MVector::yAxis, MVector::zAxis}) {
        const MVector candidate = residual(axis);
        // On a tie the earlier axis stays. With basis (1, 0, 0) and row (2, 0, 0), x leaves
        // nothing, y and z tie, and y is chosen.
        if (candidate.length() > best.length()) best = candidate;
    }
    return best.normal();
}

}  // namespace

// Default construction defines the identity; assignment from a matrix also starts from that state.
const MTransformationMatrix MTransformationMatrix::identity;

MTransformationMatrix::MTransformationMatrix(const MMatrix& m) {
    *this = m;
}

// Splits a matrix into scale, shear, rotation and translation. The former pivots, pivot offsets
// and rotate axis are discarded, and the last column of m is not read.
MTransformationMatrix& MTransformationMatrix::operator=(const MMatrix& m) {
    // The upper 3x3 is S × Sh × R: a lower-triangular factor times a rotation. Gram-Schmidt on
    // the rows in order yields the rotation's rows; the factor is then A × Rᵀ.
    *this = MTransformationMatrix();
    MVector rows[3], basis[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = MVector(m.matrix[i][0], m.matrix[i][1], m.matrix[i][2]);
        basis[i] = orthonormalRow(rows[i], basis, i);
    }
    // A mirrored matrix gives a left-handed basis, which no rotation can express. Flipping the
    // first vector makes it right-handed and moves the sign into the x scale: a matrix that scales
    // by (1, 1, -1) is stored as scale (-1, 1, 1) with a half turn about y.
    if ((basis[0] ^ basis[1]) * basis[2] < 0.0) basis[0] = -basis[0];  // a mirror: negative x
    double factor[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) factor[i][j] = rows[i] * basis[j];
    math::Matrix3 rotation;
    for (int i = 0; i < 3; ++i) store(basis[i], rotation[i]);
    // The angles are extracted in kXYZ order, so the reset above has to leave m_rotateOrder at
    // that order.
    math::matrixToEuler(rotation, MEulerRotation::kXYZ, m_rotate);
    for (int i = 0; i < 3; ++i) m_scale[i] = factor[i][i];
    // In S × Sh each row of the shear is multiplied by that row's scale, so the scale is divided
    // out again. With first row (1, 0, 0) and second row (3, 2, 0), the y scale is 2 and the first
    // shear is 1.5. A zero scale gives zero shear instead of a division by zero.
    auto ratio = [](double a, double b) { return b != 0.0 ? a / b : 0.0; };
    m_shear[0] = ratio(factor[1][0], m_scale[1]);
    m_shear[1] = ratio(factor[2][0], m_scale[2]);
    m_shear[2] = ratio(factor[2][1], m_scale[2]);
    // Row 3 can be taken as it is, because the pivots and their offsets were reset to contribute
    // nothing.
    for (int i = 0; i < 3; ++i) m_translate[i] = m.matrix[3][i];
    return *this;
}

// Scales and shears about the scale pivot, then adds the pivot offset. With a scale of 2 and the
// pivot at x = 1, x = 1 stays put and x = 3 moves to 5.
MMatrix MTransformationMatrix::asScaleMatrix() const {
    MMatrix scale, shear;
    for (int i = 0; i < 3; ++i) scale.matrix[i][i] = m_scale[i];
    shear.matrix[1][0] = m_shear[0];
    shear.matrix[2][0] = m_shear[1];
    shear.matrix[2][1] = m_shear[2];
    const MVector pivot = load(m_scalePivot);
    return translation(-pivot) * scale * shear * translation(pivot) *
           translation(load(m_scalePivotTranslation));
}

// The rotate axis acts before the Euler rotation, both about the rotate pivot, and the pivot
// offset follows.
MMatrix MTransformationMatrix::asRotateMatrix() const {
    const MVector pivot = load(m_rotatePivot);
    return translation(-pivot) * rotationOrientation().asMatrix() * eulerRotation().asMatrix() *
           translation(pivot) * translation(load(m_rotatePivotTranslation));
}

MMatrix MTransformationMatrix::asMatrix() const {
    return asScaleMatrix() * asRotateMatrix() * translation(load(m_translate));
}

// Blends from the identity towards the full transformation, where percent is a fraction: 0 gives
// the identity and 1 the whole. The parts are blended separately rather than the matrix elements,
// so that rotation stays rotation.
MMatrix MTransformationMatrix::asMatrix(double percent) const {
    MTransformationMatrix partial = *this;
    for (int i = 0; i < 3; ++i) {
        partial.m_translate[i] *= percent;
        partial.m_rotate[i] *= percent;
        // A neutral scale is 1, not 0, so the blend starts there: a scale of 3 at 0.5 gives 2.
        partial.m_scale[i] = 1.0 + (m_scale[i] - 1.0) * percent;
        partial.m_shear[i] *= percent;
        partial.m_scalePivotTranslation[i] *= percent;
        partial.m_rotatePivotTranslation[i] *= percent;
    }
    // The rotate axis is a quaternion and is interpolated as one. The pivots are not scaled, since
    // they are positions around which the parts act.
    store(slerp(MQuaternion::identity, rotationOrientation(), percent), partial.m_rotateAxis);
    return partial.asMatrix();
}

// If the transformation collapses an axis, such as with a zero scale, MMatrix::inverse() supplies
// the identity.
MMatrix MTransformationMatrix::asMatrixInverse() const {
    return asMatrix().inverse();
}

// Transform, post-transform and world space all return the stored value, since nothing follows the
// translation. On an invalid space or a failed mapping the stored value is still returned, and
// only status tells.
MVector MTransformationMatrix::getTranslation(MSpace::Space space, MStatus* status) const {
    const MVector t = load(m_translate);
    if (!isValidSpace(space)) return reported(status, MS::kInvalidParameter, t);
    if (!isObjectSpace(space)) return reported(status, MS::kSuccess, t);
    // In object space the translation is measured along the scaled, rotated local axes.
    MPoint local;
    if (!mapBack(asScaleMatrix() * asRotateMatrix(), t, false, local))
        return reported(status, MS::kFailure, t);
    return reported(status, MS::kSuccess, MVector(local));
}

// In object space the vector goes through scale and rotation before it is stored: with a scale of
// 2, (1, 0, 0) is stored as (2, 0, 0), and getTranslation() maps it back.
MStatus MTransformationMatrix::setTranslation(const MVector& vector, MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    const MVector t =
        isObjectSpace(space) ? vector * linearPart(asScaleMatrix() * asRotateMatrix()) : vector;
    store(t, m_translate);
    return MS::kSuccess;
}

// Only the increment is converted; the stored translation is already in the right space.
MStatus MTransformationMatrix::addTranslation(const MVector& vector, MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    const MVector delta =
        isObjectSpace(space) ? vector * linearPart(asScaleMatrix() * asRotateMatrix()) : vector;
    store(load(m_translate) + delta, m_translate);
    return MS::kSuccess;
}

// Leaves out the rotate axis, which rotationOrientation() returns separately. rotation() does the
// same.
MEulerRotation MTransformationMatrix::eulerRotation() const {
    return MEulerRotation(m_rotate[0], m_rotate[1], m_rotate[2],
                          static_cast<MEulerRotation::RotationOrder>(m_rotateOrder));
}

MQuaternion MTransformationMatrix::rotation() const {
    return eulerRotation().asQuaternion();
}

// The space is only validated and does not alter the angles. On failure both outputs are
// untouched.
MStatus MTransformationMatrix::getRotation(double rotation[3], RotationOrder& order,
                                           MSpace::Space space) const {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) rotation[i] = m_rotate[i];
    order = static_cast<RotationOrder>(m_rotateOrder + 1);
    return MS::kSuccess;
}

// Replaces the rotation order along with the angles, unlike addRotation(), which keeps the current
// order.
MStatus MTransformationMatrix::setRotation(const double rotation[3], RotationOrder order,
                                           MSpace::Space space) {
    if (!isValidSpace(space) || !isValidOrder(order)) return MS::kInvalidParameter;
    rotateTo(MEulerRotation(rotation[0], rotation[1], rotation[2], toEulerOrder(order)));
    return MS::kSuccess;
}

// order only says how to read the incoming angles. The space is checked by rotateBy(), which
// reports through status.
MStatus MTransformationMatrix::addRotation(const double rotation[3], RotationOrder order,
                                           MSpace::Space space) {
    if (!isValidOrder(order)) return MS::kInvalidParameter;
    MStatus status;
    rotateBy(MEulerRotation(rotation[0], rotation[1], rotation[2], toEulerOrder(order)), space,
             &status);
    return status;
}

MStatus MTransformationMatrix::getRotationQuaternion(double& x, double& y, double& z, double& w,
                                                     MSpace::Space space) const {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    const MQuaternion q = rotation();
    x = q.x;
    y = q.y;
    z = q.z;
    w = q.w;
    return MS::kSuccess;
}

MStatus MTransformationMatrix::setRotationQuaternion(double x, double y, double z, double w,
                                                     MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    rotateTo(MQuaternion(x, y, z, w));
    return MS::kSuccess;
}

MStatus MTransformationMatrix::addRotationQuaternion(double x, double y, double z, double w,
                                                     MSpace::Space space) {
    MStatus status;
    rotateBy(MQuaternion(x, y, z, w), space, &status);
    return status;
}

// The other rotation setters end here, so the angles and their order always change together. The
// rotate axis is not affected.
MTransformationMatrix& MTransformationMatrix::rotateTo(const MEulerRotation& e) {
    m_rotate[0] = e.x;
    m_rotate[1] = e.y;
    m_rotate[2] = e.z;
    m_rotateOrder = e.order;
    return *this;
}

// Keeps the current rotation order and finds the angles that express q in it.
MTransformationMatrix& MTransformationMatrix::rotateTo(const MQuaternion& q) {
    return rotateTo(MEulerRotation::decompose(q.asMatrix(), eulerRotation().order));
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MQuaternion& q, MSpace::Space space,
                                                       MStatus* status) {
    if (!isValidSpace(space)) {
        report(status, MS::kInvalidParameter);
        return *this;
    }
    const MEulerRotation current = eulerRotation();
    const MQuaternion r = current.asQuaternion();
    // With rotate axis A and rotation R, the chain applies A × R. Turning the object first gives q
    // × A × R, and solving A × R' = q × A × R for the new rotation yields R' = A⁻¹ × q × A × R.
    const MQuaternion axis = rotationOrientation();
    // Quaternion products apply left to right, like the matrices: the object's own axes are
    // those after the rotate axis, so q is conjugated into R's frame there.
    const MQuaternion turned = isObjectSpace(space) ? axis.inverse() * q * axis * r : r * q;
    // Many angle triples describe one orientation. Taking the one closest to the current angles
    // avoids jumps: 170 degrees plus 20 about x becomes 190, not -170.
    rotateTo(MEulerRotation::decompose(turned.asMatrix(), current.order).closestSolution(current));
    report(status, MS::kSuccess);
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MEulerRotation& e, MSpace::Space space,
                                                       MStatus* status) {
    return rotateBy(e.asQuaternion(), space, status);
}

// A zero axis is refused, because the quaternion constructor would turn it into the identity and
// silently clear the rotation.
MStatus MTransformationMatrix::setToRotationAxis(const MVector& axis, double rotation) {
    if (!(axis.length() > 0.0)) return MS::kInvalidParameter;
    rotateTo(MQuaternion(rotation, axis));
    return MS::kSuccess;
}

MTransformationMatrix::RotationOrder MTransformationMatrix::rotationOrder(MStatus* status) const {
    report(status, MS::kSuccess);
    return static_cast<RotationOrder>(m_rotateOrder + 1);
}

// The orientation stays the same while the angles are recomputed for the new order.
MStatus MTransformationMatrix::reorderRotation(const RotationOrder& order) {
    if (!isValidOrder(order)) return MS::kInvalidParameter;
    rotateTo(eulerRotation().reorder(toEulerOrder(order)));
    return MS::kSuccess;
}

MQuaternion MTransformationMatrix::rotationOrientation() const {
    return MQuaternion(m_rotateAxis);
}

// Stores a unit quaternion in every ordinary case; one of zero length becomes the identity, as it
// has no direction to normalize. rotateBy() and asRotateMatrix() use the stored value without
// normalizing it.
MTransformationMatrix& MTransformationMatrix::setRotationOrientation(const MQuaternion& q) {
    const double norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    store(norm > 0.0 ? q.normal() : MQuaternion::identity, m_rotateAxis);
    return *this;
}

// Scale and shear are the same in every accepted space; the argument is only validated here and in
// the accessors that follow.
MStatus MTransformationMatrix::getScale(double scale[3], MSpace::Space space) const {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) scale[i] = m_scale[i];
    return MS::kSuccess;
}

MStatus MTransformationMatrix::setScale(const double scale[3], MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) m_scale[i] = scale[i];
    return MS::kSuccess;
}

// Scales combine by multiplication, so adding 3 to a scale of 2 gives 6. Shears, in contrast, are
// summed.
MStatus MTransformationMatrix::addScale(const double scale[3], MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) m_scale[i] *= scale[i];
    return MS::kSuccess;
}

MStatus MTransformationMatrix::getShear(double shear[3], MSpace::Space space) const {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) shear[i] = m_shear[i];
    return MS::kSuccess;
}

MStatus MTransformationMatrix::setShear(const double shear[3], MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) m_shear[i] = shear[i];
    return MS::kSuccess;
}

MStatus MTransformationMatrix::addShear(const double shear[3], MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) m_shear[i] += shear[i];
    return MS::kSuccess;
}

// Object and transform space both give the stored point, while post-transform space sends it
// through the full matrix.
MPoint MTransformationMatrix::scalePivot(MSpace::Space space, MStatus* status) const {
    // The scale pivot is stored in object space, at the very start of the chain.
    const MPoint pivot(load(m_scalePivot));
    if (!isValidSpace(space)) return reported(status, MS::kInvalidParameter, pivot);
    report(status, MS::kSuccess);
    return isPostSpace(space) ? pivot * asMatrix() : pivot;
}

// Moves the scale pivot. With balance, the scale pivot translation takes up the difference so that
// the composed matrix does not change; without it, the transformation itself shifts.
MStatus MTransformationMatrix::setScalePivot(const MPoint& point, MSpace::Space space,
                                             bool balance) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    const MVector old = load(m_scalePivot);
    MVector pivot = point;
    if (isPostSpace(space) && balance) {
        // The matrix stays as it is, so the pivot is the point mapped back through it.
        MPoint local;
        // Fails before anything is stored, so a singular transformation keeps its old pivot.
        if (!mapBack(asMatrix(), point, true, local)) return MS::kFailure;
        pivot = local;
    } else if (isPostSpace(space)) {
        // The pivot lands at (sp + st − rp) × Q + rp + rt + t; Q is a rotation.
        const MMatrix q = linearPart(asRotateMatrix());
        // Solves that equation for sp, with the transpose serving as the inverse of Q. Without
        // rotation, for point 10, rp 1, rt 0, t 4 and st 2, the pivot is (10 - 1 - 0 - 4) + 1 - 2
        // = 4. The scale does not appear because it leaves its own pivot in place.
        pivot = (MVector(point) - load(m_rotatePivot) - load(m_rotatePivotTranslation) -
                 load(m_translate)) *
                    q.transpose() +
                load(m_rotatePivot) - load(m_scalePivotTranslation);
    }
    store(pivot, m_scalePivot);
    if (balance) {
        // Keep -sp × L + sp + st, the scale stage's offset, unchanged.
        const MVector delta = pivot - old;
        const MMatrix l = linearPart(asScaleMatrix());
        store(load(m_scalePivotTranslation) + delta * l - delta, m_scalePivotTranslation);
    }
    return MS::kSuccess;
}

// The offset acts between scaling and rotation. Later spaces therefore add the rotation, and
// object space takes the scale out again.
MVector MTransformationMatrix::scalePivotTranslation(MSpace::Space space, MStatus* status) const {
    const MVector st = load(m_scalePivotTranslation);
    if (!isValidSpace(space)) return reported(status, MS::kInvalidParameter, st);
    // Success is reported early and overwritten below if the scale cannot be inverted.
    report(status, MS::kSuccess);
    if (isPostSpace(space)) return st * linearPart(asRotateMatrix());
    if (!isObjectSpace(space)) return st;
    MPoint local;
    if (!mapBack(asScaleMatrix(), st, false, local)) return reported(status, MS::kFailure, st);
    return MVector(local);
}

// Applies the opposite conversions to scalePivotTranslation(). At most one of the two branches
// runs; transform space stores the vector directly.
MStatus MTransformationMatrix::setScalePivotTranslation(const MVector& vector,
                                                        MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    MVector st = vector;
    if (isPostSpace(space)) st = vector * linearPart(asRotateMatrix()).transpose();
    if (isObjectSpace(space)) st = vector * linearPart(asScaleMatrix());
    store(st, m_scalePivotTranslation);
    return MS::kSuccess;
}

MPoint MTransformationMatrix::rotatePivot(MSpace::Space space, MStatus* status) const {
    const MPoint pivot(load(m_rotatePivot));
    if (!isValidSpace(space)) return reported(status, MS::kInvalidParameter, pivot);
    report(status, MS::kSuccess);
    // The rotation leaves its pivot in place, so only the translations after it move it.
    if (isPostSpace(space)) return pivot + load(m_rotatePivotTranslation) + load(m_translate);
    if (!isObjectSpace(space)) return pivot;
    MPoint local;
    // The rotate pivot is stored after the scale stage, so reaching object space means undoing the
    // whole stage, pivot and offset included.
    if (!mapBack(asScaleMatrix(), pivot, true, local)) return reported(status, MS::kFailure, pivot);
    return local;
}

// The stored pivot lies between the scale and rotate stages. With balance, the rotate pivot
// translation compensates and the composed matrix stays the same.
MStatus MTransformationMatrix::setRotatePivot(const MPoint& point, MSpace::Space space,
                                              bool balance) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    const MVector old = load(m_rotatePivot);
    // Q depends only on the rotate axis and the angles, so it holds for both the old and the new
    // pivot.
    const MMatrix q = linearPart(asRotateMatrix());
    MVector pivot = point;
    if (isObjectSpace(space)) pivot = MVector(MPoint(point) * asScaleMatrix());
    if (isPostSpace(space) && balance) {
        // Balancing moves the landing point by Δ × Q; solve for the Δ that reaches point.
        pivot =
            old + (MVector(point) - MVector(rotatePivot(MSpace::kPostTransform))) * q.transpose();
    } else if (isPostSpace(space)) {
        // Without balance the offsets stay fixed, and the pivot lands at rp + rt + t, which is
        // simply inverted.
        pivot = MVector(point) - load(m_rotatePivotTranslation) - load(m_translate);
    }
    store(pivot, m_rotatePivot);
    // For a quarter turn about z that takes x to y, moving the pivot by (1, 0, 0) changes the
    // offset by (0, 1, 0) - (1, 0, 0) = (-1, 1, 0).
    if (balance) {
        // Keep -rp × Q + rp + rt, the rotate stage's offset, unchanged.
        const MVector delta = pivot - old;
        store(load(m_rotatePivotTranslation) + delta * q - delta, m_rotatePivotTranslation);
    }
    return MS::kSuccess;
}

// This offset comes after the rotation, so object space has to undo both the scale and the rotate
// stage. If that fails, the stored offset is returned with kFailure.
MVector MTransformationMatrix::rotatePivotTranslation(MSpace::Space space, MStatus* status) const {
    const MVector rt = load(m_rotatePivotTranslation);
    if (!isValidSpace(space)) return reported(status, MS::kInvalidParameter, rt);
    report(status, MS::kSuccess);
    if (!isObjectSpace(space)) return rt;  // only translations follow it
    MPoint local;
    if (!mapBack(asScaleMatrix() * asRotateMatrix(), rt, false, local))
        return reported(status, MS::kFailure, rt);
    return MVector(local);
}

// Only an object-space vector needs converting; in the other accepted spaces it is stored as
// given.
MStatus MTransformationMatrix::setRotatePivotTranslation(const MVector& vector,
                                                         MSpace::Space space) {
    if (!isValidSpace(space)) return MS::kInvalidParameter;
    const MVector rt =
        isObjectSpace(space) ? vector * linearPart(asScaleMatrix() * asRotateMatrix()) : vector;
    store(rt, m_rotatePivotTranslation);
    return MS::kSuccess;
}

// Compares the composed matrices, so two objects with different pivots or rotation orders are
// equivalent when they move points alike.
bool MTransformationMatrix::isEquivalent(const MTransformationMatrix& other,
                                         double tolerance) const {
    return asMatrix().isEquivalent(other.asMatrix(), tolerance);
}

// Also compares composed matrices but without tolerance, so rounding in the products can separate
// transformations that match mathematically.
bool MTransformationMatrix::operator==(const MTransformationMatrix& other) const {
    return asMatrix() == other.asMatrix();
}

// Prints the composed matrix; the separate parts cannot be read back from the output.
std::ostream& operator<<(std::ostream& os, const MTransformationMatrix& m) {
    return os << m.asMatrix();
}
