// Copying values between slots of different attributes: numeric types convert, tuples and
// compounds of numerics map child by child, arrays copy element by element.
#pragma once

#include "dg/DataStore.h"

namespace kthost {

/// Copies a source slot into a destination slot, converting numeric types and units.
void copySlotValue(const Attribute& sourceAttr, const Slot& source, const Attribute& destAttr,
                   Slot& destination);
/// Assigns a value to a slot of `attribute`, converting between numeric types.
bool assignValue(const Attribute& attribute, Slot& slot, const Value& value);

}  // namespace kthost
