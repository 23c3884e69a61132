// Function set of the direction manipulator: a line from a start point to a movable end
// point, its direction normalised or not.
#pragma once

#include <maya/MFnManip3D.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

class MPlug;

class OPENMAYA_EXPORT MFnDirectionManip : public MFnManip3D {
  public:
    MFnDirectionManip();
    MFnDirectionManip(const MDagPath& path, MStatus* status = nullptr);
    MFnDirectionManip(const MObject& object, MStatus* status = nullptr);
    ~MFnDirectionManip() override;
    MFn::Type type() const override { return MFn::kDirectionManip; }

    MStatus connectToDirectionPlug(const MPlug& directionPlug);
    MStatus setStartPoint(const MPoint& startPoint);
    MStatus setDirection(const MVector& direction);
    MStatus setNormalizeDirection(bool state);
    MStatus setDrawStart(bool state);
    /// Indices of the start point, the end point (start + direction) and the direction on
    /// the container's converter.
    unsigned int startPointIndex(MStatus* status = nullptr) const;
    unsigned int endPointIndex(MStatus* status = nullptr) const;
    unsigned int directionIndex(MStatus* status = nullptr) const;
};
