// Construction history a shape can let go of (delete -constructionHistory): the layer that
// owns a shape type makes the shape keep, as its own, what its history gives it now.
#pragma once

#include "dg/GraphEdit.h"

#include <functional>
#include <vector>

namespace kthost {

/// Makes `shape` hold what its history gives it now and cuts the history off, each step
/// recorded in `edit`; false when the shape is not of the function's types.
using HistoryBake = std::function<bool(Node& shape, GraphEdit& edit)>;
void addHistoryBake(HistoryBake bake);

/// The construction history of a shape that fed only it, in the order to remove it: the
/// dependency nodes upstream and the intermediate shapes they start from; animation
/// curves stay. Empty when the shape has none or its type keeps none.
std::vector<Node*> constructionHistory(Node& shape);

/// Bakes the shape with the first function that knows its type; false when none does.
bool bakeHistory(Node& shape, GraphEdit& edit);

}  // namespace kthost
