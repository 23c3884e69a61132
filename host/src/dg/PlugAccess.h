// Converting between API plugs and the graph's own node and path types.
#pragma once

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

}  // namespace kthost
