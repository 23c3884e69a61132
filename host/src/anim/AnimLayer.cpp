#include "anim/AnimLayer.h"

namespace kthost {

void registerAnimLayer() {}

}  // namespace kthost
