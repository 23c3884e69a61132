// What the mesh function set and the iterators work on: mesh data itself, or a mesh shape
// (read as its evaluated output, written back into the shape), with the matrix that takes
// the mesh's points to world space.
#pragma once

#include "dg/Node.h"
#include "geometry/MeshData.h"

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MTypes.h>

#include <memory>

namespace kthost {

struct MeshTarget {
    std::shared_ptr<MeshData> mesh;  // what is read; null when there is no mesh
    Node* shape = nullptr;           // set for a mesh shape: writes go to the shape
    MMatrix world;                   // object space to world space
    bool hasWorld = false;           // false: world-space requests are refused

    explicit operator bool() const { return mesh != nullptr; }
    /// The matrix for `space`, or null for object space; `ok` is false when the space
    /// cannot be served.
    const MMatrix* matrixFor(MSpace::Space space, bool& ok) const;
};

/// Mesh data (world space from the matrix it carries) or a mesh shape node (its first path).
MeshTarget meshTarget(const MObject& object);
/// A mesh shape on a path, or a transform whose path leads to one; world space from the path.
MeshTarget meshTarget(const MDagPath& path);

/// Replaces the target's points (object space, same count): in place for data, through the
/// shape for a shape, whose evaluated output then shows them.
MStatus writePoints(MeshTarget& target, std::vector<MPoint> points);

}  // namespace kthost
