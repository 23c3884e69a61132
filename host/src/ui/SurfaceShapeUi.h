// The UI object of each plug-in surface shape, made once per shape with the creator
// registered with its type and bound to the shape; dropped when the shape goes. GL-free.
#pragma once

#include "dg/Node.h"

class MPxSurfaceShapeUI;

namespace kthost {

/// The shape's UI object, or null when the node is no plug-in surface shape.
MPxSurfaceShapeUI* surfaceShapeUi(Node& node);

}  // namespace kthost
