// Function set for dependency nodes: creation, names, attributes and plugs.
#pragma once

#include <maya/MFnBase.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

// Works on one node at a time: a constructor or create() attaches the set to a node, and the other
// calls then read or change that node, its attributes and its plugs. Calls that hand back a value
// take an optional trailing status, while the rest return MStatus. The classes declared ahead
// appear here only behind pointers and references, so a caller that uses their members needs their
// own headers.
class MPxNode;
class MPlugArray;
namespace kthost {
class NodeType;
}

class OPENMAYA_EXPORT MFnDependencyNode : public MFnBase {
public:
    // Counts from 1, so a zero value is none of these classes.
    enum MAttrClass { kLocalDynamicAttr = 1, kNormalAttr, kExtensionAttr, kInvalidAttr };

    MFnDependencyNode() = default;
    MFnDependencyNode(const MObject& object, MStatus* status = nullptr) { attach(object, status); }
    MFn::Type type() const override { return MFn::kDependencyNode; }

    /// Creates a node of the type and attaches to it (not undoable; see MDGModifier).
    MObject create(const MTypeId& typeId, MStatus* status = nullptr);
    MObject create(const MTypeId& typeId, const MString& name, MStatus* status = nullptr);
    MObject create(const MString& typeName, MStatus* status = nullptr);
    MObject create(const MString& typeName, const MString& name, MStatus* status = nullptr);

    MString name(MStatus* status = nullptr) const;
    MString setName(const MString& name, bool createNamespace = false, MStatus* status = nullptr);
    MTypeId typeId(MStatus* status = nullptr) const;
    MString typeName(MStatus* status = nullptr) const;
    MString pluginName(MStatus* status = nullptr) const;
    MPxNode* userNode(MStatus* status = nullptr) const;
    bool isFromReferencedFile(MStatus* status = nullptr) const;
    bool isLocked(MStatus* status = nullptr) const;
    bool isShared(MStatus* status = nullptr) const;

    MPlug findPlug(const MString& attributeName, bool wantNetworkedPlug,
                   MStatus* status = nullptr) const;
    // Needed beside the bool form: a pointer converts to bool, so without this overload
    // findPlug(name, &status) would compile with wantNetworkedPlug = true and no status.
    MPlug findPlug(const MString& attributeName, MStatus* status = nullptr) const;
    MPlug findPlug(const MObject& attribute, bool wantNetworkedPlug,
                   MStatus* status = nullptr) const;
    MPlug findPlug(const MObject& attribute, MStatus* status = nullptr) const;

    unsigned int attributeCount(MStatus* status = nullptr) const;
    MObject attribute(unsigned int index, MStatus* status = nullptr) const;
    MObject attribute(const MString& name, MStatus* status = nullptr) const;
    bool hasAttribute(const MString& name, MStatus* status = nullptr) const;
    // Both this and removeAttribute default to kLocalDynamicAttr, so a caller dealing with another
    // class must name it in each call.
    MStatus addAttribute(const MObject& attribute, MAttrClass type = kLocalDynamicAttr);
    MStatus removeAttribute(const MObject& attribute, MAttrClass type = kLocalDynamicAttr);
    MStatus getConnections(MPlugArray& array) const;

private:
    MObject createOfType(const kthost::NodeType* type, const MString& name, MStatus* status);
};
