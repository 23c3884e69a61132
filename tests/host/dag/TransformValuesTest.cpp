// The local transformation of transforms and joints: hand-worked cases, seeded random ones
// against a composition written out from the documented formulas, and the inverse problems
// (a matrix or an orientation to reach).
#include "MathTestSupport.h"

#include "dag/TransformValues.h"

#include <maya/MPoint.h>

#include <functional>

using namespace mathtest;
using kthost::TransformValues;

namespace {

MEulerRotation degrees(double x, double y, double z,
                       MEulerRotation::RotationOrder order = MEulerRotation::kXYZ) {
    return MEulerRotation(radians(x), radians(y), radians(z), order);
}

void setScale(TransformValues& v, double x, double y, double z) {
    const double s[3] = {x, y, z};
    v.xform.setScale(s, MSpace::kTransform);
}

MPoint mapped(const TransformValues& v, const MPoint& p) {
    return p * kthost::localMatrix(v);
}

// ---------------------------------------------------------------------------------------
// An independent composition, from the formulas alone.

MMatrix scaling(const MVector& s) {
    return rows({{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}});
}
MMatrix shearing(const MVector& h) {
    return rows({{1, 0, 0, 0}, {h.x, 1, 0, 0}, {h.y, h.z, 1, 0}, {0, 0, 0, 1}});
}
MMatrix moving(const MVector& t) {
    return translate(t.x, t.y, t.z);
}

MMatrix byOrder(const MVector& a, MEulerRotation::RotationOrder order) {
    const MMatrix x = rotX(a.x), y = rotY(a.y), z = rotZ(a.z);
    switch (order) {
        case MEulerRotation::kXYZ:
            return x * y * z;
        case MEulerRotation::kYZX:
            return y * z * x;
        case MEulerRotation::kZXY:
            return z * x * y;
        case MEulerRotation::kXZY:
            return x * z * y;
        case MEulerRotation::kYXZ:
            return y * x * z;
        case MEulerRotation::kZYX:
            return z * y * x;
    }
    return MMatrix();
}

struct Components {
    MVector t, r, s{1, 1, 1}, sh, rp, rpt, sp, spt, ra, jo, is{1, 1, 1};
    MEulerRotation::RotationOrder order = MEulerRotation::kXYZ;
    bool joint = false, compensate = true;
};

MMatrix composed(const Components& c) {
    const MMatrix ra = byOrder(c.ra, MEulerRotation::kXYZ), r = byOrder(c.r, c.order);
    if (c.joint) {
        const MMatrix is =
            c.compensate ? scaling(MVector(1 / c.is.x, 1 / c.is.y, 1 / c.is.z)) : MMatrix();
        return scaling(c.s) * ra * r * byOrder(c.jo, MEulerRotation::kXYZ) * is * moving(c.t);
    }
    return moving(-c.sp) * scaling(c.s) * shearing(c.sh) * moving(c.sp) * moving(c.spt) *
           moving(-c.rp) * ra * r * moving(c.rp) * moving(c.rpt) * moving(c.t);
}

TransformValues valuesOf(const Components& c) {
    TransformValues v;
    v.isJoint = c.joint;
    v.xform.setTranslation(c.t, MSpace::kTransform);
    v.xform.rotateTo(MEulerRotation(c.r, c.order));
    setScale(v, c.s.x, c.s.y, c.s.z);
    const double sh[3] = {c.sh.x, c.sh.y, c.sh.z};
    v.xform.setShear(sh, MSpace::kTransform);
    v.xform.setRotatePivot(MPoint(c.rp), MSpace::kTransform, false);
    v.xform.setRotatePivotTranslation(c.rpt, MSpace::kTransform);
    v.xform.setScalePivot(MPoint(c.sp), MSpace::kTransform, false);
    v.xform.setScalePivotTranslation(c.spt, MSpace::kTransform);
    v.xform.setRotationOrientation(MEulerRotation(c.ra).asQuaternion());
    v.jointOrient = MEulerRotation(c.jo);
    v.inverseScale = c.is;
    v.segmentScaleCompensate = c.compensate;
    return v;
}

MVector randomVector(std::mt19937& rng, double low, double high) {
    return MVector(uniform(rng, low, high), uniform(rng, low, high), uniform(rng, low, high));
}

Components randomComponents(std::mt19937& rng, bool joint) {
    Components c;
    c.joint = joint;
    c.t = randomVector(rng, -5, 5);
    c.r = randomVector(rng, -kPi, kPi);
    c.order = static_cast<MEulerRotation::RotationOrder>(rng() % 6);
    c.s = randomVector(rng, 0.25, 3);
    c.ra = randomVector(rng, -kPi, kPi);
    if (joint) {
        c.jo = randomVector(rng, -kPi, kPi);
        c.is = randomVector(rng, 0.5, 2);
        c.compensate = rng() % 2 == 0;
    } else {
        c.sh = randomVector(rng, -0.5, 0.5);
        c.rp = randomVector(rng, -3, 3);
        c.rpt = randomVector(rng, -3, 3);
        c.sp = randomVector(rng, -3, 3);
        c.spt = randomVector(rng, -3, 3);
    }
    return c;
}

// Products of a dozen matrices with entries up to about ten: a few hundred ulps of ten.
constexpr double kComposed = 1e4 * kEps;

}  // namespace

// Where one point lands, worked out by hand for each component.
TEST(TransformValues, HandWorkedPoints) {
    struct Case {
        const char* what;
        std::function<void(TransformValues&)> set;
        MPoint in, out;
    } cases[] = {
        {"translate",
         [](TransformValues& v) { v.xform.setTranslation(MVector(1, 2, 3), MSpace::kTransform); },
         MPoint(1, 0, 0), MPoint(2, 2, 3)},
        {"rotate about the rotate pivot",
         [](TransformValues& v) {
             v.xform.rotateTo(degrees(0, 0, 90));
             v.xform.setRotatePivot(MPoint(1, 0, 0), MSpace::kTransform, false);
         },
         MPoint(2, 0, 0), MPoint(1, 1, 0)},
        {"rotate pivot translation",
         [](TransformValues& v) {
             v.xform.setRotatePivotTranslation(MVector(0, 0, 1), MSpace::kTransform);
         },
         MPoint(1, 0, 0), MPoint(1, 0, 1)},
        {"scale about the scale pivot",
         [](TransformValues& v) {
             setScale(v, 2, 1, 1);
             v.xform.setScalePivot(MPoint(1, 0, 0), MSpace::kTransform, false);
         },
         MPoint(2, 0, 0), MPoint(3, 0, 0)},
        {"shear xy",
         [](TransformValues& v) {
             const double sh[3] = {0.5, 0, 0};
             v.xform.setShear(sh, MSpace::kTransform);
         },
         MPoint(0, 1, 0), MPoint(0.5, 1, 0)},
        {"xyz turns about x first",
         [](TransformValues& v) { v.xform.rotateTo(degrees(90, 90, 0)); }, MPoint(1, 0, 0),
         MPoint(0, 0, -1)},
        {"yxz turns about y first",
         [](TransformValues& v) { v.xform.rotateTo(degrees(90, 90, 0, MEulerRotation::kYXZ)); },
         MPoint(1, 0, 0), MPoint(0, 1, 0)},
        {"rotate axis before rotate",
         [](TransformValues& v) {
             v.xform.setRotationOrientation(degrees(0, 0, 90).asQuaternion());
             v.xform.rotateTo(degrees(90, 0, 0));
         },
         MPoint(1, 0, 0), MPoint(0, 0, 1)},
        {"joint orient after rotate",
         [](TransformValues& v) {
             v.isJoint = true;
             v.xform.rotateTo(degrees(90, 0, 0));
             v.jointOrient = degrees(0, 0, 90);
             v.xform.setTranslation(MVector(1, 0, 0), MSpace::kTransform);
         },
         MPoint(0, 1, 0), MPoint(1, 0, 1)},
        {"joint compensates its parent's scale",
         [](TransformValues& v) {
             v.isJoint = true;
             v.inverseScale = MVector(2, 2, 2);
         },
         MPoint(1, 0, 0), MPoint(0.5, 0, 0)},
        {"joint without compensation",
         [](TransformValues& v) {
             v.isJoint = true;
             v.inverseScale = MVector(2, 2, 2);
             v.segmentScaleCompensate = false;
         },
         MPoint(1, 0, 0), MPoint(1, 0, 0)},
        {"joint ignores pivots",
         [](TransformValues& v) {
             v.isJoint = true;
             v.xform.rotateTo(degrees(0, 0, 90));
             v.xform.setRotatePivot(MPoint(1, 0, 0), MSpace::kTransform, false);
         },
         MPoint(1, 0, 0), MPoint(0, 1, 0)},
    };
    for (const Case& c : cases) {
        TransformValues v;
        c.set(v);
        EXPECT_TRUE(pointsNear(mapped(v, c.in), c.out, kTrig)) << c.what;
    }
}

TEST(TransformValues, RandomTransformsMatchTheDocumentedComposition) {
    std::mt19937 rng = seededRandom();
    for (int i = 0; i < 200; ++i) {
        const Components c = randomComponents(rng, i % 2 == 1);
        EXPECT_TRUE(matricesNear(kthost::localMatrix(valuesOf(c)), composed(c), kComposed))
            << (c.joint ? "joint" : "transform") << " case " << i;
    }
}

TEST(TransformValues, OrientationIsTheRotationInTheParentFrame) {
    std::mt19937 rng = seededRandom();
    for (int i = 0; i < 50; ++i) {
        Components c = randomComponents(rng, i % 2 == 1);
        c.s = MVector(1, 1, 1);
        c.sh = MVector();
        const MMatrix linear = byOrder(c.ra, MEulerRotation::kXYZ) * byOrder(c.r, c.order) *
                               (c.joint ? byOrder(c.jo, MEulerRotation::kXYZ) : MMatrix());
        EXPECT_TRUE(matricesNear(kthost::orientation(valuesOf(c)).asMatrix(), linear, kComposed))
            << i;
    }
}

// Reaching a given matrix changes only what it has to: pivots, rotate axis, order and the
// joint's compensation stay.
TEST(TransformValues, MatchMatrixReachesTheTargetAndKeepsTheRest) {
    std::mt19937 rng = seededRandom();
    for (int i = 0; i < 100; ++i) {
        const bool joint = i % 2 == 1;
        const Components keep = randomComponents(rng, joint);
        Components other = randomComponents(rng, joint);
        other.is = keep.is;
        other.compensate = keep.compensate;
        const MMatrix target = composed(other);
        TransformValues v = valuesOf(keep);
        kthost::matchMatrix(v, target);
        EXPECT_TRUE(matricesNear(kthost::localMatrix(v), target, 1e5 * kEps)) << i;
        EXPECT_EQ(v.xform.eulerRotation().order, keep.order) << i;
        EXPECT_TRUE(v.xform.rotationOrientation().isEquivalent(
            MEulerRotation(keep.ra).asQuaternion(), kTrig))
            << i;
        EXPECT_TRUE(pointsNear(v.xform.rotatePivot(MSpace::kTransform), MPoint(keep.rp), kExact))
            << i;
        EXPECT_TRUE(pointsNear(v.xform.scalePivot(MSpace::kTransform), MPoint(keep.sp), kExact))
            << i;
        EXPECT_TRUE(vectorsNear(v.inverseScale, keep.is, 0.0)) << i;
    }
}

// A small turn moves the angles a little, however large they already are.
TEST(TransformValues, SetOrientationKeepsTheAnglesContinuous) {
    TransformValues v;
    v.xform.rotateTo(degrees(170, 0, 0));
    kthost::setOrientation(v, kthost::orientation(v) * degrees(20, 0, 0).asQuaternion());
    EXPECT_NEAR(v.xform.eulerRotation().x, radians(190), kTrig);
    EXPECT_NEAR(v.xform.eulerRotation().y, 0.0, kTrig);

    std::mt19937 rng = seededRandom();
    for (int i = 0; i < 50; ++i) {
        TransformValues w = valuesOf(randomComponents(rng, i % 2 == 1));
        const MQuaternion q = MEulerRotation(randomVector(rng, -kPi, kPi)).asQuaternion();
        kthost::setOrientation(w, q);
        EXPECT_TRUE(matricesNear(kthost::orientation(w).asMatrix(), q.asMatrix(), kComposed)) << i;
    }
}
