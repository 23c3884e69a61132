// The time node (the scene's default one is time1): its outputs are the current time, or
// the time of the context it is read in, so every curve it drives reads "as of" that time.
// Setting outTime or unwarpedTime from outside (a scene file does) moves the clock.
#pragma once

#include "dg/Node.h"

#include <maya/MPxNode.h>

namespace kthost {

class TimeNode : public MPxNode {
  public:
    static MObject outTime;       // o
    static MObject unwarpedTime;  // unw: the same; the host has no time warp

    /// Writes the current time, or the context's time, to both outputs.
    MStatus compute(const MPlug& plug, MDataBlock& data) override;

    /// Told of every attribute change in the graph (AnimLayer watches them).
    static void attributeChanged(Node& node, const PlugPath& path, int message);
};

/// Registers the time type.
void registerTimeType();
/// Creates the scene's time1.
void createDefaultTimeNode();
/// The scene's default time node (time1, or the first time node), or null.
Node* defaultTimeNode();

}  // namespace kthost
