#include "dg/Attribute.h"

#include <algorithm>

namespace kthost {

Attribute::Attribute(AttributeKind kind_, std::string longName_, std::string shortName_)
    : kind(kind_), longName(std::move(longName_)), shortName(std::move(shortName_)) {}

MFn::Type Attribute::apiType() const {
    switch (kind) {
        case AttributeKind::Numeric: return MFn::kNumericAttribute;
        case AttributeKind::Compound: return MFn::kCompoundAttribute;
        case AttributeKind::Typed: return MFn::kTypedAttribute;
        case AttributeKind::Matrix: return MFn::kMatrixAttribute;
        case AttributeKind::Message: return MFn::kMessageAttribute;
        case AttributeKind::Enum: return MFn::kEnumAttribute;
        case AttributeKind::Generic: return MFn::kGenericAttribute;
        case AttributeKind::Unit:
            switch (unit) {
                case UnitKind::Distance: return MFn::kDoubleLinearAttribute;
                case UnitKind::Angle: return MFn::kDoubleAngleAttribute;
                case UnitKind::Time: return MFn::kTimeAttribute;
                default: return MFn::kUnitAttribute;
            }
    }
    return MFn::kAttribute;
}

AttributeChain::AttributeChain(const Attribute* leaf) {
    for (const Attribute* a = leaf; a; a = a->parent) ++m_size;
    const Attribute** out = m_inline;
    if (m_size > kInline) {
        m_deep.resize(m_size);
        out = m_deep.data();
    }
    std::size_t k = m_size;
    for (const Attribute* a = leaf; a; a = a->parent) out[--k] = a;
}

const Attribute* Attribute::child(const std::string& name) const {
    for (const auto& c : children)
        if (c->hasName(name)) return c.get();
    return nullptr;
}

Value Attribute::makeDefault() const {
    if (!defaultValue.isNone()) return defaultValue.ownedCopy();
    return Value(valueType);
}

void Attribute::clampToLimits(Value& value) const {
    if (!value.isScalar() || (!minimum && !maximum)) return;
    double v = value.asDouble();
    if (minimum && v < *minimum) v = *minimum;
    if (maximum && v > *maximum) v = *maximum;
    value.setDouble(v);
}

}  // namespace kthost
