// Point iteration over a plug-in shape's components: the listed elements in list order, or
// every point up to maxPoints when nothing (or a complete component) is listed.
#include <maya/MPxGeometryIterator.h>

#include "geometry/Component.h"

using namespace kthost;

MPxGeometryIterator::MPxGeometryIterator(void* userGeometry, MObjectArray& components)
    : m_geometry(userGeometry), m_components(components) {
    gatherElements();
}

MPxGeometryIterator::MPxGeometryIterator(void* userGeometry, MObject& components)
    : m_geometry(userGeometry) {
    if (!components.isNull()) m_components.append(components);
    gatherElements();
}

MPxGeometryIterator::~MPxGeometryIterator() = default;

void MPxGeometryIterator::gatherElements() {
    m_elements.clear();
    m_everyPoint = true;
    for (unsigned int k = 0; k < m_components.length(); ++k) {
        IndexedComponent* c = componentOf(m_components[k]);
        if (!c || c->isComplete()) continue;
        m_everyPoint = false;
        const std::vector<int> e = c->elements();
        m_elements.insert(m_elements.end(), e.begin(), e.end());
    }
}

bool MPxGeometryIterator::isDone() const {
    return m_everyPoint ? m_current >= m_maxPoints
                        : m_current >= static_cast<int>(m_elements.size());
}
void MPxGeometryIterator::next() { ++m_current; }
void MPxGeometryIterator::reset() { m_current = 0; }
void MPxGeometryIterator::component(MObject& component) {
    component = makeComponent(MFn::kMeshVertComponent, {index()});
}
bool MPxGeometryIterator::hasPoints() const { return false; }
int MPxGeometryIterator::iteratorCount() const {
    return m_everyPoint ? m_maxPoints : static_cast<int>(m_elements.size());
}
MPoint MPxGeometryIterator::point() const { return MPoint(); }
void MPxGeometryIterator::setPoint(const MPoint&) const {}
int MPxGeometryIterator::setPointGetNext(MPoint& point) {
    setPoint(point);
    const int at = index();
    next();
    return at;
}
int MPxGeometryIterator::index() const {
    if (m_everyPoint) return m_current;
    return m_current < static_cast<int>(m_elements.size()) ? m_elements[static_cast<size_t>(m_current)] : -1;
}
bool MPxGeometryIterator::hasNormals() const { return false; }
int MPxGeometryIterator::indexUnsimplified() const { return index(); }
