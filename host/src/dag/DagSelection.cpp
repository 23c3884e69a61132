#include "dag/DagSelection.h"

#include "dag/DagPathAccess.h"
#include "dg/PlugAccess.h"
#include "dg/PlugNames.h"
#include "dg/SelectionHooks.h"

namespace kthost {

namespace {

std::vector<MObject> objectsOf(const DagChain& chain) {
    std::vector<MObject> out;
    for (const NodePtr& n : chain) out.push_back(MObject(n));
    return out;
}

MSelectionList::Item itemFor(const DagChain& chain, const MPlug& plug = MPlug()) {
    Node& node = chain.empty() ? dagWorld() : *chain.back();
    return {node.asMObject(), plug, MObject(), objectsOf(chain)};
}

std::vector<std::string> segments(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(text.substr(start, bar - start));
    out.push_back(text.substr(start));
    return out;
}

// A path pattern matches name by name, so '*' never reaches past a '|': "|a|*" is a's
// children, "b|*" the children of every b.
bool pathMatches(const std::string& pattern, const DagChain& chain) {
    const bool absolute = pattern[0] == '|';
    const std::vector<std::string> parts = segments(absolute ? pattern.substr(1) : pattern);
    if (parts.size() > chain.size() || (absolute && parts.size() != chain.size())) return false;
    const size_t offset = chain.size() - parts.size();
    for (size_t i = 0; i < parts.size(); ++i)
        if (!wildcardMatch(parts[i], chain[offset + i]->name())) return false;
    return true;
}

// Every node whose name matches, DAG nodes once per path.
bool addPattern(MSelectionList& list, const std::string& pattern) {
    const bool byPath = pattern.find('|') != std::string::npos;
    bool any = false;
    for (const NodePtr& node : Graph::instance().nodes()) {
        if (!isDagNode(*node)) {
            if (byPath || !wildcardMatch(pattern, node->name())) continue;
            list.append({node->asMObject(), MPlug(), MObject(), {}}, true);
            any = true;
            continue;
        }
        for (const DagChain& chain : dagPaths(*node)) {
            if (byPath ? !pathMatches(pattern, chain) : !wildcardMatch(pattern, node->name()))
                continue;
            list.append(itemFor(chain), true);
            any = true;
        }
    }
    return any;
}

bool addByName(MSelectionList& list, const std::string& text) {
    if (text == "|") {
        list.append(itemFor(DagChain()), true);
        return true;
    }
    const size_t dot = text.find('.');
    const std::string nodeText = text.substr(0, dot);
    if (nodeText.find_first_of("*?") != std::string::npos)
        return dot == std::string::npos && addPattern(list, nodeText);
    const std::vector<DagChain> chains = resolveDagName(nodeText);
    if (chains.empty()) return false;  // no DAG node: the graph's own names apply
    // Every node the name means, each with its own plug; nodes outside the DAG that share
    // the name as well.
    std::vector<MSelectionList::Item> items;
    auto add = [&](Node& node, const DagChain* chain) {
        MPlug plug;
        if (dot != std::string::npos) {
            std::string error;
            const PlugPath path = parseAttributePath(node, text.substr(dot + 1), error);
            if (path.isNull()) return;
            plug = makePlug(node, path);
        }
        items.push_back(chain ? itemFor(*chain, plug)
                              : MSelectionList::Item{node.asMObject(), plug, MObject(), {}});
    };
    for (const DagChain& chain : chains) add(*chain.back(), &chain);
    if (nodeText.find('|') == std::string::npos)
        for (Node* node : Graph::instance().nodesNamed(nodeText))
            if (!isDagNode(*node)) add(*node, nullptr);
    for (const MSelectionList::Item& item : items) list.append(item, true);
    return !items.empty();
}

MStatus addDagPath(MSelectionList& list, const MDagPath& path, const MObject& component,
                   bool merge) {
    if (!path.isValid()) return MS::kInvalidParameter;
    MSelectionList::Item item = itemFor(chainOf(path));
    item.component = component;
    list.append(item, merge);
    return MS::kSuccess;
}

// The path an item of a DAG node stands for: the one it was added by while it exists, else
// the node's first.
DagChain chainOfItem(const MSelectionList::Item& item, Node& node) {
    DagChain chain;
    for (const MObject& o : item.dagPath)
        if (auto n = sharedAs<Node>(o)) chain.push_back(n);
    if (chain.size() != item.dagPath.size() || !isLivePath(chain)) chain.clear();
    if (chain.empty() && !isWorld(node)) {
        std::vector<DagChain> all = dagPaths(node);
        if (!all.empty()) chain = all.front();
    }
    return chain;
}

MStatus getDagPath(const MSelectionList::Item& item, MDagPath& path, MObject& component) {
    Node* node = nodeOf(item.node);
    if (!node || !isDagNode(*node) || !node->alive()) return MS::kFailure;
    const DagChain chain = chainOfItem(item, *node);
    if (chain.empty() && !isWorld(*node)) return MS::kFailure;
    path = dagPathFor(chain);
    component = item.component;
    return MS::kSuccess;
}

std::string nameOf(const MSelectionList::Item& item, bool full) {
    Node* node = nodeOf(item.node);
    if (!node) return "";
    std::string name = node->name();
    if (isDagNode(*node)) {
        const DagChain chain = chainOfItem(item, *node);
        name = isWorld(*node) ? "|" : full ? fullPathName(chain) : partialPathName(chain);
    }
    if (!item.plug.isNull()) name += "." + attributePathName(pathOf(item.plug), true);
    return name;
}

}  // namespace

void installDagSelection() {
    SelectionHooks& hooks = selectionHooks();
    hooks.addByName = addByName;
    hooks.addDagPath = addDagPath;
    hooks.getDagPath = getDagPath;
    hooks.shapesBelow = [](Node& node) {
        std::vector<Node*> shapes;
        if (!isTransformNode(node)) return shapes;
        for (Node* child : dagChildren(node))
            if (isShapeNode(*child)) shapes.push_back(child);
        return shapes;
    };
    hooks.itemName = [](const MSelectionList::Item& item) { return nameOf(item, false); };
    hooks.itemFullName = [](const MSelectionList::Item& item) { return nameOf(item, true); };
}

}  // namespace kthost
