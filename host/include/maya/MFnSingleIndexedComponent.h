// Components whose elements are single indices: mesh vertices, polygons and edges.
#pragma once

#include <maya/MFnComponent.h>

class MIntArray;

class OPENMAYA_EXPORT MFnSingleIndexedComponent : public MFnComponent {
  public:
    MFnSingleIndexedComponent() = default;
    MFnSingleIndexedComponent(MObject& object, MStatus* status = nullptr) {
        attach(object, status);
    }
    MFnSingleIndexedComponent(const MObject& object, MStatus* status = nullptr) {
        attach(object, status);
    }
    MFn::Type type() const override { return MFn::kSingleIndexedComponent; }

    /// A new, empty component of a single-indexed kind, attached to; kInvalidParameter for
    /// other kinds.
    MObject create(MFn::Type compType, MStatus* status = nullptr);
    /// Adds an element; indices are kept once each, in ascending order. Negative indices are
    /// refused with kInvalidParameter.
    MStatus addElement(int element);
    MStatus addElements(MIntArray& elements);
    /// The element at position `index` in ascending order.
    int element(int index, MStatus* status = nullptr);
    MStatus getElements(MIntArray& elements) const;
    /// Makes the component stand for elements 0 … numElements − 1.
    MStatus setCompleteData(int numElements);
    MStatus getCompleteData(int& numElements) const;
};
