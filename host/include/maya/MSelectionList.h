// An ordered list of nodes, plugs and (on DAG nodes) components.
#pragma once

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <vector>

class MStringArray;
class MDagPath;

class OPENMAYA_EXPORT MSelectionList {
public:
    enum MergeStrategy { kMergeNormal, kXORWithList, kRemoveFromList };

    MSelectionList();
    MSelectionList(const MSelectionList& other);
    MSelectionList& operator=(const MSelectionList& other);
    ~MSelectionList();

    /// Adds what a name matches: a node ("*" wildcards allowed), a plug "node.attr…".
    /// Fails with kInvalidParameter when nothing matches.
    MStatus add(const MString& matchString, bool searchChildNamespacesToo = false);
    MStatus add(const MObject& object, bool mergeWithExisting = false);
    MStatus add(const MPlug& plug, bool mergeWithExisting = false);
    MStatus add(const MDagPath& path, const MObject& component = MObject::kNullObj,
                bool mergeWithExisting = false);
    MStatus merge(const MSelectionList& other, MergeStrategy strategy = kMergeNormal);
    MStatus remove(unsigned int index);
    MStatus clear();
    unsigned int length(MStatus* status = nullptr) const;
    bool isEmpty(MStatus* status = nullptr) const;
    bool hasItem(const MObject& object, MStatus* status = nullptr) const;

    MStatus getDependNode(unsigned int index, MObject& node) const;
    MStatus getPlug(unsigned int index, MPlug& plug) const;
    MStatus getDagPath(unsigned int index, MDagPath& path,
                       MObject& component = MObject::kNullObj) const;
    MStatus getSelectionStrings(MStringArray& strings) const;
    MStatus getSelectionStrings(unsigned int index, MStringArray& strings) const;

    /// Host side: one entry.
    struct Item {
        MObject node;
        MPlug plug;  // null unless the entry is a plug
        MObject component;
        std::vector<MObject> dagPath;  // transform chain for DAG entries, root first
    };
    const std::vector<Item>& items() const { return m_items; }
    void append(const Item& item, bool merge);

private:
    std::vector<Item> m_items;
};
