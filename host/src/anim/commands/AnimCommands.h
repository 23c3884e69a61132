// The MEL commands of the animation layer.
#pragma once

namespace kthost {

/// Registers currentTime, playbackOptions, currentUnit, setKeyframe, keyframe, keyTangent,
/// cutKey, copyKey, pasteKey, selectKey, setInfinity, setDrivenKeyframe and bakeResults.
void registerAnimCommands();

void registerTimeCommands();
void registerCurrentUnitCommand();
void registerSetKeyframeCommand();
void registerKeyframeCommand();
void registerKeyTangentCommand();
void registerCutKeyCommand();
void registerSelectKeyCommand();
void registerClipboardCommands();
void registerSetInfinityCommand();
void registerSetDrivenKeyframeCommand();
void registerBakeResultsCommand();

}  // namespace kthost
