// The data of one node during compute: handles to input values (pulled and computed as
// needed) and to output values (stored as they are).
#pragma once

#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class MPlug;

namespace kthost {
class Node;
class EvalContext;
}

class OPENMAYA_EXPORT MDataBlock {
public:
    MDataHandle inputValue(const MPlug& plug, MStatus* status = nullptr);
    MDataHandle inputValue(const MObject& attribute, MStatus* status = nullptr);
    MDataHandle outputValue(const MPlug& plug, MStatus* status = nullptr);
    MDataHandle outputValue(const MObject& attribute, MStatus* status = nullptr);
    MArrayDataHandle inputArrayValue(const MPlug& plug, MStatus* status = nullptr);
    MArrayDataHandle inputArrayValue(const MObject& attribute, MStatus* status = nullptr);
    MArrayDataHandle outputArrayValue(const MPlug& plug, MStatus* status = nullptr);
    MArrayDataHandle outputArrayValue(const MObject& attribute, MStatus* status = nullptr);
    MStatus setClean(const MPlug& plug);
    MStatus setClean(const MObject& attribute);
    bool isClean(const MPlug& plug, MStatus* status = nullptr);
    bool isClean(const MObject& attribute, MStatus* status = nullptr);
    MDGContext context(MStatus* status = nullptr);

    /// Host side: the block of `node` in `context` (null: the normal context).
    MDataBlock(kthost::Node* node, kthost::EvalContext* context);
    /// Host side: the context this block evaluates in, for reads of other nodes that must
    /// see the same time (null: the normal context).
    kthost::EvalContext* hostContext() const { return m_context; }

private:
    kthost::Node* m_node = nullptr;
    kthost::EvalContext* m_context = nullptr;
};
