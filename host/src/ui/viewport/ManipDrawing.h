// Drawing the base manipulators in world space, sized to a constant share of the view: the
// free-point triad's three arrows (x red, y green, z blue) and yellow centre, the rotate
// manipulator's three axis rings, and the direction manipulator's line to its end point.
// Called with the panel's camera loaded and the GL state guarded.
#pragma once

#include <maya/M3dView.h>

namespace kthost {

class BaseManip;

void drawBaseManip(M3dView& view, const BaseManip& manip);

/// The world length one unit of manipulator size covers at `point` in the view's camera.
double manipUnit(M3dView& view, const MPoint& point);

}  // namespace kthost
