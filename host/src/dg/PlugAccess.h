// Converting between API plugs and the graph's own node and path types.
#pragma once

#include "dg/Graph.h"

#include <maya/MPlug.h>

namespace kthost {

inline Node* nodeOf(const MObject& object) {
    Object* o = object.impl().get();
    return o && o->isNode() ? static_cast<Node*>(o) : nullptr;
}

/// The path of a plug, or a null path when the plug is null.
inline PlugPath pathOf(const MPlug& plug) {
    return PlugPath(sharedAs<Attribute>(plug.attribute()), plug.indices());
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
