// The "deleteComponent" node: the step of a mesh's construction history that deleting
// components adds. Its outputGeometry is inputGeometry without the faces, edges and vertices
// its deleteComponents list names ("f[0:3]", "e[2]", "vtx[7]"), so edits upstream still
// flow through.
#pragma once

#include "geometry/MeshDeletion.h"

#include <maya/MObject.h>

namespace kthost {

class Node;

inline constexpr const char* kDeleteComponentTypeName = "deleteComponent";

struct DeleteComponentAttributes {
    static MObject inputGeometry, outputGeometry, deleteComponents;
};

/// Registers the "deleteComponent" type (idempotent).
void registerDeleteComponentType();
bool isDeleteComponentNode(const Node& node);

/// What a deleteComponent node takes out of `input`, by the list it holds; entries that no
/// longer name anything (upstream changed the counts) are skipped.
MeshComponentsToDelete listedComponents(Node& node, const MeshData& input);
/// The index each vertex of `input` has after the deleteComponent nodes `chain`, in turn;
/// -1 for a vertex one of them takes out.
std::vector<int> vertexMapThrough(const std::vector<Node*>& chain, const MeshData& input);

}  // namespace kthost
