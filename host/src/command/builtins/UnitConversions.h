// The conversion nodes connectAttr puts between plugs of different unit types, as the package
// does: unitConversion between angle, distance and unitless numbers, timeToUnitConversion and
// unitToTimeConversion on either side of time. The factor keeps 1 in the source's UI unit
// equal to 1 in the destination's, in the UI units current when the connection is made.
#pragma once

#include "dg/Graph.h"

#include <optional>
#include <string>

namespace kthost {

struct ConversionNeed {
    std::string typeName;
    double factor = 1.0;
};

/// The conversion a connection from `source` to `destination` needs, if any: only scalar
/// numbers of different unit types, and for angle and distance only when the factor is not 1.
std::optional<ConversionNeed> conversionNeeded(const Attribute& source, const Attribute& destination);
/// True for the node types conversionNeeded names.
bool isConversionNode(const Node& node);
/// The conversion node between the two plugs (its input fed by the source, its output feeding
/// the destination), or null.
Node* conversionBetween(Node& source, const PlugPath& sourcePath, Node& destination,
                        const PlugPath& destinationPath);
/// The plug of a conversion node that carries the value: its input or its output.
PlugPath conversionPlug(const Node& conversion, bool input);

}  // namespace kthost
