// Function set of the rotate manipulator: three axis rings (and a view ring) about a
// rotation centre that turn a rotation, in object, world or gimbal orientation.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnManip3D.h>
#include <maya/MPoint.h>

class MPlug;

class OPENMAYA_EXPORT MFnRotateManip : public MFnManip3D {
  public:
    enum RotateMode { kObjectSpace = 0, kWorldSpace, kGimbal };

    MFnRotateManip();
    MFnRotateManip(const MDagPath& path, MStatus* status = nullptr);
    MFnRotateManip(const MObject& object, MStatus* status = nullptr);
    ~MFnRotateManip() override;
    MFn::Type type() const override { return MFn::kRotateManip; }

    MStatus connectToRotationPlug(const MPlug& rotationPlug);
    MStatus connectToRotationCenterPlug(const MPlug& rotationCenterPlug);
    /// The orientation the rings start from; in object and gimbal mode also the rotation
    /// the manipulator shows until a conversion gives it another.
    MStatus setInitialRotation(const MEulerRotation& rotation);
    MStatus displayWithNode(const MObject& node);
    MStatus setRotateMode(RotateMode mode);
    RotateMode rotateMode() const;
    MStatus setSnapMode(bool snapEnabled);
    bool isSnapModeOn() const;
    MStatus setSnapIncrement(double snapInc);
    double snapIncrement() const;
    MStatus setRotationCenter(const MPoint& rotationCenter);
    /// Indices of the rotation and the centre on the container's converter.
    unsigned int rotationIndex(MStatus* status = nullptr) const;
    unsigned int rotationCenterIndex(MStatus* status = nullptr) const;
};
