// Undoable changes the geometry layer's commands make, recorded step by step: each step is
// made at once, undo takes the steps back in reverse order and redo makes them again.
#pragma once

#include "dg/GraphEdit.h"

#include <maya/MPoint.h>

#include <string>
#include <vector>

namespace kthost {

class GeometryEdit : public GraphEdit {
  public:
    /// A node of `typeName`: a DAG node under `dagParent` (the world when null) or a
    /// dependency node. Null with `error` set when the type is unknown or the name bad.
    NodePtr createNode(const std::string& typeName, const std::string& name, Node* dagParent,
                       std::string& error);
    /// Breaks the connection into `destinationPath`, if there is one.
    void disconnectInput(Node& destination, const PlugPath& destinationPath);
    /// Sets a whole value tree (scalar, compound or array), remembering the old one.
    bool setSlot(Node& node, const PlugPath& path, const Slot& value);
    bool setValue(Node& node, const PlugPath& path, const Value& value);
};

/// Gives a mesh shape these points (as tweaks over its history, if it has one), recorded in
/// `edit` with the shape's own geometry and tweaks before and after.
void setMeshPoints(GraphEdit& edit, Node& shape, std::vector<MPoint> points);

/// The path of a top-level attribute given by its handle, with optional element indices.
PlugPath attributePath(const MObject& attribute, std::vector<int> indices = {});

}  // namespace kthost
