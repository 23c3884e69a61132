#include "dag/DagLayer.h"

#include "dag/DagEdit.h"
#include "dag/DagSelection.h"
#include "dag/DagTypes.h"
#include "dag/Hierarchy.h"
#include "dag/TransformAccess.h"
#include "dag/commands/DagCommands.h"
#include "dg/SceneDefaults.h"
#include "dg/PlugAccess.h"

#include <maya/MAngle.h>

namespace kthost {

namespace {

struct DefaultCamera {
    const char* name;
    double translate[3];  // centimetres
    double rotate[3];     // degrees
    bool orthographic;
    double centerOfInterest;
};

// The four cameras every scene starts with, hidden, where the package puts them.
const DefaultCamera kDefaultCameras[] = {
    {"persp", {28.0, 21.0, 28.0}, {-27.938352729602379, 45.0, 0.0}, false, 44.82186966202994},
    {"top", {0.0, 100.1, 0.0}, {-90.0, 0.0, 0.0}, true, 100.1},
    {"front", {0.0, 0.0, 100.1}, {0.0, 0.0, 0.0}, true, 100.1},
    {"side", {100.1, 0.0, 0.0}, {0.0, 90.0, 0.0}, true, 100.1},
};

void setNumber(Node& node, const char* attribute, double value) {
    const AttributePtr a = node.findAttribute(attribute);
    Value v(a->valueType);
    v.setDouble(value);
    Graph::instance().setValue(node, PlugPath(a), v);
}

void createDefaultCameras() {
    const NodeType& transformType = *NodeTypeRegistry::instance().find("transform");
    const NodeType& cameraType = *NodeTypeRegistry::instance().find("camera");
    for (const DefaultCamera& c : kDefaultCameras) {
        std::string error;
        NodePtr transform = createDagNode(transformType, c.name, nullptr, error);
        NodePtr shape = transform ? createDagNode(cameraType, std::string(c.name) + "Shape",
                                                  transform.get(), error)
                                  : nullptr;
        if (!shape) continue;
        TransformValues v = readTransform(*transform);
        v.xform.setTranslation(MVector(c.translate), MSpace::kTransform);
        v.xform.rotateTo(MEulerRotation(MAngle(c.rotate[0], MAngle::kDegrees).asRadians(),
                                        MAngle(c.rotate[1], MAngle::kDegrees).asRadians(),
                                        MAngle(c.rotate[2], MAngle::kDegrees).asRadians()));
        writeTransform(*transform, v, error);
        setNumber(*transform, "visibility", 0.0);
        setNumber(*shape, "orthographic", c.orthographic ? 1.0 : 0.0);
        setNumber(*shape, "centerOfInterest", c.centerOfInterest);
    }
}

}  // namespace

bool isStartupCamera(const Node& node) {
    for (const DefaultCamera& c : kDefaultCameras)
        if (node.name() == c.name)
            for (Node* child : dagChildren(const_cast<Node&>(node)))
                if (child->type().isA("camera")) return true;
    return false;
}

void registerDagLayer() {
    registerDagTypes();
    installHierarchy();
    installDagSelection();
    registerDagCommands();
    addSceneDefaults(createDefaultCameras);
}

}  // namespace kthost
