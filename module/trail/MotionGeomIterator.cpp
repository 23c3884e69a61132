// MotionGeomIterator: the trail's 3n component points, in component order.
#include "trail/MotionGeomIterator.h"

using kt::trail::MotionGeom;

MotionGeomIterator::MotionGeomIterator(MotionGeom* geometry, MObjectArray& components)
    : MPxGeometryIterator(geometry, components), m_geometry(geometry) {
    // Runs after m_geometry is set, because reset() reads it through iteratorCount() to find the
    // upper bound.
    reset();
}

MotionGeomIterator::MotionGeomIterator(MotionGeom* geometry, MObject& components)
    : MPxGeometryIterator(geometry, components), m_geometry(geometry) {
    reset();
}

MotionGeomIterator::~MotionGeomIterator() = default;

void MotionGeomIterator::reset() {
    MPxGeometryIterator::reset();
    setCurrentPoint(0);
    setMaxPoints(iteratorCount());
}

bool MotionGeomIterator::hasPoints() const { return true; }

int MotionGeomIterator::iteratorCount() const {
    return m_geometry ? static_cast<int>(m_geometry->componentCount()) : 0;
}

// index() counts through the keys, then the in-handles, then the out-handles, the same numbering
// that the shape's selected components use.
MPoint MotionGeomIterator::point() const {
    if (!m_geometry) return MPoint(0, 0, 0, 1);
    const kt::trail::Vec3 p = m_geometry->point(static_cast<std::size_t>(index()));
    return MPoint(p.x, p.y, p.z);
}

// A write is dropped, so a tool that moves points through the iterator leaves the trail unchanged.
void MotionGeomIterator::setPoint(const MPoint&) const {}
