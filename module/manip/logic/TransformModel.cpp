/*
 * Implements the matrix and Euler arithmetic for row vectors, where the left factor of a product
 * acts first. Rotations pass between angles and matrices through asMatrix and eulerOf, which share
 * one table of axis orders. Since many angle triples describe the same rotation, closestSolution
 * picks the one nearest a reference, and both reordering and further turning end there to keep
 * angles continuous. Transformation builds on these to split a matrix into components and to
 * compose it again.
 */
#include "manip/logic/TransformModel.h"

#include <cmath>

namespace kt::manip {

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }

Mat4 Mat4::identity() {
    // A new Mat4 is all zeros, so only the diagonal has to be set; the product below relies on the
    // same zeros when it accumulates.
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0;
    return r;
}

Mat4 Mat4::translation(const Vec3& t) { return identity().withTranslation(t); }

Mat4 Mat4::withTranslation(const Vec3& t) const {
    Mat4 r = *this;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Mat4 inverse(const Mat4& a) {
    // Gauss-Jordan with partial pivoting.
    Mat4 left = a, right = Mat4::identity();
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(left.m[row][col]) > std::fabs(left.m[pivot][col])) pivot = row;
        // Written as a negated comparison so that a NaN pivot also ends here, since every
        // comparison with NaN is false.
        if (!(std::fabs(left.m[pivot][col]) > 1e-300)) return Mat4::identity();
        std::swap(left.m[col], left.m[pivot]);
        std::swap(right.m[col], right.m[pivot]);
        const double scale = 1.0 / left.m[col][col];
        for (int j = 0; j < 4; ++j) left.m[col][j] *= scale, right.m[col][j] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            // Kept in a local because the loop below overwrites this very element. Clearing the
            // rows above the pivot as well as those below makes back substitution unnecessary.
            const double f = left.m[row][col];
            for (int j = 0; j < 4; ++j) left.m[row][j] -= f * left.m[col][j], right.m[row][j] -= f * right.m[col][j];
        }
    }
    return right;
}

Mat4 rotationInverse(const Mat4& rotation) {
    Mat4 r = Mat4::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = rotation.m[j][i];
    return r;
}

Vec3 transformPoint(const Vec3& p, const Mat4& m) {
    const double w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    // An affine matrix gives w = 1 and no change; a zero w skips the division.
    const double s = w != 0.0 ? 1.0 / w : 1.0;
    return Vec3{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]} *
           s;
}

Vec3 transformVector(const Vec3& v, const Mat4& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// axis[n] is the index of the axis turned about in step n, with 0, 1, 2 for X, Y, Z.
struct Axes {
    int axis[3];
    bool odd;  // an odd relabelling of X, Y, Z
};

Axes axesOf(RotationOrder order) {
    switch (order) {
        case RotationOrder::YZX: return {{1, 2, 0}, false};
        case RotationOrder::ZXY: return {{2, 0, 1}, false};
        case RotationOrder::XZY: return {{0, 2, 1}, true};
        case RotationOrder::YXZ: return {{1, 0, 2}, true};
        case RotationOrder::ZYX: return {{2, 1, 0}, true};
        // Takes XYZ and any value outside the enumeration.
        default: return {{0, 1, 2}, false};
    }
}

double angle(const Euler& e, int axis) { return axis == 0 ? e.x : axis == 1 ? e.y : e.z; }
double& angle(Euler& e, int axis) { return axis == 0 ? e.x : axis == 1 ? e.y : e.z; }

Mat4 axisRotation(int axis, double a) {
    Mat4 r = Mat4::identity();
    // Taking u and v cyclically after the axis gives all three axes the same handedness: for axis
    // 2 they are 0 and 1, so 90 degrees carries X onto Y.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const double c = std::cos(a), s = std::sin(a);
    r.m[u][u] = c;
    r.m[u][v] = s;
    r.m[v][u] = -s;
    r.m[v][v] = c;
    return r;
}

// The rotation part of m with each row scaled to unit length.
Mat4 unitRows(const Mat4& m) {
    Mat4 r = Mat4::identity();
    for (int i = 0; i < 3; ++i) {
        const double n = std::sqrt(m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2]);
        // A zero row has no direction and is replaced by the identity's row, which avoids a
        // division by zero.
        for (int j = 0; j < 3; ++j) r.m[i][j] = n > 0.0 ? m.m[i][j] / n : (i == j ? 1.0 : 0.0);
    }
    return r;
}

// Adds the whole number of turns that brings value within half a turn of near: in degrees, -170
// near 190 gets one turn and becomes 190.
double nearestTurn(double value, double near) {
    return value + 2.0 * kPi * std::round((near - value) / (2.0 * kPi));
}

Euler closestCut(const Euler& e, const Euler& near) {
    return {nearestTurn(e.x, near.x), nearestTurn(e.y, near.y), nearestTurn(e.z, near.z), e.order};
}

double distance2(const Euler& a, const Euler& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

}  // namespace

Mat4 asMatrix(const Euler& e) {
    const Axes axes = axesOf(e.order);
    Mat4 r = Mat4::identity();
    // Each further axis multiplies on the right, so it acts after the earlier ones.
    for (int n = 0; n < 3; ++n) r = r * axisRotation(axes.axis[n], angle(e, axes.axis[n]));
    return r;
}

Euler eulerOf(const Mat4& matrix, RotationOrder order) {
    // Relabel the axes so the order reads X, Y, Z; an odd relabelling is a reflection, which
    // turns each angle into its opposite.
    const Mat4 r = unitRows(matrix);
    const Axes axes = axesOf(order);
    auto m = [&](int row, int col) { return r.m[axes.axis[row]][axes.axis[col]]; };
    const double a = std::atan2(m(1, 2), m(2, 2));
    // The hypotenuse is never negative, which keeps the middle angle between -90 and 90 degrees;
    // closestSolution reaches the triples beyond that.
    const double b = std::atan2(-m(0, 2), std::hypot(m(0, 0), m(0, 1)));
    const double sa = std::sin(a), ca = std::cos(a);
    // The last angle is read after undoing the first. When the middle angle is 90 degrees either
    // way, the first and last turn about the same line and a is poorly determined, but c then
    // takes up whatever turn a leaves.
    const double c = std::atan2(sa * m(2, 0) - ca * m(1, 0), ca * m(1, 1) - sa * m(2, 1));
    const double sign = axes.odd ? -1.0 : 1.0;
    Euler e;
    e.order = order;
    angle(e, axes.axis[0]) = sign * a;
    angle(e, axes.axis[1]) = sign * b;
    angle(e, axes.axis[2]) = sign * c;
    return e;
}

Euler closestSolution(const Euler& e, const Euler& near) {
    const Axes axes = axesOf(e.order);
    // Adding half a turn to the outer angles and mirroring the middle one gives the same rotation.
    // For (180, 0, 180) degrees near (0, 180, 0), the alternate (360, 180, 360) loses its whole
    // turns and matches exactly. On a tie the direct triple stays.
    Euler alternate = e;
    angle(alternate, axes.axis[0]) += kPi;
    angle(alternate, axes.axis[1]) = kPi - angle(e, axes.axis[1]);
    angle(alternate, axes.axis[2]) += kPi;
    const Euler direct = closestCut(e, near), other = closestCut(alternate, near);
    return distance2(other, near) < distance2(direct, near) ? other : direct;
}

Euler reorder(const Euler& e, RotationOrder order) {
    // Returning early leaves the angles exactly as they are, without a trip through a matrix.
    if (order == e.order) return e;
    return closestSolution(eulerOf(asMatrix(e), order), e);
}

Transformation Transformation::fromMatrix(const Mat4& m) {
    Transformation t;
    t.translate = m.translationRow();
    Vec3 rows[3] = {{m.m[0][0], m.m[0][1], m.m[0][2]},
                    {m.m[1][0], m.m[1][1], m.m[1][2]},
                    {m.m[2][0], m.m[2][1], m.m[2][2]}};
    // Rows of S × Sh × R: sx R0; sy (xy R0 + R1); sz (xz R0 + yz R1 + R2).
    auto unit = [](const Vec3& v, double& len) {
        len = length(v);
        // A zero row stays zero with length 0, so its scale becomes 0.
        return len > 0.0 ? v * (1.0 / len) : v;
    };
    double sx, sy, sz;
    const Vec3 r0 = unit(rows[0], sx);
    const double p10 = dot(rows[1], r0);
    const Vec3 r1 = unit(rows[1] - r0 * p10, sy);
    const double p20 = dot(rows[2], r0), p21 = dot(rows[2], r1);
    Vec3 r2 = unit(rows[2] - r0 * p20 - r1 * p21, sz);
    Mat4 rotation = Mat4::identity();
    const Vec3 axes[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) rotation.m[i] = {axes[i].x, axes[i].y, axes[i].z, 0.0};
    const double det = r0.x * (r1.y * r2.z - r1.z * r2.y) - r0.y * (r1.x * r2.z - r1.z * r2.x) +
                       r0.z * (r1.x * r2.y - r1.y * r2.x);
    // A negative determinant means a mirrored frame, which no rotation can express. Flipping the
    // first axis together with its scale leaves their product unchanged.
    if (det < 0.0) {
        sx = -sx;
        for (int j = 0; j < 3; ++j) rotation.m[0][j] = -rotation.m[0][j];
    }
    t.scale = {sx, sy, sz};
    // Each projection still contains its row's scale, so that is divided out: a second row (1, 2,
    // 0) against a first axis (1, 0, 0) has p10 = 1 and sy = 2, hence xy = 0.5. A zero scale gives
    // zero shear.
    t.shear = {sy != 0.0 ? p10 / sy : 0.0, sz != 0.0 ? p20 / sz : 0.0, sz != 0.0 ? p21 / sz : 0.0};
    // p10 is measured along the first row before its sign flip.
    if (det < 0.0) t.shear.x = -t.shear.x, t.shear.y = -t.shear.y;
    t.rotation = eulerOf(rotation, RotationOrder::XYZ);
    return t;
}

Mat4 Transformation::asMatrix() const {
    Mat4 scaleShear = Mat4::identity();
    scaleShear.m[0] = {scale.x, 0.0, 0.0, 0.0};
    scaleShear.m[1] = {shear.x * scale.y, scale.y, 0.0, 0.0};
    scaleShear.m[2] = {shear.y * scale.z, shear.z * scale.z, scale.z, 0.0};
    const Mat4 pivot = Mat4::translation(rotatePivot);
    // A point that lies on the rotate pivot after scaling is moved to the origin, so no rotation
    // shifts it; it lands at pivot + pivot translation + translate. The qualified name is needed
    // because the member asMatrix hides the free function.
    return scaleShear * inverse(pivot) * rotateAxis * kt::manip::asMatrix(rotation) * pivot *
           Mat4::translation(rotatePivotTranslation) * Mat4::translation(translate);
}

Transformation& Transformation::rotateBy(const Mat4& turn) {
    const Euler current = rotation;
    // The angles read back from the matrix would lose whole turns, so the old ones serve as
    // reference: 350 degrees about X turned by 20 more becomes 370, not 10.
    rotation = closestSolution(eulerOf(kt::manip::asMatrix(current) * turn, current.order), current);
    return *this;
}

Transformation& Transformation::reorderRotation(RotationOrder order) {
    rotation = reorder(rotation, order);
    return *this;
}

}  // namespace kt::manip
