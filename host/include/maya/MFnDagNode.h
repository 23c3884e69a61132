// Function set for DAG nodes: their parents and children, paths, local matrix, bounding box
// and intermediate state. Attached to an object it works on the object's first path;
// attached to a path, on that instance.
#pragma once

#include <maya/MBoundingBox.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>

class MDagPathArray;

class OPENMAYA_EXPORT MFnDagNode : public MFnDependencyNode {
  public:
    /// Index that addChild reads as "after the last child".
    static const unsigned int kNextPos = 0xff;

    MFnDagNode() = default;
    MFnDagNode(const MObject& object, MStatus* status = nullptr);
    MFnDagNode(const MDagPath& path, MStatus* status = nullptr);
    MFn::Type type() const override { return MFn::kDagNode; }
    MStatus setObject(MObject& object) override;
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path);

    /// Creates a DAG node under `parent` (the world when null) and attaches to it. A shape
    /// created without a parent gets a new transform, which is returned; the function set
    /// is then attached to the shape. Not undoable.
    MObject create(const MTypeId& typeId, const MObject& parent = MObject::kNullObj,
                   MStatus* status = nullptr);
    MObject create(const MTypeId& typeId, const MString& name,
                   const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);
    MObject create(const MString& type, const MObject& parent = MObject::kNullObj,
                   MStatus* status = nullptr);
    MObject create(const MString& type, const MString& name,
                   const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);

    /// Parents of the node (the world for a top-level node).
    unsigned int parentCount(MStatus* status = nullptr) const;
    MObject parent(unsigned int index, MStatus* status = nullptr) const;
    unsigned int childCount(MStatus* status = nullptr) const;
    MObject child(unsigned int index, MStatus* status = nullptr) const;
    MObject dagRoot(MStatus* status = nullptr);
    bool hasParent(const MObject& node, MStatus* status = nullptr) const;
    bool hasChild(const MObject& node, MStatus* status = nullptr) const;
    bool isChildOf(const MObject& node, MStatus* status = nullptr) const;
    bool isParentOf(const MObject& node, MStatus* status = nullptr) const;
    /// Moves `child` under this node at `index` (kNextPos: last), keeping its local
    /// transformation; with keepExistingParents it becomes an instance instead. Cycles,
    /// shapes as parents and the world as child are refused with kInvalidParameter.
    MStatus addChild(MObject& child, unsigned int index = kNextPos,
                     bool keepExistingParents = false);
    /// Takes `child` from under this node; with no parent left it moves to the world.
    MStatus removeChild(MObject& child);
    MStatus removeChildAt(unsigned int index);

    bool isInstanced(bool indirect = true, MStatus* status = nullptr) const;
    unsigned int instanceCount(bool total, MStatus* status = nullptr) const;
    MStatus getPath(MDagPath& path) const;
    MStatus getAllPaths(MDagPathArray& paths) const;
    MDagPath dagPath(MStatus* status = nullptr) const;
    MString fullPathName(MStatus* status = nullptr) const;
    MString partialPathName(MStatus* status = nullptr) const;

    /// The node's local matrix (its `matrix` output; the identity for shapes).
    MMatrix transformationMatrix(MStatus* status = nullptr) const;
    bool isIntermediateObject(MStatus* status = nullptr) const;
    MStatus setIntermediateObject(bool isIntermediate);
    /// Object-space box: a shape's own box, or a transform's children's boxes in its space.
    MBoundingBox boundingBox(MStatus* status = nullptr) const;

  protected:
    /// The path the set works on: the attached one, else the object's first.
    MDagPath workingPath(MStatus* status) const;
    MDagPath m_path;
};
