// Undoable changes the geometry layer's commands make, recorded step by step: each step is
// made at once, undo takes the steps back in reverse order and redo makes them again.
#pragma once

#include "dg/Graph.h"

#include <maya/MSelectionList.h>

#include <functional>
#include <string>
#include <vector>

namespace kthost {

class GeometryEdit {
  public:
    /// A node of `typeName`: a DAG node under `dagParent` (the world when null) or a
    /// dependency node. Null with `error` set when the type is unknown or the name bad.
    NodePtr createNode(const std::string& typeName, const std::string& name, Node* dagParent,
                       std::string& error);
    bool connect(Node& source, const PlugPath& sourcePath, Node& destination,
                 const PlugPath& destinationPath, std::string& error);
    /// Breaks the connection into `destinationPath`, if there is one.
    void disconnectInput(Node& destination, const PlugPath& destinationPath);
    /// Sets a whole value tree (scalar, compound or array), remembering the old one.
    bool setSlot(Node& node, const PlugPath& path, const Slot& value);
    bool setValue(Node& node, const PlugPath& path, const Value& value);
    /// A change the other steps do not cover, made by the caller, with its undo and redo.
    void record(std::function<void()> undo, std::function<void()> redo);
    void select(const MSelectionList& list);

    /// Takes every step back, the latest first.
    void undo();
    /// Makes every step again, in order.
    void redo();
    /// Undoes what was done and forgets it (a command that fails half-way).
    void rollBack();

  private:
    struct Step {
        std::function<void()> undo, redo;
    };
    std::vector<Step> m_steps;
};

/// The path of a top-level attribute given by its handle, with optional element indices.
PlugPath attributePath(const MObject& attribute, std::vector<int> indices = {});

}  // namespace kthost
