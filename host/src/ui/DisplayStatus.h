// How the scene draws an object: the display status the package computes from the active
// selection (active, lead = last selected), templates, objects driven by the selection
// (active affected), shapes with selected components (hilite) and visibility. GL-free.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace kthost {

class Node;

/// The selection as the statuses need it, taken once per redraw.
struct SelectionState {
    std::set<std::string> active;    // full path names of selected DAG nodes
    std::string lead;                // the last selected one
    std::set<std::string> affected;  // DAG nodes the selection drives through connections
    std::set<std::string> hilited;   // hilited objects, and shapes whose components are selected
    bool componentMode = false;      // hilite then outranks the selection, as components are edited
    std::unordered_set<const Node*> named;  // the nodes the paths above end at
};

SelectionState currentSelection();

/// One node a walk went through: the node and the step it hangs under (-1: the world).
struct WalkStep {
    Node* node;
    int up;
};

struct ShapeStatus {
    ShapeStatus(M3dView::DisplayStatus s, Node* n, const MMatrix& w, const std::vector<WalkStep>* steps, int step)
        : status(s), node(n), world(w), m_steps(steps), m_step(step) {}

    M3dView::DisplayStatus status;
    Node* node = nullptr;
    MMatrix world;  // the path's inclusive matrix

    /// The path the walk reached the shape by, made when first asked for: most shapes of a
    /// pick are never named, and a path holds a reference to every node on it. Valid while
    /// the ShapeList it came from lives.
    const MDagPath& path() const;

  private:
    const std::vector<WalkStep>* m_steps;
    int m_step;
    mutable MDagPath m_path;
    mutable bool m_made = false;
};

/// The shapes of one walk and the steps their paths are made of.
struct ShapeList {
    std::unique_ptr<std::vector<WalkStep>> steps = std::make_unique<std::vector<WalkStep>>();
    std::vector<ShapeStatus> shapes;
};

/// Every shape the scene draws, depth first, with its status: hidden objects (visibility
/// off on the path, intermediate objects) are left out, and while `isolated` is given only
/// shapes at or below one of its full path names are kept. One walk of the hierarchy that
/// carries what a path inherits (its world matrix too), so each node is looked at once and
/// named only when the selection may name it.
ShapeList shapesToDraw(const SelectionState& selection, const std::set<std::string>* isolated);

/// Invisible for hidden objects (visibility off on the path, or an intermediate object);
/// otherwise the status from the selection and the template flag.
M3dView::DisplayStatus displayStatusOf(const MDagPath& path, const SelectionState& selection);

}  // namespace kthost
