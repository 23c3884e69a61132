/*
 * Translates between component text and selection items. addComponentByName first offers the text
 * to a plug-in surface shape's own matcher, then tries the mesh form; both ways collect their
 * matches before touching the caller's list. componentItemNames goes back the other way, folding
 * runs of indices into ranges. installComponentSelection puts both directions into the selection
 * hooks and falls back on the hooks it finds there, so those must be in place before it runs.
 */
#include "geometry/ComponentNames.h"

#include "dag/DagPathAccess.h"
#include "dag/DagTypes.h"
#include "dag/Hierarchy.h"
#include "dg/PlugAccess.h"
#include "dg/SelectionHooks.h"
#include "geometry/Component.h"
#include "geometry/MeshEdges.h"
#include "geometry/MeshShape.h"
#include "geometry/SurfaceShape.h"

#include <maya/MAttributeSpecArray.h>
#include <maya/MPxSurfaceShape.h>

#include <cctype>

namespace kthost {

namespace {

struct Kind {
    const char* tag;
    MFn::Type type;
};
// Read in both directions: split() turns a tag into its type and tagOf() turns the type back into
// the tag.
constexpr Kind kKinds[] = {
    {"vtx", MFn::kMeshVertComponent}, {"e", MFn::kMeshEdgeComponent}, {"f", MFn::kMeshPolygonComponent}};

const char* tagOf(MFn::Type type) {
    for (const Kind& k : kKinds)
        if (k.type == type) return k.tag;
    return nullptr;
}

// "node.tag[spec]" split into its parts; false for any other text.
bool split(const std::string& text, std::string& node, MFn::Type& type, std::string& spec) {
    // "pCube1.vtx[0:5]" gives node "pCube1", the vertex type and spec "0:5". The spec runs from
    // the first bracket after the dot to the end, so "a.vtx[1][2]" yields "1][2", which parseIndex
    // later refuses at the "]".
    const size_t dot = text.find('.');
    if (dot == std::string::npos || text.empty() || text.back() != ']') return false;
    const size_t open = text.find('[', dot);
    if (open == std::string::npos) return false;
    const std::string tag = text.substr(dot + 1, open - dot - 1);
    for (const Kind& k : kKinds)
        if (tag == k.tag) {
            node = text.substr(0, dot);
            type = k.type;
            spec = text.substr(open + 1, text.size() - open - 2);
            return true;
        }
    return false;
}

bool parseIndex(const std::string& text, int count, int& out) {
    // Ten digits cannot overflow a long long, and the check against count comes before the
    // narrowing to int, so the conversion loses nothing.
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    if (value >= count) return false;
    out = static_cast<int>(value);
    return true;
}

// "*", "3" or "0:5" within a geometry of `count` elements.
// The range a spec names, first ≤ last; false when it names nothing.
bool parseSpec(const std::string& spec, int count, int& first, int& last) {
    // In an empty geometry last starts at -1, so even "*" fails the final first <= last test.
    first = 0, last = count - 1;
    if (spec != "*") {
        const size_t colon = spec.find(':');
        if (!parseIndex(spec.substr(0, colon), count, first)) return false;
        // A spec without a colon names one element, so both ends are the same.
        last = first;
        if (colon != std::string::npos && !parseIndex(spec.substr(colon + 1), count, last))
            return false;
        // A reversed range is accepted: "5:2" means 2 to 5.
        if (last < first) std::swap(first, last);
    }
    return first <= last;
}

bool isIntermediate(Node& node) {
    Slot* slot = Graph::instance().storedSlot(
        node, PlugPath(sharedAs<Attribute>(DagAttributes::intermediateObject)));
    // A node with no stored slot for the attribute counts as visible.
    return slot && slot->value.asDouble() != 0.0;
}

// The visible mesh shapes directly below a transform.
std::vector<Node*> meshShapesBelow(Node& transform) {
    std::vector<Node*> out;
    for (Node* child : dagChildren(transform))
        if (isMeshShape(*child) && !isIntermediate(*child)) out.push_back(child);
    return out;
}

// How many visible shapes with components (meshes, plug-in surface shapes) a transform holds.
size_t componentShapesBelow(Node& transform) {
    size_t n = 0;
    for (Node* child : dagChildren(transform))
        if ((isMeshShape(*child) || surfaceShapeOf(*child)) && !isIntermediate(*child)) ++n;
    return n;
}

// The plug-in surface shape a path stands for: itself, or the only one below a transform.
bool surfaceShapeChain(const DagChain& chain, DagChain& shapeChain) {
    if (chain.empty()) return false;
    if (surfaceShapeOf(*chain.back())) {
        shapeChain = chain;
        return true;
    }
    Node* found = nullptr;
    for (Node* child : dagChildren(*chain.back()))
        if (surfaceShapeOf(*child) && !isIntermediate(*child)) {
            // A second visible candidate makes the transform ambiguous and the lookup fails,
            // whereas meshShapeChain takes the first of several meshes.
            if (found) return false;
            found = child;
        }
    if (!found) return false;
    shapeChain = chain;
    shapeChain.push_back(Graph::instance().sharedNode(*found));
    return true;
}

// "vtx[0:4]", "cp[2]", "uv[*][1:]": attribute specs as a shape's matchComponent reads them.
bool parseSpecs(const std::string& text, MAttributeSpecArray& specs) {
    // Each dot-separated part becomes one spec and each bracket pair one dimension of it.
    // "uv[*][1:]" gives the name "uv" with two dimensions: the first index has no bound set, the
    // second only a lower bound of 1.
    size_t at = 0;
    while (at < text.size()) {
        // For the last part find() returns npos; clamping to the size makes `at` end up past the
        // text, which ends the loop.
        const size_t end = std::min(text.find('.', at), text.size());
        const std::string part = text.substr(at, end - at);
        const size_t open = part.find('[');
        // A part without brackets has open == npos, so the whole part is the name and the loop
        // below is skipped.
        MAttributeSpec spec(MString(part.substr(0, open).c_str()));
        if (spec.name().isEmpty()) return false;
        for (size_t i = open; i != std::string::npos && i < part.size();) {
            const size_t close = part.find(']', i);
            // Each round must begin exactly on a "[", so stray text after a bracket, as in
            // "vtx[1]x", and an unclosed bracket are both refused.
            if (part[i] != '[' || close == std::string::npos) return false;
            const std::string range = part.substr(i + 1, close - i - 1);
            MAttributeIndex index;
            if (range != "*") {
                const size_t colon = range.find(':');
                int value = 0;
                const std::string lower = range.substr(0, colon);
                // Without a colon the one number serves as both bounds, so "[3]" is 3 to 3. A
                // bound left empty beside a colon stays unset, but "[]" and "[:]" name nothing and
                // fail.
                const std::string upper = colon == std::string::npos ? lower : range.substr(colon + 1);
                if (lower.empty() && upper.empty()) return false;
                if (!lower.empty() && !parseComponentBound(lower, value)) return false;
                if (!lower.empty()) index.setLower(value);
                if (!upper.empty() && !parseComponentBound(upper, value)) return false;
                if (!upper.empty()) index.setUpper(value);
            }
            // The dimension has to exist before its index can be written.
            spec.setDimensions(spec.dimensions() + 1);
            spec[spec.dimensions() - 1] = index;
            i = close + 1;
        }
        specs.append(spec);
        at = end + 1;
    }
    return specs.length() > 0;
}

// A component name on a plug-in surface shape, matched by the shape itself.
bool addSurfaceComponentByName(MSelectionList& list, const std::string& text) {
    const size_t dot = text.find('.');
    // Only wildcards before the dot are refused; when there are none, npos is not less than dot.
    // The "*" in "vtx[*]" is therefore allowed.
    if (dot == std::string::npos || text.find_first_of("*?") < dot) return false;
    MAttributeSpecArray specs;
    if (!parseSpecs(text.substr(dot + 1), specs)) return false;
    MSelectionList matched;
    for (const DagChain& chain : resolveDagName(text.substr(0, dot))) {
        DagChain shapeChain;
        if (!surfaceShapeChain(chain, shapeChain)) return false;
        MSelectionList item;
        item.add(dagPathFor(shapeChain));
        MSelectionList result;
        // One shape that does not match fails the whole name, and `list` is still untouched at
        // this point.
        if (surfaceShapeOf(*shapeChain.back())->matchComponent(item, specs, result) !=
            MPxSurfaceShape::kMatchOk)
            return false;
        for (const MSelectionList::Item& found : result.items()) matched.append(found, true);
    }
    for (const MSelectionList::Item& found : matched.items()) list.append(found, true);
    return matched.length() > 0;
}

}  // namespace

bool parseComponentBound(const std::string& text, int& out) {
    // Nine digits stay within int, at most 999999999, so the sum below cannot overflow. After a
    // non-digit the result is false and `out` holds the digits read so far.
    if (text.empty() || text.size() > 9) return false;
    out = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool meshShapeChain(const DagChain& chain, DagChain& shapeChain) {
    if (chain.empty()) return false;
    Node& last = *chain.back();
    // A mesh shape named directly is taken even when it is intermediate; the visibility test
    // applies only to shapes searched for below a transform.
    if (isMeshShape(last)) {
        shapeChain = chain;
        return true;
    }
    const std::vector<Node*> shapes = meshShapesBelow(last);
    if (shapes.empty()) return false;
    shapeChain = chain;
    shapeChain.push_back(Graph::instance().sharedNode(*shapes.front()));
    return true;
}

namespace {

int elementCount(Node& shape, MFn::Type type) {
    auto mesh = shapeMesh(shape);
    // A shape without a mesh has 0 elements, which makes parseSpec refuse every spec for it.
    return mesh ? meshElementCount(*mesh, type) : 0;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

}  // namespace

std::vector<std::string> componentRanges(MFn::Type type, const std::vector<int>& indices) {
    std::vector<std::string> out;
    const char* tag = tagOf(type);
    if (!tag) return out;
    // Joins neighbours that differ by exactly 1: {0, 1, 2, 5} becomes "[0:2]" and "[5]". The
    // indices should be ascending without repeats, as elements() returns them, since {2, 2} would
    // give "[2]" twice.
    for (size_t i = 0; i < indices.size();) {
        size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
        std::string range = std::to_string(indices[i]);
        if (j > i) range += ":" + std::to_string(indices[j]);
        out.push_back(std::string(tag) + "[" + range + "]");
        i = j + 1;
    }
    return out;
}

std::vector<std::string> componentItemNames(const MSelectionList::Item& item) {
    IndexedComponent* component = componentOf(item.component);
    Node* shape = nodeOf(item.node);
    if (!component || !shape || !(isMeshShape(*shape) || surfaceShapeOf(*shape))) return {};
    DagChain chain;
    for (const MObject& o : item.dagPath)
        if (auto n = sharedAs<Node>(o)) chain.push_back(n);
    // An item that carries no path of its own is named by the first path to its shape.
    if (chain.empty()) {
        const std::vector<DagChain> paths = dagPaths(*shape);
        if (paths.empty()) return {};
        chain = paths.front();
    }
    // Named by the transform, as MEL names components, unless it holds other meshes too.
    DagChain named = chain;
    // Plug-in shapes count as well as meshes, because reading the name back tries a plug-in shape
    // under the transform before a mesh.
    if (named.size() > 1 && componentShapesBelow(*named[named.size() - 2]) <= 1) named.pop_back();
    const std::string prefix = partialPathName(named) + ".";
    std::vector<std::string> names;
    // elements() expands a complete component, so all 8 vertices of a cube print as "vtx[0:7]"
    // rather than "vtx[*]".
    for (const std::string& range : componentRanges(component->apiType(), component->elements()))
        names.push_back(prefix + range);
    return names;
}

std::vector<std::string> flattenedComponentName(const std::string& name) {
    // Searching from the end picks the last bracket pair, so "a.uv[0:1][2:3]" expands only its
    // second range. A colon before that bracket belongs to the node name: "ns:pCube1.vtx[3]" has
    // one and comes back unchanged.
    const size_t open = name.rfind('['), colon = name.rfind(':');
    int first = 0, last = 0;
    if (open == std::string::npos || colon == std::string::npos || colon < open || name.back() != ']' ||
        !parseComponentBound(name.substr(open + 1, colon - open - 1), first) ||
        !parseComponentBound(name.substr(colon + 1, name.size() - colon - 2), last) || last < first)
        return {name};
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(name.substr(0, open + 1) + std::to_string(i) + "]");
    return out;
}

bool addComponentByName(MSelectionList& list, const std::string& text) {
    // Where a transform holds one visible plug-in surface shape and also a mesh, the plug-in shape
    // gets the text first.
    if (addSurfaceComponentByName(list, text)) return true;
    std::string nodeText, spec;
    MFn::Type type;
    if (!split(text, nodeText, type, spec) || nodeText.find_first_of("*?") != std::string::npos)
        return false;
    // Collected first, so that a failure on a later path leaves `list` unchanged.
    std::vector<MSelectionList::Item> items;
    for (const DagChain& chain : resolveDagName(nodeText)) {
        DagChain shapeChain;
        if (!meshShapeChain(chain, shapeChain)) return false;
        Node& shape = *shapeChain.back();
        const int count = elementCount(shape, type);
        int first, last;
        if (!parseSpec(spec, count, first, last)) return false;
        // Every element named: a complete component, which lists no indices.
        const bool all = first == 0 && last == count - 1;
        // The full run counts as all however it is written: "vtx[0:7]" on 8 vertices has last
        // equal to count − 1 and becomes the same complete component as "vtx[*]".
        std::vector<int> indices;
        if (!all)
            for (int i = first; i <= last; ++i) indices.push_back(i);
        MObject component = makeComponent(type, std::move(indices));
        if (all) componentOf(component)->setComplete(count);
        MSelectionList::Item item{shape.asMObject(), MPlug(), component, {}};
        for (const NodePtr& n : shapeChain) item.dagPath.push_back(MObject(n));
        items.push_back(item);
    }
    for (const MSelectionList::Item& item : items) list.append(item, true);
    return !items.empty();
}

void installComponentSelection() {
    static bool installed = false;
    // A second pass would save the wrappers installed below as the previous hooks, and the
    // component rules would then be tried twice.
    if (installed) return;
    installed = true;
    SelectionHooks& hooks = selectionHooks();
    // The old hook is copied before it is replaced, and the lambda holds that copy. Calling
    // hooks.addByName from inside the lambda would make it call itself.
    auto byName = hooks.addByName;
    hooks.addByName = [byName](MSelectionList& list, const std::string& text) {
        return addComponentByName(list, text) || (byName && byName(list, text));
    };
    auto name = hooks.itemName;
    hooks.itemName = [name](const MSelectionList::Item& item) {
        const std::vector<std::string> names = componentItemNames(item);
        return !names.empty() ? joined(names) : name ? name(item) : std::string();
    };
    // This hook and componentSize are replaced outright, with no fallback to earlier ones.
    hooks.combineComponents = combineComponents;
    hooks.componentSize = [](const MObject& component) {
        IndexedComponent* c = componentOf(component);
        return c ? c->count() : 0;
    };
    auto fullName = hooks.itemFullName;
    hooks.itemFullName = [fullName, name](const MSelectionList::Item& item) {
        const std::vector<std::string> names = componentItemNames(item);
        if (!names.empty()) return joined(names);
        // Without component names the earlier full-name hook answers, then the earlier short-name
        // hook, then an empty string.
        return fullName ? fullName(item) : name ? name(item) : std::string();
    };
}

}  // namespace kthost
