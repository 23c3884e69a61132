// The animation manipulator's formulas over the transform model: where an object's rotate
// pivot lies in the world, how its orientation (joint orient, scale orientation, rotate
// axis) is added to or removed from a matrix, and the values the manipulator's conversions
// give the target's and its followers' translate and rotate plugs.
#pragma once

#include "manip/logic/TransformModel.h"

namespace kt::manip {

/// What the formulas read of one DAG object.
struct Placement {
    Mat4 inclusive = Mat4::identity();  // world matrix
    Mat4 exclusive = Mat4::identity();  // parent's world matrix
    Transformation local;
    /// The orientation around the rotation, where the object's matrix applies it: before
    /// it the rotate axis (a joint's scale orientation), after it a joint's joint orient;
    /// identities for other objects.
    Mat4 orientBefore = Mat4::identity(), orientAfter = Mat4::identity();
};

/// The rotate pivot as a world point.
Vec3 worldRotatePivot(const Placement& x);
/// m with the object's orientation turned in around its rotation (before × R × after) or
/// out (before⁻¹ × R × after⁻¹); m's scale, shear and translation stay.
Mat4 addOrientation(const Placement& x, const Mat4& m);
Mat4 removeOrientation(const Placement& x, const Mat4& m);
/// The object's full rotation as a world orientation: local rotation, orientation, parent.
Mat4 worldOrientation(const Placement& x);
/// The setup frame of the custom pivot: the world matrix with the pivot as its translation.
Mat4 pivotFrame(const Placement& x, const Vec3& pivot);

/// The translate value that puts the target's rotate pivot at the world point p.
Vec3 translateForPivotAt(const Placement& target, const Vec3& p);

/// The rotate manipulator's value turned into a local rotation (radians) in the target's
/// order: through the parent's inverse and without the orientation unless in world mode.
/// `reference` comes back reordered to the same order.
Euler localRotationFromManip(const Placement& target, const Euler& manip, bool worldMode,
                             Euler& reference);
/// World mode: the increment since `reference` applied to the target's current world
/// orientation, as a local rotation in the target's order.
Euler worldModeRotation(const Placement& target, const Euler& rotation, const Euler& reference);

/// Rotating about a custom pivot q: the target's new parent-space matrix after turning its
/// setup frame about q into the orientation of `rotation`, and the translate that goes with
/// it. `parentSpace` has its orientation already removed.
struct PivotTurn {
    Mat4 parentSpace;
    Vec3 translate;
};
PivotTurn turnAboutPivot(const Placement& target, const Mat4& pivotFrameAtSetup, const Vec3& q,
                         const Euler& rotation);
/// The rotation of a parent-space matrix in the given order.
Euler rotationOf(const Mat4& parentSpace, RotationOrder order);

/// The translate that gives the object the parent-space matrix `local` (orientation
/// removed) once its rotation is `rotation`: the matrix's translation row is where the
/// object's origin lands, which its pivots move away from the translate.
Vec3 translateForLocalMatrix(const Placement& x, const Mat4& local, const Euler& rotation);

/// How a follower copies the target's translate delta in each space mode.
Vec3 followerTranslateDelta(int spaceMode, const Vec3& delta, const Placement& target,
                            const Placement& follower);
/// A follower's new parent-space matrix (orientation removed): rigidly attached to the
/// target's motion since setup, or with that motion conjugated into the follower's setup
/// frame (each follower turning about its own pivot).
Mat4 followerLocalMatrix(const Mat4& targetWorldInverseAtSetup, const Placement& target,
                         const Mat4& followerWorldAtSetup, const Placement& follower,
                         bool conjugate);

}  // namespace kt::manip
