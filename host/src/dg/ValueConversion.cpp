// Copying values between slots of different attributes: numeric types convert, tuples and
// compounds of numerics map child by child, arrays copy element by element.
#include "dg/ValueConversion.h"

#include <algorithm>

namespace kthost {

bool assignValue(const Attribute& attribute, Slot& slot, const Value& value) {
    Value& target = slot.value;
    if (target.type() == value.type() || target.isNone()) {
        target = value.ownedCopy();
    } else if (target.isScalar() && value.isScalar()) {
        target.setDouble(value.asDouble());
    } else if (target.isTuple() && value.tupleSize() == target.tupleSize()) {
        for (int i = 0; i < target.tupleSize(); ++i) target.setComponent(i, value.component(i));
    } else if (target.type() == ValueType::FloatMatrix && value.type() == ValueType::Matrix) {
        target.setMatrix(value.asMatrix());
    } else if (target.type() == ValueType::Data && value.type() == ValueType::Data) {
        target.setData(value.ownedCopy().asData());
    } else {
        return false;
    }
    attribute.clampToLimits(target);
    return true;
}

void copySlotValue(const Attribute& sourceAttr, const Slot& source, const Attribute& destAttr,
                   Slot& destination) {
    if (source.isArrayLevel() && destination.isArrayLevel()) {
        destination.elements->clear();
        for (size_t i = 0; i < source.elements->size(); ++i) {
            Slot& d = destination.elements->getOrCreate(source.elements->indexAt(i), destAttr, false);
            copySlotValue(sourceAttr, source.elements->slotAt(i), destAttr, d);
        }
        return;
    }
    if (!source.children.empty() && !destination.children.empty()) {
        const size_t n = std::min(source.children.size(), destination.children.size());
        for (size_t c = 0; c < n; ++c)
            copySlotValue(*sourceAttr.children[c], *source.children[c], *destAttr.children[c],
                          *destination.children[c]);
        return;
    }
    if (!source.children.empty() && destination.value.isTuple()) {
        const int n = std::min<int>(destination.value.tupleSize(), source.children.size());
        for (int c = 0; c < n; ++c)
            destination.value.setComponent(c, source.children[c]->value.asDouble());
        return;
    }
    if (source.value.isTuple() && !destination.children.empty()) {
        const int n = std::min<int>(source.value.tupleSize(), destination.children.size());
        for (int c = 0; c < n; ++c)
            destination.children[c]->value.setDouble(source.value.component(c));
        return;
    }
    assignValue(destAttr, destination, source.value);
}

}  // namespace kthost
