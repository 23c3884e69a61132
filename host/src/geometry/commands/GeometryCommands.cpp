#include "geometry/commands/GeometryCommands.h"

#include "command/builtins/AttributeValues.h"
#include "dg/PlugAccess.h"
#include "geometry/ComponentNames.h"

namespace kthost {

bool meshShapePath(const MSelectionList::Item& item, DagChain& shapePath) {
    DagChain chain;
    for (const MObject& o : item.dagPath)
        if (auto n = sharedAs<Node>(o)) chain.push_back(n);
    if (chain.empty()) {
        Node* node = nodeOf(item.node);
        if (!node || !isDagNode(*node) || isWorld(*node)) return false;
        std::vector<DagChain> paths = dagPaths(*node);
        if (paths.empty()) return false;
        chain = paths.front();
    }
    return meshShapeChain(chain, shapePath);
}

double uiDistanceIn(double value) {
    return fromUiUnits(UnitKind::Distance, value);
}
double uiDistanceOut(double value) {
    return toUiUnits(UnitKind::Distance, value);
}

}  // namespace kthost
