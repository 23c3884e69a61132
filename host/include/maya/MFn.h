// Function-set compatibility types of API objects.
#pragma once

#include <maya/MTypes.h>

class OPENMAYA_EXPORT MFn {
public:
    enum Type {
        kInvalid = 0,
        kBase,
        kNamedObject,
        // nodes
        kDependencyNode,
        kDagNode,
        kTransform,
        kJoint,
        kShape,
        kGeometric,
        kSurface,
        kMesh,
        kCamera,
        kLocator,
        kTime,
        kSet,
        kGroupId,
        kGroupParts,
        kUnitConversion,
        kAnimCurve,
        kAnimCurveTimeToDistance,
        kAnimCurveTimeToAngular,
        kAnimCurveTimeToUnitless,
        kAnimCurveUnitlessToUnitless,
        kAnimCurveUnitlessToDistance,
        kAnimCurveUnitlessToAngular,
        kAnimBlend,
        kGeometryFilt,
        kWeightGeometryFilt,
        kSkinClusterFilter,
        kPluginDependNode,
        kPluginLocatorNode,
        kPluginDeformerNode,
        kPluginShape,
        kPluginManipContainer,
        kManipContainer,
        kManipulator3D,
        // attributes
        kAttribute,
        kNumericAttribute,
        kCompoundAttribute,
        kTypedAttribute,
        kMatrixAttribute,
        kUnitAttribute,
        kDoubleLinearAttribute,
        kDoubleAngleAttribute,
        kTimeAttribute,
        kMessageAttribute,
        kEnumAttribute,
        kGenericAttribute,
        // data
        kData,
        kNumericData,
        kMatrixData,
        kStringData,
        kStringArrayData,
        kDoubleArrayData,
        kIntArrayData,
        kPointArrayData,
        kVectorArrayData,
        kComponentListData,
        kGeometryData,
        kMeshData,
        kPluginData,
        // components
        kComponent,
        kSingleIndexedComponent,
        kMeshVertComponent,
        kMeshPolygonComponent,
        kMeshEdgeComponent,
        // other
        kPlugin,
        kLast
    };
};
