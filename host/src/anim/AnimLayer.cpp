#include "anim/AnimLayer.h"

#include "anim/CurveNode.h"
#include "anim/PassThroughNodes.h"
#include "anim/TimeNode.h"
#include "anim/Timeline.h"
#include "anim/commands/AnimCommands.h"
#include "dg/BuiltinTypes.h"
#include "dg/SceneDefaults.h"
#include "dg/Graph.h"
#include "dg/Messages.h"
#include "dg/NamedEvents.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

#include <algorithm>

namespace kthost {

namespace {

// Key attributes and time outputs set from outside must reach the curve model and the
// clock. The layer watches the graph's attribute messages once rather than with a callback
// per node: a per-node callback would be removed by the node's destructor, and the nodes
// still in the graph at exit outlive the callback registry.
void watchAttributeChanges() {
    GraphObservers& observers = Graph::instance().observers;
    auto next = observers.attributeChanged;
    observers.attributeChanged = [next](Node& node, const PlugPath& path, int message, Node* other,
                                        const PlugPath* otherPath) {
        CurveNode::attributeChanged(node, path, message);
        TimeNode::attributeChanged(node, path, message);
        if (next) next(node, path, message, other, otherPath);
    };
}

// A keyed plug may be set: the value holds until its curve is evaluated again. Curves reach
// their plugs directly or through a unit conversion.
bool lendsSetValues(Node& source) {
    if (curveNodeOf(source)) return true;
    if (!passesAnimationOn(source)) return false;
    return std::any_of(source.incoming.begin(), source.incoming.end(),
                       [](const Connection* c) { return curveNodeOf(*c->source) != nullptr; });
}

// A new scene starts with the preference units, the default clock and time1.
void startScene() {
    MDistance::setUIUnit(MDistance::kCentimeters);
    MAngle::setUIUnit(MAngle::kDegrees);
    MTime::setUIUnit(MTime::kFilm);
    Timeline::instance().reset();
    createDefaultTimeNode();
}

}  // namespace

void registerAnimLayer() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    registerDependNodeType();
    installGraphMessages();  // first, so the watcher below wraps the message layer's observer
    registerTimeType();
    registerCurveTypes();
    registerPassThroughTypes();
    for (const char* event : {"timeChanged", "playbackRangeChanged", "linearUnitChanged",
                              "angularUnitChanged", "timeUnitChanged"})
        registerEventName(event);
    watchAttributeChanges();
    Graph::instance().lendsSetValues = lendsSetValues;
    registerAnimCommands();
    addSceneDefaults(startScene);
}

}  // namespace kthost
