// ktAnimManipulator: a manipulator container that moves and rotates one transform, the
// target, through its translate and rotate plugs, in one of five orientation spaces, about
// its rotate pivot or a custom pivot, dragging followers along. Its tool contexts create
// and configure it; the arithmetic lives in logic/ManipFormulas.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MEulerRotation.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MMatrixArray.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPxManipContainer.h>
#include <maya/MString.h>
#include <maya/MVector.h>

class ktAnimManipulator : public MPxManipContainer {
  public:
    ktAnimManipulator();
    ~ktAnimManipulator() override;

    static void* creator();
    static MStatus initialize();

    void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
              M3dView::DisplayStatus status) override;
    MStatus connectToDependNode(const MObject& node) override;
    MStatus createChildren() override;
    MManipData plugToManipConversion(unsigned int manipIndex) override;
    MManipData manipToPlugConversion(unsigned int plugIndex) override;
    MStatus doPress() override;
    MStatus doRelease() override;

    // Set operations, in the order the tool calls them.
    MStatus setTarget(const MDagPath& path);
    MStatus setPivotMode(int mode, const MDagPath& path);
    MStatus setFollowers(const MDagPathArray& paths);
    MStatus setSpaceMode(int mode, const MDagPath& referencePath, const MString& cameraName);
    MStatus setRotateMode(int mode);
    MStatus setDisplayMode(int mode);
    MStatus setMultiMode(bool flag);

    /// Re-bases every value taken at setup on the scene as it is now.
    MStatus refresh();

    /// The custom pivot every container shares; (−111, −222, −333) until one is placed.
    static MPoint customPivotPoint;
    static const MPoint kNoCustomPivot;

  private:
    static void cameraChanged(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug& other,
                              void* clientData);
    void removeCameraCallback();
    MMatrix followerLocalMatrix(unsigned int follower, bool conjugate, MStatus& status) const;

    MDagPath targetPath;
    MDagPath cameraPath;
    MDagPath rotateManipPath;
    MDagPath triadManipPath;
    MDagPath directionManipPath;
    MDagPath referencePath;
    MDagPathArray followerPaths;
    MMatrix targetWorldInverseAtSetup;
    MMatrixArray followerWorldAtSetup;
    unsigned int translatePlugIndex = 0, rotatePlugIndex = 0;
    MMatrix pivotFrameAtSetup;
    MEulerRotation referenceRotation;
    MEulerRotation lastWorldRotation;
    MString cameraName;
    int spaceMode = 0, rotateMode = 0, pivotMode = 0, multiMode = 0;
    int lastManipIndex = -1;
    int displayMode = 0;
    MPlug rotatePivotPlug;
    MIntArray followerTranslateIndices, followerRotateIndices;
    MPoint pivotAtSetup{0.0, 0.0, 0.0, 1.0};
    MCallbackId cameraCallbackId = 0;
    MPlug translatePlug, rotatePlug;
    MVector lastTranslateDelta;
};
