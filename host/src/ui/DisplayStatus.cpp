#include "ui/DisplayStatus.h"

#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dg/PlugAccess.h"
#include "dg/Graph.h"
#include "dg/NodePrefetch.h"

#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include <algorithm>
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
            state.named.insert(nodeOf(node));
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

// The plugs the walk reads of every node, made once.
struct WalkPlugs {
    PlugPath visibility{sharedAs<Attribute>(DagAttributes::visibility)};
    PlugPath intermediate{sharedAs<Attribute>(DagAttributes::intermediateObject)};
    PlugPath templated{sharedAs<Attribute>(DagAttributes::templated)};
    PlugPath matrix{sharedAs<Attribute>(DagAttributes::matrix)};
    PlugPath inherits{sharedAs<Attribute>(TransformAttributes::inheritsTransform)};
};

const WalkPlugs& walkPlugs() {
    static const WalkPlugs plugs;
    return plugs;
}

bool flag(Node& node, const PlugPath& path) {
    Slot* slot = Graph::instance().evaluate(node, path);
    return slot && slot->value.asDouble() != 0.0;
}

// The world matrix of a child below `parentWorld`, as the DAG computes it.
MMatrix childWorld(Node& child, const MMatrix& parentWorld) {
    if (!isTransformNode(child)) return parentWorld;
    Slot* local = Graph::instance().evaluate(child, walkPlugs().matrix);
    const MMatrix m = local ? local->value.asMatrix() : MMatrix();
    return flag(child, walkPlugs().inherits) ? m * parentWorld : m;
}

// What a path inherits from the nodes above it.
struct Inherited {
    bool templated = false;
    bool selected = false;
    bool lead = false;
    bool affected = false;
    bool hilited = false;
    bool isolatedIn = false;
    MMatrix world;
};

// Visits the node of `step` and those above it, bottom-most first.
template <typename Visit>
void upFrom(const std::vector<WalkStep>& steps, int step, Visit&& visit) {
    for (int s = step; s >= 0; s = steps[static_cast<size_t>(s)].up) visit(*steps[static_cast<size_t>(s)].node);
}

// "|a|b|c" for the step and those above it.
std::string fullPathName(const std::vector<WalkStep>& steps, int step) {
    std::vector<const Node*> nodes;
    upFrom(steps, step, [&](const Node& n) { nodes.push_back(&n); });
    std::string name;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) name += "|" + (*it)->name();
    return name;
}

class ShapeWalk {
  public:
    ShapeWalk(const SelectionState& s, const std::set<std::string>* isolated, ShapeList& list)
        : m_s(s), m_isolated(isolated), m_steps(*list.steps), m_out(list.shapes) {}

    // Depth first, children in order, over a stack of its own: a hierarchy deep enough to
    // exhaust the call stack must still draw.
    void walk(Node& root) {
        std::vector<Level> levels;
        levels.push_back({dagChildren(root), 0, Inherited(), -1});
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.children.size()) {
                levels.pop_back();
                continue;
            }
            const size_t i = level.next++;
            fetchAhead(level.children, i);
            Node* child = level.children[i];
            const WalkPlugs& plugs = walkPlugs();
            if (!flag(*child, plugs.visibility) || flag(*child, plugs.intermediate)) continue;
            const int step = static_cast<int>(m_steps.size());
            m_steps.push_back({child, level.up});
            Inherited here = visit(*child, level.above, step);
            if (isShapeNode(*child)) {
                if (!m_isolated || here.isolatedIn) m_out.emplace_back(status(here), child, here.world, &m_steps, step);
            } else {
                levels.push_back({dagChildren(*child), 0, std::move(here), step});  // `level` is stale now
            }
        }
    }

  private:
    struct Level {
        std::vector<Node*> children;
        size_t next;
        Inherited above;
        int up;
    };

    // What the path ending at `child` (step `step`) inherits, given what its parent's path has.
    Inherited visit(Node& child, const Inherited& above, int step) const {
        const WalkPlugs& plugs = walkPlugs();
        Inherited here = above;
        here.templated = here.templated || flag(child, plugs.templated);
        here.world = childWorld(child, above.world);
        if (m_isolated || m_s.named.count(&child)) {
            const std::string name = fullPathName(m_steps, step);
            if (m_s.active.count(name)) {
                here.selected = true;
                here.lead = name == m_s.lead;
            }
            here.affected = here.affected || m_s.affected.count(name) > 0;
            here.hilited = here.hilited || m_s.hilited.count(name) > 0;
            here.isolatedIn = here.isolatedIn || (m_isolated && m_isolated->count(name));
        }
        return here;
    }

    // The flags and matrices the walk reads lie in memory a large scene has pushed out of
    // cache: the node, its slot table and its top-level slots are asked for a few siblings
    // ahead, one level per two siblings. Deeper levels cost more than they save here.
    static void fetchAhead(const std::vector<Node*>& siblings, size_t at) {
        prefetchAhead(siblings, at, 3, 2, [](Node* n) -> const Node& { return *n; });
    }

    M3dView::DisplayStatus status(const Inherited& h) const {
        if (h.hilited && m_s.componentMode) return M3dView::kHilite;
        if (h.selected) return h.templated ? M3dView::kActiveTemplate : h.lead ? M3dView::kLead : M3dView::kActive;
        if (h.hilited) return M3dView::kHilite;
        if (h.templated) return M3dView::kTemplate;
        return h.affected ? M3dView::kActiveAffected : M3dView::kDormant;
    }

    const SelectionState& m_s;
    const std::set<std::string>* m_isolated;
    std::vector<WalkStep>& m_steps;
    std::vector<ShapeStatus>& m_out;
};

}  // namespace

const MDagPath& ShapeStatus::path() const {
    if (!m_made) {
        size_t depth = 0;
        upFrom(*m_steps, m_step, [&](const Node&) { ++depth; });
        std::vector<MObject> nodes(depth);
        upFrom(*m_steps, m_step, [&](Node& n) { nodes[--depth] = n.asMObject(); });
        m_path = MDagPath(std::move(nodes));
        m_made = true;
    }
    return m_path;
}

ShapeList shapesToDraw(const SelectionState& selection, const std::set<std::string>* isolated) {
    ShapeList list;
    const size_t nodes = Graph::instance().nodes().size();
    list.steps->reserve(nodes);
    list.shapes.reserve(nodes / 2);  // about one shape per transform
    ShapeWalk(selection, isolated, list).walk(dagWorld());
    return list;
}

SelectionState currentSelection() {
    SelectionState state;
    MSelectionList list;
    MGlobal::getActiveSelectionList(list, true);
    for (unsigned int i = 0; i < list.length(); ++i) {
        MDagPath path;
        MObject component;
        if (!list.getDagPath(i, path, component)) continue;
        state.named.insert(dagPathNode(path));
        if (!component.isNull()) {
            state.hilited.insert(path.fullPathName().str());
            continue;
        }
        state.active.insert(path.fullPathName().str());
        state.lead = path.fullPathName().str();
    }
    MSelectionList hilited;
    MGlobal::getHiliteList(hilited);
    for (unsigned int i = 0; i < hilited.length(); ++i) {
        MDagPath path;
        if (!hilited.getDagPath(i, path)) continue;
        state.hilited.insert(path.fullPathName().str());
        state.named.insert(dagPathNode(path));
    }
    state.componentMode = MGlobal::selectionMode() == MGlobal::kSelectComponentMode;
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
    bool hilited = false;
    for (MDagPath p(shapePath); p.length() > 0 && !hilited; p.pop()) hilited = s.hilited.count(p.fullPathName().str()) > 0;
    if (hilited && s.componentMode) return M3dView::kHilite;
    if (selected) {
        if (templated) return M3dView::kActiveTemplate;
        return lead ? M3dView::kLead : M3dView::kActive;
    }
    if (hilited) return M3dView::kHilite;
    if (templated) return M3dView::kTemplate;
    for (MDagPath p(shapePath); p.length() > 0; p.pop())
        if (s.affected.count(p.fullPathName().str())) return M3dView::kActiveAffected;
    return M3dView::kDormant;
}

}  // namespace kthost
