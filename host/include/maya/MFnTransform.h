// Function set for transforms: the components of their local transformation, read and
// written in a space. kTransform, kPreTransform (kObject) and kPostTransform follow
// MTransformationMatrix; kWorld also applies the parent's world matrix of the path the set
// works on (the node's first path when attached to an object). Rotations read in kWorld are
// the node's full orientation in the world (rotate axis and, for joints, joint orient
// included); in every other space they are the rotate attribute itself. Writes fail with
// kFailure when an attribute they change is driven by a connection.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

class OPENMAYA_EXPORT MFnTransform : public MFnDagNode {
  public:
    MFnTransform() = default;
    MFnTransform(const MObject& object, MStatus* status = nullptr);
    MFnTransform(const MDagPath& path, MStatus* status = nullptr);
    MFn::Type type() const override { return MFn::kTransform; }

    /// Creates a transform under `parent` (the world when null) and attaches to it.
    MObject create(const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);

    /// The transformation as the attributes hold it (for joints: without the joint orient
    /// and the parent-scale compensation, which only `matrix` composes).
    MTransformationMatrix transformation(MStatus* status = nullptr) const;
    /// Writes every component of `transform`, order included.
    MStatus set(const MTransformationMatrix& transform);

    MVector getTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setTranslation(const MVector& vector, MSpace::Space space);
    MStatus translateBy(const MVector& vector, MSpace::Space space);

    MStatus getScale(double scale[3]) const;
    MStatus setScale(const double scale[3]);
    MStatus scaleBy(const double scale[3]);
    MStatus getShear(double shear[3]) const;
    MStatus setShear(const double shear[3]);
    MStatus shearBy(const double shear[3]);

    MStatus getRotation(MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform) const;
    MStatus setRotation(const MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform);
    MStatus rotateBy(const MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform);
    MStatus getRotation(MEulerRotation& rotation, MSpace::Space space = MSpace::kTransform) const;
    /// Sets the rotation; in kTransform the rotation's own order is adopted.
    MStatus setRotation(const MEulerRotation& rotation, MSpace::Space space = MSpace::kTransform);
    MStatus rotateBy(const MEulerRotation& rotation, MSpace::Space space = MSpace::kTransform);
    MStatus getRotation(double rotation[3], MTransformationMatrix::RotationOrder& order) const;
    MStatus setRotation(const double rotation[3], MTransformationMatrix::RotationOrder order);

    MTransformationMatrix::RotationOrder rotationOrder(MStatus* status = nullptr) const;
    /// With reorder the angles change so the orientation stays; without, the angles stay.
    MStatus setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder);

    /// The rotate axis (for joints, the scale orientation).
    MQuaternion rotateOrientation(MSpace::Space space, MStatus* status = nullptr) const;
    /// With balance the rotation compensates so the orientation stays.
    MStatus setRotateOrientation(const MQuaternion& quaternion, MSpace::Space space,
                                 bool balance = true);

    MPoint rotatePivot(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setRotatePivot(const MPoint& point, MSpace::Space space, bool balance = true);
    MVector rotatePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setRotatePivotTranslation(const MVector& vector, MSpace::Space space);
    MPoint scalePivot(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setScalePivot(const MPoint& point, MSpace::Space space, bool balance = true);
    MVector scalePivotTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setScalePivotTranslation(const MVector& vector, MSpace::Space space);
};
