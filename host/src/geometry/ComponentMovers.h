// Moving the points of components, one mover per kind of shape: the layer that owns a shape
// type says how its named points are read and changed (a mesh writes its points, a plug-in
// shape moves its own through transformUsing), and the component commands (move, rotate,
// scale) find the mover of each shape they edit here.
#pragma once

#include "dag/Hierarchy.h"
#include "geometry/Component.h"
#include "geometry/GeometryEdit.h"

#include <maya/MMatrix.h>
#include <maya/MObjectArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

#include <functional>
#include <string>
#include <vector>

namespace kthost {

/// What a command does to every point it names, in the command's space (world, or the
/// shape's object space): one matrix for all (relative moves, rotations, scales), or, for an
/// absolute move, the chosen axes set to the given values.
struct PointChange {
    MMatrix matrix;
    bool absolute = false;
    bool axes[3] = {true, true, true};
    MPoint to;

    MPoint apply(const MPoint& p) const;
};

/// The components of one shape a command names, in the order named, and the command's
/// space seen from the shape (shape space → command space).
struct ShapeComponents {
    NodePtr shape;
    DagChain path;
    MObjectArray components;
    MMatrix space;

    /// The element indices, in the order named.
    std::vector<int> elements() const;
};

struct ComponentMover {
    /// True for the shapes of this mover's kind.
    std::function<bool(Node& shape)> handles;
    /// The named points in shape space, one per element in the order named.
    std::function<std::vector<MPoint>(const ShapeComponents&)> points;
    /// Changes the named points, each step recorded in `edit` so that undo gives back the
    /// exact positions; a message in `why` on failure.
    std::function<bool(GeometryEdit& edit, const ShapeComponents&, const PointChange&, std::string& why)> change;
};

void addComponentMover(ComponentMover mover);
/// The mover for a shape, or null when no layer moves components of its kind.
const ComponentMover* componentMoverFor(Node& shape);

/// The component items of a list grouped by shape, in the order first named; false with
/// `why` set when an item is no component or its shape has no mover.
bool shapeComponents(const MSelectionList& list, std::vector<ShapeComponents>& out, std::string& why);

}  // namespace kthost
