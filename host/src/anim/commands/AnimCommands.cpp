#include "anim/commands/AnimCommands.h"

namespace kthost {

void registerAnimCommands() {
    registerTimeCommands();
    registerCurrentUnitCommand();
    registerSetKeyframeCommand();
    registerKeyframeCommand();
    registerKeyTangentCommand();
    registerCutKeyCommand();
    registerSelectKeyCommand();
}

}  // namespace kthost
