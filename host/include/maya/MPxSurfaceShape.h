// Base class of plug-in surface shapes: DAG shapes with components the host selects, moves
// and deletes through the virtual operations below, drawn and picked through the UI class
// registered with them (MPxSurfaceShapeUI).
#pragma once

#include <maya/MAttributeSpecArray.h>
#include <maya/MBoundingBox.h>
#include <maya/MDoubleArray.h>
#include <maya/MMatrix.h>
#include <maya/MObjectArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxNode.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>

class MPxGeometryIterator;
class MPlug;

class OPENMAYA_EXPORT MPxSurfaceShape : public MPxNode {
  public:
    enum MatchResult {
        kMatchOk,
        kMatchNone,
        kMatchTopoCheck,
        kMatchInvalidName,
        kMatchInvalidAttribute,
        kMatchInvalidAttributeIndex,
        kMatchInvalidAttributeRange,
        kMatchInvalidAttributeDim
    };
    enum MVertexCachingMode { kNoPointCaching, kSavePoints, kRestorePoints, kUpdatePoints };
    enum MChildChanged { kObjectChanged, kBoundingBoxChanged };

    MPxSurfaceShape();
    ~MPxSurfaceShape() override;
    MPxNode::Type type() const override { return kSurfaceShape; }

    virtual bool isBounded() const;
    virtual MBoundingBox boundingBox() const;
    /// Tells the host the shape's geometry or box changed (the views redraw).
    MStatus childChanged(MChildChanged state = kObjectChanged);

    /// Component and object matching for selection and for names like "shape.vtx[0:4]".
    virtual bool match(const MSelectionMask& mask, const MObjectArray& componentList) const;
    virtual MatchResult matchComponent(const MSelectionList& item, const MAttributeSpecArray& spec,
                                       MSelectionList& list);
    virtual void componentToPlugs(MObject& component, MSelectionList& list) const;
    virtual void transformUsing(const MMatrix& matrix, const MObjectArray& componentList,
                                MVertexCachingMode cachingMode, MPointArray* pointCache);
    virtual bool deleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo);
    virtual bool undeleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo);
    virtual MPxGeometryIterator* geometryIteratorSetup(MObjectArray& componentList,
                                                       MObject& components,
                                                       bool forReadOnly = false);
    virtual bool acceptsGeometryIterator(bool writeable = true);
    virtual bool acceptsGeometryIterator(MObject& component, bool writeable = true,
                                         bool forReadOnly = false);
    virtual bool getInternalValue(const MPlug& plug, MDataHandle& handle);
    virtual bool setInternalValue(const MPlug& plug, const MDataHandle& handle);
    bool getInternalValueInContext(const MPlug& plug, MDataHandle& handle,
                                   MDGContext& context) override;
    bool setInternalValueInContext(const MPlug& plug, const MDataHandle& handle,
                                   MDGContext& context) override;

    /// The components of this shape in the active selection (component mode).
    bool hasActiveComponents() const;
    MObjectArray activeComponents() const;
    /// The plug a tweak of `plug` goes to: the shape's own (no tweak node in this host).
    bool convertToTweakNodePlug(MPlug& plug);

    static MObject mControlPoints;
    static MObject mControlValueX;
    static MObject mControlValueY;
    static MObject mControlValueZ;
    static MObject mHasHistoryOnCreate;
    static MObject boundingBoxMin, boundingBoxMax, boundingBoxSize, boundingBoxCenter;
    static MObject matrix, inverseMatrix, worldMatrix, worldInverseMatrix, parentMatrix,
        parentInverseMatrix, visibility, intermediateObject, isTemplated;
};
