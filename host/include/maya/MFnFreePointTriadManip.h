// Function set of the free-point triad manipulator: three arrows and a centre handle that
// move a point, drawn along the axes its direction orients.
#pragma once

#include <maya/MFnManip3D.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

class MPlug;

class OPENMAYA_EXPORT MFnFreePointTriadManip : public MFnManip3D {
  public:
    enum ManipPlane { kYZPlane, kXZPlane, kXYPlane, kViewPlane };

    MFnFreePointTriadManip();
    MFnFreePointTriadManip(const MDagPath& path, MStatus* status = nullptr);
    MFnFreePointTriadManip(const MObject& object, MStatus* status = nullptr);
    ~MFnFreePointTriadManip() override;
    MFn::Type type() const override { return MFn::kFreePointTriadManip; }

    MStatus connectToPointPlug(const MPlug& pointPlug);
    MStatus setDrawAxes(bool whetherOrNot);
    MStatus setSnapMode(bool whetherOrNot);
    MStatus setKeyframeAll(bool whetherOrNot);
    MStatus setDrawArrowHead(bool whetherOrNot);
    MStatus setGlobalTriadPlane(ManipPlane whichPlane);
    MStatus setPoint(const MPoint& pointValue);
    /// Orients the triad's axes: the three angles (radians) of an XYZ rotation.
    MStatus setDirection(const MVector& direction);
    MStatus setTranslation(const MVector& vector, MSpace::Space space);
    /// Index of the point value on the container's converter.
    unsigned int pointIndex(MStatus* status = nullptr) const;
    bool isDrawAxesOn(MStatus* status = nullptr) const;
    bool isSnapModeOn(MStatus* status = nullptr) const;
    bool isKeyframeAllOn(MStatus* status = nullptr) const;
};
