// Small builders the node initialisers share: enums with their fields, compounds with their
// children, and matrices as the host-free logic takes them.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MObject.h>

#include <array>
#include <initializer_list>

namespace kt {

/// An enum attribute with fields numbered 0, 1, … in the order given.
MObject enumAttribute(const char* longName, const char* shortName, short defaultValue,
                      std::initializer_list<const char*> fields, bool keyable);
/// A compound with its children added in the order given; optionally an array using the
/// array data builder.
MObject compoundAttribute(const char* longName, const char* shortName,
                          std::initializer_list<const MObject*> children, bool array = false);
/// Row-major 4 × 4: element (r, c) at [r * 4 + c].
std::array<double, 16> rowMajor(const MMatrix& m);

}  // namespace kt
