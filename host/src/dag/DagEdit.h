// Undoable changes of the DAG, built step by step: every step is made at once and recorded,
// so undo takes the steps back in reverse and redo makes them again. The DAG commands keep
// one edit each; createDagNode is the unrecorded creation the function sets and the scene
// defaults use.
#pragma once

#include "dag/TransformValues.h"
#include "dg/GraphEdit.h"

#include <maya/MObject.h>
#include <maya/MSelectionList.h>

#include <functional>
#include <string>
#include <vector>

namespace kthost {

/// Creates a node of a DAG type under `parent` (the world when null) with the name asked
/// for (empty: the type's name and a number). Null, with `error` saying why, when the
/// type is not a DAG type, the name is not valid or the node cannot be made.
NodePtr createDagNode(const NodeType& type, const std::string& name, Node* parent,
                      std::string& error);

/// The name the package gives a transform's shape: "locator1" → "locatorShape1".
std::string shapeNameFor(const std::string& transformName);

class DagEdit : public GraphEdit {
  public:
    /// createDagNode, recorded.
    NodePtr createNode(const NodeType& type, const std::string& name, Node* parent,
                       std::string& error);
    /// Runs `change` on the links of `touched` (every node whose parents or children it
    /// changes), recording them before and after.
    void relink(const std::vector<Node*>& touched, const std::function<void()>& change);
    /// Writes a node's transformation; false (nothing changed) with `error` when an
    /// attribute it changes is driven by a connection.
    bool setTransform(Node& node, const TransformValues& values, std::string& error);
    /// Sets a numeric attribute (internal units); false with `error` when it is driven by a
    /// connection.
    bool setValue(Node& node, const MObject& attribute, double value, std::string& error);
    using GraphEdit::connect;
    /// Connects two plugs; false with `error` when the graph refuses.
    bool connect(Node& source, const MObject& sourceAttribute, Node& destination,
                 const MObject& destinationAttribute, std::string& error);
    /// Breaks the connection into a plug, if there is one.
    void disconnectInput(Node& node, const MObject& attribute);
};

}  // namespace kthost
