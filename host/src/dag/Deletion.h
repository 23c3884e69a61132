// What a delete takes with it, as the package deletes: a DAG node goes with everything
// below it that hangs nowhere else, a shape with the construction history that fed only it,
// any node with the animation curves that drove only it; higher layers add their rules
// (a deformer goes with its last geometry, a deformer set with its deformer). The order
// puts children before parents, so an undo that restores in reverse brings parents first.
#pragma once

#include "dg/Node.h"

#include <functional>
#include <set>
#include <vector>

namespace kthost {

/// Adds to `doomed` what goes because of what is already in it; true when it added any.
using DeletionRule = std::function<bool(std::set<Node*>& doomed)>;
void addDeletionRule(DeletionRule rule);

/// True when every connection out of `node` ends at a doomed node (and there is one), not
/// counting the connections `ignore` names.
bool feedsOnlyDoomed(const Node& node, const std::set<Node*>& doomed,
                     const std::function<bool(const Connection&)>& ignore = nullptr);

/// Everything that goes with `named`, in the order to remove it.
std::vector<Node*> deletionOrder(const std::vector<Node*>& named);

}  // namespace kthost
