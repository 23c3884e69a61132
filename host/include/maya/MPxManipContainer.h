// Base class of manipulator containers: a node that holds base manipulators (free-point
// triad, rotate, direction) and converts between their values and the plugs of the node it
// is connected to. A change of a base manipulator's value asks manipToPlugConversion for
// every plug conversion, from the last added to the first, setting each plug before the
// next is asked for; then plugToManipConversion for every manipulator value, in the order
// they were added, gives the base manipulators their new values. The plug edits of one drag
// (press to release) undo as one step.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MManipData.h>
#include <maya/MPxNode.h>
#include <maya/MTypeId.h>

#include <memory>

class MPoint;
class MVector;
class MEulerRotation;
class MMatrix;
class MPlug;

namespace kthost {
struct ContainerState;
}

class OPENMAYA_EXPORT MPxManipContainer : public MPxNode {
  public:
    /// The base manipulator kinds a container can hold.
    enum baseType { kFreePointTriadManip, kDirectionManip, kRotateManip };

    MPxManipContainer();
    ~MPxManipContainer() override;
    MPxNode::Type type() const override { return kManipContainer; }

    /// Sets up the attributes every container has; called by a derived type's initialiser.
    static MStatus initialize();
    /// Creates a container of the registered type `manipName` and its children
    /// (createChildren); null, with kFailure in *status, for a name that is no container type.
    static MPxManipContainer* newManipulator(const MString& manipName, MObject& manipObject,
                                             MStatus* status = nullptr);
    /// Makes containers of this type the Show Manipulator tool's choice for nodes of `id`.
    static MStatus addToManipConnectTable(MTypeId& id);
    static MStatus removeFromManipConnectTable(MTypeId& id);

    virtual MStatus createChildren();
    /// Ends the connection to `node`: the plug-to-manipulator conversions give the children
    /// their first values. Fails before finishAddingManips.
    virtual MStatus connectToDependNode(const MObject& node);
    /// Draws every visible child.
    virtual void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
                      M3dView::DisplayStatus status);
    /// Press, drag and release of a child; kUnknownParameter leaves them to the default
    /// handling (a press opens the drag's undo step, a release closes it).
    virtual MStatus doPress();
    virtual MStatus doDrag();
    virtual MStatus doRelease();
    virtual MManipData plugToManipConversion(unsigned int manipIndex);
    virtual MManipData manipToPlugConversion(unsigned int plugIndex);

    MDagPath addFreePointTriadManip(const MString& manipName, const MString& pointName);
    MDagPath addRotateManip(const MString& manipName, const MString& rotationName);
    MDagPath addDirectionManip(const MString& manipName, const MString& directionName);
    /// The plug's conversion index, numbered from 0 in the order they are added.
    unsigned int addManipToPlugConversion(MPlug& plug);
    /// Makes the manipulator value at `manipIndex` computed by plugToManipConversion; returns
    /// the index.
    unsigned int addPlugToManipConversion(unsigned int manipIndex);
    /// No conversion can be added after this.
    MStatus finishAddingManips();
    /// A manipulator value by its converter index; kFailure for an index of another kind.
    MStatus getConverterManipValue(unsigned int manipIndex, MPoint& point);
    MStatus getConverterManipValue(unsigned int manipIndex, MVector& vector);
    MStatus getConverterManipValue(unsigned int manipIndex, MEulerRotation& rotation);
    MStatus getConverterManipValue(unsigned int manipIndex, double& x, double& y, double& z);
    /// A converted plug's current value, by conversion index.
    MStatus getConverterPlugValue(unsigned int plugIndex, double& value);

    /// Host side: the container's children, values and conversions.
    kthost::ContainerState& hostState() { return *m_state; }

  private:
    std::unique_ptr<kthost::ContainerState> m_state;
};
