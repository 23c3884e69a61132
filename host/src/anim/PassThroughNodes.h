// Nodes that sit between animation curves and the channels they drive and only pass the
// animation on: blendWeighted (output = sum of input[i] × weight[i]) and unitConversion
// (output = input × conversionFactor). MAnimUtil looks through them.
#pragma once

#include "dg/Node.h"

namespace kthost {

/// Registers blendWeighted and unitConversion.
void registerPassThroughTypes();
/// True for nodes that only pass animation on.
bool passesAnimationOn(const Node& node);

}  // namespace kthost
