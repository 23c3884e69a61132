#include <maya/MFnAttribute.h>
#include <maya/MFnBase.h>

#include "dg/AttributeAccess.h"
#include "dg/NodeType.h"
#include "foundation/Status.h"

#include <cctype>
#include <set>

using namespace kthost;

MFnBase::~MFnBase() = default;

MObject MFnBase::object(MStatus* status) const {
    setStatus(status, m_object.isNull() ? MS::kInvalidParameter : MS::kSuccess);
    return m_object;
}

MStatus MFnBase::setObject(MObject& object) { return attach(object, nullptr); }
MStatus MFnBase::setObject(const MObject& object) { return attach(object, nullptr); }

MStatus MFnBase::attach(const MObject& object, MStatus* status) {
    if (object.isNull() || !object.hasFn(type())) {
        m_object = MObject();
        return setStatus(status, MS::kInvalidParameter);
    }
    m_object = object;
    return setStatus(status, MS::kSuccess);
}

namespace kthost {

namespace {
std::multiset<std::string>& creationFaults() {
    static std::multiset<std::string> faults;
    return faults;
}
}  // namespace

void failNextAttributeCreation(const std::string& longName) { creationFaults().insert(longName); }
void clearAttributeCreationFaults() { creationFaults().clear(); }

MObject newAttribute(AttributeKind kind, const MString& longName, const MString& shortName,
                     MStatus* status) {
    const std::string& name = longName.str();
    auto& faults = creationFaults();
    if (const auto fault = faults.find(name); fault != faults.end()) {
        faults.erase(fault);
        setStatus(status, MS::kFailure);
        return MObject();
    }
    bool valid = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name) valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!valid) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    const std::string brief = shortName.isEmpty() ? name : shortName.str();
    auto attribute = std::make_shared<Attribute>(kind, name, brief);
    setStatus(status, MS::kSuccess);
    return MObject(attribute);
}

}  // namespace kthost

#define KT_ATTR_GET(method, field)                                          \
    bool MFnAttribute::method(MStatus* status) const {                      \
        Attribute* a = attributeOf(m_object);                               \
        setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);        \
        return a && a->field;                                               \
    }
#define KT_ATTR_SET(method, field)                                          \
    MStatus MFnAttribute::method(bool state) {                              \
        Attribute* a = attributeOf(m_object);                               \
        if (!a) return MS::kInvalidParameter;                               \
        a->field = state;                                                   \
        return MS::kSuccess;                                                \
    }

KT_ATTR_GET(isReadable, readable)
KT_ATTR_GET(isWritable, writable)
KT_ATTR_GET(isConnectable, connectable)
KT_ATTR_GET(isStorable, storable)
KT_ATTR_GET(isCached, cached)
KT_ATTR_GET(isArray, array)
KT_ATTR_GET(indexMatters, indexMatters)
KT_ATTR_GET(isKeyable, keyable)
KT_ATTR_GET(isChannelBoxFlagSet, channelBox)
KT_ATTR_GET(isHidden, hidden)
KT_ATTR_GET(isUsedAsColor, usedAsColor)
KT_ATTR_GET(isInternal, internal)
KT_ATTR_GET(usesArrayDataBuilder, usesArrayDataBuilder)
KT_ATTR_GET(isAffectsWorldSpace, affectsWorldSpace)
KT_ATTR_SET(setReadable, readable)
KT_ATTR_SET(setWritable, writable)
KT_ATTR_SET(setConnectable, connectable)
KT_ATTR_SET(setStorable, storable)
KT_ATTR_SET(setCached, cached)
KT_ATTR_SET(setIndexMatters, indexMatters)
KT_ATTR_SET(setKeyable, keyable)
KT_ATTR_SET(setChannelBox, channelBox)
KT_ATTR_SET(setHidden, hidden)
KT_ATTR_SET(setUsedAsColor, usedAsColor)
KT_ATTR_SET(setInternal, internal)
KT_ATTR_SET(setUsesArrayDataBuilder, usesArrayDataBuilder)
KT_ATTR_SET(setAffectsWorldSpace, affectsWorldSpace)
#undef KT_ATTR_GET
#undef KT_ATTR_SET

MStatus MFnAttribute::setArray(bool state) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    if (a->owner) return MS::kFailure;  // the schema of a registered type is fixed
    a->array = state;
    return MS::kSuccess;
}

MStatus MFnAttribute::setDisconnectBehavior(DisconnectBehavior behavior) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    a->disconnectBehaviorDelete = behavior == kDelete;
    return MS::kSuccess;
}

MStatus MFnAttribute::setNiceNameOverride(const MString& niceName) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    a->niceName = niceName.str();
    return MS::kSuccess;
}

MString MFnAttribute::name() const {
    Attribute* a = attributeOf(m_object);
    return a ? MString(a->longName) : MString();
}

MString MFnAttribute::shortName() const {
    Attribute* a = attributeOf(m_object);
    return a ? MString(a->shortName) : MString();
}

MObject MFnAttribute::parent(MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    if (!a || !a->parent) {
        setStatus(status, MS::kFailure);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return a->parent->asMObject();
}

bool MFnAttribute::isDynamic(MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);
    const Attribute* top = a;
    while (top && top->parent) top = top->parent;
    return top && top->owner == nullptr && top->index >= 0;
}

bool MFnAttribute::accepts(MFnData::Type dataType, MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);
    if (!a) return false;
    switch (a->kind) {
        case AttributeKind::Numeric:
        case AttributeKind::Enum:
        case AttributeKind::Unit: return dataType == MFnData::kNumeric;
        case AttributeKind::Compound:
            // A compound of numeric children takes numeric data as a whole.
            for (const auto& c : a->children)
                if (c->kind != AttributeKind::Numeric && c->kind != AttributeKind::Unit) return false;
            return dataType == MFnData::kNumeric && !a->children.empty();
        case AttributeKind::Typed:
            return a->dataType == dataType || a->dataType == MFnData::kAny;
        case AttributeKind::Matrix: return dataType == MFnData::kMatrix;
        case AttributeKind::Generic: return dataType != MFnData::kInvalid;
        case AttributeKind::Message: return false;
    }
    return false;
}

bool MFnAttribute::accepts(const MTypeId&, MStatus* status) const {
    setStatus(status, attributeOf(m_object) ? MS::kSuccess : MS::kInvalidParameter);
    return false;
}
