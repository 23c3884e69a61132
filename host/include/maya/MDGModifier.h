// Records graph edits, performs them with doIt and reverts them with undoIt.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <functional>
#include <memory>
#include <vector>

class MPlug;
class MAngle;
class MDistance;
class MTime;

class OPENMAYA_EXPORT MDGModifier {
public:
    MDGModifier();
    virtual ~MDGModifier();

    MObject createNode(const MTypeId& typeId, MStatus* status = nullptr);
    MObject createNode(const MString& type, MStatus* status = nullptr);
    MStatus deleteNode(const MObject& node);
    MStatus renameNode(const MObject& node, const MString& newName);
    MStatus connect(const MPlug& source, const MPlug& destination);
    MStatus connect(const MObject& sourceNode, const MObject& sourceAttr,
                    const MObject& destNode, const MObject& destAttr);
    MStatus disconnect(const MPlug& source, const MPlug& destination);
    MStatus disconnect(const MObject& sourceNode, const MObject& sourceAttr,
                       const MObject& destNode, const MObject& destAttr);
    MStatus addAttribute(const MObject& node, const MObject& attribute);
    MStatus removeAttribute(const MObject& node, const MObject& attribute);
    MStatus newPlugValue(const MPlug& plug, MObject& value);
    MStatus newPlugValueBool(const MPlug& plug, bool value);
    MStatus newPlugValueChar(const MPlug& plug, char value);
    MStatus newPlugValueDouble(const MPlug& plug, double value);
    MStatus newPlugValueFloat(const MPlug& plug, float value);
    MStatus newPlugValueInt(const MPlug& plug, int value);
    MStatus newPlugValueShort(const MPlug& plug, short value);
    MStatus newPlugValueString(const MPlug& plug, const MString& value);
    MStatus newPlugValueMAngle(const MPlug& plug, const MAngle& value);
    MStatus newPlugValueMDistance(const MPlug& plug, const MDistance& value);
    MStatus newPlugValueMTime(const MPlug& plug, const MTime& value);
    MStatus removeMultiInstance(const MPlug& plug, bool breakConnections);
    /// MEL run by doIt with undo on; undoIt undoes what it did.
    MStatus commandToExecute(const MString& command);

    /// Performs every operation not yet performed, in order; stops at the first failure.
    virtual MStatus doIt();
    /// Reverts the performed operations in reverse order.
    virtual MStatus undoIt();

    /// Host side: one recorded edit.
    struct Operation {
        std::function<MStatus()> perform;
        std::function<void()> revert;
    };

protected:
    friend struct MDGModifierAccess;
    void record(Operation operation);

private:
    std::vector<Operation> m_operations;
    size_t m_done = 0;
};
