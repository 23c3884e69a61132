// "surfaceShape", the base of plug-in surface shapes: the control points every such shape
// has (controlPoints[i] with xValue, yValue, zValue), and how the host finds the plug-in
// object behind a shape node.
#pragma once

#include "dg/Node.h"

class MPxSurfaceShape;

namespace kthost {

inline constexpr const char* kSurfaceShapeTypeName = "surfaceShape";

/// Registers "surfaceShape" (idempotent) and makes it the base of plug-in surface shapes.
void registerSurfaceShapeType();

/// The plug-in shape behind a node, or null.
MPxSurfaceShape* surfaceShapeOf(const Node& node);

}  // namespace kthost
