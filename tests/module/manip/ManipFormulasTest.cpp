// The manipulator's formulas against independent compositions of the same matrices: seeded
// random transforms with pivots, rotate axes, joint orients and every rotate order, built
// here from elementary rotations and translations rather than through the model's own
// composition.
#include <manip/logic/ManipFormulas.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace kt::manip {
namespace {

// A few hundred products of unit-scale matrices lose about this much.
constexpr double kTol = 1e-9;
const double kPi = std::acos(-1.0);
const RotationOrder kOrders[] = {RotationOrder::XYZ, RotationOrder::YZX, RotationOrder::ZXY,
                                 RotationOrder::XZY, RotationOrder::YXZ, RotationOrder::ZYX};
const char* const kOrderNames[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};

// The elementary rotation about one axis, written out (row-vector convention).
Mat4 about(int axis, double a) {
    Mat4 r = Mat4::identity();
    const double c = std::cos(a), s = std::sin(a);
    if (axis == 0) r.m[1] = {0, c, s, 0}, r.m[2] = {0, -s, c, 0};
    if (axis == 1) r.m[0] = {c, 0, -s, 0}, r.m[2] = {s, 0, c, 0};
    if (axis == 2) r.m[0] = {c, s, 0, 0}, r.m[1] = {-s, c, 0, 0};
    return r;
}

// The order's axes by their letters.
Mat4 composed(const Euler& e) {
    const std::string name = kOrderNames[static_cast<int>(e.order)];
    Mat4 r = Mat4::identity();
    for (char axis : name) {
        const int i = axis - 'x';
        r = r * about(i, i == 0 ? e.x : i == 1 ? e.y : e.z);
    }
    return r;
}

void expectNear(const Mat4& a, const Mat4& b, double tol = kTol) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "element " << i << j;
}
void expectNear(const Vec3& a, const Vec3& b, double tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct Random {
    std::mt19937 engine{20131};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); }
    Vec3 vec(double r) { return {uniform(-r, r), uniform(-r, r), uniform(-r, r)}; }
    // Within the principal ranges: the order's middle angle inside ±π/2.
    Euler euler(RotationOrder order) {
        double a[3] = {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)};
        a[kOrderNames[static_cast<int>(order)][1] - 'x'] = uniform(-1.4, 1.4);
        return {a[0], a[1], a[2], order};
    }
    RotationOrder order() { return kOrders[std::uniform_int_distribution<int>(0, 5)(engine)]; }
};

enum class Kind { Transform, Joint };

// A rigid parent and a local transformation with pivots; a transform's rotate axis or a
// joint's orient and scale orientation. The world matrix is composed here, factor by factor.
Placement randomPlacement(Random& rnd, Kind kind) {
    Placement p;
    p.exclusive = composed(rnd.euler(rnd.order())) * Mat4::translation(rnd.vec(5));
    Transformation& t = p.local;
    t.translate = rnd.vec(4);
    t.rotation = rnd.euler(rnd.order());
    t.rotatePivot = rnd.vec(2);
    t.rotatePivotTranslation = rnd.vec(1);
    const Mat4 pivot = Mat4::translation(t.rotatePivot), back = Mat4::translation(t.rotatePivot * -1.0);
    const Mat4 tail = pivot * Mat4::translation(t.rotatePivotTranslation) * Mat4::translation(t.translate);
    // A transform turns its rotate axis in before the rotation; a joint its scale
    // orientation before and its joint orient after (and has no pivots).
    p.orientBefore = composed(rnd.euler(RotationOrder::XYZ));
    if (kind == Kind::Joint) {
        p.orientAfter = composed(rnd.euler(RotationOrder::XYZ));
        t.rotatePivot = t.rotatePivotTranslation = {};
        p.inclusive = p.orientBefore * composed(t.rotation) * p.orientAfter * Mat4::translation(t.translate) *
                      p.exclusive;
    } else {
        p.inclusive = back * p.orientBefore * composed(t.rotation) * tail * p.exclusive;
    }
    return p;
}

TEST(TransformModel, EulerMatricesMatchTheOrderOfTheirAxes) {
    Random rnd;
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(kOrderNames[n]);
        for (int k = 0; k < 20; ++k) {
            const Euler e = rnd.euler(kOrders[n]);
            expectNear(asMatrix(e), composed(e));
            const Euler back = eulerOf(composed(e), kOrders[n]);
            expectNear(composed(back), composed(e));
            EXPECT_NEAR(back.x, e.x, 1e-7);  // within the principal ranges, the same angles
            EXPECT_NEAR(back.y, e.y, 1e-7);
            EXPECT_NEAR(back.z, e.z, 1e-7);
        }
    }
}

TEST(TransformModel, ReorderKeepsTheRotationAndStaysNearTheAngles) {
    Random rnd;
    for (int from = 0; from < 6; ++from)
        for (int to = 0; to < 6; ++to) {
            SCOPED_TRACE(std::string(kOrderNames[from]) + " to " + kOrderNames[to]);
            const Euler e = rnd.euler(kOrders[from]);
            const Euler r = reorder(e, kOrders[to]);
            EXPECT_EQ(r.order, kOrders[to]);
            expectNear(composed(r), composed(e));
        }
    // Gimbal: the alternate triple is not taken when the direct one is nearer.
    const Euler wound{2 * kPi + 0.1, 0.2, 0.3, RotationOrder::XYZ};
    const Euler same = reorder(reorder(wound, RotationOrder::ZYX), RotationOrder::XYZ);
    EXPECT_NEAR(same.x, wound.x, 1e-9);
}

TEST(TransformModel, DecomposesScaleShearAndRotationBackIntoTheSameMatrix) {
    Random rnd;
    for (int k = 0; k < 50; ++k) {
        Transformation t;
        t.translate = rnd.vec(5);
        t.rotation = rnd.euler(RotationOrder::XYZ);
        t.scale = {rnd.uniform(0.2, 3) * (k % 5 == 0 ? -1 : 1), rnd.uniform(0.2, 3), rnd.uniform(0.2, 3)};
        t.shear = rnd.vec(0.5);
        const Mat4 m = t.asMatrix();
        expectNear(Transformation::fromMatrix(m).asMatrix(), m);
    }
}

TEST(ManipFormulas, TranslateForPivotPutsTheRotatePivotAtThePoint) {
    Random rnd;
    for (Kind kind : {Kind::Transform, Kind::Joint})
        for (int k = 0; k < 40; ++k) {
            Placement p = randomPlacement(rnd, kind);
            expectNear(worldRotatePivot(p), transformPoint({0, 0, 0}, Mat4::translation(p.local.rotatePivot) *
                                                                         Mat4::translation(p.local.rotatePivotTranslation) *
                                                                         Mat4::translation(p.local.translate) *
                                                                         p.exclusive));
            const Vec3 target = rnd.vec(10);
            p.local.translate = translateForPivotAt(p, target);
            // The pivot maps through the whole chain to where it lands: rp × [Rp]⁻¹ … [T] × parent.
            const Vec3 landed = transformPoint(
                p.local.rotatePivot,
                Mat4::translation(p.local.rotatePivot * -1.0) * composed(p.local.rotation) *
                    Mat4::translation(p.local.rotatePivot) * Mat4::translation(p.local.rotatePivotTranslation) *
                    Mat4::translation(p.local.translate) * p.exclusive);
            expectNear(landed, target);
        }
}

TEST(ManipFormulas, ObjectModeRotationExcludesTheOrientation) {
    Random rnd;
    for (Kind kind : {Kind::Transform, Kind::Joint})
        for (int k = 0; k < 40; ++k) {
            SCOPED_TRACE(kind == Kind::Joint ? "joint" : "transform");
            const Placement p = randomPlacement(rnd, kind);
            // The manipulator starts at the object's whole world orientation...
            const Mat4 world = p.orientBefore * composed(p.local.rotation) * p.orientAfter * p.exclusive.withTranslation({});
            expectNear(worldOrientation(p).withTranslation({}), world);
            // ... and a turn of it by some world rotation comes back as the local rotation
            // whose composition with the orientation and parent gives that turned orientation.
            const Mat4 turn = composed(rnd.euler(RotationOrder::XYZ));
            Euler reference{0.1, 0.2, 0.3, RotationOrder::ZYX};
            const Euler r = localRotationFromManip(p, eulerOf(world * turn), false, reference);
            EXPECT_EQ(r.order, p.local.rotation.order);
            EXPECT_EQ(reference.order, p.local.rotation.order);
            expectNear(p.orientBefore * composed(r) * p.orientAfter * p.exclusive.withTranslation({}), world * turn);
        }
}

TEST(ManipFormulas, WorldModeAppliesOnlyTheIncrementSinceTheReference) {
    Random rnd;
    for (int k = 0; k < 40; ++k) {
        const Placement p = randomPlacement(rnd, k % 2 ? Kind::Joint : Kind::Transform);
        const Euler reference = rnd.euler(p.local.rotation.order);
        const Mat4 increment = composed(rnd.euler(RotationOrder::XYZ));
        const Euler manip = eulerOf(increment * composed(reference), p.local.rotation.order);
        const Euler r = worldModeRotation(p, manip, reference);
        const Mat4 world = p.orientBefore * composed(p.local.rotation) * p.orientAfter * p.exclusive.withTranslation({});
        expectNear(p.orientBefore * composed(r) * p.orientAfter * p.exclusive.withTranslation({}), world * increment);
        // No increment: the rotation stays.
        expectNear(composed(worldModeRotation(p, reference, reference)), composed(p.local.rotation));
    }
}

TEST(ManipFormulas, TurningAboutACustomPivotSwingsThePivotAroundIt) {
    Random rnd;
    for (int k = 0; k < 40; ++k) {
        Placement p = randomPlacement(rnd, k % 2 ? Kind::Joint : Kind::Transform);
        const Vec3 p0 = worldRotatePivot(p);
        const Mat4 frame = pivotFrame(p, p0);
        const Vec3 q = rnd.vec(6);
        const Mat4 before = worldOrientation(p).withTranslation({});
        const Mat4 after = before * composed(rnd.euler(RotationOrder::XYZ));
        Euler reference;
        const Euler wanted = localRotationFromManip(p, eulerOf(after), false, reference);
        const PivotTurn turn = turnAboutPivot(p, frame, q, wanted);
        p.local.translate = turn.translate;
        p.local.rotation = rotationOf(turn.parentSpace, p.local.rotation.order);
        // The pivot moved as a point of the setup frame turned about q by the increment.
        const Vec3 expected = q + transformVector(p0 - q, rotationInverse(before) * after);
        expectNear(worldRotatePivot(p), expected, 1e-8);
        expectNear(worldOrientation(p).withTranslation({}), after, 1e-8);
    }
}

TEST(ManipFormulas, FollowersStayRigidlyAttachedOrTurnInTheirOwnFrame) {
    Random rnd;
    for (int k = 0; k < 40; ++k) {
        Placement target = randomPlacement(rnd, Kind::Transform);
        const Placement follower = randomPlacement(rnd, k % 2 ? Kind::Joint : Kind::Transform);
        const Mat4 setup = target.inclusive, w = follower.inclusive;
        // The target turns in its own frame and moves.
        const Mat4 turn = composed(rnd.euler(RotationOrder::XYZ)) * Mat4::translation(rnd.vec(3));
        target.inclusive = turn * setup;
        // Rigid: the follower keeps its place relative to the target.
        const Mat4 rigid = followerLocalMatrix(inverse(setup), target, w, follower, false);
        const Mat4 rigidWorld = addOrientation(follower, rigid) * follower.exclusive;
        expectNear(rigidWorld * inverse(target.inclusive), w * inverse(setup), 1e-8);
        // Conjugated: the same local turn and move, in the follower's own frame.
        const Mat4 own = followerLocalMatrix(inverse(setup), target, w, follower, true);
        expectNear(addOrientation(follower, own) * follower.exclusive, turn * w, 1e-8);
        // The translate and rotation read back from the rigid matrix rebuild it whole,
        // pivots included.
        Placement moved = follower;
        moved.local.rotation = rotationOf(rigid, follower.local.rotation.order);
        moved.local.translate = translateForLocalMatrix(follower, rigid, moved.local.rotation);
        const Transformation& m = moved.local;
        const Mat4 rebuilt = Mat4::translation(m.rotatePivot * -1.0) * moved.orientBefore * composed(m.rotation) *
                             moved.orientAfter * Mat4::translation(m.rotatePivot) *
                             Mat4::translation(m.rotatePivotTranslation) * Mat4::translation(m.translate);
        expectNear(rebuilt * follower.exclusive, rigidWorld, 1e-8);
    }
}

TEST(ManipFormulas, FollowerDeltasKeepTheTargetsWorldDisplacementPerSpace) {
    Random rnd;
    const Placement target = randomPlacement(rnd, Kind::Transform);
    const Placement follower = randomPlacement(rnd, Kind::Joint);
    const Vec3 delta = rnd.vec(3);
    expectNear(followerTranslateDelta(1, delta, target, follower), delta);
    for (int space : {2, 3, 4, 7})
        expectNear(transformVector(followerTranslateDelta(space, delta, target, follower), follower.exclusive),
                   transformVector(delta, target.exclusive));
    // Object space: the delta measured along the target's own axes moves the follower
    // along its own axes by the same amounts.
    const Vec3 d0 = followerTranslateDelta(0, delta, target, follower);
    expectNear(transformVector(transformVector(d0, inverse(follower.inclusive)), follower.exclusive),
               transformVector(transformVector(delta, target.exclusive), inverse(target.inclusive)));
}

}  // namespace
}  // namespace kt::manip
