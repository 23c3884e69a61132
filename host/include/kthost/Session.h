// Starting the host and running MEL, for the runner and the tests.
#pragma once

#include <maya/MGlobal.h>

#include <string>

namespace kthost {

struct SessionOptions {
    MGlobal::MMayaState state = MGlobal::kInteractive;
    /// Searched for plug-ins after MAYA_PLUG_IN_PATH; empty: the build's plug-in folder.
    std::string pluginFolder;
};

/// Starts the host: built-in node types and commands, MEL, messages. Later calls only
/// change the application state.
void startSession(const SessionOptions& options = {});

/// Runs MEL as the Script Editor would; false when it stopped on an uncaught error.
bool runMel(const std::string& source, const std::string& fileName = "");
/// Runs a MEL file; false when it cannot be read or stopped on an error.
bool runMelFile(const std::string& path);

/// A new, empty scene (as file -new -f), keeping loaded plug-ins.
void resetScene();

}  // namespace kthost
