// A path from the world down the DAG to one node: which instance of the node it is, and the
// matrices accumulated along it. A default path is invalid; the path to the world itself is
// valid, has length 0 and names no transform.
#pragma once

#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

#include <iosfwd>
#include <vector>

class MDagPathArray;

class OPENMAYA_EXPORT MDagPath {
  public:
    MDagPath() = default;
    MDagPath(const MDagPath&) = default;
    MDagPath& operator=(const MDagPath&) = default;
    MDagPath(MDagPath&&) noexcept = default;
    MDagPath& operator=(MDagPath&&) noexcept = default;
    ~MDagPath();

    /// The first path to a DAG node (its instance 0); kInvalidParameter for other objects.
    static MStatus getAPathTo(const MObject& node, MDagPath& path);
    /// Every path to a DAG node, in instance order.
    static MStatus getAllPathsTo(const MObject& node, MDagPathArray& paths);

    /// True while every node on the path exists and still hangs under the one before it.
    bool isValid(MStatus* status = nullptr) const;
    bool hasFn(MFn::Type type, MStatus* status = nullptr) const;
    MFn::Type apiType(MStatus* status = nullptr) const;
    /// The last node of the path (the world for the world's path).
    MObject node(MStatus* status = nullptr) const;
    /// The last transform on the path: the node itself or, for a shape, its parent.
    /// kInvalidParameter for the world's path.
    MObject transform(MStatus* status = nullptr) const;
    /// Nodes below the world on the path.
    unsigned int length(MStatus* status = nullptr) const;
    /// Extends a transform's path to its only shape (a non-intermediate one when there are
    /// several); a path that ends at a shape already succeeds unchanged. kFailure otherwise.
    MStatus extendToShape();
    MStatus extendToShapeDirectlyBelow(unsigned int index);
    MStatus numberOfShapesDirectlyBelow(unsigned int& count) const;
    /// Appends a child of the last node; kInvalidParameter when it is not one.
    MStatus push(const MObject& child);
    /// Removes the last `count` nodes; kInvalidParameter when the path is shorter.
    MStatus pop(unsigned int count = 1);
    unsigned int childCount(MStatus* status = nullptr) const;
    MObject child(unsigned int index, MStatus* status = nullptr) const;
    /// Paths through an underworld: this host has none, so there is one, the path itself.
    MStatus getPath(MDagPath& path, unsigned int index = 0) const;
    unsigned int pathCount(MStatus* status = nullptr) const;
    MStatus set(const MDagPath& source);

    /// World matrix of the last node (its worldMatrix for this instance), its parent's, and
    /// their inverses; the identity for the world.
    MMatrix inclusiveMatrix(MStatus* status = nullptr) const;
    MMatrix exclusiveMatrix(MStatus* status = nullptr) const;
    MMatrix inclusiveMatrixInverse(MStatus* status = nullptr) const;
    MMatrix exclusiveMatrixInverse(MStatus* status = nullptr) const;

    /// Position of this path among all paths to its node.
    unsigned int instanceNumber(MStatus* status = nullptr) const;
    bool isInstanced(MStatus* status = nullptr) const;
    /// "|group1|locator1"; "" for the world.
    MString fullPathName(MStatus* status = nullptr) const;
    /// The shortest unique name: "locator1", or "group1|locator1" for an instance.
    MString partialPathName(MStatus* status = nullptr) const;
    bool isVisible(MStatus* status = nullptr) const;
    bool isTemplated(MStatus* status = nullptr) const;

    bool operator==(const MDagPath& other) const;
    bool operator!=(const MDagPath& other) const { return !(*this == other); }

    /// Host side: the nodes below the world, top-most first.
    MDagPath(std::vector<MObject> nodes);
    const std::vector<MObject>& hostNodes() const { return m_nodes; }

  private:
    std::vector<MObject> m_nodes;
    bool m_valid = false;
};

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MDagPath& path);
