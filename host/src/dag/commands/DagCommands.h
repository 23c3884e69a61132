// The DAG layer's MEL commands and what they share: resolving the objects a command names
// to DAG nodes and their paths, moving a node under another parent, and the undo of a
// command (its DagEdit), or the hand-over to the graph layer's command it replaces.
#pragma once

#include "command/builtins/Builtins.h"
#include "dag/DagEdit.h"
#include "dag/Hierarchy.h"

#include <maya/MMatrix.h>
#include <maya/MSelectionList.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kthost {

/// Registers parent, group, listRelatives, spaceLocator, joint, xform, move, rotate, scale,
/// makeIdentity and exactWorldBoundingBox, and replaces createNode, delete, rename and
/// select with their DAG-aware versions.
void registerDagCommands();

void registerHierarchyCommands();
void registerCreationCommands();
void registerXformCommand();
void registerManipulationCommands();
void registerMakeIdentityCommand();
void registerBoundsCommands();
void registerSelectCommand();
void registerJointCommand();
void registerInstanceCommand();

/// The syntax of the graph layer's command this layer replaces (empty when there is none).
MSyntax replacedSyntax(const std::string& name);
void registerListHistoryCommand();

/// A DAG node named by a command, with the path it was named by.
struct DagTarget {
    NodePtr node;
    DagChain path;
};

/// The DAG nodes of a selection list's items, each once (its first named path). False
/// with `error` for an item that is not a DAG node or is the world.
bool dagTargets(const MSelectionList& list, std::vector<DagTarget>& out, std::string& error);

/// The DAG nodes a command's objects name (or the selection, as its syntax says), as
/// dagTargets gives them. False with `why`, empty when the parser has reported the problem.
bool namedDagTargets(const MArgDatabase& args, std::vector<DagTarget>& out, std::string& why);

/// The first path to a node (the world's empty path for the world).
DagChain firstPath(Node& node);

/// A selection of these nodes themselves (never of other nodes that share a name).
MSelectionList selectionOf(const std::vector<Node*>& nodes);

/// A user-interface distance or angle as internal units (cm, radians), and back.
double distanceIn(double uiValue);
double angleIn(double uiValue);
double distanceOut(double internal);
double angleOut(double internal);

class DagCommand : public BuiltinCommand {
  public:
    bool isUndoable() const override;
    MStatus undoIt() override;
    MStatus redoIt() override;

  protected:
    /// Takes back what the command did so far and reports `text`.
    MStatus fail(const std::string& text);
    /// Lets the graph layer's command of this name do the work, undo included.
    MStatus handOver(const std::string& name, const MArgList& args);

    DagEdit m_edit;

  private:
    std::unique_ptr<MPxCommand> m_replaced;
};

/// How a kind of shape keeps its place when its transform is frozen (makeIdentity -apply):
/// `carried` is what the transform gave up, for the shape to take into its points. Each
/// freezer leaves shapes of other kinds alone; higher layers add theirs (meshes).
using ShapeFreezer =
    std::function<bool(GraphEdit& edit, Node& shape, const MMatrix& carried, std::string& why)>;
void addShapeFreezer(ShapeFreezer freezer);
const std::vector<ShapeFreezer>& shapeFreezers();

/// How a node moves under a new parent.
struct ReparentOptions {
    bool relative = false;     // keep the local transformation instead of the world one
    bool addInstance = false;  // keep the existing parents too
    bool scaleLinks = true;    // joints under joints take their parent's scale as inverseScale
};

/// Moves `child` under `parent` as one recorded step of `edit`, keeping its world matrix
/// (the one of the path it was named by) unless relative. The caller has checked the link.
bool reparent(DagEdit& edit, const DagTarget& child, Node& parent, const ReparentOptions& options,
              std::string& error);

}  // namespace kthost
