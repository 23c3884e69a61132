// Shared helpers of the attribute function sets: reaching the internal attribute of an
// MObject and creating new attributes.
#pragma once

#include "dg/Attribute.h"

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace kthost {

inline Attribute* attributeOf(const MObject& object) {
    Object* o = object.impl().get();
    return o && o->isAttribute() ? static_cast<Attribute*>(o) : nullptr;
}

/// A new attribute object, or a null object with kInvalidParameter when the long name is
/// empty or not a valid attribute name, or with kFailure when a creation fault is set for it.
MObject newAttribute(AttributeKind kind, const MString& longName, const MString& shortName,
                     MStatus* status);

/// Host-only, for testing schemas' failure paths: the next creation of an attribute with this
/// long name fails with kFailure (hostFault -kind attribute). Main thread.
void failNextAttributeCreation(const std::string& longName);
void clearAttributeCreationFaults();

}  // namespace kthost
