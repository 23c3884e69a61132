// Function set of the base manipulators a container holds (free-point triad, rotate,
// direction): what they share, their visibility and drawing size. Attached to the DAG path
// the container's add* call returned.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

namespace kthost {
class BaseManip;
}

class OPENMAYA_EXPORT MFnManip3D : public MFnBase {
  public:
    MFnManip3D();
    MFnManip3D(const MDagPath& path, MStatus* status = nullptr);
    MFnManip3D(const MObject& object, MStatus* status = nullptr);
    ~MFnManip3D() override;
    MFn::Type type() const override { return MFn::kManipulator3D; }

    MStatus setObject(const MDagPath& path);
    using MFnBase::setObject;
    bool isVisible(MStatus* status = nullptr) const;
    MStatus setVisible(bool isVisible);
    float manipScale(MStatus* status = nullptr) const;
    MStatus setManipScale(float size = 1.0f);
    /// The scale the manipulators of every container are drawn at.
    static float globalSize();
    static void setGlobalSize(float size);

  protected:
    /// The manipulator attached; null with kFailure in *status when none is.
    kthost::BaseManip* manip(MStatus* status = nullptr) const;
};
