// The motion-trail shape: shows the path of one animated transform, with its keys, handles
// and rotation triads, and exposes the keys and handles as "vtx" components that Maya's
// tools select, move and delete, which rewrites the transform's animation curves. Nothing is
// computed through the graph: callbacks mark the geometry dirty and the next bounding-box or
// draw-request query rebuilds it.
#pragma once

#include <trail/TrailHostSources.h>
#include <trail/logic/MotionGeom.h>

#include <maya/MBoundingBox.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxSurfaceShape.h>
#include <maya/MTypeId.h>

#include <array>

class KinetrailShape : public MPxSurfaceShape {
  public:
    KinetrailShape();
    ~KinetrailShape() override;

    static void* creator();
    static MStatus initialize();

    void postConstructor() override;
    MStatus compute(const MPlug& plug, MDataBlock& data) override;
    bool getInternalValue(const MPlug& plug, MDataHandle& handle) override;
    bool setInternalValue(const MPlug& plug, const MDataHandle& handle) override;
    MStatus connectionMade(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    MStatus connectionBroken(const MPlug& plug, const MPlug& otherPlug, bool asSrc) override;
    bool isBounded() const override;
    MBoundingBox boundingBox() const override;
    void transformUsing(const MMatrix& matrix, const MObjectArray& componentList,
                        MVertexCachingMode cachingMode, MPointArray* pointCache) override;
    void componentToPlugs(MObject& component, MSelectionList& list) const override;
    bool match(const MSelectionMask& mask, const MObjectArray& componentList) const override;
    MatchResult matchComponent(const MSelectionList& item, const MAttributeSpecArray& spec,
                               MSelectionList& list) override;
    bool deleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo) override;
    bool undeleteComponents(const MObjectArray& componentList, MDoubleArray& undoInfo) override;
    MPxGeometryIterator* geometryIteratorSetup(MObjectArray& componentList, MObject& components,
                                               bool forReadOnly = false) override;
    bool acceptsGeometryIterator(bool writeable = true) override;
    bool acceptsGeometryIterator(MObject& component, bool writeable = true,
                                 bool forReadOnly = false) override;

    // ---- what the drawing reads --------------------------------------------------------

    /// The trail geometry with its draw settings (colours, sizes, alpha, speed range) and
    /// drawOver / speedDisplay; current after rebuildIfDirty().
    kt::trail::MotionGeom& geometry() { return m_geometry; }
    const kt::trail::MotionGeom& geometry() const { return m_geometry; }
    bool geometryDirty() const { return m_geometryDirty; }
    /// Rebuilds the geometry from the curves and matrix inputs when it is dirty.
    void rebuildIfDirty() const;
    /// Marks the geometry and the key set changed and tells Maya (the command's refresh).
    void forceRefresh();

    bool showNumbers() const;
    short rDrawStyle() const;
    bool tangentsAlways() const;

    /// The animation curve behind one of the six input-curve plugs, or a null object.
    MObject curveFor(const MPlug& inputCurvePlug) const;
    /// The six curves: X, Y, Z, RX, RY, RZ (null objects where none drives the channel).
    std::array<MObject, 6> curves() const;
    /// What a build reads besides its options: the given curves, the matrix inputs, the
    /// animated transform's rotate pivot, the current time and the playback range.
    kt::trail::TrailInputs buildInputs(kt::trail::CurveSources& sources) const;
    /// The evaluation mode and display flags as the node holds them (worldSpace, adaptive,
    /// drawOver, speedDisplay, useTimeline, step and the two scale factors).
    kt::trail::BuildOptions buildOptions() const;

    // ---- attributes, in creation order -------------------------------------------------

    static MObject inputMatrix, inputPIMatrix, inputPMatrix;
    static MObject inputCurveX, inputCurveY, inputCurveZ, inputCurveRX, inputCurveRY, inputCurveRZ;
    static MObject timeStep, showNumbersAttr, showTimeline, forceWorldSpace, adaptiveUpdate;
    static MObject scaleTangents;
    static MObject color1R, color1G, color1B, lineColor;
    static MObject color2R, color2G, color2B, keyColor;
    static MObject color3R, color3G, color3B, tickColor;
    static MObject colorSpeedToR, colorSpeedToG, colorSpeedToB, speedToColor;
    static MObject colorSpeedFromR, colorSpeedFromG, colorSpeedFromB, speedFromColor;
    static MObject speedMax, speedMin, keySize, tickSize, lineWidth;
    static MObject transR, transG, transB, transparency;
    static MObject tangentsAlwaysAttr, rDrawStyleAttr, speedDisplay, scaleRotTriad, rotateOrder;
    static MObject drawOver;

  private:
    static void curveEdited(MObjectArray& editedCurves, void* clientData);
    static void keyframeEdited(MObjectArray& editedKeys, void* clientData);
    static void attributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug,
                                 MPlug& otherPlug, void* clientData);
    void rebuild() const;

    // The geometry is a cache of the curves: rebuilding it from a const query is allowed.
    mutable kt::trail::MotionGeom m_geometry;
    mutable kt::trail::FrameTimes m_frameTimes;  // the sample times, from build to build
    mutable bool m_geometryDirty = true;
    mutable bool m_keySetChanged = true;
    mutable MBoundingBox m_cachedBox;
    MCallbackId m_curveEditedCallback = 0;
    MCallbackId m_keyframeEditedCallback = 0;
    MCallbackId m_attributeChangedCallback = 0;
};
