// Finding the animation that drives plugs and nodes.
//
// A plug is animated when an animation curve drives it, directly or through nodes that only
// pass animation on: unit conversions and blend nodes (blendWeighted, anim blend nodes). The
// search follows, inside such a node, every connected input that affects the output it came
// from; it stops at the first curve on each path and does not go through other node types.
// A compound plug with no connection of its own is animated through its children.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MPlug;
class MObjectArray;
class MPlugArray;

class OPENMAYA_EXPORT MAnimUtil {
  public:
    /// True when the plug is animated.
    static bool isAnimated(const MPlug& plug, MStatus* status = nullptr);
    /// True when some plug of the node is animated.
    static bool isAnimated(const MObject& node, MStatus* status = nullptr);
    /// Appends the curves that animate the plug, each once, nearest first; true when there
    /// is at least one.
    static bool findAnimation(const MPlug& plug, MObjectArray& animation,
                              MStatus* status = nullptr);
    /// Appends the node's animated plugs in attribute order; true when there is at least one.
    static bool findAnimatedPlugs(const MObject& node, MPlugArray& animatedPlugs,
                                  MStatus* status = nullptr);
};
