#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MTime.h>

#include "dg/AttributeAccess.h"
#include "foundation/Status.h"

using namespace kthost;

namespace {

UnitKind unitKind(MFnUnitAttribute::Type type) {
    switch (type) {
        case MFnUnitAttribute::kAngle: return UnitKind::Angle;
        case MFnUnitAttribute::kDistance: return UnitKind::Distance;
        case MFnUnitAttribute::kTime: return UnitKind::Time;
        default: return UnitKind::None;
    }
}

Attribute* unitAttr(const MObject& object) {
    Attribute* a = attributeOf(object);
    return a && a->kind == AttributeKind::Unit ? a : nullptr;
}

MStatus setBound(const MObject& object, std::optional<double> Attribute::*field, double value) {
    Attribute* a = unitAttr(object);
    if (!a) return MS::kInvalidParameter;
    a->*field = value;
    return MS::kSuccess;
}

}  // namespace

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName, Type unitType,
                                 double defaultValue, MStatus* status) {
    const UnitKind kind = unitKind(unitType);
    if (kind == UnitKind::None) {
        setStatus(status, MS::kInvalidParameter);
        return MObject();
    }
    MObject obj = newAttribute(AttributeKind::Unit, fullName, briefName, status);
    if (Attribute* a = attributeOf(obj)) {
        a->unit = kind;
        a->valueType = kind == UnitKind::Time ? ValueType::Time : ValueType::Double;
        Value v(a->valueType);
        v.setDouble(defaultValue);
        a->defaultValue = v;
        m_object = obj;
    }
    return obj;
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName,
                                 const MTime& defaultValue, MStatus* status) {
    return create(fullName, briefName, kTime, defaultValue.as(MTime::kSeconds), status);
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName,
                                 const MAngle& defaultValue, MStatus* status) {
    return create(fullName, briefName, kAngle, defaultValue.asRadians(), status);
}

MObject MFnUnitAttribute::create(const MString& fullName, const MString& briefName,
                                 const MDistance& defaultValue, MStatus* status) {
    return create(fullName, briefName, kDistance, defaultValue.asCentimeters(), status);
}

MFnUnitAttribute::Type MFnUnitAttribute::unitType(MStatus* status) const {
    Attribute* a = unitAttr(m_object);
    setStatus(status, a ? MS::kSuccess : MS::kInvalidParameter);
    if (!a) return kInvalid;
    switch (a->unit) {
        case UnitKind::Angle: return kAngle;
        case UnitKind::Distance: return kDistance;
        case UnitKind::Time: return kTime;
        default: return kInvalid;
    }
}

bool MFnUnitAttribute::hasMin(MStatus*) const { Attribute* a = unitAttr(m_object); return a && a->minimum; }
bool MFnUnitAttribute::hasMax(MStatus*) const { Attribute* a = unitAttr(m_object); return a && a->maximum; }
MStatus MFnUnitAttribute::getMin(double& v) const {
    Attribute* a = unitAttr(m_object);
    if (!a || !a->minimum) return MS::kFailure;
    v = *a->minimum;
    return MS::kSuccess;
}
MStatus MFnUnitAttribute::getMax(double& v) const {
    Attribute* a = unitAttr(m_object);
    if (!a || !a->maximum) return MS::kFailure;
    v = *a->maximum;
    return MS::kSuccess;
}
MStatus MFnUnitAttribute::setMin(double v) { return setBound(m_object, &Attribute::minimum, v); }
MStatus MFnUnitAttribute::setMax(double v) { return setBound(m_object, &Attribute::maximum, v); }
MStatus MFnUnitAttribute::setSoftMin(double v) { return setBound(m_object, &Attribute::softMinimum, v); }
MStatus MFnUnitAttribute::setSoftMax(double v) { return setBound(m_object, &Attribute::softMaximum, v); }
MStatus MFnUnitAttribute::setMin(const MAngle& v) { return setMin(v.asRadians()); }
MStatus MFnUnitAttribute::setMax(const MAngle& v) { return setMax(v.asRadians()); }
MStatus MFnUnitAttribute::setMin(const MDistance& v) { return setMin(v.asCentimeters()); }
MStatus MFnUnitAttribute::setMax(const MDistance& v) { return setMax(v.asCentimeters()); }
MStatus MFnUnitAttribute::setMin(const MTime& v) { return setMin(v.as(MTime::kSeconds)); }
MStatus MFnUnitAttribute::setMax(const MTime& v) { return setMax(v.as(MTime::kSeconds)); }

MStatus MFnUnitAttribute::getDefault(double& value) const {
    Attribute* a = unitAttr(m_object);
    if (!a) return MS::kInvalidParameter;
    value = a->makeDefault().asDouble();
    return MS::kSuccess;
}

MStatus MFnUnitAttribute::setDefault(double value) {
    Attribute* a = unitAttr(m_object);
    if (!a) return MS::kInvalidParameter;
    Value v(a->valueType);
    v.setDouble(value);
    a->defaultValue = v;
    return MS::kSuccess;
}
MStatus MFnUnitAttribute::setDefault(const MAngle& v) { return setDefault(v.asRadians()); }
MStatus MFnUnitAttribute::setDefault(const MDistance& v) { return setDefault(v.asCentimeters()); }
MStatus MFnUnitAttribute::setDefault(const MTime& v) { return setDefault(v.as(MTime::kSeconds)); }
