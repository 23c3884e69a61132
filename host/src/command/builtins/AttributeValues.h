// Attribute values as MEL commands read and write them: user-interface units, numeric
// tuples and compounds as lists of numbers, strings, matrices and array data.
#pragma once

#include "command/CommandResult.h"
#include "dg/Graph.h"

#include <maya/MArgList.h>

#include <string>
#include <vector>

namespace kthost {

/// Sets a plug from command arguments (setAttr); `typeName` is the -type flag or empty.
/// On failure nothing is changed and `error` says why.
MStatus setPlugFromArgs(Node& node, const PlugPath& path, const std::vector<MArgList::Arg>& values,
                        const std::string& typeName, std::string& error);

/// The plug's value as getAttr returns it.
bool plugToResult(Node& node, const PlugPath& path, CommandResult& result, std::string& error,
                  EvalContext* context = nullptr);

/// True for the whole-number value types (bool, byte, short, long and their tuples).
bool isIntegralType(ValueType type);

/// The type name getAttr -type reports.
std::string plugTypeName(const PlugPath& path);

/// Internal value of a number given in the user-interface unit of `unit`, and back.
double fromUiUnits(UnitKind unit, double value);
double toUiUnits(UnitKind unit, double value);

}  // namespace kthost
