// Iterates over the points of a geometry: all of them, those of a component, or those of a
// component group of geometry data (the points a deformer's set names). Positions are read
// and written one at a time or all at once. On data from an output handle, writes change
// the data in place; on a shape, they reach the shape when the iterator is reset or
// destroyed, or at once through setAllPositions.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <memory>
#include <vector>

class MDataHandle;

namespace kthost {
struct MeshTarget;
}

class OPENMAYA_EXPORT MItGeometry {
  public:
    /// The points of component group `groupId` of the handle's geometry (all points when
    /// the geometry has no such group). Writing needs an output handle and readOnly false.
    MItGeometry(MDataHandle& dataHandle, unsigned int groupId, bool readOnly = true,
                MStatus* status = nullptr);
    MItGeometry(MDataHandle& dataHandle, bool readOnly = true, MStatus* status = nullptr);
    MItGeometry(const MDagPath& dagPath, MStatus* status = nullptr);
    /// The points of a vertex component of the shape on `dagPath`; a null component: all.
    MItGeometry(const MDagPath& dagPath, MObject& component, MStatus* status = nullptr);
    MItGeometry(const MObject& dagObject, MStatus* status = nullptr);
    virtual ~MItGeometry();

    bool isDone(MStatus* status = nullptr) const;
    MStatus next();
    /// Back to the first point; pending writes to a shape are applied.
    MStatus reset();
    /// Number of points iterated over.
    int count(MStatus* status = nullptr) const;
    int exactCount(MStatus* status = nullptr) const { return count(status); }
    /// The current point's index in its geometry.
    int index(MStatus* status = nullptr) const;
    MObject currentItem(MStatus* status = nullptr) const;
    MPoint position(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
    MStatus setPosition(const MPoint& point, MSpace::Space space = MSpace::kObject);
    /// The surface normal at the current point (the mesh's vertex normal).
    MVector normal(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
    /// Positions of every iterated point, in iteration order.
    MStatus allPositions(MPointArray& positions, MSpace::Space space = MSpace::kObject) const;
    /// Sets every iterated point from an array of count() positions, in iteration order.
    MStatus setAllPositions(const MPointArray& positions, MSpace::Space space = MSpace::kObject);

  private:
    MStatus attachHandle(MDataHandle& handle, const std::vector<int>* group, bool readOnly);
    MStatus attachPath(const MDagPath& path, const MObject& component);
    int pointAt(size_t position) const;
    void settleCount();
    MStatus flush();

    std::shared_ptr<kthost::MeshTarget> m_target;
    std::vector<int> m_indices;  // with m_all false: the iterated points
    bool m_all = true;
    bool m_writable = false;
    size_t m_position = 0;
    size_t m_count = 0;    // points iterated over
    bool m_valid = false;  // attached to a mesh
    std::vector<MPoint> m_pending;  // a shape's points with writes not yet applied
    bool m_hasPending = false;
};
