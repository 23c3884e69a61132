// Base class of iterators over the points of a plug-in shape's geometry, over a list of
// components or one component (every point when the component is empty or complete).
#pragma once

#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <vector>

class OPENMAYA_EXPORT MPxGeometryIterator {
  public:
    MPxGeometryIterator(void* userGeometry, MObjectArray& components);
    MPxGeometryIterator(void* userGeometry, MObject& components);
    virtual ~MPxGeometryIterator();

    virtual bool isDone() const;
    virtual void next();
    virtual void reset();
    virtual void component(MObject& component);
    virtual bool hasPoints() const;
    virtual int iteratorCount() const;
    virtual MPoint point() const;
    virtual void setPoint(const MPoint& point) const;
    virtual int setPointGetNext(MPoint& point);
    virtual int index() const;
    virtual bool hasNormals() const;
    virtual int indexUnsimplified() const;

    int currentPoint() const { return m_current; }
    void setCurrentPoint(int index) { m_current = index; }
    int maxPoints() const { return m_maxPoints; }
    void setMaxPoints(int count) { m_maxPoints = count; }
    void* geometry() const { return m_geometry; }

  private:
    void gatherElements();
    void* m_geometry = nullptr;
    MObjectArray m_components;
    std::vector<int> m_elements;  // the listed elements in order; empty: every point
    bool m_everyPoint = true;
    int m_current = 0;
    int m_maxPoints = 0;
};
