// Dragging the base manipulators of a selection context's containers with the mouse, as
// the package's tools do: a press near a triad arrow moves along that axis, near the triad's
// centre or the direction's end point in the view plane, near a rotate ring turns about its
// axis. Each drag event sets the manipulator's value and runs the container's conversions.
#pragma once

#include <maya/MEvent.h>
#include <maya/MObject.h>

#include <vector>

namespace kthost {

/// Starts a drag when the press lies on a handle of one of `containers`; false otherwise.
bool pressManipulator(const std::vector<MObject>& containers, const MEvent& event);
/// Continues the drag under way; false when there is none.
bool dragManipulator(const MEvent& event);
/// Ends the drag under way; false when there was none.
bool releaseManipulator(const MEvent& event);

}  // namespace kthost
