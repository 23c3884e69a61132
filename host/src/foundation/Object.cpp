#include "foundation/Object.h"

#include <maya/MObjectHandle.h>

#include <functional>

namespace kthost {

Object::~Object() = default;

namespace {

// The function-set hierarchy: each type's nearest base.
MFn::Type baseOf(MFn::Type type) {
    switch (type) {
        case MFn::kNamedObject: return MFn::kBase;
        case MFn::kDependencyNode: return MFn::kBase;
        case MFn::kDagNode: return MFn::kDependencyNode;
        case MFn::kWorld: return MFn::kDagNode;
        case MFn::kTransform: return MFn::kDagNode;
        case MFn::kJoint: return MFn::kTransform;
        case MFn::kShape: return MFn::kDagNode;
        case MFn::kGeometric: return MFn::kShape;
        case MFn::kSurface: return MFn::kGeometric;
        case MFn::kMesh: return MFn::kSurface;
        case MFn::kCamera: return MFn::kShape;
        case MFn::kLocator: return MFn::kShape;
        case MFn::kTime: return MFn::kDependencyNode;
        case MFn::kSet: return MFn::kDependencyNode;
        case MFn::kGroupId: return MFn::kDependencyNode;
        case MFn::kGroupParts: return MFn::kDependencyNode;
        case MFn::kUnitConversion: return MFn::kDependencyNode;
        case MFn::kAnimCurve: return MFn::kDependencyNode;
        case MFn::kAnimCurveTimeToDistance:
        case MFn::kAnimCurveTimeToAngular:
        case MFn::kAnimCurveTimeToUnitless:
        case MFn::kAnimCurveUnitlessToUnitless:
        case MFn::kAnimCurveUnitlessToDistance:
        case MFn::kAnimCurveUnitlessToAngular: return MFn::kAnimCurve;
        case MFn::kAnimBlend: return MFn::kDependencyNode;
        case MFn::kBlendWeighted: return MFn::kDependencyNode;
        case MFn::kGeometryFilt: return MFn::kDependencyNode;
        case MFn::kWeightGeometryFilt: return MFn::kGeometryFilt;
        case MFn::kSkinClusterFilter: return MFn::kGeometryFilt;
        case MFn::kPluginDependNode: return MFn::kDependencyNode;
        case MFn::kPluginLocatorNode: return MFn::kLocator;
        case MFn::kPluginDeformerNode: return MFn::kWeightGeometryFilt;
        case MFn::kPluginShape: return MFn::kSurface;
        case MFn::kManipContainer: return MFn::kTransform;
        case MFn::kPluginManipContainer: return MFn::kManipContainer;
        case MFn::kManipulator3D: return MFn::kTransform;
        case MFn::kFreePointTriadManip:
        case MFn::kRotateManip:
        case MFn::kDirectionManip: return MFn::kManipulator3D;
        case MFn::kConstraint: return MFn::kTransform;
        case MFn::kAimConstraint:
        case MFn::kOrientConstraint:
        case MFn::kParentConstraint:
        case MFn::kPointConstraint: return MFn::kConstraint;
        case MFn::kAttribute: return MFn::kBase;
        case MFn::kNumericAttribute:
        case MFn::kCompoundAttribute:
        case MFn::kTypedAttribute:
        case MFn::kMatrixAttribute:
        case MFn::kUnitAttribute:
        case MFn::kMessageAttribute:
        case MFn::kGenericAttribute: return MFn::kAttribute;
        case MFn::kEnumAttribute: return MFn::kNumericAttribute;
        case MFn::kDoubleLinearAttribute:
        case MFn::kDoubleAngleAttribute:
        case MFn::kTimeAttribute: return MFn::kUnitAttribute;
        case MFn::kData: return MFn::kBase;
        case MFn::kNumericData:
        case MFn::kMatrixData:
        case MFn::kStringData:
        case MFn::kStringArrayData:
        case MFn::kDoubleArrayData:
        case MFn::kIntArrayData:
        case MFn::kPointArrayData:
        case MFn::kVectorArrayData:
        case MFn::kComponentListData:
        case MFn::kGeometryData:
        case MFn::kPluginData: return MFn::kData;
        case MFn::kMeshData: return MFn::kGeometryData;
        case MFn::kComponent: return MFn::kBase;
        case MFn::kSingleIndexedComponent: return MFn::kComponent;
        case MFn::kMeshVertComponent:
        case MFn::kMeshPolygonComponent:
        case MFn::kMeshEdgeComponent: return MFn::kSingleIndexedComponent;
        case MFn::kPlugin: return MFn::kBase;
        default: return MFn::kInvalid;
    }
}

}  // namespace

bool fnInherits(MFn::Type type, MFn::Type base) {
    if (base == MFn::kInvalid) return false;
    for (MFn::Type t = type; t != MFn::kInvalid; t = baseOf(t)) {
        if (t == base) return true;
        if (t == MFn::kBase) break;
    }
    return false;
}

const char* fnTypeName(MFn::Type type) {
    switch (type) {
#define KT_NAME(t) \
    case MFn::t: return #t;
        KT_NAME(kInvalid) KT_NAME(kBase) KT_NAME(kDependencyNode) KT_NAME(kDagNode)
        KT_NAME(kWorld) KT_NAME(kTransform) KT_NAME(kJoint) KT_NAME(kShape) KT_NAME(kMesh) KT_NAME(kCamera)
        KT_NAME(kLocator) KT_NAME(kTime) KT_NAME(kSet) KT_NAME(kAnimCurve)
        KT_NAME(kAnimCurveTimeToDistance) KT_NAME(kAnimCurveTimeToAngular)
        KT_NAME(kAnimCurveTimeToUnitless) KT_NAME(kAnimCurveUnitlessToUnitless)
        KT_NAME(kAnimCurveUnitlessToDistance) KT_NAME(kAnimCurveUnitlessToAngular)
        KT_NAME(kUnitConversion) KT_NAME(kBlendWeighted)
        KT_NAME(kPluginDependNode) KT_NAME(kPluginLocatorNode) KT_NAME(kPluginDeformerNode)
        KT_NAME(kPluginShape) KT_NAME(kPluginManipContainer) KT_NAME(kManipContainer)
        KT_NAME(kManipulator3D) KT_NAME(kFreePointTriadManip) KT_NAME(kRotateManip)
        KT_NAME(kDirectionManip) KT_NAME(kAttribute)
        KT_NAME(kNumericAttribute) KT_NAME(kCompoundAttribute) KT_NAME(kTypedAttribute)
        KT_NAME(kMatrixAttribute) KT_NAME(kUnitAttribute) KT_NAME(kMessageAttribute)
        KT_NAME(kEnumAttribute) KT_NAME(kMatrixData) KT_NAME(kStringData) KT_NAME(kMeshData)
        KT_NAME(kPlugin) KT_NAME(kConstraint) KT_NAME(kAimConstraint) KT_NAME(kOrientConstraint)
        KT_NAME(kParentConstraint) KT_NAME(kPointConstraint)
#undef KT_NAME
        default: return "kBase";
    }
}

}  // namespace kthost

MObject::MObject(std::shared_ptr<kthost::Object> impl) : m_impl(std::move(impl)) {}
MObject::~MObject() = default;
MObject MObject::kNullObj;

MFn::Type MObject::apiType() const { return m_impl ? m_impl->apiType() : MFn::kInvalid; }
const char* MObject::apiTypeStr() const { return kthost::fnTypeName(apiType()); }
bool MObject::hasFn(MFn::Type type) const {
    return m_impl && kthost::fnInherits(m_impl->apiType(), type);
}

bool MObjectHandle::isValid() const { return !m_object.isNull() && m_object.impl()->alive(); }
bool MObjectHandle::isAlive() const { return isValid(); }
unsigned int MObjectHandle::hashCode() const {
    return static_cast<unsigned int>(std::hash<const void*>()(m_object.impl().get()));
}
