// Converting between API plugs and the graph's own node and path types.
#pragma once

#include "dg/AttributeAccess.h"
#include "dg/Graph.h"

#include <maya/MPlug.h>

namespace kthost {

inline Node* nodeOf(const MObject& object) {
    Object* o = object.impl().get();
    return o && o->isNode() ? static_cast<Node*>(o) : nullptr;
}

/// The attribute behind an object, shared, or null; without the dynamic cast of sharedAs,
/// as every plug read resolves its attribute this way.
inline std::shared_ptr<Attribute> sharedAttributeOf(const MObject& object) {
    Object* o = object.impl().get();
    return o && o->isAttribute() ? std::static_pointer_cast<Attribute>(object.impl()) : nullptr;
}

/// The path of a plug, or a null path when the plug is null.
inline PlugPath pathOf(const MPlug& plug) {
    return PlugPath(sharedAttributeOf(plug.attribute()), plug.indices());
}

inline MPlug makePlug(Node& node, const PlugPath& path) {
    return MPlug(node.asMObject(), MObject(path.attribute), path.indices);
}

inline AttributePtr sharedAttribute(const Attribute* attribute) {
    return attribute ? std::static_pointer_cast<Attribute>(
                           const_cast<Attribute*>(attribute)->shared_from_this())
                     : nullptr;
}

/// The evaluated slot of the plug an attribute names without indices (a node's visibility, a
/// locator's local position); a top-level attribute is read without building its path.
inline Slot* evaluateAttribute(Node& node, const MObject& attribute, EvalContext* context = nullptr) {
    const Attribute* a = attributeOf(attribute);
    if (!a) return nullptr;
    if (a->parent) return Graph::instance().evaluate(node, PlugPath(sharedAttribute(a)), context);
    static const std::vector<int> kTopLevel{-1};
    return Graph::instance().evaluate(node, PlugView(a, kTopLevel), context);
}

}  // namespace kthost
