#include "ui/DisplayStatus.h"

#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include <deque>
#include <unordered_set>

namespace kthost {

namespace {

// Walks outgoing connections from the selected nodes and collects the DAG nodes reached:
// what the selection drives (a driven transform drives its shapes). Bounded by the number
// of nodes in the graph.
void collectAffected(const MSelectionList& list, SelectionState& state) {
    std::deque<MObject> queue;
    std::unordered_set<unsigned int> seen;
    for (unsigned int i = 0; i < list.length(); ++i) {
        MObject node;
        if (list.getDependNode(i, node) && seen.insert(MObjectHandle(node).hashCode()).second)
            queue.push_back(node);
    }
    const size_t selectedCount = queue.size();
    size_t visited = 0;
    while (!queue.empty()) {
        const MObject node = queue.front();
        queue.pop_front();
        if (visited++ >= selectedCount && node.hasFn(MFn::kDagNode)) {
            MDagPath path;
            if (MDagPath::getAPathTo(node, path)) state.affected.insert(path.fullPathName().str());
        }
        MPlugArray plugs;
        MFnDependencyNode(node).getConnections(plugs);
        for (unsigned int p = 0; p < plugs.length(); ++p) {
            MPlugArray destinations;
            plugs[p].connectedTo(destinations, false, true);
            for (unsigned int d = 0; d < destinations.length(); ++d) {
                const MObject next = destinations[d].node();
                if (seen.insert(MObjectHandle(next).hashCode()).second) queue.push_back(next);
            }
        }
    }
}

bool isHidden(const MDagPath& path) {
    if (!path.isVisible()) return true;
    return MFnDagNode(path).isIntermediateObject();
}

}  // namespace

SelectionState currentSelection() {
    SelectionState state;
    MSelectionList list;
    MGlobal::getActiveSelectionList(list, true);
    for (unsigned int i = 0; i < list.length(); ++i) {
        MDagPath path;
        if (!list.getDagPath(i, path)) continue;
        state.active.insert(path.fullPathName().str());
        state.lead = path.fullPathName().str();
    }
    collectAffected(list, state);
    return state;
}

M3dView::DisplayStatus displayStatusOf(const MDagPath& shapePath, const SelectionState& s) {
    if (isHidden(shapePath)) return M3dView::kInvisible;
    // A shape takes the status of itself or of the nearest selected node above it.
    MDagPath path(shapePath);
    bool selected = false, lead = false;
    while (path.length() > 0) {
        const std::string name = path.fullPathName().str();
        if (s.active.count(name)) {
            selected = true;
            lead = name == s.lead;
            break;
        }
        path.pop();
    }
    const bool templated = shapePath.isTemplated();
    if (selected) {
        if (templated) return M3dView::kActiveTemplate;
        return lead ? M3dView::kLead : M3dView::kActive;
    }
    if (templated) return M3dView::kTemplate;
    for (MDagPath p(shapePath); p.length() > 0; p.pop())
        if (s.affected.count(p.fullPathName().str())) return M3dView::kActiveAffected;
    return M3dView::kDormant;
}

}  // namespace kthost
