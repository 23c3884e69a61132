// Reaching a scene's nodes and plugs by name in benchmarks that build their scene through MEL.
#pragma once

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <string>

namespace ktbench {

/// The plug a name resolves to; a null plug when it names none.
inline MPlug plugNamed(const std::string& name) {
    MSelectionList list;
    MPlug plug;
    list.add(name.c_str());
    list.getPlug(0, plug);
    return plug;
}

/// The node a name resolves to; a null object when it names none.
inline MObject nodeNamed(const std::string& name) {
    MSelectionList list;
    MObject node;
    list.add(name.c_str());
    list.getDependNode(0, node);
    return node;
}

}  // namespace ktbench
