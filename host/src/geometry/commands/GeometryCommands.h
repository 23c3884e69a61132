// The geometry layer's MEL commands and what they share: an undo log per command and the
// mesh shapes the objects of a command name.
#pragma once

#include "command/builtins/Builtins.h"
#include "dag/Hierarchy.h"
#include "geometry/GeometryEdit.h"

#include <string>
#include <vector>

namespace kthost {

/// Registers polyCube, polyPlane, polySphere, polyCylinder and polyCreateFacet.
void registerPolyCommands();
/// Registers polyEvaluate.
void registerPolyEvaluateCommand();
/// Registers pointPosition and filterExpand.
void registerPointCommands();
/// Puts the component commands in front of the DAG layer's move, rotate, scale and delete.
void registerComponentCommands();
/// Registers deformer and sets.
void registerDeformerCommands();
/// Registers duplicate and dgeval.
void registerDuplicateCommands();

/// A command whose changes are one GeometryEdit, undone and redone as a whole.
using GeometryCommand = EditCommand<GeometryEdit>;

/// The path to the mesh shape an item names (the shape, or a transform's visible mesh);
/// false when it names none.
bool meshShapePath(const MSelectionList::Item& item, DagChain& shapePath);

/// Distances as MEL gives and shows them (the user-interface unit) and as stored (cm).
double uiDistanceIn(double value);
double uiDistanceOut(double value);

}  // namespace kthost
