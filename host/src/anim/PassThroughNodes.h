// Nodes that sit between animation curves and the channels they drive and only pass the
// animation on: blendWeighted (output = sum of input[i] × weight[i]) and unitConversion
// (output = input × conversionFactor); MAnimUtil looks through them. Also the time
// conversions connectAttr inserts between time and other units.
#pragma once

#include "dg/Node.h"

namespace kthost {

/// Registers blendWeighted, unitConversion, timeToUnitConversion and unitToTimeConversion.
void registerPassThroughTypes();
/// True for nodes that only pass animation on.
bool passesAnimationOn(const Node& node);

}  // namespace kthost
