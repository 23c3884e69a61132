// Iterates a trail's component points (keys, in-handles, out-handles) for Maya's geometry
// tools. Read-only: points change only through the shape's transformUsing.
#pragma once

#include <trail/logic/MotionGeom.h>

#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPoint.h>
#include <maya/MPxGeometryIterator.h>

class MotionGeomIterator : public MPxGeometryIterator {
  public:
    /// `geometry` is not owned; null iterates nothing and reads the origin.
    MotionGeomIterator(kt::trail::MotionGeom* geometry, MObjectArray& components);
    MotionGeomIterator(kt::trail::MotionGeom* geometry, MObject& components);
    ~MotionGeomIterator() override;

    void reset() override;
    bool hasPoints() const override;
    int iteratorCount() const override;
    MPoint point() const override;
    void setPoint(const MPoint& point) const override;

  private:
    kt::trail::MotionGeom* m_geometry;
};
