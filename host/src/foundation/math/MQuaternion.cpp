/*
 * Implements quaternions stored as x, y, z, w: construction from vectors, an axis and angle,
 * matrices or Euler angles, conversion back, algebra, and spherical interpolation. Rotations built
 * from an axis all pass through setAxisAngle(), which halves the angle. A quaternion and its
 * negative stand for the same rotation, which getAxisAngle() and slerp() use to choose the shorter
 * form. Quaternions of zero length are passed through unchanged by normalization and inversion.
 */
#include <maya/MQuaternion.h>

#include <maya/MEulerRotation.h>

#include "foundation/math/Rotation.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace math = kthost::math;

namespace {

constexpr double kPi = 3.14159265358979323846;

void toArray(const MQuaternion& q, double out[4]) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

// Any unit vector perpendicular to v (v non-zero): crossed with the axis v leans on least.
MVector perpendicular(const MVector& v) {
    // The axis with the smallest component is furthest from parallel to v, so the cross product
    // cannot vanish. For (0, 0, 2) the tie goes to x, giving (0, 1, 0).
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    const MVector& axis = ax <= ay && ax <= az ? MVector::xAxis
                          : ay <= az           ? MVector::yAxis
                                               : MVector::zAxis;
    return (v ^ axis).normal();
}

}  // namespace

const MQuaternion MQuaternion::identity;

MQuaternion::MQuaternion(const MVector& a, const MVector& b) : MQuaternion(a, b, 1.0) {}

// Rotates a towards b by angleFactor times the angle between them: from x to y with a factor of
// 0.5 is 45 degrees about z. The early returns leave the default value, the same as identity.
MQuaternion::MQuaternion(const MVector& a, const MVector& b, double angleFactor) {
    if (!(a.length() > 0.0) || !(b.length() > 0.0)) return;
    MVector axis = a ^ b;
    const double angle = a.angle(b);
    // Within round-off of parallel the cross product has no usable direction.
    if (axis.length() <= std::numeric_limits<double>::epsilon() * a.length() * b.length()) {
        // Same direction means no rotation. Opposite vectors need half a turn, for which any
        // perpendicular axis will do.
        if (a * b > 0.0) return;
        axis = perpendicular(a);
    }
    setAxisAngle(axis, angle * angleFactor);
}

MQuaternion::MQuaternion(double angle, const MVector& axis) {
    setAxisAngle(axis, angle);
}

MQuaternion& MQuaternion::operator=(const MMatrix& m) {
    math::Matrix3 rotation;
    math::normalizedRotation(m.matrix, rotation);
    double q[4];
    math::matrixToQuaternion(rotation, q);
    return *this = MQuaternion(q);
}

MQuaternion& MQuaternion::operator=(const MEulerRotation& e) {
    return *this = e.asQuaternion();
}

MMatrix MQuaternion::asMatrix() const {
    double q[4];
    toArray(*this, q);
    math::Matrix3 rotation;
    math::quaternionToMatrix(q, rotation);
    MMatrix result;
    math::embed(rotation, result.matrix);
    return result;
}

MEulerRotation MQuaternion::asEulerRotation() const {
    MEulerRotation e;
    return e = *this;
}

// The axis need not be a unit vector, since its length is divided out. For (0, 0, 2) and π/2, s is
// about 0.354, which gives (0, 0, 0.707, 0.707). A zero axis gives identity whatever the angle.
MQuaternion& MQuaternion::setAxisAngle(const MVector& axis, double theta) {
    const double length = axis.length();
    if (!(length > 0.0)) return *this = identity;
    const double s = std::sin(theta / 2.0) / length;
    return *this = MQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(theta / 2.0));
}

// Returns false when there is no rotation axis, still filling in the x axis and angle 0.
bool MQuaternion::getAxisAngle(MVector& axis, double& theta) const {
    MQuaternion unit = normal();
    if (unit.w < 0.0) unit.negateIt();  // the same rotation, with the angle in [0, π]
    const MVector v(unit.x, unit.y, unit.z);
    const double s = v.length();
    if (!(s > 0.0)) {
        axis = MVector::xAxis;
        theta = 0.0;
        return false;
    }
    axis = v / s;
    // atan2 keeps precision for small angles, where w is close to 1 and acos would lose it.
    theta = 2.0 * std::atan2(s, unit.w);
    return true;
}

MQuaternion& MQuaternion::setToXAxis(double theta) {
    return setAxisAngle(MVector::xAxis, theta);
}
MQuaternion& MQuaternion::setToYAxis(double theta) {
    return setAxisAngle(MVector::yAxis, theta);
}
MQuaternion& MQuaternion::setToZAxis(double theta) {
    return setAxisAngle(MVector::zAxis, theta);
}

MStatus MQuaternion::get(double dest[4]) const {
    toArray(*this, dest);
    return MS::kSuccess;
}

MQuaternion MQuaternion::operator+(const MQuaternion& q) const {
    return {x + q.x, y + q.y, z + q.z, w + q.w};
}

MQuaternion MQuaternion::operator-(const MQuaternion& q) const {
    return {x - q.x, y - q.y, z - q.z, w - q.w};
}

MQuaternion MQuaternion::operator-() const {
    return {-x, -y, -z, -w};
}
MQuaternion& MQuaternion::negateIt() {
    return *this = -*this;
}

MQuaternion MQuaternion::operator*(const MQuaternion& q) const {
    double a[4], b[4], product[4];
    toArray(*this, a);
    toArray(q, b);
    math::quaternionProduct(a, b, product);
    return MQuaternion(product);
}

MQuaternion& MQuaternion::operator*=(const MQuaternion& q) {
    return *this = *this * q;
}

// Compares components, not rotations: q and -q are unequal here, and in isEquivalent() as well.
bool MQuaternion::operator==(const MQuaternion& q) const {
    return x == q.x && y == q.y && z == q.z && w == q.w;
}

bool MQuaternion::isEquivalent(const MQuaternion& q, double tolerance) const {
    return std::fabs(x - q.x) <= tolerance && std::fabs(y - q.y) <= tolerance &&
           std::fabs(z - q.z) <= tolerance && std::fabs(w - q.w) <= tolerance;
}

MQuaternion& MQuaternion::scaleIt(double s) {
    return *this = s * *this;
}

MQuaternion operator*(double s, const MQuaternion& q) {
    return {s * q.x, s * q.y, s * q.z, s * q.w};
}

MQuaternion MQuaternion::normal() const {
    MQuaternion unit = *this;
    return unit.normalizeIt();
}

MQuaternion& MQuaternion::normalizeIt() {
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(length > 0.0)) return *this;
    return scaleIt(1.0 / length);
}

MQuaternion MQuaternion::conjugate() const {
    return {-x, -y, -z, w};
}
MQuaternion& MQuaternion::conjugateIt() {
    return *this = conjugate();
}

// The conjugate over the squared length, so (0, 0, 0, 2) gives (0, 0, 0, 0.5). For unit
// quaternions this is just the conjugate.
MQuaternion MQuaternion::inverse() const {
    const double norm2 = x * x + y * y + z * z + w * w;
    if (!(norm2 > 0.0)) return *this;
    return (1.0 / norm2) * conjugate();
}

MQuaternion& MQuaternion::invertIt() {
    return *this = inverse();
}

// The scalar part is the log of the length and the vector part is the axis times half the rotation
// angle. A quarter turn about z, (0, 0, 0.707, 0.707), gives about (0, 0, 0.785, 0).
MQuaternion MQuaternion::log() const {
    const double vectorLength = std::sqrt(x * x + y * y + z * z);
    const double length = std::sqrt(vectorLength * vectorLength + w * w);
    const double scalar = length > 0.0 ? std::log(length) : 0.0;
    // With no vector part there is no axis to scale, and the division below would be by zero.
    if (!(vectorLength > 0.0)) return {0.0, 0.0, 0.0, scalar};
    const double s = std::atan2(vectorLength, w) / vectorLength;
    return {x * s, y * s, z * s, scalar};
}

// Undoes log(): (0, 0, 0.785, 0) leads back to about (0, 0, 0.707, 0.707).
MQuaternion MQuaternion::exp() const {
    const double theta = std::sqrt(x * x + y * y + z * z);
    const double magnitude = std::exp(w);
    // sin θ / θ tends to 1, which keeps tiny rotations exact.
    const double s = theta > 0.0 ? std::sin(theta) / theta : 1.0;
    return {magnitude * x * s, magnitude * y * s, magnitude * z * s, magnitude * std::cos(theta)};
}

// Expects unit quaternions. Halfway between identity and a quarter turn, omega is π/4 and both
// weights are about 0.541.
MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t, short spin) {
    double cosOmega = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    const bool flip = cosOmega < 0.0;
    // A negative dot product means that -q is nearer to p. Omega then stays within π/2, and the
    // sign is put back through toWeight at the end.
    if (flip) cosOmega = -cosOmega;
    double fromWeight, toWeight;
    // Close together the sines vanish; interpolating linearly is then exact to round-off.
    if (1.0 - cosOmega < 1.0e3 * std::numeric_limits<double>::epsilon()) {
        // This branch also takes a dot product that rounds above 1, which acos could not handle.
        // spin has no effect here.
        fromWeight = 1.0 - t;
        toWeight = t;
    } else {
        const double omega = std::acos(cosOmega);
        // Each spin adds π to the arc, a full turn of the rotation. An odd spin ends at the
        // opposite sign of the target, which is the same rotation.
        const double phi = omega + spin * kPi;
        const double sinOmega = std::sin(omega);
        fromWeight = std::sin(omega - t * phi) / sinOmega;
        toWeight = std::sin(t * phi) / sinOmega;
    }
    if (flip) toWeight = -toWeight;
    return fromWeight * p + toWeight * q;
}

std::ostream& operator<<(std::ostream& os, const MQuaternion& q) {
    return os << "[" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << "]";
}
