// Walks the DAG below a root (the world by default), depth or breadth first, visiting every
// path to every node once, the root first; a filter skips nodes of other types without
// pruning what lies below them. The walk is taken when it starts (reset): nodes added later
// are not visited.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

class OPENMAYA_EXPORT MItDag {
  public:
    enum TraversalType { kInvalidType, kDepthFirst, kBreadthFirst };

    MItDag(TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid,
           MStatus* status = nullptr);
    ~MItDag();

    MStatus reset();
    MStatus reset(const MObject& root, TraversalType type = kDepthFirst,
                  MFn::Type filter = MFn::kInvalid);
    MStatus reset(const MDagPath& root, TraversalType type = kDepthFirst,
                  MFn::Type filter = MFn::kInvalid);
    MStatus next();
    bool isDone(MStatus* status = nullptr) const;
    /// Skips everything below the current item.
    MStatus prune();

    MObject currentItem(MStatus* status = nullptr) const;
    MObject item(MStatus* status = nullptr) const { return currentItem(status); }
    MStatus getPath(MDagPath& path) const;
    MStatus getAllPaths(MDagPathArray& paths) const;
    MString fullPathName(MStatus* status = nullptr) const;
    MString partialPathName(MStatus* status = nullptr) const;
    MObject root(MStatus* status = nullptr);
    /// Levels below the root (0 for the root).
    unsigned int depth(MStatus* status = nullptr) const;
    TraversalType getType(MStatus* status = nullptr) const;

  private:
    void walk();
    void skipFiltered();

    MDagPath m_root;
    TraversalType m_type = kDepthFirst;
    MFn::Type m_filter = MFn::kInvalid;
    std::vector<MDagPath> m_order;
    size_t m_position = 0;
};
