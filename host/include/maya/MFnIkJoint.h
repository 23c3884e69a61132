// Function set for joints. A joint composes its matrix as
//   [S] [scale orientation] [R] [joint orient] [inverse parent scale] [T]
// where the scale orientation is the rotateAxis attribute and the inverse parent scale
// divides by inverseScale while segmentScaleCompensate is on.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnTransform.h>
#include <maya/MQuaternion.h>

class OPENMAYA_EXPORT MFnIkJoint : public MFnTransform {
  public:
    MFnIkJoint() = default;
    MFnIkJoint(const MObject& object, MStatus* status = nullptr);
    MFnIkJoint(const MDagPath& path, MStatus* status = nullptr);
    MFn::Type type() const override { return MFn::kJoint; }

    /// Creates a joint under `parent` (the world when null) and attaches to it.
    MObject create(const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);

    MStatus getOrientation(MQuaternion& orientation) const;
    MStatus setOrientation(const MQuaternion& orientation);
    /// The joint orient as XYZ angles.
    MStatus getOrientation(MEulerRotation& orientation) const;
    MStatus setOrientation(const MEulerRotation& orientation);
    MStatus getScaleOrientation(MQuaternion& orientation) const;
    MStatus setScaleOrientation(const MQuaternion& orientation);
    /// The segment's own scale (the scale attribute).
    MStatus getSegmentScale(double scale[3]) const;
    MStatus setSegmentScale(const double scale[3]);
};
