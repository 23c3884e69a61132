// The open scene: its file name, and clearing it for a new scene.
#pragma once

#include <string>

namespace kthost {

/// The scene's file path ("" for an untitled scene).
const std::string& scenePath();
void setScenePath(const std::string& path);
/// Deletes every node, clears the selection and the undo queue, forgets the file name.
void newScene();
/// Registers the file command.
void registerSceneCommands();

}  // namespace kthost
