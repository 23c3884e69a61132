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
    registerClipboardCommands();
    registerSetInfinityCommand();
}

}  // namespace kthost
