// pointConstraint, orientConstraint, parentConstraint and aimConstraint: create a
// constraint node under the constrained object, wire targets and outputs, add targets to
// an existing one, edit weights, offsets and aim settings, remove targets, and answer the
// target and weight queries. Each is undoable.
#pragma once

namespace kthost {

void registerConstraintCommands();

}  // namespace kthost
