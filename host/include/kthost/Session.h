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
/// Runs a MEL file; false when it cannot be read (a folder, unreadable, larger than the
/// interpreter's string limit) or stopped on an error.
bool runMelFile(const std::string& path);
/// Runs MEL typed into the Script Editor: each top-level statement that returns a value
/// shows it as "// Result: … //".
bool runMelInteractive(const std::string& source);
/// Reads MEL from standard input as a file is read and runs it as runMelInteractive does.
bool runStandardInput();

/// A new, empty scene (as file -new -f), keeping loaded plug-ins.
void resetScene();

}  // namespace kthost
