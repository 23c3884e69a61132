/*
 * Finds the curves that animate a plug and the animated plugs of a node. From a plug the search
 * follows the incoming connection: a curve is collected, a node that passes animation on is
 * searched through the inputs affecting the output in use, and other sources end the branch.
 * collect and collectThrough call each other, sharing the list of curves and a set of visited
 * plugs.
 */
#include <maya/MAnimUtil.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include "anim/CurveNode.h"
#include "anim/PassThroughNodes.h"
#include "dg/PlugAccess.h"
#include "foundation/Status.h"

#include <algorithm>
#include <set>
#include <tuple>

using namespace kthost;

namespace {

using Visit = std::tuple<const Node*, const Attribute*, std::vector<int>>;

void appendOnce(std::vector<Node*>& curves, Node* curve) {
    if (std::find(curves.begin(), curves.end(), curve) == curves.end()) curves.push_back(curve);
}

void collect(Node& node, const PlugPath& path, std::vector<Node*>& curves, std::set<Visit>& seen);

// True when `input` affects `output` or a compound holding it.
bool affects(const NodeType& type, const Attribute& input, const Attribute& output) {
    // Climbing from the output to its parents lets an input that affects a whole compound count
    // for each child, as with translate and translateX.
    for (const Attribute* affected : type.affectedBy(input))
        for (const Attribute* o = &output; o; o = o->parent)
            if (o == affected) return true;
    return false;
}

// The animation behind the output `path` of a node that passes animation on: whatever drives
// the inputs that affect that output.
void collectThrough(Node& node, const PlugPath& path, std::vector<Node*>& curves,
                    std::set<Visit>& seen) {
    // A copy, so the loop does not depend on the node's own list staying unchanged during the
    // recursion.
    const std::vector<Connection*> incoming = node.incoming;
    for (const Connection* c : incoming)
        if (affects(node.type(), *c->destinationPath.attribute, *path.attribute))
            collect(node, c->destinationPath, curves, seen);
}

void collect(Node& node, const PlugPath& path, std::vector<Node*>& curves, std::set<Visit>& seen) {
    // A plug already visited ends here, which stops the search from running round a cycle of
    // connections.
    if (!seen.insert(Visit(&node, path.attribute.get(), path.indices)).second) return;
    Connection* in = Graph::instance().incomingTo(node, path);
    if (!in) {
        // A compound without a connection of its own is animated through its children.
        for (const AttributePtr& child : path.attribute->children) {
            PlugPath childPath(child, path.indices);
            // The path carries one index per level, with -1 where no array element is chosen.
            // Array children are skipped below, since nothing says which element is meant.
            childPath.indices.push_back(-1);
            if (!child->array) collect(node, childPath, curves, seen);
        }
        return;
    }
    Node& source = *in->source;
    // The search stops at a curve; whatever drives the curve's own input is not looked at.
    if (curveNodeOf(source)) {
        appendOnce(curves, &source);
    } else if (passesAnimationOn(source)) {
        collectThrough(source, in->sourcePath, curves, seen);
    }
}

std::vector<Node*> animationOf(const MPlug& plug, MStatus* status) {
    Node* node = nodeOf(plug.node());
    PlugPath path = pathOf(plug);
    std::vector<Node*> curves;
    if (!node || path.isNull()) {
        setStatus(status, MS::kInvalidParameter);
        return curves;
    }
    std::set<Visit> seen;
    // The output of a node that passes animation on (an animation layer's blend, a unit
    // conversion) is animated by whatever drives that node.
    if (passesAnimationOn(*node) && !Graph::instance().incomingTo(*node, path))
        collectThrough(*node, path, curves, seen);
    else
        collect(*node, path, curves, seen);
    // Finding no curve is still a success; only a plug without a node or path is an error.
    setStatus(status, MS::kSuccess);
    return curves;
}

// The node's destination plugs, in attribute order, each once.
std::vector<PlugPath> drivenPlugs(Node& node) {
    std::vector<PlugPath> paths;
    for (const Connection* c : node.incoming)
        if (std::find(paths.begin(), paths.end(), c->destinationPath) == paths.end())
            paths.push_back(c->destinationPath);
    std::stable_sort(paths.begin(), paths.end(), [](const PlugPath& a, const PlugPath& b) {
        // Only the top attribute and the indices are compared, so translateX and translateY tie,
        // and the stable sort leaves them in connection order.
        const auto ka = std::make_pair(a.attribute->chain().front()->index, a.indices);
        const auto kb = std::make_pair(b.attribute->chain().front()->index, b.indices);
        return ka < kb;
    });
    return paths;
}

}  // namespace

bool MAnimUtil::isAnimated(const MPlug& plug, MStatus* status) {
    return !animationOf(plug, status).empty();
}

bool MAnimUtil::isAnimated(const MObject& node, MStatus* status) {
    MPlugArray plugs;
    // The plugs are collected only to learn whether there are any.
    return findAnimatedPlugs(node, plugs, status);
}

bool MAnimUtil::findAnimation(const MPlug& plug, MObjectArray& animation, MStatus* status) {
    const std::vector<Node*> curves = animationOf(plug, status);
    // Curves are added after whatever the array already holds; it is not cleared.
    for (Node* c : curves) animation.append(c->asMObject());
    return !curves.empty();
}

bool MAnimUtil::findAnimatedPlugs(const MObject& object, MPlugArray& animatedPlugs,
                                  MStatus* status) {
    Node* node = nodeOf(object);
    if (!node) {
        setStatus(status, MS::kInvalidParameter);
        return false;
    }
    setStatus(status, MS::kSuccess);
    bool found = false;
    for (const PlugPath& path : drivenPlugs(*node)) {
        MPlug plug = makePlug(*node, path);
        // No status is passed, so the success reported above stands whatever a single plug gives.
        if (animationOf(plug, nullptr).empty()) continue;
        animatedPlugs.append(plug);
        found = true;
    }
    return found;
}
