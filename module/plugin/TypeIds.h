// Every node type id of the module, in its reserved block 0x5D247 … 0x5D255, and the
// trail's registered names. Process-wide constants, created when the module is mapped.
#pragma once

#include <maya/MString.h>
#include <maya/MTypeId.h>

namespace kt {

inline const MTypeId kPoseReaderId(0x5D247);
inline const MTypeId kPoseDeformerId(0x5D248);
inline const MTypeId kMirrorDataId(0x5D249);
inline const MTypeId kMultiTriggerId(0x5D250);
inline const MTypeId kAnimManipulatorId(0x5D251);
inline const MTypeId kSkinClusterId(0x5D252);
inline const MTypeId kRayIntersectId(0x5D253);
inline const MTypeId kPaintNodeId(0x5D255);

/// The trail shape's default id; the override may replace it.
inline constexpr unsigned int kTrailShapeDefaultId = 0x5D254;

// Defined in one translation unit in this order: the shape's id needs its name.
extern const MString kTrailCommandName;  // "KinetrailShapeTransform"
extern const MString kTrailShapeName;    // "KinetrailShape"
extern const MTypeId kTrailShapeId;

}  // namespace kt
