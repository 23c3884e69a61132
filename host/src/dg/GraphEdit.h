// Undoable changes of the graph, built step by step: every step is made at once and recorded
// with its undo and redo, so undo takes the steps back latest first and redo makes them again
// in order. The edits of the DAG and geometry commands build on it.
#pragma once

#include "dg/Graph.h"

#include <maya/MSelectionList.h>

#include <functional>
#include <string>
#include <vector>

namespace kthost {

class GraphEdit {
  public:
    /// A change the other steps do not cover, made by the caller, with its undo and redo.
    void record(std::function<void()> undo, std::function<void()> redo);
    /// A node the caller has just created: undo removes it, redo puts it back.
    void recordCreation(const NodePtr& node);
    /// Takes a node out of the graph with its connections; undo brings both back.
    void removeNode(Node& node);
    /// Connects two plugs; false with `error` when the graph refuses.
    bool connect(Node& source, const PlugPath& sourcePath, Node& destination,
                 const PlugPath& destinationPath, std::string& error);
    /// Breaks a connection of the graph.
    void disconnect(const Connection& connection);
    /// Renames a node (made unique as the graph does); false when the graph refuses. The
    /// name it got goes to `finalName`.
    bool rename(Node& node, const std::string& requested, std::string& finalName);
    /// Replaces the active selection.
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

}  // namespace kthost
