#include "dag/DagLayer.h"

namespace kthost {

void registerDagLayer() {}

}  // namespace kthost
