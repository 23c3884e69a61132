#include <maya/MDataBlock.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxNode.h>

#include "dg/AttributeAccess.h"
#include "dg/BuiltinTypes.h"
#include "dg/Node.h"
#include "dg/NodeType.h"

using namespace kthost;

MObject MPxNode::message;
MObject MPxNode::isHistoricallyInteresting;
MObject MPxNode::caching;
MObject MPxNode::state;

MPxNode::MPxNode() = default;
MPxNode::~MPxNode() = default;

MStatus MPxNode::compute(const MPlug&, MDataBlock&) { return MS::kUnknownParameter; }
void MPxNode::postConstructor() {}
MStatus MPxNode::connectionMade(const MPlug&, const MPlug&, bool) { return MS::kUnknownParameter; }
MStatus MPxNode::connectionBroken(const MPlug&, const MPlug&, bool) { return MS::kUnknownParameter; }
MStatus MPxNode::legalConnection(const MPlug&, const MPlug&, bool, bool&) const {
    return MS::kUnknownParameter;
}
MStatus MPxNode::setDependentsDirty(const MPlug&, MPlugArray&) { return MS::kSuccess; }
bool MPxNode::getInternalValueInContext(const MPlug&, MDataHandle&, MDGContext&) { return false; }
bool MPxNode::setInternalValueInContext(const MPlug&, const MDataHandle&, MDGContext&) { return false; }
bool MPxNode::isAbstractClass() const { return false; }
MPxNode::Type MPxNode::type() const { return m_node ? m_node->type().kind : kDependNode; }

MTypeId MPxNode::typeId() const { return m_node ? m_node->type().id : MTypeId(); }
MString MPxNode::typeName() const { return m_node ? MString(m_node->type().name) : MString(); }
MString MPxNode::name() const { return m_node ? MString(m_node->name()) : MString(); }
MObject MPxNode::thisMObject() const { return m_node ? m_node->asMObject() : MObject(); }
MStatus MPxNode::setExistWithoutInConnections(bool) { return MS::kSuccess; }
MStatus MPxNode::setExistWithoutOutConnections(bool) { return MS::kSuccess; }
MStatus MPxNode::setMPSafe(bool flag) {
    m_mpSafe = flag;
    return MS::kSuccess;
}

MStatus MPxNode::addAttribute(const MObject& attr) {
    NodeType* type = NodeTypeRegistry::instance().constructing();
    Attribute* a = attributeOf(attr);
    if (!type || !a) return MS::kFailure;
    // Children come with their compound; adding one again is harmless.
    if (a->parent) return a->parent->owner == type || !a->parent->owner ? MS::kSuccess : MS::kFailure;
    return type->addAttribute(std::static_pointer_cast<Attribute>(a->shared_from_this()));
}

MStatus MPxNode::inheritAttributesFrom(const MString& parentClassName) {
    NodeType* type = NodeTypeRegistry::instance().constructing();
    const NodeType* parent = NodeTypeRegistry::instance().find(parentClassName.str());
    if (!type || !parent) return MS::kFailure;
    for (const auto& a : parent->attributes())
        if (!type->findAttribute(a->longName)) type->addAttribute(a);
    return MS::kSuccess;
}

MStatus MPxNode::attributeAffects(const MObject& whenChanges, const MObject& isAffected) {
    NodeType* type = NodeTypeRegistry::instance().constructing();
    Attribute* when = attributeOf(whenChanges);
    Attribute* affected = attributeOf(isAffected);
    if (!type || !when || !affected) return MS::kFailure;
    return type->addAffects(*when, *affected);
}

namespace kthost {

void registerDependNodeType() {
    NodeTypeRegistry& registry = NodeTypeRegistry::instance();
    if (registry.find(kDependNodeTypeName)) return;
    auto type = std::make_unique<NodeType>();
    type->name = kDependNodeTypeName;
    type->abstract = true;
    registry.registerType(std::move(type), "", [] {
        MFnMessageAttribute msg;
        MPxNode::message = msg.create("message", "msg");
        msg.setHidden(true);
        msg.setStorable(false);
        MFnNumericAttribute num;
        MPxNode::caching = num.create("caching", "cch", MFnNumericData::kBoolean, 0);
        num.setHidden(true);
        MPxNode::isHistoricallyInteresting =
            num.create("isHistoricallyInteresting", "ihi", MFnNumericData::kChar, 2);
        num.setHidden(true);
        MFnEnumAttribute en;
        MPxNode::state = en.create("nodeState", "nds", 0);
        short index = 0;
        for (const char* field : {"Normal", "HasNoEffect", "Blocking", "Waiting-Normal",
                                  "Waiting-HasNoEffect", "Waiting-Blocking"})
            en.addField(field, index++);
        MObject attrs[] = {MPxNode::message, MPxNode::caching, MPxNode::isHistoricallyInteresting,
                           MPxNode::state};
        for (const MObject& a : attrs) MPxNode::addAttribute(a);
        return MStatus(MS::kSuccess);
    });
}

}  // namespace kthost
