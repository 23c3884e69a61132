#include <maya/MFnComponent.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>

#include "foundation/Status.h"
#include "geometry/Component.h"

using namespace kthost;

int MFnComponent::elementCount(MStatus* status) {
    IndexedComponent* c = componentOf(m_object);
    setStatus(status, c ? MS::kSuccess : MS::kInvalidParameter);
    return c ? c->count() : 0;
}

MFn::Type MFnComponent::componentType(MStatus* status) {
    setStatus(status, m_object.isNull() ? MS::kInvalidParameter : MS::kSuccess);
    return m_object.apiType();
}

bool MFnComponent::isEmpty(MStatus* status) const {
    IndexedComponent* c = componentOf(m_object);
    setStatus(status, c ? MS::kSuccess : MS::kInvalidParameter);
    return !c || c->count() == 0;
}

bool MFnComponent::isEqual(MObject& other, MStatus* status) const {
    IndexedComponent* a = componentOf(m_object);
    IndexedComponent* b = componentOf(other);
    setStatus(status, a && b ? MS::kSuccess : MS::kInvalidParameter);
    return a && b && *a == *b;
}

bool MFnComponent::isComplete(MStatus* status) const {
    IndexedComponent* c = componentOf(m_object);
    setStatus(status, c ? MS::kSuccess : MS::kInvalidParameter);
    return c && c->isComplete();
}

MObject MFnSingleIndexedComponent::create(MFn::Type compType, MStatus* status) {
    if (!fnInherits(compType, MFn::kSingleIndexedComponent) ||
        compType == MFn::kSingleIndexedComponent) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    m_object = MObject(std::make_shared<IndexedComponent>(compType));
    setStatus(status, MS::kSuccess);
    return m_object;
}

MStatus MFnSingleIndexedComponent::addElement(int element) {
    IndexedComponent* c = componentOf(m_object);
    if (!c) return MS::kInvalidParameter;
    return c->add(element) ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MFnSingleIndexedComponent::addElements(MIntArray& elements) {
    IndexedComponent* c = componentOf(m_object);
    if (!c) return MS::kInvalidParameter;
    for (int e : elements)
        if (e < 0) return MS::kInvalidParameter;
    for (int e : elements) c->add(e);
    return MS::kSuccess;
}

int MFnSingleIndexedComponent::element(int index, MStatus* status) {
    IndexedComponent* c = componentOf(m_object);
    if (!c || index < 0 || index >= c->count()) {
        setStatus(status, MS::kInvalidParameter);
        return -1;
    }
    setStatus(status, MS::kSuccess);
    return c->at(index);
}

MStatus MFnSingleIndexedComponent::getElements(MIntArray& elements) const {
    IndexedComponent* c = componentOf(m_object);
    if (!c) return MS::kInvalidParameter;
    elements.items() = c->elements();
    return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::setCompleteData(int numElements) {
    IndexedComponent* c = componentOf(m_object);
    if (!c || numElements < 0) return MS::kInvalidParameter;
    c->setComplete(numElements);
    return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::getCompleteData(int& numElements) const {
    IndexedComponent* c = componentOf(m_object);
    if (!c) return MS::kInvalidParameter;
    numElements = c->isComplete() ? c->completeCount() : 0;
    return MS::kSuccess;
}
