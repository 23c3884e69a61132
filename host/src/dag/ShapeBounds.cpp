#include "dag/ShapeBounds.h"

#include "dag/DagTypes.h"
#include "dag/Hierarchy.h"
#include "dg/PlugAccess.h"

#include <maya/MPxLocatorNode.h>

#include <vector>

namespace kthost {

namespace {

std::vector<ShapeBoundsFunction>& measures() {
    static std::vector<ShapeBoundsFunction> all;
    return all;
}

double valueOf(Node& node, const MObject& attribute) {
    Slot* s = evaluateAttribute(node, attribute);
    return s ? s->value.asDouble() : 0.0;
}

MMatrix matrixOf(Node& node, const MObject& attribute) {
    Slot* s = evaluateAttribute(node, attribute);
    return s ? s->value.asMatrix() : MMatrix();
}

MBoundingBox locatorBox(Node& node) {
    using L = LocatorAttributes;
    const MVector p(valueOf(node, L::localPositionX), valueOf(node, L::localPositionY),
                    valueOf(node, L::localPositionZ));
    const MVector s(valueOf(node, L::localScaleX), valueOf(node, L::localScaleY),
                    valueOf(node, L::localScaleZ));
    return MBoundingBox(MPoint(p - s), MPoint(p + s));
}

bool isIntermediate(Node& node) {
    return valueOf(node, DagAttributes::intermediateObject) != 0.0;
}

// A shape's box through `toSpace`: exact for measured shapes, the transformed box otherwise.
bool shapeBox(Node& shape, const MMatrix& toSpace, MBoundingBox& box) {
    for (const ShapeBoundsFunction& measure : measures())
        if (measure(shape, toSpace, box)) return true;
    if (auto* locator = dynamic_cast<MPxLocatorNode*>(shape.impl())) {
        if (!locator->isBounded()) return false;
        box = locator->boundingBox();
    } else if (shape.type().name == "locator") {
        box = locatorBox(shape);
    } else {
        return false;
    }
    box.transformUsing(toSpace);
    return true;
}

void collectWorld(Node& node, const MMatrix& parentWorld, MBoundingBox& box) {
    if (isIntermediate(node)) return;
    MMatrix world = parentWorld;
    if (isTransformNode(node)) world = matrixOf(node, DagAttributes::matrix) * parentWorld;
    MBoundingBox own;
    if (!isTransformNode(node) && shapeBox(node, world, own)) box.expand(own);
    for (Node* child : dagChildren(node)) collectWorld(*child, world, box);
}

}  // namespace

void addShapeBounds(ShapeBoundsFunction measure) {
    measures().push_back(std::move(measure));
}

MBoundingBox objectBox(Node& node, bool includeHidden) {
    MBoundingBox box;
    if (isIntermediate(node)) return box;
    if (!isTransformNode(node)) {
        shapeBox(node, MMatrix(), box);
        return box;
    }
    for (Node* child : dagChildren(node)) {
        if (!includeHidden && valueOf(*child, DagAttributes::visibility) == 0.0) continue;
        MBoundingBox childBox = objectBox(*child, includeHidden);
        if (isTransformNode(*child)) childBox.transformUsing(matrixOf(*child, DagAttributes::matrix));
        box.expand(childBox);
    }
    return box;
}

MBoundingBox exactWorldBox(const DagChain& path) {
    MBoundingBox box;
    if (path.empty()) return box;
    Node& node = *path.back();
    PlugPath parent(sharedAs<Attribute>(DagAttributes::parentMatrix));
    parent.indices.back() = static_cast<int>(instanceNumber(path));
    Slot* s = Graph::instance().evaluate(node, parent);
    collectWorld(node, s ? s->value.asMatrix() : MMatrix(), box);
    return box;
}

}  // namespace kthost
