// The open scene: its file name and modified state, and the operations of the file command
// (new, open, save, import, export, reference), each wrapped in its scene messages.
#pragma once

#include <maya/MSceneMessage.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

namespace kthost {

class Node;

/// The scene's file path ("" for an untitled scene).
const std::string& scenePath();
void setScenePath(const std::string& path);
/// True when the scene changed since it was made new, opened or saved.
bool sceneModified();
/// Makes the present state the unmodified one.
void markSceneSaved();

/// Deletes every node, clears the selection and the undo queue, forgets the file name and
/// makes the default nodes (no messages).
void newScene();
/// file -new: the same, between kBeforeNew and kAfterNew.
void newSceneWithMessages();

/// Opens a scene file: clears the scene and reads it. Problems in the file are reported
/// with their line and the rest is read; the result is kFailure only when the file could
/// not be read at all. `error` says why.
MStatus openSceneFile(const std::string& path, std::string& error);
/// Reads a file into the scene without clearing it, its nodes' names prefixed with
/// `nameSpace` + ":" when given.
MStatus importSceneFile(const std::string& path, const std::string& nameSpace, std::string& error);
/// Reads a file into `nameSpace` as a reference: saving writes the reference, not its nodes.
MStatus referenceSceneFile(const std::string& path, const std::string& nameSpace, std::string& error);
/// Writes the scene (or only `nodes` and what lies below them) to `path`, through a
/// temporary file beside it so a failure leaves the old file whole.
MStatus saveSceneFile(const std::string& path, std::string& error);
MStatus exportSceneFile(const std::string& path, const std::vector<Node*>* nodes, std::string& error);

/// Fires a scene message (every callback registered for it, in registration order).
void fireSceneMessage(MSceneMessage::Message message);

/// Registers the file command and the scene's node types and default nodes.
void registerSceneCommands();

}  // namespace kthost
