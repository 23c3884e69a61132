#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMessageAttribute.h>

#include "dg/AttributeAccess.h"
#include "foundation/Status.h"

#include <algorithm>

using namespace kthost;

MObject MFnCompoundAttribute::create(const MString& fullName, const MString& briefName,
                                     MStatus* status) {
    MObject obj = newAttribute(AttributeKind::Compound, fullName, briefName, status);
    if (Attribute* a = attributeOf(obj)) {
        a->valueType = ValueType::None;
        m_object = obj;
    }
    return obj;
}

MStatus MFnCompoundAttribute::addChild(const MObject& child) {
    Attribute* parent = attributeOf(m_object);
    Attribute* kid = attributeOf(child);
    if (!parent || !kid || parent->kind != AttributeKind::Compound) return MS::kInvalidParameter;
    if (kid->parent || kid->owner || kid == parent) return MS::kFailure;
    for (const auto& c : parent->children)
        if (c->hasName(kid->longName) || c->hasName(kid->shortName)) return MS::kFailure;
    if (parent->owner) return MS::kFailure;
    kid->parent = parent;
    kid->childIndex = static_cast<int>(parent->children.size());
    parent->children.push_back(std::static_pointer_cast<Attribute>(kid->shared_from_this()));
    return MS::kSuccess;
}

MStatus MFnCompoundAttribute::removeChild(const MObject& child) {
    Attribute* parent = attributeOf(m_object);
    Attribute* kid = attributeOf(child);
    if (!parent || !kid || kid->parent != parent || parent->owner) return MS::kInvalidParameter;
    parent->children.erase(parent->children.begin() + kid->childIndex);
    kid->parent = nullptr;
    kid->childIndex = -1;
    for (size_t i = 0; i < parent->children.size(); ++i) parent->children[i]->childIndex = int(i);
    return MS::kSuccess;
}

unsigned int MFnCompoundAttribute::numChildren(MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? static_cast<unsigned int>(a->children.size()) : 0;
}

MObject MFnCompoundAttribute::child(unsigned int index, MStatus* status) const {
    Attribute* a = attributeOf(m_object);
    if (!a || index >= a->children.size()) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(status, MS::kSuccess);
    return a->children[index]->asMObject();
}

// ---------------------------------------------------------------------------------------

MObject MFnEnumAttribute::create(const MString& fullName, const MString& briefName,
                                 short defaultValue, MStatus* status) {
    MObject obj = newAttribute(AttributeKind::Enum, fullName, briefName, status);
    if (Attribute* a = attributeOf(obj)) {
        a->valueType = ValueType::Short;
        Value v(ValueType::Short);
        v.setDouble(defaultValue);
        a->defaultValue = v;
        m_object = obj;
    }
    return obj;
}

MStatus MFnEnumAttribute::addField(const MString& fieldName, short index) {
    Attribute* a = attributeOf(m_object);
    if (!a || fieldName.isEmpty()) return MS::kInvalidParameter;
    for (const auto& [name, value] : a->enumFields)
        if (name == fieldName.str() || value == index) return MS::kFailure;
    a->enumFields.emplace_back(fieldName.str(), index);
    return MS::kSuccess;
}

MString MFnEnumAttribute::fieldName(short index, MStatus* status) const {
    if (Attribute* a = attributeOf(m_object))
        for (const auto& [name, value] : a->enumFields)
            if (value == index) {
                setStatus(status, MS::kSuccess);
                return MString(name);
            }
    setStatus(status, MS::kFailure);
    return MString();
}

short MFnEnumAttribute::fieldIndex(const MString& fieldName, MStatus* status) const {
    if (Attribute* a = attributeOf(m_object))
        for (const auto& [name, value] : a->enumFields)
            if (name == fieldName.str()) {
                setStatus(status, MS::kSuccess);
                return value;
            }
    setStatus(status, MS::kFailure);
    return 0;
}

MStatus MFnEnumAttribute::getMin(short& minValue) const {
    Attribute* a = attributeOf(m_object);
    if (!a || a->enumFields.empty()) return MS::kFailure;
    minValue = std::min_element(a->enumFields.begin(), a->enumFields.end(),
                                [](auto& x, auto& y) { return x.second < y.second; })->second;
    return MS::kSuccess;
}

MStatus MFnEnumAttribute::getMax(short& maxValue) const {
    Attribute* a = attributeOf(m_object);
    if (!a || a->enumFields.empty()) return MS::kFailure;
    maxValue = std::max_element(a->enumFields.begin(), a->enumFields.end(),
                                [](auto& x, auto& y) { return x.second < y.second; })->second;
    return MS::kSuccess;
}

MStatus MFnEnumAttribute::setDefault(short index) {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    Value v(ValueType::Short);
    v.setDouble(index);
    a->defaultValue = v;
    return MS::kSuccess;
}

MStatus MFnEnumAttribute::setDefault(const MString& name) {
    MStatus status;
    short index = fieldIndex(name, &status);
    return status ? setDefault(index) : status;
}

MStatus MFnEnumAttribute::getDefault(short& index) const {
    Attribute* a = attributeOf(m_object);
    if (!a) return MS::kInvalidParameter;
    index = static_cast<short>(a->makeDefault().asDouble());
    return MS::kSuccess;
}

MString MFnEnumAttribute::defaultValue(MStatus* status) const {
    short index = 0;
    getDefault(index);
    return fieldName(index, status);
}

// ---------------------------------------------------------------------------------------

MObject MFnMessageAttribute::create(const MString& fullName, const MString& briefName,
                                    MStatus* status) {
    MObject obj = newAttribute(AttributeKind::Message, fullName, briefName, status);
    if (Attribute* a = attributeOf(obj)) {
        a->valueType = ValueType::Message;
        m_object = obj;
    }
    return obj;
}
