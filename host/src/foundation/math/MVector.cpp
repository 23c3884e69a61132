/*
 * Implements a three-component double vector: conversions, compound arithmetic, matrix products,
 * length and comparison tests, and rotation. Compound operators assign the result of the matching
 * binary operator, so both forms agree. Rotation overloads that take raw numbers build a
 * quaternion or Euler rotation and pass it on, and its matrix then multiplies the vector as a row.
 * Matrix products read just the upper-left 3x3 block, so translation has no effect.
 */
#include <maya/MVector.h>

#include <maya/MEulerRotation.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>

#include <cmath>
#include <ostream>

const MVector MVector::zero(0.0, 0.0, 0.0);
const MVector MVector::one(1.0, 1.0, 1.0);
const MVector MVector::xAxis(1.0, 0.0, 0.0);
const MVector MVector::yAxis(0.0, 1.0, 0.0);
const MVector MVector::zAxis(0.0, 0.0, 1.0);
const MVector MVector::xNegAxis(-1.0, 0.0, 0.0);
const MVector MVector::yNegAxis(0.0, -1.0, 0.0);
const MVector MVector::zNegAxis(0.0, 0.0, -1.0);

MVector::MVector(const MPoint& point) : x(point.x), y(point.y), z(point.z) {}
MVector::MVector(const MFloatPoint& point) : x(point.x), y(point.y), z(point.z) {}
MVector::MVector(const MFloatVector& vector) : x(vector.x), y(vector.y), z(vector.z) {}

MStatus MVector::get(double dest[3]) const {
    dest[0] = x;
    dest[1] = y;
    dest[2] = z;
    return MS::kSuccess;
}

MStatus MVector::get(float dest[3]) const {
    dest[0] = float(x);
    dest[1] = float(y);
    dest[2] = float(z);
    return MS::kSuccess;
}

MVector& MVector::operator+=(const MVector& v) {
    return *this = *this + v;
}
MVector& MVector::operator-=(const MVector& v) {
    return *this = *this - v;
}
MVector& MVector::operator*=(double s) {
    return *this = *this * s;
}
MVector& MVector::operator/=(double s) {
    return *this = *this / s;
}

MVector MVector::operator*(const MMatrix& m) const {
    const auto& a = m.matrix;
    return {x * a[0][0] + y * a[1][0] + z * a[2][0], x * a[0][1] + y * a[1][1] + z * a[2][1],
            x * a[0][2] + y * a[1][2] + z * a[2][2]};
}

MVector& MVector::operator*=(const MMatrix& m) {
    return *this = *this * m;
}

// Column-vector form: each component uses one row of m, which equals v times the transpose of m.
// Swapping the operands therefore reverses a pure rotation.
MVector operator*(const MMatrix& m, const MVector& v) {
    const auto& a = m.matrix;
    return {a[0][0] * v.x + a[0][1] * v.y + a[0][2] * v.z,
            a[1][0] * v.x + a[1][1] * v.y + a[1][2] * v.z,
            a[2][0] * v.x + a[2][1] * v.y + a[2][2] * v.z};
}

double MVector::length() const {
    return std::sqrt(x * x + y * y + z * z);
}

MVector MVector::normal() const {
    MVector unit = *this;
    unit.normalize();
    return unit;
}

MStatus MVector::normalize() {
    const double len = length();
    // The negated test also rejects a NaN length. On failure the vector keeps its value, so
    // normal() returns a zero vector unchanged.
    if (!(len > 0.0)) return MS::kFailure;
    *this /= len;
    return MS::kSuccess;
}

double MVector::angle(const MVector& v) const {
    // atan2 of |a×b| and a·b stays accurate for nearly parallel vectors, where acos does not.
    return std::atan2((*this ^ v).length(), *this * v);
}

// Tests each component separately, not the distance: with tolerance 0.5, a difference of (0.5,
// 0.5, 0.5) passes although its length is about 0.87.
bool MVector::isEquivalent(const MVector& v, double tolerance) const {
    return std::fabs(x - v.x) <= tolerance && std::fabs(y - v.y) <= tolerance &&
           std::fabs(z - v.z) <= tolerance;
}

// Compares the sine of the angle with tolerance, so opposite directions also count as parallel. A
// zero vector is parallel to nothing.
bool MVector::isParallel(const MVector& v, double tolerance) const {
    const double lengths = length() * v.length();
    if (!(lengths > 0.0)) return false;
    return (*this ^ v).length() / lengths <= tolerance;
}

// The inverse transpose keeps a normal perpendicular to its surface under uneven scale: scaling X
// by 2 takes (1, 1, 0) to (0.5, 1, 0) before normalising.
MVector MVector::transformAsNormal(const MMatrix& m) const {
    MMatrix linear = m;
    // Clears translation and projection so that the singularity test and the inverse depend on the
    // 3x3 part alone.
    for (int i = 0; i < 3; ++i) linear.matrix[i][3] = linear.matrix[3][i] = 0.0;
    linear.matrix[3][3] = 1.0;
    if (linear.isSingular()) return normal();
    return (*this * linear.inverse().transpose()).normal();
}

MVector MVector::rotateBy(double qx, double qy, double qz, double qw) const {
    return rotateBy(MQuaternion(qx, qy, qz, qw));
}

MVector MVector::rotateBy(const double rotXYZ[3],
                          MTransformationMatrix::RotationOrder order) const {
    if (order <= MTransformationMatrix::kInvalid || order >= MTransformationMatrix::kLast)
        return *this;
    // MTransformationMatrix numbers its orders from 1, after kInvalid, while MEulerRotation starts
    // at 0, so kYZX goes from 2 to 1.
    const auto eulerOrder = static_cast<MEulerRotation::RotationOrder>(order - 1);
    return rotateBy(MEulerRotation(rotXYZ[0], rotXYZ[1], rotXYZ[2], eulerOrder));
}

MVector MVector::rotateBy(Axis axis, double angle) const {
    switch (axis) {
        case kXaxis:
            return rotateBy(MQuaternion(angle, xAxis));
        case kYaxis:
            return rotateBy(MQuaternion(angle, yAxis));
        case kZaxis:
            return rotateBy(MQuaternion(angle, zAxis));
        default:
            return *this;
    }
}

MVector MVector::rotateBy(const MQuaternion& q) const {
    return *this * q.asMatrix();
}
MVector MVector::rotateBy(const MEulerRotation& e) const {
    return *this * e.asMatrix();
}
MQuaternion MVector::rotateTo(const MVector& target) const {
    return MQuaternion(*this, target);
}

std::ostream& operator<<(std::ostream& os, const MVector& v) {
    return os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
}
