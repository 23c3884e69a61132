// The host's manipulators: the base manipulators a container holds (each one value set of
// a free-point triad, a rotate or a direction manipulator), the container's converter
// (manipulator values by index, plug conversions), and the containers that exist, in
// creation order, with the selection context that shows each. Main thread only.
#pragma once

#include "dg/Node.h"
#include "foundation/Object.h"
#include "ui/commands/UiCommands.h"

#include <maya/MEulerRotation.h>
#include <maya/MManipData.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <memory>
#include <string>
#include <vector>

class MPxManipContainer;
class MPxSelectionContext;

namespace kthost {

class BaseManip : public Object {
  public:
    BaseManip(MFn::Type type, std::string manipName) : name(std::move(manipName)), m_type(type) {}
    MFn::Type apiType() const override { return m_type; }

    std::string name;
    bool visible = true;
    float scale = 1.0f;
    unsigned int firstIndex = 0;  // converter index of its first value
    // Free-point triad
    MPoint point;
    MVector orientation;  // XYZ angles of the triad's axes
    // Rotate
    MEulerRotation rotation;  // XYZ order
    MEulerRotation initialRotation;
    int rotateMode = 0;  // MFnRotateManip::RotateMode
    MPoint center;
    // Direction
    MPoint start;
    MVector direction{0.0, 0.0, 1.0};
    bool normalize = true, drawStart = true;

  private:
    MFn::Type m_type;
};

/// The values of each kind of base manipulator, in converter order from its first index.
enum class ManipValue { TriadPoint, Rotation, RotationCenter, StartPoint, EndPoint, Direction };

struct ValueRef {
    std::shared_ptr<BaseManip> manip;
    ManipValue value;
};

/// Reads and writes a manipulator value as three doubles (angles in radians).
void readManipValue(const ValueRef& ref, double out[3]);
void writeManipValue(const ValueRef& ref, const double in[3]);

struct ContainerState {
    std::vector<std::shared_ptr<BaseManip>> children;
    std::vector<ValueRef> values;  // by converter index
    std::vector<MPlug> plugs;      // by plug conversion index
    std::vector<unsigned int> manipConversions;
    bool finished = false;
    bool connected = false;
    /// Plug edits of the drag under way (press to release); null between drags.
    std::unique_ptr<PlugEdits> drag;
};

struct LiveContainer {
    std::string name;
    NodePtr node;
    MPxManipContainer* container = nullptr;
    const MPxSelectionContext* shownBy = nullptr;  // null until a context adds it
};

/// The containers that exist, in creation order.
std::vector<LiveContainer>& liveContainers();
LiveContainer* findContainer(const std::string& name);
LiveContainer* findContainer(const MObject& node);
/// Deletes the containers `context` shows and those no context took.
void deleteContainersOf(const MPxSelectionContext* context);

/// One change of a base manipulator's value as a drag event makes it: the plug conversions
/// from the last to the first, each plug set at once (into the open drag, or as an undo
/// step of its own), then every manipulator conversion in order.
void runConversions(MPxManipContainer& container);
/// Press and release as the package's default handling does them: a press opens the drag's
/// undo step, a release closes it.
void beginDrag(MPxManipContainer& container);
void endDrag(MPxManipContainer& container);

/// Whether a node type id is in the manipulator connect table (addToManipConnectTable):
/// the types whose selected nodes the Show Manipulator tool gives a "<type>Manip" container.
bool inManipConnectTable(unsigned int typeId);

}  // namespace kthost
