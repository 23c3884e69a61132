// Where the command layer lets the graph layer run MEL whose undoable commands the caller
// keeps instead of the undo queue (a modifier's commandToExecute undoes its own MEL). Unset
// until the command layer is up.
#pragma once

#include <maya/MStatus.h>

#include <functional>
#include <memory>
#include <string>

namespace kthost {

/// Undoable commands kept together: undo latest first, redo in order.
class RecordedCommands {
public:
    virtual ~RecordedCommands() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
};

/// Runs MEL with undo on; the commands it ran, or null with `status` failed.
using RecordingMelRunner =
    std::function<std::shared_ptr<RecordedCommands>(const std::string& source, MStatus& status)>;

RecordingMelRunner& recordingMelRunner();

}  // namespace kthost
