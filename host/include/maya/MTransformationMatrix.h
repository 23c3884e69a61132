// A transformation held as its components, composed in the row-vector convention as
//   [Sp]⁻¹ [S] [Sh] [Sp] [St] [Rp]⁻¹ [Ra] [R] [Rp] [Rt] [T]
// (scale pivot Sp, scale S, shear Sh, scale pivot translation St, rotate pivot Rp, rotate axis
// Ra, rotation R with its order, rotate pivot translation Rt, translation T).
//
// Spaces. kTransform reads and writes a component as stored. kPostTransform (and kWorld, as
// there is no parent here) expresses it after the whole transformation, in the parent's
// frame; kPreTransform (= kObject) expresses it in the local frame before the transformation.
// Points map through the factors on either side of their place in the chain, vectors through
// the linear part only. Scale and shear read and write the same values in every space.
// kInvalid and kLast are rejected with kInvalidParameter and change nothing.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <iosfwd>

class MVector;
class MPoint;
class MQuaternion;
class MEulerRotation;

#define MTransformationMatrix_kTol 1.0e-10

class OPENMAYA_EXPORT MTransformationMatrix {
  public:
    /// The MEulerRotation order plus one.
    enum RotationOrder { kInvalid, kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX, kLast };

    /// The identity: no translation, rotation, shear or pivots, unit scale, XYZ order.
    MTransformationMatrix() = default;
    MTransformationMatrix(const MTransformationMatrix&) = default;
    /// Decomposes m into translation, XYZ rotation, scale and shear (pivots zero, no rotate
    /// axis) that compose back to m. A negative determinant shows as a negative x scale; the
    /// projective column of m is not representable and is dropped.
    MTransformationMatrix(const MMatrix& m);
    MTransformationMatrix& operator=(const MTransformationMatrix&) = default;
    MTransformationMatrix& operator=(const MMatrix& m);

    /// The composed matrix.
    MMatrix asMatrix() const;
    /// The matrix of the transformation taken `percent` of the way from the identity:
    /// translations, shear and angles scaled, scale from 1, rotate axis along the arc;
    /// pivots stay. 0 gives the identity, 1 asMatrix().
    MMatrix asMatrix(double percent) const;
    /// The inverse of asMatrix(); the identity when that is singular (a zero scale).
    MMatrix asMatrixInverse() const;
    /// [Sp]⁻¹ [S] [Sh] [Sp] [St].
    MMatrix asScaleMatrix() const;
    /// [Rp]⁻¹ [Ra] [R] [Rp] [Rt].
    MMatrix asRotateMatrix() const;

    /// The translation T; in object space measured along the scaled, rotated local axes
    /// (kFailure, value as stored, when they are degenerate).
    MVector getTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setTranslation(const MVector& vector, MSpace::Space space);
    MStatus addTranslation(const MVector& vector, MSpace::Space space);

    /// The rotation R as stored, with its order.
    MEulerRotation eulerRotation() const;
    MQuaternion rotation() const;
    /// R's angles and order; absolute rotations read and write alike in every space.
    MStatus getRotation(double rotation[3], RotationOrder& order,
                        MSpace::Space space = MSpace::kTransform) const;
    /// Sets R to these angles and adopts their order.
    MStatus setRotation(const double rotation[3], RotationOrder order,
                        MSpace::Space space = MSpace::kTransform);
    /// Turns by the given angles (in their own order), as rotateBy.
    MStatus addRotation(const double rotation[3], RotationOrder order, MSpace::Space space);
    /// R as a unit quaternion.
    MStatus getRotationQuaternion(double& x, double& y, double& z, double& w,
                                  MSpace::Space space = MSpace::kTransform) const;
    /// Sets R to the quaternion's rotation, kept in the current order.
    MStatus setRotationQuaternion(double x, double y, double z, double w,
                                  MSpace::Space space = MSpace::kTransform);
    /// Turns by the quaternion, as rotateBy.
    MStatus addRotationQuaternion(double x, double y, double z, double w, MSpace::Space space);
    /// Sets R (and its order) to e.
    MTransformationMatrix& rotateTo(const MEulerRotation& e);
    /// Sets R to q's rotation in the current order.
    MTransformationMatrix& rotateTo(const MQuaternion& q);
    /// Turns the rotation further by q. kTransform, kPostTransform and kWorld apply q after
    /// R (about the parent's axes); kPreTransform / kObject apply it about the object's own
    /// rotated axes (after the rotate axis). The angles stay continuous and in the current
    /// order. Other spaces leave R unchanged and set *status to kInvalidParameter.
    MTransformationMatrix& rotateBy(const MQuaternion& q, MSpace::Space space,
                                    MStatus* status = nullptr);
    MTransformationMatrix& rotateBy(const MEulerRotation& e, MSpace::Space space,
                                    MStatus* status = nullptr);
    /// Sets R to angle radians about axis; kInvalidParameter for a zero axis.
    MStatus setToRotationAxis(const MVector& axis, double rotation);
    /// R's order.
    RotationOrder rotationOrder(MStatus* status = nullptr) const;
    /// Re-expresses R in another order without changing the rotation.
    MStatus reorderRotation(const RotationOrder& order);

    /// The rotate axis Ra.
    MQuaternion rotationOrientation() const;
    /// Stores q normalised; a zero quaternion stands for no rotate axis.
    MTransformationMatrix& setRotationOrientation(const MQuaternion& q);

    /// The scale S, the same in every space.
    MStatus getScale(double scale[3], MSpace::Space space) const;
    MStatus setScale(const double scale[3], MSpace::Space space);
    /// Multiplies the scale component-wise.
    MStatus addScale(const double scale[3], MSpace::Space space);
    /// Shear as (xy, xz, yz): [Sh] rows (1 0 0), (xy 1 0), (xz yz 1).
    MStatus getShear(double shear[3], MSpace::Space space) const;
    MStatus setShear(const double shear[3], MSpace::Space space);
    /// Adds component-wise.
    MStatus addShear(const double shear[3], MSpace::Space space);

    /// The scale pivot; post-transform it is where the pivot lands, sp × asMatrix().
    MPoint scalePivot(MSpace::Space space, MStatus* status = nullptr) const;
    /// Moves the scale pivot so that scalePivot(space) returns point afterwards. With
    /// balance the scale pivot translation compensates and asMatrix() is unchanged.
    MStatus setScalePivot(const MPoint& point, MSpace::Space space, bool balance);
    /// The pivot translations St and Rt, read and written in any space (object-space reads
    /// fail with kFailure when the local axes are degenerate).
    MVector scalePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setScalePivotTranslation(const MVector& vector, MSpace::Space space);
    /// The rotate pivot; post-transform it is rp + rpt + t, where the pivot lands.
    MPoint rotatePivot(MSpace::Space space, MStatus* status = nullptr) const;
    /// Moves the rotate pivot so that rotatePivot(space) returns point afterwards. With
    /// balance the rotate pivot translation compensates and asMatrix() is unchanged.
    MStatus setRotatePivot(const MPoint& point, MSpace::Space space, bool balance);
    MVector rotatePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setRotatePivotTranslation(const MVector& vector, MSpace::Space space);

    /// True when the composed matrices are equivalent within tolerance.
    bool isEquivalent(const MTransformationMatrix& other,
                      double tolerance = MTransformationMatrix_kTol) const;
    /// Exact equality of the composed matrices.
    bool operator==(const MTransformationMatrix& other) const;
    bool operator!=(const MTransformationMatrix& other) const { return !(*this == other); }

    static const MTransformationMatrix identity;

  private:
    // Plain doubles so this header needs no vector classes (MVector includes it for the
    // RotationOrder enum). Quaternions are (x, y, z, w).
    double m_translate[3] = {0.0, 0.0, 0.0};
    double m_rotate[3] = {0.0, 0.0, 0.0};
    int m_rotateOrder = 0;  // MEulerRotation::RotationOrder
    double m_rotateAxis[4] = {0.0, 0.0, 0.0, 1.0};
    double m_scale[3] = {1.0, 1.0, 1.0};
    double m_shear[3] = {0.0, 0.0, 0.0};
    double m_scalePivot[3] = {0.0, 0.0, 0.0};
    double m_scalePivotTranslation[3] = {0.0, 0.0, 0.0};
    double m_rotatePivot[3] = {0.0, 0.0, 0.0};
    double m_rotatePivotTranslation[3] = {0.0, 0.0, 0.0};
};

/// The composed matrix.
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MTransformationMatrix& m);
