// Base class of plug-in locators: DAG shapes the host draws through draw() and bounds
// through boundingBox(). Their matrices, visibility and local position and scale are the
// built-in locator's, so a derived class adds only its own attributes.
#pragma once

#include <maya/M3dView.h>
#include <maya/MBoundingBox.h>
#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MPxNode.h>

class OPENMAYA_EXPORT MPxLocatorNode : public MPxNode {
  public:
    MPxLocatorNode();
    ~MPxLocatorNode() override;
    MPxNode::Type type() const override { return kLocatorNode; }

    /// Draws the locator in its local space inside the host's redraw (nothing by default).
    virtual void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
                      M3dView::DisplayStatus status);
    /// False by default: the host then asks for no bounding box.
    virtual bool isBounded() const;
    /// Object-space box; empty by default.
    virtual MBoundingBox boundingBox() const;
    /// True draws the locator after the opaque geometry.
    virtual bool isTransparent() const;
    virtual bool drawLast() const;
    virtual bool excludeAsLocator() const;
    /// The colour table index and colour the host would draw with for `status`.
    int color(M3dView::DisplayStatus status);
    MColor colorRGB(M3dView::DisplayStatus status);

    static MObject localPosition;
    static MObject localPositionX;
    static MObject localPositionY;
    static MObject localPositionZ;
    static MObject localScale;
    static MObject localScaleX;
    static MObject localScaleY;
    static MObject localScaleZ;
    static MObject matrix;
    static MObject inverseMatrix;
    static MObject worldMatrix;
    static MObject worldInverseMatrix;
    static MObject parentMatrix;
    static MObject parentInverseMatrix;
    static MObject visibility;
    static MObject intermediateObject;
    static MObject isTemplated;
};
