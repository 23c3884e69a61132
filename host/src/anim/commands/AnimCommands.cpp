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
    registerSetDrivenKeyframeCommand();
    registerBakeResultsCommand();
}

}  // namespace kthost
