// Base function set of components: how many elements they hold and of what kind.
#pragma once

#include <maya/MFnBase.h>

class OPENMAYA_EXPORT MFnComponent : public MFnBase {
  public:
    MFnComponent() = default;
    MFnComponent(MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFnComponent(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kComponent; }

    /// Number of elements (all of them for a complete component).
    int elementCount(MStatus* status = nullptr);
    /// The kind of element: kMeshVertComponent, kMeshPolygonComponent, …
    MFn::Type componentType(MStatus* status = nullptr);
    bool isEmpty(MStatus* status = nullptr) const;
    /// True when both components hold the same elements of the same kind.
    bool isEqual(MObject& other, MStatus* status = nullptr) const;
    bool isComplete(MStatus* status = nullptr) const;
};
