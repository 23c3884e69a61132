// Function set for sets: their members (nodes, and points of meshes as components) and the
// questions scripts and deformers ask about them.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MSelectionList.h>

class OPENMAYA_EXPORT MFnSet : public MFnDependencyNode {
  public:
    enum Restriction {
        kNone,
        kVerticesOnly,
        kEdgesOnly,
        kFacetsOnly,
        kEditPointsOnly,
        kRenderableOnly
    };

    MFnSet() = default;
    MFnSet(MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFnSet(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kSet; }

    /// A new set holding the list's members, attached to (not undoable); the restriction
    /// is accepted and not enforced.
    MObject create(const MSelectionList& members, Restriction restriction = kNone,
                   bool isLayer = false, MStatus* status = nullptr);
    /// The members, DAG nodes by their first path and mesh points as components; with
    /// `flatten`, member sets are replaced by their own members.
    MStatus getMembers(MSelectionList& members, bool flatten) const;
    MStatus addMember(const MObject& object);
    MStatus addMember(const MDagPath& path, const MObject& component = MObject::kNullObj);
    MStatus addMembers(const MSelectionList& list);
    /// Removing what is not a member fails with kFailure.
    MStatus removeMember(const MObject& object);
    MStatus removeMember(const MDagPath& path, MObject& component);
    MStatus removeMembers(const MSelectionList& list);
    MStatus clear();
    bool isMember(const MObject& object, MStatus* status = nullptr) const;
    bool isMember(const MDagPath& path, const MObject& component = MObject::kNullObj,
                  MStatus* status = nullptr) const;
    /// Sets of this host take members of any kind: kNone.
    Restriction restriction(MStatus* status = nullptr) const;
    MString annotation(MStatus* status = nullptr) const;
    MStatus setAnnotation(const MString& annotation);
};
