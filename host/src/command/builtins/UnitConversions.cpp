#include "command/builtins/UnitConversions.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

#include <cmath>

namespace kthost {

namespace {

// What one internal unit is worth in the current UI unit: time counts in the package's
// internal ticks (6000 a second), as the time conversion nodes do.
double uiPerInternal(UnitKind unit) {
    switch (unit) {
        case UnitKind::Angle: return MAngle(1.0, MAngle::kRadians).as(MAngle::uiUnit());
        case UnitKind::Distance: return MDistance(1.0, MDistance::kCentimeters).as(MDistance::uiUnit());
        case UnitKind::Time: return MTime(1.0 / 6000.0, MTime::kSeconds).as(MTime::uiUnit());
        case UnitKind::None: return 1.0;
    }
    return 1.0;
}

UnitKind unitOf(const Attribute& a) {
    return a.valueType == ValueType::Time ? UnitKind::Time : a.unit;
}

}  // namespace

std::optional<ConversionNeed> conversionNeeded(const Attribute& source, const Attribute& destination) {
    if (!Value(source.valueType).isScalar() || !Value(destination.valueType).isScalar() ||
        source.kind == AttributeKind::Enum || destination.kind == AttributeKind::Enum)
        return std::nullopt;
    const UnitKind from = unitOf(source), to = unitOf(destination);
    if (from == to) return std::nullopt;
    const double factor = uiPerInternal(from) / uiPerInternal(to);
    if (from == UnitKind::Time) return ConversionNeed{"timeToUnitConversion", factor};
    if (to == UnitKind::Time) return ConversionNeed{"unitToTimeConversion", factor};
    if (std::abs(factor - 1.0) <= 1e-12) return std::nullopt;
    return ConversionNeed{"unitConversion", factor};
}

bool isConversionNode(const Node& node) {
    const std::string& t = node.type().name;
    return t == "unitConversion" || t == "timeToUnitConversion" || t == "unitToTimeConversion";
}

PlugPath conversionPlug(const Node& conversion, bool input) {
    AttributePtr a = conversion.type().findAttribute(input ? "input" : "output");
    return a ? PlugPath(a) : PlugPath();
}

Node* conversionBetween(Node& source, const PlugPath& sourcePath, Node& destination,
                        const PlugPath& destinationPath) {
    Connection* last = Graph::instance().incomingTo(destination, destinationPath);
    if (!last || last->destinationPath != destinationPath || !isConversionNode(*last->source)) return nullptr;
    Node& conversion = *last->source;
    for (const Connection* c : conversion.incoming)
        if (c->source.get() == &source && c->sourcePath == sourcePath) return &conversion;
    return nullptr;
}

}  // namespace kthost
