// Base class of plug-in dependency nodes.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

class MPlug;
class MDataBlock;
class MPlugArray;
class MDGContext;

namespace kthost {
class Node;
}

class OPENMAYA_EXPORT MPxNode {
public:
    enum Type {
        kDependNode = 0,
        kLocatorNode = 1,
        kDeformerNode = 2,
        kManipContainer = 3,
        kSurfaceShape = 4,
        kFieldNode,
        kEmitterNode,
        kSpringNode,
        kIkSolverNode,
        kHardwareShader,
        kHwShaderNode,
        kTransformNode,
        kObjectSet,
        kFluidEmitterNode,
        kImagePlaneNode,
        kParticleAttributeMapperNode,
        kCameraSetNode,
        kConstraintNode,
        kManipulatorNode,
        kMotionPathNode,
        kClientDeviceNode,
        kThreadedDeviceNode,
        kLast
    };

    MPxNode();
    virtual ~MPxNode();

    /// Called when a dirty output plug of this node is read; kUnknownParameter leaves the
    /// stored value standing.
    virtual MStatus compute(const MPlug& plug, MDataBlock& dataBlock);
    /// Called once after the node exists in the graph, before any compute.
    virtual void postConstructor();
    virtual MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc);
    virtual MStatus legalConnection(const MPlug& plug, const MPlug& otherPlug, bool asSrc,
                                    bool& isLegal) const;
    virtual MStatus setDependentsDirty(const MPlug& plug, MPlugArray& plugArray);
    virtual bool getInternalValueInContext(const MPlug& plug, class MDataHandle& handle,
                                           MDGContext& context);
    virtual bool setInternalValueInContext(const MPlug& plug, const class MDataHandle& handle,
                                           MDGContext& context);
    virtual bool isAbstractClass() const;
    virtual Type type() const;

    MTypeId typeId() const;
    MString typeName() const;
    MString name() const;
    MObject thisMObject() const;
    MStatus setExistWithoutInConnections(bool flag);
    MStatus setExistWithoutOutConnections(bool flag);
    /// Whether the node may be evaluated on several threads at once; the host evaluates on
    /// one thread and only records it.
    MStatus setMPSafe(bool flag);

    /// Schema building, valid only inside the initialiser of a type being registered.
    static MStatus addAttribute(const MObject& attr);
    static MStatus inheritAttributesFrom(const MString& parentClassName);
    static MStatus attributeAffects(const MObject& whenChanges, const MObject& isAffected);

    // Attributes every node has.
    static MObject message;
    static MObject isHistoricallyInteresting;
    static MObject caching;
    static MObject state;  // nodeState: 0 normal, 1 has no effect, 2 blocking, …

    /// Host side: the graph node this instance belongs to.
    kthost::Node* hostNode() const { return m_node; }
    void setHostNode(kthost::Node* node) { m_node = node; }
    /// Host side: what setMPSafe last recorded.
    bool hostMPSafe() const { return m_mpSafe; }

private:
    kthost::Node* m_node = nullptr;
    bool m_mpSafe = true;
};
