// The current tool and the mouse events sent to it: setToolTo switches tools (the old one's
// toolOffCleanup and the deletion of its manipulators, the new one's toolOnSetup), a press starts a stroke that drags and a
// release end, and the first event in a panel enters its region. The package's select
// tool, "selectSuperContext", is current at start. Main thread only.
#pragma once

#include <maya/MEvent.h>

#include <string>

class MPxContext;

namespace kthost {

struct Panel;

inline constexpr const char* kSelectToolName = "selectSuperContext";

/// Makes the built-in select tool (idempotent) and the tool state as at start.
void resetTools();

/// The current tool's name.
const std::string& currentTool();
/// Makes `name` the current tool; false with `error` for a name that is no context.
bool setTool(const std::string& name, std::string& error);

enum class MouseAction { Press, Drag, Release };

/// Sends one event to the current tool in `panel`; false with `error` for a drag or release
/// without a press, or a press while a button is down.
bool sendMouse(Panel& panel, MouseAction action, MEvent& event, std::string& error);

/// The select tool's part of a stroke, shared by MPxSelectionContext: a click picks what
/// lies under the release point, a drag what lies in the marquee.
MStatus selectStroke(short startX, short startY, const MEvent& release);

}  // namespace kthost
