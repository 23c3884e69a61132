// The mesh shape node, "mesh": its geometry arrives in inMesh (construction history or a
// deformer) or is its own (cachedInMesh, for a mesh without history); per-point tweaks in
// pnts are added on top to give outMesh, and worldMesh[i] is outMesh carrying instance i's
// world matrix. A deformed mesh keeps its original upstream as an intermediate shape.
#pragma once

#include "dg/Node.h"
#include "geometry/MeshData.h"

#include <maya/MObject.h>

#include <memory>
#include <string>
#include <vector>

namespace kthost {

inline constexpr const char* kMeshTypeName = "mesh";

struct MeshShapeAttributes {
    static MObject inMesh, outMesh, cachedInMesh, worldMesh;
    static MObject pnts, pntx, pnty, pntz;
};

/// Registers the "mesh" type (idempotent); needs the DAG types.
void registerMeshType();

bool isMeshShape(const Node& node);
/// The shape's evaluated outMesh, shared with the graph: copy it before editing. Null when
/// the shape has no geometry yet.
std::shared_ptr<MeshData> shapeMesh(Node& shape);
/// Gives the shape geometry of its own, replacing what it had, and clears its tweaks.
MStatus setShapeGeometry(Node& shape, std::shared_ptr<MeshData> mesh);
/// Makes outMesh show `points`: written into the shape's own geometry when nothing feeds
/// inMesh, else kept as tweaks over what arrives. The count must be the mesh's.
MStatus setShapePoints(Node& shape, std::vector<MPoint> points);
/// Moves one point of a shape that has neither history nor tweaks, without copying the
/// others when no other node holds them; false (nothing changed) for any other shape or a
/// point it does not have.
bool setOwnPoint(Node& shape, unsigned int index, const MPoint& point);

}  // namespace kthost
