#include <maya/MEulerRotation.h>

#include "foundation/math/Rotation.h"

#include <cmath>
#include <ostream>

namespace math = kthost::math;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

const char* orderName(MEulerRotation::RotationOrder order) {
    static const char* const names[] = {"kXYZ", "kYZX", "kZXY", "kXZY", "kYXZ", "kZYX"};
    return order >= 0 && order <= 5 ? names[order] : "kInvalid";
}

double wrapped(double angle) {
    return std::remainder(angle, kTwoPi);
}

// angle moved by whole turns to lie within π of target.
double nearestTurn(double angle, double target) {
    return angle + kTwoPi * std::round((target - angle) / kTwoPi);
}

double squaredDistance(const MEulerRotation& a, const MEulerRotation& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// First and third axes turned half a turn, the middle one mirrored: the same rotation.
MEulerRotation unboundAlternate(const MEulerRotation& e) {
    const math::AxisOrder ord = math::axisOrder(e.order);
    MEulerRotation result = e;
    result[ord.axis[0]] += kPi;
    result[ord.axis[1]] = kPi - result[ord.axis[1]];
    result[ord.axis[2]] += kPi;
    return result;
}

}  // namespace

const MEulerRotation MEulerRotation::identity;

MEulerRotation& MEulerRotation::operator=(const MQuaternion& q) {
    return *this = decompose(q.asMatrix(), order);
}

MEulerRotation& MEulerRotation::operator=(const MMatrix& m) {
    return *this = decompose(m, order);
}

MEulerRotation& MEulerRotation::operator=(const MVector& v) {
    return setValue(v.x, v.y, v.z, order);
}

MEulerRotation& MEulerRotation::setValue(const MVector& v, RotationOrder ord) {
    return setValue(v.x, v.y, v.z, ord);
}

MEulerRotation& MEulerRotation::setValue(double xx, double yy, double zz, RotationOrder ord) {
    x = xx;
    y = yy;
    z = zz;
    order = ord;
    return *this;
}

MMatrix MEulerRotation::asMatrix() const {
    const double angles[3] = {x, y, z};
    math::Matrix3 rotation;
    math::eulerToMatrix(angles, order, rotation);
    MMatrix result;
    math::embed(rotation, result.matrix);
    return result;
}

MQuaternion MEulerRotation::asQuaternion() const {
    const math::AxisOrder ord = math::axisOrder(order);
    static const MVector* const axes[] = {&MVector::xAxis, &MVector::yAxis, &MVector::zAxis};
    MQuaternion result;
    for (int axis : ord.axis) result *= MQuaternion((*this)[axis], *axes[axis]);
    return result;
}

MEulerRotation MEulerRotation::operator+(const MEulerRotation& e) const {
    MEulerRotation result = *this;
    return result += e;
}

MEulerRotation& MEulerRotation::operator+=(const MEulerRotation& e) {
    const MEulerRotation other = e.order == order ? e : e.reorder(order);
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
}

MEulerRotation MEulerRotation::operator-(const MEulerRotation& e) const {
    MEulerRotation result = *this;
    return result -= e;
}

MEulerRotation& MEulerRotation::operator-=(const MEulerRotation& e) {
    return *this += -e;
}

MEulerRotation MEulerRotation::operator-() const {
    return {-x, -y, -z, order};
}

MEulerRotation MEulerRotation::operator*(const MEulerRotation& e) const {
    return *this * e.asQuaternion();
}

MEulerRotation MEulerRotation::operator*(const MQuaternion& q) const {
    MEulerRotation result(0.0, 0.0, 0.0, order);
    return result = asQuaternion() * q;
}

MEulerRotation& MEulerRotation::operator*=(const MEulerRotation& e) {
    return *this = *this * e;
}
MEulerRotation& MEulerRotation::operator*=(const MQuaternion& q) {
    return *this = *this * q;
}

MEulerRotation MEulerRotation::operator*(double s) const {
    return {x * s, y * s, z * s, order};
}
MEulerRotation& MEulerRotation::operator*=(double s) {
    return *this = *this * s;
}
MEulerRotation operator*(double s, const MEulerRotation& e) {
    return e * s;
}

bool MEulerRotation::operator==(const MEulerRotation& e) const {
    return x == e.x && y == e.y && z == e.z && order == e.order;
}

bool MEulerRotation::isEquivalent(const MEulerRotation& e, double tolerance) const {
    return order == e.order && std::fabs(x - e.x) <= tolerance && std::fabs(y - e.y) <= tolerance &&
           std::fabs(z - e.z) <= tolerance;
}

bool MEulerRotation::isZero(double tolerance) const {
    return std::fabs(x) <= tolerance && std::fabs(y) <= tolerance && std::fabs(z) <= tolerance;
}

MEulerRotation& MEulerRotation::incrementalRotateBy(const MVector& axis, double angle) {
    const MEulerRotation previous = *this;
    *this *= MQuaternion(angle, axis);
    return setToClosestSolution(previous);
}

MEulerRotation MEulerRotation::inverse() const {
    // (R1 R2 R3)⁻¹ = R3⁻¹ R2⁻¹ R1⁻¹; the orders are listed in pairs of reverses.
    static const RotationOrder reversed[] = {kZYX, kXZY, kYXZ, kYZX, kZXY, kXYZ};
    const RotationOrder inverseOrder = order >= kXYZ && order <= kZYX ? reversed[order] : kZYX;
    return {-x, -y, -z, inverseOrder};
}

MEulerRotation& MEulerRotation::invertIt() {
    return *this = inverse();
}

MEulerRotation MEulerRotation::reorder(RotationOrder ord) const {
    if (ord == order) return *this;
    return decompose(asMatrix(), ord).closestSolution(*this);
}

MEulerRotation& MEulerRotation::reorderIt(RotationOrder ord) {
    return *this = reorder(ord);
}

MEulerRotation MEulerRotation::bound() const {
    return {wrapped(x), wrapped(y), wrapped(z), order};
}

MEulerRotation& MEulerRotation::boundIt(const MEulerRotation& src) {
    return *this = src.bound();
}
MEulerRotation& MEulerRotation::boundIt() {
    return *this = bound();
}

MEulerRotation MEulerRotation::alternateSolution() const {
    return unboundAlternate(*this).bound();
}

MEulerRotation& MEulerRotation::setToAlternateSolution(const MEulerRotation& src) {
    return *this = src.alternateSolution();
}

MEulerRotation& MEulerRotation::setToAlternateSolution() {
    return *this = alternateSolution();
}

MEulerRotation MEulerRotation::closestSolution(const MEulerRotation& dst) const {
    const MEulerRotation direct = closestCut(dst);
    const MEulerRotation alternate = unboundAlternate(*this).closestCut(dst);
    return squaredDistance(alternate, dst) < squaredDistance(direct, dst) ? alternate : direct;
}

MEulerRotation& MEulerRotation::setToClosestSolution(const MEulerRotation& src,
                                                     const MEulerRotation& dst) {
    return *this = src.closestSolution(dst);
}

MEulerRotation& MEulerRotation::setToClosestSolution(const MEulerRotation& dst) {
    return *this = closestSolution(dst);
}

MEulerRotation MEulerRotation::closestCut(const MEulerRotation& dst) const {
    return {nearestTurn(x, dst.x), nearestTurn(y, dst.y), nearestTurn(z, dst.z), order};
}

MEulerRotation& MEulerRotation::setToClosestCut(const MEulerRotation& src,
                                                const MEulerRotation& dst) {
    return *this = src.closestCut(dst);
}

MEulerRotation& MEulerRotation::setToClosestCut(const MEulerRotation& dst) {
    return *this = closestCut(dst);
}

MEulerRotation MEulerRotation::decompose(const MMatrix& m, RotationOrder ord) {
    math::Matrix3 rotation;
    math::normalizedRotation(m.matrix, rotation);
    double angles[3];
    math::matrixToEuler(rotation, ord, angles);
    return {angles[0], angles[1], angles[2], ord};
}

std::ostream& operator<<(std::ostream& os, const MEulerRotation& e) {
    return os << "[" << e.x << ", " << e.y << ", " << e.z << "] " << orderName(e.order);
}
